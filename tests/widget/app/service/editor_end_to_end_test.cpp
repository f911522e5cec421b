// The whole application in this process on a private bus with a temporary container: Ctrl+N on
// the main window opens a new widget's editor window, an arrow key moves the starter text and
// Ctrl+S stores the page and closes the window. Its picture before saving goes to
// <build>/test-pictures/editor.
#include "widget/app/service/application_service.h"
#include "widget/app/service/main_content.h"

#include "platform/defaults/defaults_store.h"
#include "tests/support/event_wait.h"
#include "tests/support/session_bus.h"
#include "tests/support/temporary_container.h"
#include "widget/app/main/content_view.h"
#include "widget/app/main/gallery_warm_up.h"
#include "widget/app/main/onboarding_gate.h"
#include "widget/app/main/url_opener.h"
#include "widget/app/model/app_model.h"
#include "widget/app/windows/app_windows.h"
#include "widget/app/windows/editor_screen.h"
#include "widget/app/windows/editor_screen_registration.h"
#include "widget/app/windows/mac_app_state.h"
#include "widget/app/windows/mac_editor_window.h"
#include "widget/editor/visual_editor_model.h"
#include "widget/editorscreen/commands/visual_editor_command_center.h"
#include "widget/pages/page_reading.h"
#include "widget/render/bridge/html_widget_renderer.h"
#include "widget/render/fonts/gallery_fonts.h"
#include "widget/render/fonts/google_font_cache.h"
#include "widget/specialdays/special_days_model.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace editor_end_to_end_test {
namespace {

// Runs the service, the windows and the editor in the test process and drives them with key
// presses, then compares the page stored on disk with the document held by the editor's model.
// SetUp redirects settings and builds state, windows and service in that order, since each
// callback and window relies on the earlier objects. The test and the service's activate callback
// share openMain. TearDown first lets running work end, then destroys the objects and clears the
// process-wide hooks.
class EditorEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the first use of the defaults store in this fixture, so that settings are
        // looked up under the temporary folder.
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        DefaultsStore::setLaunchArgumentsForTesting(QStringList{QStringLiteral("widget-designer")});
        DefaultsStore::application().setValue(QLatin1String(onboardingDoneKey), true);
        // Swallows opened addresses, so the test never starts a browser.
        setURLOpener([](const QUrl&) {});
        ASSERT_TRUE(bus.isRunning());
        state = std::make_unique<MacAppState>(
            std::make_unique<AppModel>(SpecialDaysModel::shared(), GoogleFontCache::shared()), nullptr);
        windows = std::make_unique<AppWindows>(*state);
        ApplicationService::Options options;
        // Far longer than the waits in this test, so idling does not come into play.
        options.idleLimit = std::chrono::hours(1);
        // The callback reads the windows and service members when it is called, not now. That
        // matters because service is assigned only after the options have been moved into it.
        options.activate = [this](const QVariantMap&) { openMain(); };
        service = std::make_unique<ApplicationService>(std::move(options));
        own = bus.connect(QStringLiteral("service"));
        ASSERT_TRUE(service->exportObjects(own));
    }
    // The waits come before any reset because renders, font work and service jobs may still be
    // using these objects. They use EXPECT, so a timeout is reported and the cleanup below still
    // runs.
    void TearDown() override {
        EXPECT_TRUE(waitForQueuedWork());
        EXPECT_TRUE(QTest::qWaitFor([] { return !HTMLWidgetRenderer::desktop().rendering(); }, kEventWaitMs));
        EXPECT_TRUE(QTest::qWaitFor([] { return !GalleryWarmUp::fontsOffline().isRunning(); }, kEventWaitMs));
        EXPECT_TRUE(QTest::qWaitFor([this] { return service->running() == 0; }, kEventWaitMs));
        // Windows go first, while the service and the state they were given still exist. Leaving
        // this to member destruction would destroy the service before the windows.
        windows.reset();
        service.reset();
        state.reset();
        ::VisualWidgetEditorView::setMaker({}, {});
        // The command center is a shared instance that outlives the fixture, so its actions are
        // cleared for the next test.
        editorscreen::VisualEditorCommandCenter::shared().setActions(std::nullopt);
        ContentView::setMaker({});
        setURLOpener({});
        DefaultsStore::setLaunchArgumentsForTesting(std::nullopt);
        qunsetenv("XDG_CONFIG_HOME");
    }

    // As the program opens its main window.
    void openMain() {
        // Both installs come before openWindow, so the window and any editor opened from it find
        // their contents registered.
        installMainContent(*windows, *service);
        installEditorScreen();
        windows->openWindow(QString::fromLatin1(AppWindows::mainSceneID));
    }

    TemporaryContainer container;
    QTemporaryDir config;
    PrivateSessionBus bus;
    // QDBusConnection has no default constructor, so this starts as an unconnected one and SetUp
    // replaces it.
    QDBusConnection own{QString()};
    std::unique_ptr<MacAppState> state;
    std::unique_ptr<AppWindows> windows;
    std::unique_ptr<ApplicationService> service;
};

TEST_F(EditorEndToEnd, CtrlNOpensANewWidgetThatAnArrowMovesAndCtrlSSaves) {
    service->start();
    openMain();
    QMainWindow* main = windows->mainWindow();
    ASSERT_NE(main, nullptr);
    main->activateWindow();
    // Shortcuts reach a window only while it is active, so the key press below has to wait for
    // this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));

    QTest::keyClick(main, Qt::Key_N, Qt::ControlModifier);
    // No wait is needed here: the editor window must exist as soon as the key press returns.
    ASSERT_EQ(windows->editorWindows().size(), 1);
    // A QPointer turns null when the window is deleted, which is how the test later notices that
    // saving closed it.
    const QPointer<MacEditorWindow> editor = windows->editorWindows().first();
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    // "[*]" is Qt's placeholder for the modified mark, and windowTitle returns it unreplaced.
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("My widget[*]"));
    EXPECT_EQ(editor->findChild<QLabel*>(QStringLiteral("editor.subtitle"))->text(), QStringLiteral("No changes yet"));
    // The cast gives null if the window holds another kind of model, hence the assertion that
    // follows.
    const QSharedPointer<VisualEditorModel> model = qSharedPointerObjectCast<VisualEditorModel>(editor->editorModel());
    ASSERT_TRUE(model);
    // The first draw of the new widget, so the picture below shows it drawn.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->preview().has_value(); }, 60000));

    // Tab selects the starter text; the arrow moves it one point.
    QTest::keyClick(editor, Qt::Key_Tab);
    ASSERT_EQ(model->selection(), editor::Selection::layer(model->document().layers[0].id));
    // Copied before the key press, as the check needs the old value. It asserts only that x
    // changed, not by how much.
    const double x = model->document().layers[0].placement.x;
    QTest::keyClick(editor, Qt::Key_Right);
    EXPECT_NE(model->document().layers[0].placement.x, x);
    EXPECT_EQ(editor->findChild<QLabel*>(QStringLiteral("editor.subtitle"))->text(), QStringLiteral("1 change"));
    EXPECT_TRUE(editor->isWindowModified());

    const QString folder = QStringLiteral(WIDGET_TEST_PICTURES_DIR "/editor");
    // QImage::save does not create missing folders.
    QDir().mkpath(folder);
    EXPECT_TRUE(editor->grab().toImage().save(folder + QStringLiteral("/editor-end-to-end.png")));

    // A copy taken before saving, to compare with what is read back from disk.
    const VisualWidgetDocument edited = model->document();
    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    // Saving and closing finish later in the event loop, so the test allows up to 60 seconds for
    // the window to be deleted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor.isNull(); }, 60000));
    QFile index(container.path(QStringLiteral("Pages/index.json")));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const QByteArray listed = index.readAll();
    EXPECT_TRUE(listed.contains("My widget"));
    ASSERT_EQ(state->model().pages().size(), 1);
    QFile page(state->model().pages()[0].fileURL);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    // The document read back from the page must equal the edited one, which shows that the moved
    // layer was stored and not just the starter text.
    EXPECT_EQ(pages::readFromPage(QString::fromUtf8(page.readAll())), edited);
}

}  // namespace
}  // namespace editor_end_to_end_test
