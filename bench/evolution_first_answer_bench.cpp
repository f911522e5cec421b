// The first answer of a fresh event store over Evolution Data Server on a private bus: local
// calendars alone, then beside a web calendar whose server takes the request and never answers.
// Budget: the local calendars are listed within 2 s of a fresh store in both. Five fresh stores
// each; medians printed. Runs on the tests' private Evolution fixture (skips without the server).
#include "platform/eventstore/event_store.h"
#include "tests/support/loopback_server.h"
#include "tests/support/private_evolution.h"
#include "tests/support/run_task.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

class FirstAnswerBench : public PrivateEvolutionTest {
protected:
    // The median time from making a store to its first calendar list, which must hold `wanted`.
    double medianFirstAnswerMs(const QString& wanted) {
        std::vector<double> times;
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer clock;
            clock.start();
            auto store = makeStore(QTimeZone("Europe/Berlin"));
            const QList<EventStoreCalendar> calendars = runTask(store->calendars(EventStoreEntityType::event));
            times.push_back(double(clock.nsecsElapsed()) / 1e6);
            EXPECT_TRUE(std::any_of(calendars.begin(), calendars.end(), [&](const EventStoreCalendar& calendar) {
                return calendar.calendarIdentifier == wanted;
            }));
        }
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    }
};

TEST_F(FirstAnswerBench, LocalCalendarsBesideAnUnreachableOne) {
    ASSERT_NO_FATAL_FAILURE(makeAccount());
    const double local = medianFirstAnswerMs(calendarId);
    LoopbackServer server;
    LoopbackServer::Route never;
    never.held = true;
    server.setRoute(QStringLiteral("/feed.ics"), never);
    makeCalendar("Unreachable Feed", "webcal", QUrl(server.url(QStringLiteral("/feed.ics"))));
    ASSERT_FALSE(HasFatalFailure());
    const double unreachable = medianFirstAnswerMs(calendarId);
    std::printf("median first answer: local only %.0f ms, beside an unreachable web calendar %.0f ms "
                "(budget 2000 ms) %s\n",
                local, unreachable, std::max(local, unreachable) <= 2000 ? "ok" : "OVER BUDGET");
}

}  // namespace
