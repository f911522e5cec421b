// The week fixture written and read back whole, and change notices: the store's own writes and a
// second store's on the same file, gathered into one notice.
#include "health_store_fixture.h"
#include "read_back.h"

#include "platform/foundation/shared_container.h"
#include "tests/support/event_wait.h"

#include <QSignalSpy>

namespace healthstore {
namespace {

using HealthRecordsFile = HealthStoreTest;

const QString weekFixture = QStringLiteral(HEALTHSTORE_FIXTURES "/week.json");

QSet<QString> noticeTypes(const QSignalSpy& spy, int index) { return spy.at(index).at(0).value<QSet<QString>>(); }

TEST_F(HealthRecordsFile, TheWeekFixtureReadsBackWhole) {
    const Result<QByteArray> text = readFile(weekFixture);
    ASSERT_TRUE(text.has_value());
    const Result<Batch> week = Batch::fromJson(*text);
    ASSERT_TRUE(week.has_value()) << week.error().message.toStdString();
    EXPECT_EQ(week->workouts.size(), 7);
    EXPECT_EQ(week->routes.size(), 1);
    const auto store = openStore();
    seed(*store, *week, QStringLiteral("seed:week"));
    seed(*store, *week, QStringLiteral("seed:week"));  // seeding again replaces
    expectSameRecords(readBack(*store, *week), expectedBack(*week, QStringLiteral("seed:week")));
}

TEST_F(HealthRecordsFile, WritesHereAndFromASecondStoreGiveOneNoticeWithTheirTypes) {
    const auto watching = openStore();
    QSignalSpy notices(watching.get(), &HealthStore::changed);
    const auto writing = openStore();

    Batch steps;
    steps.quantitySamples = {quantity(stepType, "2026-05-04T08:00:00Z", "2026-05-04T09:00:00Z", 60)};
    Batch summary;
    summary.activitySummaries = {ActivitySummary{{2026, 5, 4}, 1, {}, {}, 300, 500, {}, {}, {}, {}}};
    // Two writes well within the gathering time: one notice with both types.
    seed(*writing, steps, QStringLiteral("a"));
    seed(*writing, summary, QStringLiteral("b"));
    ASSERT_TRUE(notices.wait(kEventWaitMs));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(noticeTypes(notices, 0), (QSet<QString>{stepType, QLatin1String(ObjectType::activitySummaryIdentifier)}));

    // Nothing more for those writes: the next notice is a later write's alone.
    Batch heartRate;
    heartRate.quantitySamples = {quantity(heartRateType, "2026-05-04T10:00:00Z", "2026-05-04T10:00:00Z", 72)};
    seed(*writing, heartRate, QStringLiteral("c"));
    ASSERT_TRUE(notices.wait(kEventWaitMs));
    ASSERT_EQ(notices.size(), 2);
    EXPECT_EQ(noticeTypes(notices, 1), QSet<QString>{heartRateType});

    // The store's own write; replacing an origin's data names what it held and what it brings.
    Batch sleep;
    sleep.categorySamples = {CategorySample{sleepType, at("2026-05-04T00:00:00Z"), at("2026-05-04T06:00:00Z"), 3, QStringLiteral("Watch")}};
    seed(*watching, sleep, QStringLiteral("a"));
    ASSERT_TRUE(notices.wait(kEventWaitMs));
    ASSERT_EQ(notices.size(), 3);
    EXPECT_EQ(noticeTypes(notices, 2), (QSet<QString>{stepType, sleepType}));
}

}  // namespace
}  // namespace healthstore
