// The special days model over a temporary container: the first read, setDays (an equal list, a
// new list, a failing write) and reload (a changed, missing or unreadable file).
#include "widget/specialdays/special_days_model.h"

#include "platform/foundation/notification_bus.h"
#include "platform/foundation/shared_container.h"
#include "tests/WidgetDataKit/special_day_fixture.h"
#include "tests/support/temporary_container.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

namespace special_days_model_test {

SpecialDay day(const QString& id, const QString& name) { return fixtureDay(id, name); }

class SpecialDaysModelTest : public ::testing::Test {
protected:
    QString daysPath() const { return container.path(QStringLiteral("SpecialDays/days.json")); }
    void writeDays(const QByteArray& bytes) const {
        ASSERT_TRUE(QDir().mkpath(container.path(QStringLiteral("SpecialDays"))));
        ASSERT_TRUE(writeFileAtomically(daysPath(), bytes));
    }
    QByteArray fileBytes() const {
        QFile file(daysPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    int notices() const { return int(notified.size()); }

    TemporaryContainer container;
    QObject receiver;
    QStringList notified;
    QMetaObject::Connection observing = NotificationBus::instance().observe(
        QStringLiteral("SpecialDaysChanged"), &receiver, [this](const QVariantMap&) { notified.append(QStringLiteral("n")); });
};

TEST_F(SpecialDaysModelTest, TheFirstReadFillsTheProcessWideListWithoutANotice) {
    writeDays(*SpecialDayStore::encode({day("A", "Trip")}));
    SpecialDayList::setCurrent({});
    SpecialDaysModel model;
    EXPECT_EQ(model.days(), QList<SpecialDay>{day("A", "Trip")});
    EXPECT_EQ(SpecialDayList::current(), model.days());
    EXPECT_EQ(notices(), 0);
}

TEST_F(SpecialDaysModelTest, SetDaysWritesOnlyADifferentListAndReloadsIt) {
    SpecialDaysModel model;
    QSignalSpy changed(&model, &SpecialDaysModel::daysChanged);
    ASSERT_TRUE(model.setDays({}));
    EXPECT_FALSE(QFile::exists(daysPath()));
    EXPECT_EQ(changed.count(), 0);

    const QList<SpecialDay> days{day("A", "Trip"), day("B", "Party")};
    ASSERT_TRUE(model.setDays(days));
    EXPECT_EQ(model.days(), days);
    EXPECT_EQ(SpecialDayStore::decode(fileBytes()), days);
    EXPECT_EQ(SpecialDayList::current(), days);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(notices(), 1);

    const QByteArray written = fileBytes();
    QFile::remove(daysPath());
    ASSERT_TRUE(model.setDays(days));  // equal: nothing written
    EXPECT_FALSE(QFile::exists(daysPath()));
    ASSERT_TRUE(writeFileAtomically(daysPath(), written));
}

TEST_F(SpecialDaysModelTest, AFailedWriteIsReturnedAndChangesNothing) {
    SpecialDaysModel model([] { return SpecialDayStore(std::nullopt); });
    QSignalSpy changed(&model, &SpecialDaysModel::daysChanged);
    const Result<void> saved = model.setDays({day("A", "Trip")});
    ASSERT_FALSE(saved);
    EXPECT_FALSE(saved.error().message.isEmpty());
    EXPECT_TRUE(model.days().isEmpty());
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(notices(), 0);
}

TEST_F(SpecialDaysModelTest, ReloadTakesAChangedFileAndKeepsItsListWhenTheFileIsUnreadable) {
    const QList<SpecialDay> first{day("A", "Trip")};
    writeDays(*SpecialDayStore::encode(first));
    SpecialDaysModel model;
    const struct {
        const char* name;
        std::optional<QByteArray> file;  // none: no file
        QList<SpecialDay> expected;
        int notices;
    } cases[] = {
        {"unchanged", *SpecialDayStore::encode(first), first, 0},
        {"changed", *SpecialDayStore::encode({day("B", "Party")}), {day("B", "Party")}, 1},
        {"not JSON", QByteArray("{\"days\":[{"), {day("B", "Party")}, 1},
        {"a bad entry", QByteArray("{\"days\":[7]}"), {day("B", "Party")}, 1},
        {"missing", std::nullopt, {}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.file)
            writeDays(*c.file);
        else
            QFile::remove(daysPath());
        model.reload();
        EXPECT_EQ(model.days(), c.expected);
        EXPECT_EQ(SpecialDayList::current(), c.expected);
        EXPECT_EQ(notices(), c.notices);
    }
}

}  // namespace special_days_model_test
