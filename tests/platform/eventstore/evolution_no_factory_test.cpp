// The event store when the bus runs Evolution's source registry but has no calendar factory,
// until the factory comes up later.
#include "platform/eventstore/event_store.h"
#include "platform/eventstore/evolution_backend.h"

#include "tests/support/private_evolution.h"
#include "tests/support/run_task.h"

#include <QTest>
#include <gtest/gtest.h>

#include <libedataserver/libedataserver.h>

namespace evolution_no_factory_test {

namespace {

class NoFactoryTest : public PrivateEvolutionTest {
protected:
    static void SetUpTestSuite() { startBus(Parts::registryOnly); }
};

TEST_F(NoFactoryTest, ListsNoCalendarItCannotOpenUntilTheFactoryStarts) {
    // The registry knows the calendar of this computer all the same.
    ESource* personal = e_source_registry_ref_source(registry, "system-calendar");
    ASSERT_TRUE(personal);
    g_object_unref(personal);
    EXPECT_EQ(evolutionParts(), EvolutionParts::registryOnly);

    const EventStoreLog log;
    const EventStoreNotices notices;
    auto store = makeStore(QTimeZone("Europe/Berlin"));
    EXPECT_TRUE(runTask(store->calendars(EventStoreEntityType::event)).isEmpty());
    EXPECT_TRUE(runTask(store->calendars(EventStoreEntityType::reminder)).isEmpty());
    EXPECT_EQ(log.lines().size(), 1) << log.lines().join(u'\n').toStdString();
    EXPECT_EQ(log.linesWith(QStringLiteral("no calendar factory")).size(), 1);

    ASSERT_NO_FATAL_FAILURE(startServerLater());
    ASSERT_TRUE(QTest::qWaitFor([&] { return notices.count() > 0; }, 30000));
    const QList<EventStoreCalendar> calendars = runTask(store->calendars(EventStoreEntityType::event));
    EXPECT_TRUE(std::any_of(calendars.begin(), calendars.end(), [](const EventStoreCalendar& calendar) {
        return calendar.calendarIdentifier == QLatin1String("eds:system-calendar");
    }));
    EXPECT_EQ(notices.count(), 1);
}

}  // namespace

}  // namespace evolution_no_factory_test
