/*
 * Checks how the list of special days is stored as a JSON file, read back and held in memory. Most
 * tests build a store on a path in a temporary folder, put bytes there directly or through save,
 * and compare what read, load and decode make of them. A read yields the days it could use
 * together with a file state, and that state decides whether the next save first moves the old
 * file aside. The container's root and the current list are shared by the whole process, so tests
 * that change them put them back.
 */
#include "WidgetDataKit/special_day_store.h"
#include "platform/foundation/shared_container.h"
#include "tests/WidgetDataKit/special_day_fixture.h"
#include "tests/support/temporary_container.h"

#include <QDir>
#include <QFile>
#include <QFuture>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>
#include <gtest/gtest.h>

namespace special_day_store_test {

namespace {

SpecialDay dayNamed(const QString& id, const QString& name) { return fixtureDay(id, name); }

// The ASSERT in here ends just this helper, not the calling test, which then goes on with whatever
// the file held before. Closing is left to QFile's destructor, so the bytes are flushed by the
// time the caller reads the path.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that can't be opened gives the same empty array as an empty file, so callers compare
// against non-empty bytes.
QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(SpecialDayStoreTest, TheFileLivesInTheContainer) {
    TemporaryContainer container;
    const auto store = SpecialDayStore::forAppGroup(QStringLiteral("group.com.pellavin.widget-ios"));
    ASSERT_TRUE(store.url.has_value());
    EXPECT_EQ(QDir::cleanPath(*store.url), QDir::cleanPath(container.path(QStringLiteral("SpecialDays/days.json"))));
    EXPECT_FALSE(QFile::exists(*store.url));
    EXPECT_TRUE(store.load().isEmpty());
    EXPECT_EQ(store.read().state, SpecialDayStore::FileState::missing);

    // Saving creates the folder; the bytes have sorted keys and escaped slashes.
    SpecialDay day = dayNamed("a1", "Trip a/b");
    SpecialDayLink link;
    link.eventID = QStringLiteral("E1");
    link.calendar = QStringLiteral("Home");
    link.title = QStringLiteral("Trip");
    link.date = QStringLiteral("2026-10-29");
    link.every = true;
    day.link = link;
    day.time = QStringLiteral("09:00");
    ASSERT_TRUE(store.save({day}).has_value());
    // The comparison is on raw bytes because parsing would hide key order and slash escaping.
    // Fields left unset, such as born, icon and the link's externalID, must not appear at all.
    EXPECT_EQ(readBytes(*store.url),
              QByteArray(R"({"days":[{"color":"#FF9F0A","counts":"until","date":"2026-10-29","id":"a1",)"
                         R"("link":{"calendar":"Home","date":"2026-10-29","eventID":"E1","every":true,"title":"Trip"},)"
                         R"("name":"Trip a\/b","repeats":"never","symbol":"star.fill","time":"09:00","weight":"semibold"}]})"));
    EXPECT_EQ(store.load(), QList<SpecialDay>{day});
}

TEST(SpecialDayStoreTest, NoContainerLoadsNothingAndCannotSave) {
    // The container is unavailable just while the store is built. It is reset before the first
    // assertion, so an early return can't leave later tests without a container, and the store
    // must still have no url afterwards.
    SharedContainer::setUnavailableForTesting();
    const auto store = SpecialDayStore::forAppGroup(QStringLiteral("group.com.pellavin.widget-ios"));
    SharedContainer::resetForTesting();
    EXPECT_FALSE(store.url.has_value());
    EXPECT_TRUE(store.load().isEmpty());
    const auto saved = store.save({dayNamed("a", "A")});
    ASSERT_FALSE(saved.has_value());
    EXPECT_EQ(saved.error().code, "fileNoSuchFile");
}

TEST(SpecialDayStoreTest, ReadsLeniently) {
    struct Case {
        const char* bytes;
        QStringList ids;
        SpecialDayStore::FileState state;
    };
    using State = SpecialDayStore::FileState;
    // The state turns unreadable as soon as one entry is dropped, even though the usable days are
    // still returned: of a, b without a date, and c, the result is a and c. An object without a
    // "days" key counts as read and empty, while a "days" value that is not an array does not. For
    // the repeated id, the check shows that one day survives, not which one.
    const Case cases[] = {
        {R"({"days":[]})", {}, State::read},
        {"", {}, State::unreadable},
        {R"([{"date":"2026-01-01","id":"a"}])", {}, State::unreadable},
        {R"({"days":"a"})", {}, State::unreadable},
        {R"({"other":1})", {}, State::read},
        {R"({"days":[{"date":"2026-01-01","id":"a"},{"id":"b"},{"date":"2026-01-03","id":"c"}]})", {"a", "c"},
         State::unreadable},
        {R"({"days":[{"date":"2026-01-01","id":"a"},5,null,"x",{"date":"2026-01-02","id":"c"}]})", {"a", "c"},
         State::unreadable},
        {R"({"days":[{"date":"2026-01-01","id":"a","name":"first"},{"date":"2026-01-02","id":"a"}]})", {"a"},
         State::unreadable},
        {R"({"days":[{"date":"2026-01-01","id":"a"},{"date":"2026-01-02","id":"b"}]})", {"a", "b"}, State::read},
    };
    QTemporaryDir dir;
    // One store serves all the cases, so each read has to reflect the bytes now on disk and not an
    // earlier result.
    const SpecialDayStore store(dir.filePath(QStringLiteral("days.json")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        writeBytes(*store.url, QByteArray(c.bytes));
        const auto loaded = store.read();
        QStringList ids;
        for (const SpecialDay& day : loaded.days) ids.append(day.id);
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(loaded.state, c.state);
        EXPECT_EQ(store.load(), loaded.days);
        EXPECT_EQ(SpecialDayStore::decode(QByteArray(c.bytes)), loaded.days);
    }
    // Days without ids get fresh ones and are never duplicates.
    writeBytes(*store.url, R"({"days":[{"date":"2026-01-01"},{"date":"2026-01-02","id":""}]})");
    // Ids are made afresh on each parse, so two reads of this file would not compare equal. The
    // test therefore looks at the count and the state alone.
    EXPECT_EQ(store.read().days.size(), 2);
    EXPECT_EQ(store.read().state, SpecialDayStore::FileState::read);
}

TEST(SpecialDayStoreTest, AnUnreadableFileIsMovedAsideBeforeTheNextWrite) {
    QTemporaryDir dir;
    const SpecialDayStore store(dir.filePath(QStringLiteral("SpecialDays/days.json")));
    // The second day has an id and a name but a date that fails the check, so it is missing from
    // the loaded list. Saving that list would lose it for good if the old bytes were not kept.
    const QByteArray damaged = R"({"days":[{"date":"2026-01-01","id":"a"},{"date":"not a day","id":"b","name":"Kept"}]})";
    writeBytes(*store.url, damaged);
    const auto loaded = store.read();
    ASSERT_EQ(loaded.state, SpecialDayStore::FileState::unreadable);

    ASSERT_TRUE(store.save(loaded.days).has_value());
    const QDir folder(dir.filePath(QStringLiteral("SpecialDays")));
    const QStringList aside = folder.entryList({QStringLiteral("days.unreadable-*.json")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readBytes(folder.filePath(aside.first())), damaged);
    EXPECT_EQ(store.read().state, SpecialDayStore::FileState::read);

    // A whole file is simply replaced.
    ASSERT_TRUE(store.save({}).has_value());
    // The count stays at one because the file replaced here was last seen as fully readable, so
    // there was nothing to preserve.
    EXPECT_EQ(folder.entryList({QStringLiteral("days.unreadable-*.json")}, QDir::Files).size(), 1);
    EXPECT_EQ(readBytes(*store.url), QByteArray(R"({"days":[]})"));
}

TEST(SpecialDayStoreTest, ConcurrentSavesLeaveOneWholeList) {
    QTemporaryDir dir;
    const SpecialDayStore store(dir.filePath(QStringLiteral("SpecialDays/days.json")));
    QList<QList<SpecialDay>> lists;
    for (int i = 0; i < 8; ++i) {
        QList<SpecialDay> days;
        // List i holds i + 1 days whose ids begin with its own number, for example d2-0, d2-1 and
        // d2-2 for i = 2. No two lists are equal, so a file mixing two saves could not match any
        // of them.
        for (int j = 0; j <= i; ++j) days.append(dayNamed(QStringLiteral("d%1-%2").arg(i).arg(j), QStringLiteral("Day")));
        lists.append(days);
    }
    QList<QFuture<bool>> saves;
    for (const auto& days : lists)
        saves.append(QtConcurrent::run([store, days] { return store.save(days).has_value(); }));
    // Asking for the result blocks until that save is done, so the read below happens after all
    // eight writes. Which list ends up in the file is left open.
    for (auto& save : saves) EXPECT_TRUE(save.result());

    const auto loaded = store.read();
    EXPECT_EQ(loaded.state, SpecialDayStore::FileState::read);
    EXPECT_TRUE(lists.contains(loaded.days));
    // No temporary files and nothing moved aside.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("SpecialDays"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("days.json")});
}

TEST(SpecialDayListTest, CurrentIsEmptyUntilAssigned) {
    EXPECT_TRUE(SpecialDayList::current().isEmpty());
    SpecialDayList::setCurrent({dayNamed("a", "A")});
    QList<SpecialDay> copy = SpecialDayList::current();
    copy.append(dayNamed("b", "B"));
    EXPECT_EQ(SpecialDayList::current().size(), 1);
    // The list belongs to the whole process, and the first line of this test relies on it being
    // empty, so it is emptied again here.
    SpecialDayList::setCurrent({});
}

}  // namespace

}  // namespace special_day_store_test
