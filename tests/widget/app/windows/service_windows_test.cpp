// The process with windows: the phase read from the windows, focus moving between own windows,
// and a service-form process that `Activate` gives a main window (no idle exit while it is shown).
#include "widget/app/service/application_service.h"

#include "platform/intents/widget_application.h"
#include "platform/intents/widget_intents.h"
#include "tests/support/event_wait.h"
#include "tests/support/session_bus.h"
#include "tests/support/temporary_container.h"
#include "widget/app/model/app_model.h"
#include "widget/app/windows/app_windows.h"
#include "widget/app/windows/mac_app_state.h"
#include "widget/render/fonts/google_font_cache.h"
#include "widget/specialdays/special_days_model.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using Phase = ApplicationService::Phase;

// Covers how the phase follows from the windows, first as a plain table and then in a running
// service on a private session bus. Whether a window is shown decides first: with none, the phase
// is background even if the application state is active. With one shown, only the active
// application state gives the active phase, so a hidden application still counts as inactive.
TEST(ScenePhase, TheWindowsGiveThePhase) {
    struct Case {
        bool shown;
        Qt::ApplicationState state;
        Phase phase;
    };
    const Case cases[] = {
        {false, Qt::ApplicationActive, Phase::background},
        {false, Qt::ApplicationInactive, Phase::background},
        {true, Qt::ApplicationActive, Phase::active},
        {true, Qt::ApplicationInactive, Phase::inactive},
        {true, Qt::ApplicationHidden, Phase::inactive},
    };
    for (const Case& c : cases) EXPECT_EQ(ApplicationService::phaseOf(c.shown, c.state), c.phase);
}

// Follows one service from no windows, through a main window opened over D-Bus, to the last close.
// The idle exit is pending at both ends and not while a window is shown.
TEST(ScenePhase, ServiceGivenAWindowByActivateStaysWhileItIsShown) {
    TemporaryContainer container;
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.isRunning());
    MacAppState state(std::make_unique<AppModel>(SpecialDaysModel::shared(), GoogleFontCache::shared()), nullptr);
    AppWindows windows(state);

    ApplicationService::Options options;
    options.service = true;
    // Long enough that the limit cannot run out during the test, which only checks whether the
    // exit is pending.
    options.idleLimit = std::chrono::hours(1);
    // The callback holds a reference to windows, which is declared before the service and so
    // outlives it.
    options.activate = [&windows](const QVariantMap&) { windows.openWindow(QStringLiteral("main")); };
    ApplicationService service(std::move(options));
    QDBusConnection own = bus.connect(QStringLiteral("service"));
    ASSERT_TRUE(service.exportObjects(own));
    QSignalSpy phases(&service, &ApplicationService::phaseChanged);
    service.start();
    EXPECT_EQ(service.phase(), Phase::background);
    // The idle exit counts once the start's render has ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.running() == 0; }, kEventWaitMs));
    EXPECT_TRUE(service.idleExitPending());

    QDBusConnection peer = bus.connect(QStringLiteral("peer"));
    QDBusMessage activate = QDBusMessage::createMethodCall(own.baseService(), QString::fromLatin1(WidgetIntents::objectPath),
                                                           QString::fromLatin1(WidgetApplication::interfaceName),
                                                           QStringLiteral("Activate"));
    activate << QVariantMap();
    // Caller and service share this process and its event loop. A blocking call would stop that
    // loop from handling the request, so the call is sent without waiting and its effect is polled
    // for below.
    peer.asyncCall(activate);
    ASSERT_TRUE(QTest::qWaitFor([&] { return windows.mainWindow() != nullptr; }, kEventWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.phase() != Phase::background; }, kEventWaitMs));
    EXPECT_FALSE(service.idleExitPending());

    // Focus moving to another own window and back changes nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(windows.mainWindow()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.phase() == Phase::active; }, kEventWaitMs));
    // The steps from background to active were expected, so they are dropped and only changes
    // caused by the focus moves count.
    phases.clear();
    QMainWindow* settings = windows.openWindow(QStringLiteral("settings"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
    windows.openWindow(QStringLiteral("main"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(windows.mainWindow()));
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_TRUE(phases.isEmpty());
    EXPECT_EQ(service.phase(), Phase::active);
    EXPECT_FALSE(service.idleExitPending());

    // From the last window's close the idle exit counts again.
    settings->close();
    ASSERT_TRUE(waitForQueuedWork());
    // The main window is still shown, so closing settings alone must not bring the idle exit back.
    EXPECT_FALSE(service.idleExitPending());
    windows.mainWindow()->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.phase() == Phase::background; }, kEventWaitMs));
    // Once the font tidy of the active phase has ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.running() == 0; }, kEventWaitMs));
    EXPECT_TRUE(service.idleExitPending());
}
