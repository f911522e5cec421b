// The main window's content in the application process: links and files through `Open` on a
// private bus, the service's renders standing aside while the content exists (one render per
// data-change notice), the content following the service's phase, command-line arguments as
// links, and the editor's road: Ctrl+N opens a new widget, an arrow moves its starter text, Ctrl+S
// stores the page and closes the window (its picture before saving goes to
// <build>/test-pictures/editor).
#include "widget/app/service/main_content.h"

#include "platform/defaults/defaults_store.h"
#include "platform/foundation/notification_bus.h"
#include "platform/intents/widget_application.h"
#include "platform/intents/widget_intents.h"
#include "tests/support/event_wait.h"
#include "tests/support/session_bus.h"
#include "tests/support/temporary_container.h"
#include "tests/widget/render/render_road_support.h"
#include "widget/app/main/content_view.h"
#include "widget/app/main/gallery_warm_up.h"
#include "widget/app/main/onboarding_gate.h"
#include "widget/app/main/url_opener.h"
#include "widget/app/main/widget_json_import_view.h"
#include "widget/app/model/app_model.h"
#include "widget/app/windows/app_windows.h"
#include "widget/app/windows/editor_screen.h"
#include "widget/app/windows/editor_screen_registration.h"
#include "widget/app/windows/mac_editor_window.h"
#include "widget/editor/visual_editor_model.h"
#include "widget/editorscreen/commands/visual_editor_command_center.h"
#include "widget/pages/page_reading.h"
#include "widget/app/windows/mac_app_state.h"
#include "widget/render/bridge/html_widget_renderer.h"
#include "widget/render/fonts/gallery_fonts.h"
#include "widget/render/fonts/google_font_cache.h"
#include "widget/specialdays/special_days_model.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace main_content_test {

using render_road::refreshLogTexts;

// Exercises the main window's content together with the service that shares its process. Requests
// arrive over a private bus, through direct calls or as key presses, and results are read from the
// recorded URLs, the refresh log, the service's counters and the stored page. The fixture gives
// the service callbacks that install the content and open the main window on demand, so a test can
// start with no window at all. TearDown waits for work to end before it destroys windows, service
// and state, then clears the process-wide hooks.
class MainContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        DefaultsStore::setLaunchArgumentsForTesting(QStringList{QStringLiteral("widget-designer")});
        DefaultsStore::application().setValue(QLatin1String(onboardingDoneKey), true);
        // Records each address instead of opening it, so a test can compare the list with what it
        // sent.
        setURLOpener([this](const QUrl& url) { opened.append(url); });
        ASSERT_TRUE(bus.isRunning());
        state = std::make_unique<MacAppState>(
            std::make_unique<AppModel>(SpecialDaysModel::shared(), GoogleFontCache::shared()), nullptr);
        windows = std::make_unique<AppWindows>(*state);
        ApplicationService::Options options;
        // An hour outlasts the waits in these tests, so the idle limit plays no part in them.
        options.idleLimit = std::chrono::hours(1);
        // Shared by both callbacks below, which each keep a copy. It captures only the fixture
        // pointer, so the service member is read at call time, after it has been assigned.
        const auto openMain = [this] {
            installMainContent(*windows, *service);
            windows->openWindow(QString::fromLatin1(AppWindows::mainSceneID));
        };
        options.activate = [openMain](const QVariantMap&) { openMain(); };
        // The opener is passed along with the links, because an Open request may arrive before
        // there is a main window to take them.
        options.open = [this, openMain](const QStringList& uris, const QVariantMap&) { openLinks(*windows, openMain, uris); };
        service = std::make_unique<ApplicationService>(std::move(options));
        own = bus.connect(QStringLiteral("service"));
        ASSERT_TRUE(service->exportObjects(own));
    }
    void TearDown() override {
        // The four waits cover queued work, the renderer, the font warm-up and the service's jobs.
        // Destroying the objects earlier could leave such work with dangling references. Each is
        // an EXPECT, so a timeout fails the test without skipping the cleanup.
        EXPECT_TRUE(waitForQueuedWork());
        EXPECT_TRUE(QTest::qWaitFor([] { return !HTMLWidgetRenderer::desktop().rendering(); }, kEventWaitMs));
        EXPECT_TRUE(QTest::qWaitFor([] { return !GalleryWarmUp::fontsOffline().isRunning(); }, kEventWaitMs));
        EXPECT_TRUE(QTest::qWaitFor([this] { return service->running() == 0; }, kEventWaitMs));
        // This order keeps the service and state alive while the windows, which were built on
        // them, are destroyed. The members' own reverse order would drop the service first.
        windows.reset();
        service.reset();
        state.reset();
        ::VisualWidgetEditorView::setMaker({}, {});
        editorscreen::VisualEditorCommandCenter::shared().setActions(std::nullopt);
        ContentView::setMaker({});
        // The opener installed in SetUp captures this fixture, so it must not remain after the
        // test.
        setURLOpener({});
        DefaultsStore::setLaunchArgumentsForTesting(std::nullopt);
        qunsetenv("XDG_CONFIG_HOME");
    }

    // `Open` from another connection, answered.
    bool callOpen(const QStringList& uris) {
        // A second connection makes the request travel over the bus as it would from another
        // program.
        QDBusConnection peer = bus.connect(QStringLiteral("peer"));
        // Addressed to the unique name of the service's connection, so no well-known name has to
        // be registered.
        QDBusMessage call = QDBusMessage::createMethodCall(own.baseService(), QString::fromLatin1(WidgetIntents::objectPath),
                                                           QString::fromLatin1(WidgetApplication::interfaceName),
                                                           QStringLiteral("Open"));
        call << uris << QVariantMap();
        // The service answers from this same thread, so a blocking call would wait for a reply
        // that could not be produced. The asynchronous call lets the wait below run the event
        // loop.
        QDBusPendingCall pending = peer.asyncCall(call);
        // False covers both a timeout and an error reply.
        return QTest::qWaitFor([&] { return pending.isFinished(); }, kEventWaitMs) && !pending.isError();
    }
    // Null means either that there is no main window or that its central widget is not the content
    // body, so callers can use it to test whether the content exists.
    ContentView::Body* content() const {
        QMainWindow* main = windows->mainWindow();
        return main ? qobject_cast<ContentView::Body*>(main->centralWidget()) : nullptr;
    }
    // Counts log entries that begin with "rendered via", the reason and " in ". The anchored start
    // and the trailing " in " keep "app" from matching a longer reason that merely begins with it.
    // The reason goes into the pattern unescaped, so pass plain words.
    int renders(const char* reason) const {
        return refreshLogTexts().filter(QRegularExpression(QStringLiteral("^rendered via ") + QString::fromLatin1(reason) +
                                                           QStringLiteral(" in ")))
            .size();
    }

    TemporaryContainer container;
    QTemporaryDir config;
    PrivateSessionBus bus;
    // Starts unconnected, since the type has no default constructor, and is replaced in SetUp once
    // the bus is known to run.
    QDBusConnection own{QString()};
    std::unique_ptr<MacAppState> state;
    std::unique_ptr<AppWindows> windows;
    std::unique_ptr<ApplicationService> service;
    QList<QUrl> opened;
};

TEST_F(MainContentTest, OpenHandsLinksAndFilesToTheMainWindow) {
    service->start();
    // Lets the service finish its start work first, so the next check shows that starting alone
    // opens no main window.
    ASSERT_TRUE(QTest::qWaitFor([&] { return service->running() == 0; }, kEventWaitMs));
    EXPECT_FALSE(windows->mainWindow());

    ASSERT_TRUE(callOpen({QStringLiteral("widgetzindle://open?url=https%3A%2F%2Fexample.com%2Fshop%3Fa%3D1")}));
    ASSERT_TRUE(content());
    EXPECT_TRUE(service->contentRenders());
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://example.com/shop?a=1"))});
    // value(0) gives an empty string when the log is empty, so a missing entry fails the
    // comparison instead of stopping the program.
    EXPECT_EQ(refreshLogTexts().value(0), QStringLiteral("opened from widget link https://example.com/shop?a=1"));

    ASSERT_TRUE(callOpen({QUrl::fromLocalFile(QStringLiteral(WIDGET_TEST_FIXTURES_DIR "/morning.json")).toString()}));
    WidgetJSONImportView* sheet = nullptr;
    // The predicate stores what findChild returns and tests it in one step, so sheet is set once
    // the wait succeeds.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (sheet = windows->mainWindow()->findChild<WidgetJSONImportView*>(QStringLiteral("importSheet"))); },
        kEventWaitMs));
    // The sheet can appear before its file has been read, so the optional is awaited before it is
    // dereferenced.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->file().has_value(); }, kEventWaitMs));
    EXPECT_EQ(sheet->file()->name, QStringLiteral("Morning"));
    // Dismisses the sheet so that it is out of the way when the main window closes.
    sheet->reject();

    // Without the content, the service renders data changes again.
    windows->mainWindow()->close();
    // The content's removal and the service's return to rendering are awaited together, because
    // closing the window need not complete either at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !content() && !service->contentRenders(); }, kEventWaitMs));
}

TEST_F(MainContentTest, WhileTheContentExistsOneNoticeGivesOneDataChangeRender) {
    // The content is installed and opened before the service starts, so the start render already
    // finds it there.
    installMainContent(*windows, *service);
    windows->openWindow(QString::fromLatin1(AppWindows::mainSceneID));
    ASSERT_TRUE(content());
    // Attached before start, so the first renderFinished signal cannot be missed.
    QSignalSpy finished(content(), &ContentView::Body::renderFinished);
    service->start();
    // The activation's render is the content's; the service's start render stands aside.
    ASSERT_TRUE(QTest::qWaitFor([&] { return service->phase() == ApplicationService::Phase::active; }, kEventWaitMs));
    EXPECT_EQ(content()->scenePhase(), ScenePhase::active);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, kEventWaitMs));
    EXPECT_EQ(renders("app"), 1);

    // One notice should raise the finished count from 1 to 2 through the content, with no second
    // render from the service.
    NotificationBus::instance().post(QStringLiteral("EventStoreChanged"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 2; }, kEventWaitMs));
    // The signal covers only the content's render. Waiting for the service and the queue as well
    // gives a surplus render time to reach the log before the counts are read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return service->running() == 0; }, kEventWaitMs));
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_EQ(renders("data change"), 1);
    // Still 1, so the notice did not also cause another render with the activation's reason.
    EXPECT_EQ(renders("app"), 1);
}

// Needs no fixture, as the folder is passed in. The relative "morning.json" is joined to
// /home/someone, the absolute path keeps its place and has its space encoded as %20, and arguments
// that already carry a scheme come through unchanged. The order is kept.
TEST(MainContent, ArgumentsBecomeLinks) {
    const QStringList links = linksFromArguments(
        {QStringLiteral("morning.json"), QStringLiteral("/tmp/a b.json"), QStringLiteral("widgetzindle://gallery/travel"),
         QStringLiteral("file:///tmp/x.json")},
        QStringLiteral("/home/someone"));
    EXPECT_EQ(links, (QStringList{QStringLiteral("file:///home/someone/morning.json"), QStringLiteral("file:///tmp/a%20b.json"),
                                  QStringLiteral("widgetzindle://gallery/travel"), QStringLiteral("file:///tmp/x.json")}));
}

TEST_F(MainContentTest, CtrlNOpensANewWidgetThatAnArrowMovesAndCtrlSSaves) {
    service->start();
    // The content is installed directly here rather than through the activate callback, and the
    // editor screen is registered before a window can ask for it.
    installMainContent(*windows, *service);
    installEditorScreen();
    windows->openWindow(QString::fromLatin1(AppWindows::mainSceneID));
    QMainWindow* main = windows->mainWindow();
    ASSERT_NE(main, nullptr);
    main->activateWindow();
    // The Ctrl+N shortcut works only in an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));

    QTest::keyClick(main, Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(windows->editorWindows().size(), 1);
    // Held as a QPointer because the window is deleted during the test, and the pointer then reads
    // as null.
    const QPointer<MacEditorWindow> editor = windows->editorWindows().first();
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("My widget[*]"));
    EXPECT_EQ(editor->findChild<QLabel*>(QStringLiteral("editor.subtitle"))->text(), QStringLiteral("No changes yet"));
    // Kept as a shared pointer of the concrete type. The cast yields null for any other model,
    // which the next line catches.
    const QSharedPointer<VisualEditorModel> model = qSharedPointerObjectCast<VisualEditorModel>(editor->editorModel());
    ASSERT_TRUE(model);
    // The first draw of the new widget, so the picture below shows it drawn.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->preview().has_value(); }, 60000));

    // Tab selects the starter text; the arrow moves it one point.
    QTest::keyClick(editor, Qt::Key_Tab);
    ASSERT_EQ(model->selection(), editor::Selection::layer(model->document().layers[0].id));
    // Taken before the arrow key, since the document changes in place.
    const double x = model->document().layers[0].placement.x;
    QTest::keyClick(editor, Qt::Key_Right);
    EXPECT_NE(model->document().layers[0].placement.x, x);
    EXPECT_EQ(editor->findChild<QLabel*>(QStringLiteral("editor.subtitle"))->text(), QStringLiteral("1 change"));
    EXPECT_TRUE(editor->isWindowModified());

    const QString folder = QStringLiteral(WIDGET_TEST_PICTURES_DIR "/editor");
    // Creates the folder and its parents if needed, because saving the picture would otherwise
    // fail.
    QDir().mkpath(folder);
    EXPECT_TRUE(editor->grab().toImage().save(folder + QStringLiteral("/editor-end-to-end.png")));

    // Copied before the save, so the comparison at the end does not depend on the editor still
    // being open.
    const VisualWidgetDocument edited = model->document();
    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    // A null pointer here means the window was really deleted, not just hidden. The files are read
    // only after that.
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor.isNull(); }, 60000));
    QFile index(container.path(QStringLiteral("Pages/index.json")));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const QByteArray listed = index.readAll();
    EXPECT_TRUE(listed.contains("My widget"));
    // Exactly one page must exist, which also makes the index 0 below valid.
    ASSERT_EQ(state->model().pages().size(), 1);
    QFile page(state->model().pages()[0].fileURL);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    // Reads the document back out of the stored page text and compares it as a whole, so a change
    // lost in saving would show.
    EXPECT_EQ(pages::readFromPage(QString::fromUtf8(page.readAll())), edited);
}

}  // namespace main_content_test
