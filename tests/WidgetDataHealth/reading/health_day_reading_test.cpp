// Today's rings, the steps by day and last night's sleep, read from a store seeded with the week
// fixture (4 to 10 May 2026, Europe/Berlin).
#include "WidgetDataHealth/reading/health_day_reading.h"
#include "tests/WidgetDataHealth/reading/health_reading_support.h"

#include "platform/healthstore/model/health_errors.h"

#include <gtest/gtest.h>

namespace {

using namespace health_reading;
using healthstore::HealthStore;

// Each test starts from a store that holds the week fixture, so the figures expected below are
// that fixture's own.
class HealthDayReadingTest : public HealthReadingTest {
protected:
    // The base SetUp has to come first: it opens the store that seedWeek writes into.
    void SetUp() override {
        HealthReadingTest::SetUp();
        seedWeek();
    }
};

TEST_F(HealthDayReadingTest, TodaysRingsFromTheDaysSummary) {
    // One minute before midnight still belongs to 6 May, so that day's summary answers.
    const auto energy = runTask(healthread::readTodayRings(*store_, contextAt(local(2026, 5, 6, 23, 59)), {}));
    ASSERT_TRUE(energy.has_value());
    EXPECT_EQ(*energy, (HealthRings{{460, 500, "kcal"}, {32, 30, "min"}, {10, 12, "h"}}));
    // Five minutes into 10 May the rings are already that day's. Its summary counts the move ring
    // in minutes, not kilocalories.
    const auto moveTime = runTask(healthread::readTodayRings(*store_, contextAt(local(2026, 5, 10, 0, 5)), {}));
    ASSERT_TRUE(moveTime.has_value());
    EXPECT_EQ(*moveTime, (HealthRings{{45, 60, "min"}, {150, 30, "min"}, {9, 12, "h"}}));
    // 11 May lies past the fixture and has no summary. That is a successful read with an empty
    // value, not an error.
    const auto none = runTask(healthread::readTodayRings(*store_, contextAt(local(2026, 5, 11, 12)), {}));
    ASSERT_TRUE(none.has_value());
    EXPECT_FALSE(none->has_value());
}

TEST_F(HealthDayReadingTest, StepsByDayInOneCollection) {
    // The store's counter is cumulative, so the test takes it before the read and expects exactly
    // one more query for the whole range.
    const int before = queries("statisticsCollection");
    const auto steps = runTask(healthread::readStepsByDay(local(2026, 5, 3), local(2026, 5, 6),
                                                          *store_, contextAt(local(2026, 5, 5, 12)), {}));
    ASSERT_TRUE(steps.has_value());
    // 3 May has no steps and is missing from the map rather than present as zero. The range ends
    // at 00:00 on 6 May, so that day has no entry either.
    EXPECT_EQ(*steps, (QMap<QString, double>{{"2026-05-04", 5000}, {"2026-05-05", 5470}}));
    EXPECT_EQ(queries("statisticsCollection"), before + 1);
}

TEST_F(HealthDayReadingTest, LastNightsSleepFromEighteenHundredYesterday) {
    const auto sleep = runTask(healthread::readLastNightSleep(*store_, contextAt(local(2026, 5, 10, 12)), {}));
    ASSERT_TRUE(sleep.has_value());
    ASSERT_TRUE(sleep->has_value());
    // From 23:20 to 06:50 is seven and a half hours, 450 minutes.
    EXPECT_EQ((*sleep)->minutes, 450);
    EXPECT_EQ((*sleep)->start, local(2026, 5, 9, 23, 20).millisecondsSince1970());
    EXPECT_EQ((*sleep)->end, local(2026, 5, 10, 6, 50).millisecondsSince1970());
    // At 01:00 only the sample that began before the window's start and runs past it so far.
    const auto early = runTask(healthread::readLastNightSleep(*store_, contextAt(local(2026, 5, 10, 1)), {}));
    ASSERT_TRUE(early.has_value() && early->has_value());
    EXPECT_EQ((*early)->start, local(2026, 5, 9, 23, 20).millisecondsSince1970());
}

TEST_F(HealthDayReadingTest, InBedAloneIsNoSleepAndStoreErrorsPassUnchanged) {
    const Instant night = local(2026, 6, 1, 23);
    // One hour with the value 0, which is time in bed and not asleep. The read succeeds but finds
    // no sleep.
    seedSamples({}, {category(sleepType, night, night.addingSeconds(3600), 0)});
    const auto inBed = runTask(healthread::readLastNightSleep(*store_, contextAt(local(2026, 6, 2, 9)), {}));
    ASSERT_TRUE(inBed.has_value());
    EXPECT_FALSE(inBed->has_value());

    // The error is set without a type, so it hits the rings as well as the sleep read. Both have
    // to hand on the store's own error number, 6.
    store_->setForcedErrorForTesting(HealthStore::ForcedError::databaseInaccessible);
    const auto rings = runTask(healthread::readTodayRings(*store_, contextAt(local(2026, 5, 6, 12)), {}));
    ASSERT_FALSE(rings.has_value());
    EXPECT_EQ(healthstore::errorNumber(rings.error()), 6);
    const auto sleep = runTask(healthread::readLastNightSleep(*store_, contextAt(local(2026, 5, 6, 12)), {}));
    ASSERT_FALSE(sleep.has_value());
    EXPECT_EQ(healthstore::errorNumber(sleep.error()), 6);
}

}  // namespace
