// The event store on a bus where Evolution Data Server cannot start, until it comes up later.
#include "platform/eventstore/event_store.h"
#include "platform/eventstore/evolution_backend.h"

#include "tests/support/private_evolution.h"
#include "tests/support/run_task.h"

#include <QTest>
#include <gtest/gtest.h>

namespace evolution_missing_server_test {

namespace {

class MissingServerTest : public PrivateEvolutionTest {
protected:
    static void SetUpTestSuite() { startBus(Parts::none); }
};

TEST_F(MissingServerTest, SaysOnceThatNoServerRunsAndPicksItUpWhenItStarts) {
    const EventStoreLog log;
    const EventStoreNotices notices;
    auto store = makeStore(QTimeZone("Europe/Berlin"));
    EXPECT_TRUE(runTask(store->calendars(EventStoreEntityType::event)).isEmpty());
    EXPECT_TRUE(runTask(store->calendars(EventStoreEntityType::reminder)).isEmpty());
    EXPECT_EQ(evolutionParts(), EvolutionParts::none);
    EXPECT_EQ(log.lines().size(), 1) << log.lines().join(u'\n').toStdString();
    EXPECT_EQ(log.linesWith(QStringLiteral("not running")).size(), 1);

    ASSERT_NO_FATAL_FAILURE(startServerLater());
    ASSERT_TRUE(QTest::qWaitFor([&] { return notices.count() > 0; }, 30000));
    const QList<EventStoreCalendar> calendars = runTask(store->calendars(EventStoreEntityType::event));
    EXPECT_TRUE(std::any_of(calendars.begin(), calendars.end(), [](const EventStoreCalendar& calendar) {
        return calendar.calendarIdentifier == QLatin1String("eds:system-calendar");
    }));
    EXPECT_EQ(notices.count(), 1);
}

}  // namespace

}  // namespace evolution_missing_server_test
