// The event store on a bus where Evolution Data Server cannot start, until it comes up later.
#include "platform/eventstore/event_store.h"
#include "platform/eventstore/evolution_backend.h"

#include "platform/foundation/notification_bus.h"
#include "tests/support/private_evolution.h"
#include "tests/support/run_task.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace evolution_missing_server_test {

namespace {

class MissingServerTest : public PrivateEvolutionTest {
protected:
    static void SetUpTestSuite() { startBus(Parts::none); }
};

int changeNotices(const QSignalSpy& posted) {
    return int(std::count_if(posted.begin(), posted.end(), [](const QList<QVariant>& arguments) {
        return arguments.at(0).toString() == QLatin1String(EventStore::changedNotification);
    }));
}

TEST_F(MissingServerTest, SaysOnceThatNoServerRunsAndPicksItUpWhenItStarts) {
    const EventStoreLog log;
    QSignalSpy posted(&NotificationBus::instance(), &NotificationBus::posted);
    auto store = makeStore(QTimeZone("Europe/Berlin"));
    EXPECT_TRUE(runTask(store->calendars(EventStoreEntityType::event)).isEmpty());
    EXPECT_TRUE(runTask(store->calendars(EventStoreEntityType::reminder)).isEmpty());
    EXPECT_EQ(evolutionParts(), EvolutionParts::none);
    EXPECT_EQ(log.lines().size(), 1) << log.lines().join(u'\n').toStdString();
    EXPECT_EQ(log.linesWith(QStringLiteral("not running")).size(), 1);

    ASSERT_NO_FATAL_FAILURE(startServerLater());
    ASSERT_TRUE(QTest::qWaitFor([&] { return changeNotices(posted) > 0; }, 30000));
    const QList<EventStoreCalendar> calendars = runTask(store->calendars(EventStoreEntityType::event));
    EXPECT_TRUE(std::any_of(calendars.begin(), calendars.end(), [](const EventStoreCalendar& calendar) {
        return calendar.calendarIdentifier == QLatin1String("eds:system-calendar");
    }));
    EXPECT_EQ(changeNotices(posted), 1);
}

}  // namespace

}  // namespace evolution_missing_server_test
