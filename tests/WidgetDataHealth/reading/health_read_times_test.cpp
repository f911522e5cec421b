/*
 * Checks how the parts of a read are timed and when the times are written as one log line. A clock
 * moved by hand replaces the real one, and a sink collects the lines in a list. Times count from
 * the creation of the HealthReadTimes object: a caller takes elapsed() when a part begins and
 * passes it to record() when the part ends, or lets a HealthReadStep do both. log() then writes
 * the entries in order of their ends, if the read was slow enough and a sink is set.
 */
#include "WidgetDataHealth/reading/health_read_times.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace std::chrono_literals;

// A clock the test moves by hand.
struct HandClock {
    // Shared, so the clock handed out and the test look at one value. It starts at 5 s, not zero,
    // so times not taken relative to the start would show.
    std::shared_ptr<HealthReadTimes::Duration> now = std::make_shared<HealthReadTimes::Duration>(5s);
    HealthReadTimes::Clock clock() const {
        return [now = now] { return *now; };
    }
    // Sets the time as an offset from the start, so it can also go back, as from 5 ms to 3 ms
    // below.
    void at(std::chrono::milliseconds sinceStart) const { *now = 5s + sinceStart; }
};

class HealthReadTimesTest : public ::testing::Test {
protected:
    void SetUp() override {
        HealthReadTimes::setLogSink([lines = lines_](const QString& line) { lines->append(line); });
    }
    // The sink is static and would otherwise go on collecting lines from later tests.
    void TearDown() override { HealthReadTimes::setLogSink(nullptr); }

    std::shared_ptr<QStringList> lines_ = std::make_shared<QStringList>();
};

TEST_F(HealthReadTimesTest, SlowReadWritesEntriesByTheirEnd) {
    const HandClock hand;
    HealthReadTimes times(hand.clock());
    hand.at(5ms);
    const auto weekFrom = times.elapsed();
    hand.at(3ms);
    const auto stepsFrom = times.elapsed();
    hand.at(120ms);
    times.record(QStringLiteral("steps"), stepsFrom);
    hand.at(188ms);
    times.record(QStringLiteral("week"), weekFrom);
    hand.at(412ms);
    times.log();
    // The week was begun later in the code but earlier entries come first by their end: 120 before
    // 188.
    EXPECT_EQ(*lines_, QStringList{QStringLiteral("health took 412ms: steps 3\u2013120, week 5\u2013188")});
}

TEST_F(HealthReadTimesTest, EqualEndsKeepTheirRecordingOrder) {
    const HandClock hand;
    HealthReadTimes times(hand.clock());
    hand.at(30ms);
    times.record(QStringLiteral("late"), 20ms);
    hand.at(10ms);
    times.record(QStringLiteral("b"), 4ms);
    // Ends at 10 ms like "b" and began earlier, but stays behind it because it was recorded
    // second.
    times.record(QStringLiteral("a"), 1ms);
    hand.at(250ms);
    times.log();
    EXPECT_EQ(*lines_, QStringList{QStringLiteral("health took 250ms: b 4\u201310, a 1\u201310, late 20\u201330")});
}

TEST_F(HealthReadTimesTest, LineOnlyFromTwoHundredMillisecondsAndWithASink) {
    struct Case {
        std::chrono::microseconds total;
        bool sink;
        bool line;
    };
    // The edge is exact: one microsecond under 200 ms writes nothing, and 200 ms itself does. The
    // case without a sink comes last, because the sink is not set again within the loop.
    const Case cases[] = {{150ms, true, false}, {199999us, true, false}, {200ms, true, true}, {5s, false, false}};
    for (const Case& c : cases) {
        lines_->clear();
        if (!c.sink) HealthReadTimes::setLogSink(nullptr);
        const HandClock hand;
        HealthReadTimes times(hand.clock());
        *hand.now += c.total;
        times.log();
        EXPECT_EQ(lines_->size(), c.line ? 1 : 0) << c.total.count();
    }
}

TEST_F(HealthReadTimesTest, StepRecordsOnceAndOnlyWithTimes) {
    const HandClock hand;
    const auto times = std::make_shared<HealthReadTimes>(hand.clock());
    hand.at(7ms);
    // The step takes its start when it is created, here 7 ms, and its end at the first done().
    HealthReadStep step(times, HealthReadTimes::stepName(QStringLiteral("walk"), QStringLiteral("past")));
    hand.at(9ms);
    step.done();
    step.done();
    // Without times to write to, done() does nothing, so callers need no check of their own.
    HealthReadStep untimed(nullptr, QStringLiteral("past"));
    untimed.done();
    ASSERT_EQ(times->took().size(), 1);
    EXPECT_EQ(times->took().first(), (HealthReadTimes::Entry{QStringLiteral("walk past"), 7ms, 9ms}));
    EXPECT_EQ(HealthReadTimes::stepName(QString(), QStringLiteral("now")), QStringLiteral("now"));
}

}  // namespace
