// The frame of the part readers on the week fixture: what is wanted is read and timed, the rest
// never reaches the store; a locked store fails, cancellation passes, other failures leave the
// part out with its timing entry.
#include "WidgetDataHealth/reading/health_error.h"
#include "WidgetDataHealth/reading/health_read_times.h"
#include "WidgetDataHealth/reading/health_source_configuration.h"
#include "WidgetDataHealth/reading/health_today_parts.h"
#include "tests/WidgetDataHealth/reading/health_reading_support.h"

#include <gtest/gtest.h>

namespace {

using namespace health_reading;
using healthstore::HealthStore;

// The part's value; a failure fails the test.
template <typename T>
std::optional<T> given(const Result<std::optional<T>>& read) {
    // A non-fatal check, since the fatal ones cannot be used in a function that returns a value. A
    // failed read and a part that was left out both come back empty, so this expectation is what
    // tells them apart in the tests.
    EXPECT_TRUE(read.has_value()) << (read ? "" : read.error().message.toStdString());
    return read ? *read : std::nullopt;
}

// Every scope made here shares times_, so the names returned by timed() list the parts read in a
// test in the order of their reads, repeats included. GoogleTest builds a new fixture for each
// test, so entries do not carry over.
class HealthTodayPartsTest : public HealthReadingTest {
protected:
    void SetUp() override {
        // The base set-up has to run first because seedWeek works on what the base fixture
        // provides.
        HealthReadingTest::SetUp();
        seedWeek();
    }

    healthread::PartScope scope(CancellationToken token = {}) const { return {store_.get(), times_, token}; }
    QStringList timed() const {
        QStringList names;
        for (const auto& entry : times_->took()) names.append(entry.name);
        return names;
    }
    // A default configuration wants all the parts read here; this one narrows it to the given
    // names, and an empty set wants none.
    static HealthSourceConfiguration only(QSet<QString> parts) {
        HealthSourceConfiguration configuration;
        configuration.parts = std::move(parts);
        return configuration;
    }

    const Instant now_ = local(2026, 5, 9, 12);
    std::shared_ptr<HealthReadTimes> times_ = std::make_shared<HealthReadTimes>();
};

TEST_F(HealthTodayPartsTest, TodaysSumsOverTheDaySoFar) {
    const HealthSourceConfiguration all;
    const Instant today = local(2026, 5, 9);
    EXPECT_EQ(given(runTask(healthread::stepsPart(all, scope(), today, now_))), std::optional<double>(3750));
    const auto km = runTask(healthread::distancePart(all, scope(), today, now_, QStringLiteral("km")));
    ASSERT_TRUE(km.has_value() && km->has_value());
    EXPECT_NEAR(**km, 8.2, 1e-9);
    // The same 8.2 km, asked for in miles: 8.2 / 1.609344 is about 5.095. The tolerance absorbs
    // the floating-point error of the conversion.
    const auto mi = runTask(healthread::distancePart(all, scope(), today, now_, QStringLiteral("mi")));
    ASSERT_TRUE(mi.has_value() && mi->has_value());
    EXPECT_NEAR(**mi, 8.2 / 1.609344, 1e-9);
    // No energy samples: none, not zero.
    EXPECT_EQ(given(runTask(healthread::activeEnergyPart(all, scope(), today, now_))), std::optional<double>());
    // Distance appears twice because it was read twice, and energy appears although it found no
    // samples: an entry records the read, not its success.
    EXPECT_EQ(timed(), (QStringList{"steps", "distance", "distance", "energy"}));

    const auto rate = runTask(healthread::restingHeartRatePart(all, scope(), contextAt(now_)));
    ASSERT_TRUE(rate.has_value() && rate->has_value());
    EXPECT_EQ(**rate, (healthread::RestingHeartRate{58, local(2026, 5, 9, 7)}));
    const auto week = runTask(healthread::weekPart(all, scope(), local(2026, 5, 4), contextAt(now_)));
    ASSERT_TRUE(week.has_value() && week->has_value());
    // Monday 4 May up to and including Saturday 9 May makes six days, keyed by local date.
    EXPECT_EQ((*week)->size(), 6);
    EXPECT_EQ((*week)->value("2026-05-09"), 7350);
}

TEST_F(HealthTodayPartsTest, UnwantedPartsNeitherAskNorTime) {
    // Taken before the reads and compared afterwards, so a part that asked the store and then
    // threw its answer away would still be noticed.
    const auto before = store_->answeredQueriesForTesting();
    const HealthSourceConfiguration none = only({});
    const Instant today = local(2026, 5, 9);
    EXPECT_EQ(given(runTask(healthread::stepsPart(none, scope(), today, now_))), std::optional<double>());
    EXPECT_EQ(given(runTask(healthread::ringsPart(none, scope(), contextAt(now_)))), std::optional<HealthRings>());
    EXPECT_EQ(given(runTask(healthread::sleepPart(none, scope(), contextAt(now_)))), std::optional<HealthSleep>());
    EXPECT_EQ(store_->answeredQueriesForTesting(), before);
    EXPECT_TRUE(timed().isEmpty());

    // Wanting just the time of the resting heart rate is enough to read the whole part, since
    // value and time are returned together. The timing entry carries the part's name, not that of
    // the wanted field.
    const auto atOnly = runTask(healthread::restingHeartRatePart(only({"restingHeartRateAt"}), scope(), contextAt(now_)));
    ASSERT_TRUE(atOnly.has_value());
    EXPECT_TRUE(atOnly->has_value());
    EXPECT_EQ(timed(), QStringList{"restingHeartRate"});
}

TEST_F(HealthTodayPartsTest, FailuresByKind) {
    const HealthSourceConfiguration all;
    // Each forced error replaces the one before. A failed query and an undecided permission leave
    // the part empty within a successful result; the inaccessible database must fail the read
    // instead, so that callers can recognise a locked store. All three attempts are timed.
    store_->setForcedErrorForTesting(HealthStore::ForcedError::queryFailed);
    EXPECT_EQ(given(runTask(healthread::ringsPart(all, scope(), contextAt(now_)))), std::optional<HealthRings>());
    store_->setForcedErrorForTesting(HealthStore::ForcedError::authorizationNotDetermined, sleepType);
    EXPECT_EQ(given(runTask(healthread::sleepPart(all, scope(), contextAt(now_)))), std::optional<HealthSleep>());
    store_->setForcedErrorForTesting(HealthStore::ForcedError::databaseInaccessible);
    const auto locked = runTask(healthread::ringsPart(all, scope(), contextAt(now_)));
    ASSERT_FALSE(locked.has_value());
    EXPECT_TRUE(HealthError::isLocked(locked.error()));
    EXPECT_EQ(timed(), (QStringList{"rings", "sleep", "rings"}));

    // Cleared so that cancellation is the sole reason left for the next read to fail.
    store_->setForcedErrorForTesting(std::nullopt);
    // Cancelled before the read begins. The scope gets a copy of the token, so copies must share
    // their state for the reader to see it.
    const CancellationToken cancelled;
    cancelled.cancel();
    const auto stopped = runTask(healthread::sleepPart(all, scope(cancelled), contextAt(now_)));
    ASSERT_FALSE(stopped.has_value());
    EXPECT_TRUE(stopped.error().isCancellation());
}

}  // namespace
