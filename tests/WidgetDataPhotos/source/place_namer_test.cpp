/*
 * Checks how PlaceNamer works through a queue of coordinates, asking for one town name at a time
 * and storing each answer in the cache. The tests replace the asking function and the clock, so
 * pauses are recorded instead of waited for. They follow the number of requests, the photos
 * notifications and the cache entries to check pacing, repeated keys, failures and stopping.
 * Naming runs on the event loop, so each test lets it finish or drains queued work before
 * asserting.
 */
#include "WidgetDataKit/memory_cache.h"
#include "WidgetDataPhotos/source/photos_source.h"
#include "WidgetDataPhotos/source/place_namer.h"
#include "platform/foundation/notification_bus.h"
#include "platform/location/place_services.h"
#include "tests/support/event_wait.h"

#include <QObject>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

using Coordinate = PhotoQuery::Coordinate;
using Duration = ContinuousClock::Duration;
using namespace std::chrono_literals;

// A clock whose waits return at once and are written down.
struct SteppedClock {
    // The clock's copies share this list, so the pauses stay readable after the namer has taken
    // its clock.
    std::shared_ptr<QList<Duration>> waits = std::make_shared<QList<Duration>>();
    ReplaceableClock clock() const {
        // Each wait is recorded and ends at once; 25 pauses of 1.5 s would otherwise take 37.5 s.
        return ReplaceableClock{[] { return Duration{}; },
                                [waits = waits](Duration duration, CancellationToken) -> QCoro::Task<Result<void>> {
                                    waits->append(duration);
                                    co_return Result<void>{};
                                }};
    }
};

// Counts the photos notification while it lives.
struct Posts {
    QObject context;
    int count = 0;
    // Holds the number of requests made at the moment of each post, which shows when a post came
    // and not just how many there were.
    QList<int> atNamed;
    std::shared_ptr<int> named;
    explicit Posts(std::shared_ptr<int> named_) : named(std::move(named_)) {
        NotificationBus::instance().observe(QStringLiteral("WidgetDataPhotosDidChange"), &context, [this](const QVariantMap&) {
            ++count;
            atNamed.append(*named);
        });
    }
};

QList<Coordinate> coordinates(int count) {
    QList<Coordinate> points;
    // A step of 0.1 degrees keeps the two-decimal keys apart, so no point is dropped as a repeat.
    for (int i = 0; i < count; ++i) points.append(Coordinate{40 + i * 0.1, 44});
    return points;
}

// The answer function receives the request's number, counted from 1, so a test can make one
// particular request behave differently.
PlaceNamer::Name answering(std::shared_ptr<int> asked, std::function<Result<std::optional<QString>>(int)> answer) {
    return [asked, answer](Coordinate, CancellationToken) -> QCoro::Task<Result<std::optional<QString>>> {
        ++*asked;
        co_return answer(*asked);
    };
}

TEST(PlaceNamerTest, PostsAfterEveryTenthNameAndWhenDone) {
    SteppedClock stepped;
    PlaceNamer namer(stepped.clock());
    auto cache = std::make_shared<MemoryCache>();
    auto asked = std::make_shared<int>(0);
    Posts posts(asked);
    namer.nameTowns(coordinates(25), cache, answering(asked, [](int n) {
                        return Result<std::optional<QString>>(std::optional(QStringLiteral("Town %1").arg(n)));
                    }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !namer.isRunning(); }, kEventWaitMs));
    EXPECT_EQ(*asked, 25);
    // Of 25 names, posts follow the 10th and the 20th, and a last one covers the remaining five.
    EXPECT_EQ(posts.atNamed, (QList<int>{10, 20, 25}));
    EXPECT_EQ(stepped.waits->size(), 25);
    EXPECT_TRUE(std::ranges::all_of(*stepped.waits, [](Duration d) { return d == 1500ms; }));
    // The first coordinate got the first answer, so the queue is worked in the order given.
    EXPECT_EQ(PhotosSource::cachedTownName(cache, 40, 44), QStringLiteral("Town 1"));
}

TEST(PlaceNamerTest, FailuresPostNothingAndBusyPauses) {
    SteppedClock stepped;
    PlaceNamer namer(stepped.clock());
    auto cache = std::make_shared<MemoryCache>();
    auto asked = std::make_shared<int>(0);
    Posts posts(asked);
    namer.nameTowns(coordinates(3), cache, answering(asked, [](int n) -> Result<std::optional<QString>> {
                        if (n == 2) return failure(PlaceServices::busy());
                        return failure(PlaceServices::unreachable());
                    }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !namer.isRunning(); }, kEventWaitMs));
    // Even after the namer has ended, a post could still be queued; draining lets it arrive before
    // the count is checked.
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_EQ(*asked, 3);
    EXPECT_EQ(posts.count, 0);
    // The pause follows each request: 1.5 s after the first, 60 s and then 1.5 s after the busy
    // second, and 1.5 s after the third. Three requests in total also mean that the busy town is
    // not retried in this run.
    EXPECT_EQ(*stepped.waits, (QList<Duration>{1500ms, 60s, 1500ms, 1500ms}));
    // A failure leaves no entry, so the town can be asked for in a later run; an answer without a
    // name would be stored.
    EXPECT_FALSE(cache->data(PhotosSource::townKey(coordinates(1).first())));
}

TEST(PlaceNamerTest, QueuesEachKeyOnceAndSkipsStoredOnes) {
    SteppedClock stepped;
    PlaceNamer namer(stepped.clock());
    auto cache = std::make_shared<MemoryCache>();
    cache->setEntry(std::optional(CacheEntry<PhotosSource::TownLookup>{Instant::now(), std::nullopt, {}}),
                    PhotosSource::townKey(Coordinate{1, 1}));
    auto asked = std::make_shared<int>(0);
    // The same key three times (two decimals alike), and one already named (without a name).
    namer.nameTowns({Coordinate{5.001, 5.001}, Coordinate{5.004, 4.998}, Coordinate{1, 1}, Coordinate{5.001, 5.001}}, cache,
                    answering(asked, [](int) { return Result<std::optional<QString>>(std::optional<QString>()); }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !namer.isRunning(); }, kEventWaitMs));
    // Both 5.004 and 4.998 round to 5.00, and 1, 1 is already stored, so one key is left to ask
    // for.
    EXPECT_EQ(*asked, 1);
    // A stored "no name" is an answer: never asked again.
    namer.nameTowns({Coordinate{5.001, 5.001}}, cache, answering(asked, [](int) { return Result<std::optional<QString>>(); }));
    ASSERT_TRUE(waitForQueuedWork());
    // With every key already answered, the call must not leave the namer running.
    EXPECT_FALSE(namer.isRunning());
    EXPECT_EQ(*asked, 1);
}

TEST(PlaceNamerTest, StoppedNamerWritesNothing) {
    SteppedClock stepped;
    PlaceNamer namer(stepped.clock());
    auto cache = std::make_shared<MemoryCache>();
    auto asked = std::make_shared<int>(0);
    auto answered = std::make_shared<bool>(false);
    // The answer comes only after the stop.
    PlaceNamer::Name late = [asked, answered](Coordinate, CancellationToken) -> QCoro::Task<Result<std::optional<QString>>> {
        ++*asked;
        // This sleeps on the real clock and ignores the token it was given, so the request is
        // still under way when stop() is called and answers afterwards regardless.
        co_await ContinuousClock::sleep(50ms, {});
        *answered = true;
        co_return std::optional(QStringLiteral("Late"));
    };
    namer.nameTowns(coordinates(3), cache, late);
    // Stopping has to wait until the first request has begun, or the test would not cover an
    // answer that arrives late.
    ASSERT_TRUE(QTest::qWaitFor([&] { return *asked == 1; }, kEventWaitMs));
    namer.stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return *answered; }, kEventWaitMs));
    ASSERT_TRUE(waitForQueuedWork());
    // The two coordinates still waiting in the queue are dropped by the stop, and the late answer
    // for the first is not stored.
    EXPECT_EQ(*asked, 1);
    EXPECT_FALSE(cache->data(PhotosSource::townKey(coordinates(1).first())));
    // A stopped namer stays stopped: new coordinates are not asked for, even though this one has
    // no entry.
    namer.nameTowns(coordinates(1), cache, late);
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_EQ(*asked, 1);
}

}  // namespace
