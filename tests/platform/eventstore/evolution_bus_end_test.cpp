// The session bus ends under a live event store (a test's private bus, a session that ends):
// the process carries on and the store still answers.
#include "platform/eventstore/event_store.h"
#include "platform/eventstore/evolution_backend.h"

#include "tests/support/private_evolution.h"
#include "tests/support/run_task.h"

#include <QDateTime>
#include <QTest>
#include <gtest/gtest.h>

namespace evolution_bus_end_test {

namespace {

using BusEndTest = PrivateEvolutionTest;

TEST_F(BusEndTest, TheStoreOutlivesItsBus) {
    ASSERT_NO_FATAL_FAILURE(makeAccount());
    auto store = makeStore(QTimeZone("Europe/Berlin"));
    ASSERT_FALSE(runTask(store->calendars(EventStoreEntityType::event)).isEmpty());

    stopBus();
    // The process's connection notices the end; with GLib's default it would end the process.
    ASSERT_TRUE(QTest::qWaitFor([] { return evolutionParts() == EvolutionParts::none; }, 30000));
    const Instant now = Instant::fromDateTime(QDateTime::currentDateTimeUtc());
    (void)runTask(store->events(now, Instant::fromDateTime(now.toDateTime().addDays(7))));
    (void)runTask(store->calendars(EventStoreEntityType::reminder));
    // Still here, and the store goes away cleanly.
    store.reset();
    SUCCEED();
}

}  // namespace

}  // namespace evolution_bus_end_test
