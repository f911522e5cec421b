// Focus moving between the application's own windows on a real X server, where the focus leaves
// one window before it enters the next: the phase stays active.
#include "widget/app/service/application_service.h"

#include "tests/support/event_wait.h"
#include "tests/support/temporary_container.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using Phase = ApplicationService::Phase;

// Checks that the phase holds steady while focus hops between two windows of one process. The
// service is started with the first window already active, so it reaches the active phase before
// any hop is made. Each hop then waits for the window to become active and for queued work to run,
// so a phase change posted for a later turn would still be caught.
TEST(ScenePhaseOnX11, FocusMovingBetweenOwnWindowsChangesNothing) {
    TemporaryContainer container;
    ApplicationService::Options options;
    options.idleLimit = std::chrono::hours(1);
    ApplicationService service(std::move(options));
    QMainWindow first;
    QMainWindow second;
    first.setObjectName(QStringLiteral("first"));
    second.setObjectName(QStringLiteral("second"));
    first.show();
    first.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&first));
    service.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.phase() == Phase::active; }, kEventWaitMs));
    second.show();

    // Attached only after the active phase is reached, so the change from startup is not counted.
    // The second spy asserts nothing and only adds its count to the failure message.
    QSignalSpy phases(&service, &ApplicationService::phaseChanged);
    QSignalSpy states(qApp, &QGuiApplication::applicationStateChanged);
    for (QMainWindow* window : {&second, &first, &second}) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        ASSERT_TRUE(waitForQueuedWork());
    }
    EXPECT_TRUE(phases.isEmpty()) << states.size() << " application state changes";
    EXPECT_EQ(service.phase(), Phase::active);
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.running() == 0; }, kEventWaitMs));
}
