// The week fixture written and read back whole, and change notices: the store's own writes and a
// second store's on the same file, gathered into one notice.
#include "health_store_fixture.h"
#include "read_back.h"

#include "platform/foundation/shared_container.h"
#include "tests/support/event_wait.h"

#include <QElapsedTimer>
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
    EXPECT_EQ(noticeTypes(notices, 0), (QSet<QString>{stepType, QLatin1String(ObjectType::activitySummaryIdentifier)}));

    // The store's own write; replacing an origin's data names what it held and what it brings.
    Batch sleep;
    sleep.categorySamples = {CategorySample{sleepType, at("2026-05-04T00:00:00Z"), at("2026-05-04T06:00:00Z"), 3, QStringLiteral("Watch")}};
    seed(*watching, sleep, QStringLiteral("a"));
    // A second notice for the first two writes would come before this one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return notices.size() > 1; }, kEventWaitMs));
    EXPECT_EQ(noticeTypes(notices, 1), (QSet<QString>{stepType, sleepType}));
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_EQ(notices.size(), 2);
}

}  // namespace
}  // namespace healthstore
