/*
 * Checks how LibraryObserver turns the photo library's change signal into handler runs and
 * WidgetDataPhotosDidChange posts. Each test hands the observer a clock and a handler made by the
 * fixture, then emits the library's signal by hand and counts posts and runs separately. Posts and
 * runs arrive through the event loop, so a test first waits for the expected count and then drains
 * queued work before asserting.
 */
#include "WidgetDataPhotos/source/library_observer.h"
#include "platform/foundation/notification_bus.h"
#include "platform/photolibrary/library/photo_library.h"
#include "tests/platform/photolibrary/photo_fixture.h"
#include "tests/support/event_wait.h"

#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

using Duration = ContinuousClock::Duration;
using namespace std::chrono_literals;

class LibraryObserverTest : public photofixture::PhotoLibraryTest {
protected:
    // The clock and handler lambdas copy these shared pointers, so a test can move time or read
    // the run count after handing them to an observer.
    std::shared_ptr<Duration> now = std::make_shared<Duration>(100s);
    std::shared_ptr<int> handled = std::make_shared<int>(0);
    int posted = 0;
    QObject context;

    void SetUp() override {
        NotificationBus::instance().observe(QStringLiteral("WidgetDataPhotosDidChange"), &context,
                                            [this](const QVariantMap&) { ++posted; });
    }
    ReplaceableClock clock() const {
        ReplaceableClock stepped;
        // The time is read at each call, so writing `*now` later also moves observers already
        // built with this clock.
        stepped.now = [now = now] { return *now; };
        return stepped;
    }
    LibraryObserver::Handler handler() const {
        return [handled = handled]() -> QCoro::Task<> {
            ++*handled;
            co_return;
        };
    }
};

TEST_F(LibraryObserverTest, RegistersOnceAfterAccessAndWithAHandler) {
    auto library = makeLibrary();
    LibraryObserver observer(clock());
    // A change before any handler does nothing.
    observer.libraryChanged();
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_EQ(*handled, 0);

    // Access has not been granted yet, so neither this call nor observeChanges, even with a
    // handler, may register.
    observer.registerWith(*library);
    EXPECT_FALSE(observer.isRegistered());
    observer.observeChanges(60s, handler(), *library);
    EXPECT_FALSE(observer.isRegistered());

    library->setAccess(PhotoLibraryAccess::limited, {pictures()});
    observer.registerWith(*library);
    EXPECT_TRUE(observer.isRegistered());
    observer.observeChanges(60s, handler(), *library);
    // Registering again must not connect a second time, or the single signal below would be
    // handled twice.
    observer.registerWith(*library);
    Q_EMIT library->changed();
    ASSERT_TRUE(QTest::qWaitFor([&] { return posted == 1; }, kEventWaitMs));
    ASSERT_TRUE(waitForQueuedWork());
    // Registered once: one change, one run.
    EXPECT_EQ(*handled, 1);
}

TEST_F(LibraryObserverTest, ThrottleDropsChangesInsideTheInterval) {
    auto library = makeLibrary();
    library->setAccess(PhotoLibraryAccess::authorized);
    LibraryObserver observer(clock());
    observer.observeChanges(60s, handler(), *library);
    // With a 60 s interval, the run at 100 s drops the change at 130 s (30 s later) and lets 161 s
    // through (61 s later). That run becomes the new reference, so 200 s, 39 s after it, is
    // dropped.
    const struct {
        Duration at;
        int handled;
    } changes[] = {{100s, 1}, {130s, 1}, {161s, 2}, {200s, 2}};
    for (const auto& change : changes) {
        *now = change.at;
        Q_EMIT library->changed();
        ASSERT_TRUE(QTest::qWaitFor([&] { return posted == change.handled; }, kEventWaitMs));
        // For a dropped change the post count already matches and the wait above ends at once.
        // Draining the queue gives an unwanted run the chance to show.
        ASSERT_TRUE(waitForQueuedWork());
        EXPECT_EQ(*handled, change.handled) << change.at.count();
    }
    // A new call starts a fresh throttle: the next change goes through at once.
    observer.observeChanges(60s, handler(), *library);
    // Time still stands at 200 s, 39 s after the last run, so the old throttle would have dropped
    // this change.
    Q_EMIT library->changed();
    ASSERT_TRUE(QTest::qWaitFor([&] { return *handled == 3; }, kEventWaitMs));
}

}  // namespace
