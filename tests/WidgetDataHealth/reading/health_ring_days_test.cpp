// The ring days and the profile read from a store seeded with the week fixture.
#include "WidgetDataHealth/reading/health_error.h"
#include "WidgetDataHealth/reading/health_profile_reading.h"
#include "WidgetDataHealth/reading/health_read_times.h"
#include "WidgetDataHealth/reading/health_ring_days.h"
#include "WidgetDataHealth/reading/health_source_configuration.h"
#include "tests/WidgetDataHealth/reading/health_reading_support.h"

#include "platform/healthstore/model/activity_summary.h"
#include "platform/healthstore/model/characteristics.h"

#include <gtest/gtest.h>

namespace {

using namespace health_reading;
using healthstore::HealthStore;

// Reads ring days and profiles from the week fixture, to which single tests add batches of their
// own.
class HealthRingDaysTest : public HealthReadingTest {
protected:
    void SetUp() override {
        HealthReadingTest::SetUp();
        seedWeek();
    }
    // Reduces a read to its day names. A failed read is reported and gives an empty list, since
    // ASSERT cannot be used in a function that returns a value.
    QStringList daysOf(qint64 days, Instant now) const {
        const auto read = runTask(healthread::readRingDays(days, *store_, contextAt(now), {}));
        EXPECT_TRUE(read.has_value());
        QStringList names;
        if (read)
            for (const auto& day : *read) names.append(day.day);
        return names;
    }
};

TEST_F(HealthRingDaysTest, TheLastDaysWithRingsOldestFirst) {
    healthstore::Batch noGoal;
    // 11 May gets 300 kcal of movement but a goal of only 0.4, which leaves the day without rings.
    noGoal.activitySummaries = {{.day = {2026, 5, 11}, .activeEnergy = 300, .activeEnergyGoal = 0.4}};
    // The separate name adds this day to the week fixture instead of replacing it.
    seed(*store_, noGoal, QStringLiteral("test:extra"));
    // Seven days up to 12 May begin on 6 May. The 11th has no usable goal and the 12th no summary,
    // so five remain; the gap is not filled with older days.
    EXPECT_EQ(daysOf(7, local(2026, 5, 12, 9)),
              (QStringList{"2026-05-06", "2026-05-07", "2026-05-08", "2026-05-09", "2026-05-10"}));
    // One day means today alone, even a minute after midnight.
    EXPECT_EQ(daysOf(1, local(2026, 5, 4, 0, 1)), QStringList{"2026-05-04"});
    const auto read = runTask(healthread::readRingDays(2, *store_, contextAt(local(2026, 5, 10, 12)), {}));
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->size(), 2);
    EXPECT_EQ(read->last().move, (HealthRing{45, 60, "min"}));
    EXPECT_EQ(read->first().stand, (HealthRing{9, 12, "h"}));
}

TEST_F(HealthRingDaysTest, TheHistoryPartRunsOnlyWhenAskedAndWanted) {
    const auto times = std::make_shared<HealthReadTimes>();
    const healthread::PartScope scope{store_.get(), times, {}};
    HealthSourceConfiguration configuration;
    // The part is wanted, but ringDays is not set, so the result is a success without a history.
    configuration.parts = QSet<QString>{QStringLiteral("ringHistory")};
    const auto notAsked = runTask(healthread::ringHistoryPart(configuration, scope, contextAt(local(2026, 5, 10))));
    ASSERT_TRUE(notAsked.has_value());
    EXPECT_FALSE(notAsked->has_value());
    configuration.options.ringDays = 7;
    // Unset parts want everything, so now ringDays alone decides that the history is read.
    configuration.parts.reset();
    const auto seven = runTask(healthread::ringHistoryPart(configuration, scope, contextAt(local(2026, 5, 10, 12))));
    ASSERT_TRUE(seven.has_value() && seven->has_value());
    EXPECT_EQ((*seven)->size(), 7);
    store_->setForcedErrorForTesting(HealthStore::ForcedError::databaseInaccessible);
    const auto locked = runTask(healthread::ringHistoryPart(configuration, scope, contextAt(local(2026, 5, 10, 12))));
    ASSERT_FALSE(locked.has_value());
    EXPECT_TRUE(HealthError::isLocked(locked.error()));
    // The call that had nothing to read left no time behind; the one that succeeded and the one
    // that failed each recorded theirs.
    EXPECT_EQ(times->took().size(), 2);
}

TEST_F(HealthRingDaysTest, TheProfileByItsCodes) {
    // An hour before the 38th birthday the age is still 37; the read on 14 March gives 38.
    const HealthProfile week = healthread::readProfile(*store_, contextAt(local(2026, 3, 13, 23)));
    EXPECT_EQ(week, (HealthProfile{"1988-03-14", 37, "female", "AB-", "III", false, "activeEnergy"}));
    EXPECT_EQ(healthread::readProfile(*store_, contextAt(local(2026, 3, 14))).age, 38);

    healthstore::Batch odd;
    odd.characteristics.dateOfBirth = healthstore::DayComponents{1990, 6, 15};
    // The codes 9 for blood type and 0 for sex yield no value, while the other three map to true,
    // "moveTime" and "VI".
    odd.characteristics.codes = {{healthstore::characteristic::bloodType, 9},
                                 {healthstore::characteristic::biologicalSex, 0},
                                 {healthstore::characteristic::wheelchairUse, 2},
                                 {healthstore::characteristic::activityMoveMode, 2},
                                 {healthstore::characteristic::fitzpatrickSkinType, 6}};
    seed(*store_, odd);
    // The same birthday edge with the new date of birth: 35 a minute before 15 June 2026, and 36
    // from midnight.
    const HealthProfile profile = healthread::readProfile(*store_, contextAt(local(2026, 6, 14, 23, 59)));
    EXPECT_EQ(profile, (HealthProfile{"1990-06-15", 35, std::nullopt, std::nullopt, "VI", true, "moveTime"}));
    EXPECT_EQ(healthread::readProfile(*store_, contextAt(local(2026, 6, 15))).age, 36);
}

}  // namespace
