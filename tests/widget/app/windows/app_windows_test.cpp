// The windows offscreen: identity by scene id and by target, menus from every window, editor
// windows with a small registered screen (availability, the 2 s wait, one model per branch, the
// close gate, Quit) and the picture-drop highlight over an editor window.
#include "widget/app/windows/app_windows.h"

#include "tests/support/event_wait.h"
#include "tests/support/temporary_container.h"
#include "widget/app/model/app_model.h"
#include "widget/app/windows/editor_screen.h"
#include "widget/app/windows/mac_app_commands.h"
#include "widget/app/windows/mac_app_state.h"
#include "widget/app/windows/mac_editor_window.h"
#include "widget/render/fonts/google_font_cache.h"
#include "widget/shell/canvas_picture_drop.h"
#include "widget/shell/close_gate.h"
#include "widget/shell/window_hooks.h"
#include "widget/specialdays/special_days_model.h"
#include "widget/traykit/style/spring_animation.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTest>
#include <QVBoxLayout>
#include <QTimer>
#include <QWindow>
#include <qcorosignal.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The small editor screen of these tests: its model records what it was made for; the screen
// has the window hooks (edited as the test says) and a stage that takes pictures.
struct TestScreens {
    int modelsMade = 0;
    // Read when a screen is made, so set it before opening the window. A later change affects only
    // screens made after it.
    bool edited = false;
    int askedToClose = 0;
    // Belongs to the newest screen, as do lastPage and lastOnSave. Opening another editor replaces
    // all three.
    std::shared_ptr<MacCloseGate> lastGate;
    std::optional<WidgetPage> lastPage;
    std::function<void(const WidgetPage&)> lastOnSave;

    TestScreens() {
        // The makers are registered on the class and not on one window, and they capture this.
        // Only one TestScreens can therefore be in effect at a time, and windows opened while it
        // lives get its screens.
        VisualWidgetEditorView::setMaker(
            [this](VisualWidgetEditorView::Inputs inputs) -> QWidget* {
                auto* screen = new QWidget;
                screen->setObjectName(QStringLiteral("editorScreen"));
                auto* hooks = new MacWindowHooks::HookView(screen);
                lastGate = std::make_shared<MacCloseGate>();
                // Hands over the edited flag, the gate that permits closing, and the action run
                // when a close needs a question. That action only counts here, so the tests can
                // tell a refused close from one that was never questioned.
                hooks->coordinator().update({edited, lastGate, [this] { ++askedToClose; }, {}});
                auto* stage = new QWidget(screen);
                stage->setObjectName(QStringLiteral("stage"));
                stage->setFixedSize(340, 340);
                new CanvasPictureDrop(stage, std::make_shared<NoPort>(), [](const QRectF& bounds) {
                    QPainterPath path;
                    // For bounds of 340 by 340 this gives a 338 by 338 rectangle, inset by 1 on
                    // each side, with corners of radius 36.
                    path.addRoundedRect(bounds.adjusted(1, 1, -1, -1), 36, 36);
                    return path;
                });
                auto* layout = new QVBoxLayout(screen);
                layout->addWidget(stage, 0, Qt::AlignCenter);
                lastPage = inputs.page;
                lastOnSave = inputs.onSave;
                return screen;
            },
            [this](const std::optional<WidgetPage>& page, const std::optional<QString>& html, bool sampleData) {
                ++modelsMade;
                // A bare QObject is enough as a model: the arguments are kept as dynamic
                // properties that tests read back by name. A missing page or missing html is
                // stored as an empty string.
                auto model = QSharedPointer<QObject>::create();
                model->setProperty("pageID", page ? page->id : QString());
                model->setProperty("html", html.value_or(QString()));
                model->setProperty("sampleData", sampleData);
                return model;
            });
    }
    // Unregisters both makers, which would otherwise go on pointing to this object after it is
    // gone.
    ~TestScreens() { VisualWidgetEditorView::setMaker({}, {}); }

    // A port without effects: it is neither trying nor recording, and importFile completes at once
    // without looking at the path.
    struct NoPort final : CanvasDropPort {
        bool trying() const override { return false; }
        bool recording() const override { return false; }
        void setNotice(const QString&) override {}
        void setFileTargetToNew() override {}
        QCoro::Task<void> importFile(QString) override { co_return; }
    };
};

// The order of the members matters. The windows are built from state, so they are declared after
// it and destroyed before it, and the container goes last.
struct Windows : ::testing::Test {
    TemporaryContainer container;
    MacAppState state{std::make_unique<AppModel>(SpecialDaysModel::shared(), GoogleFontCache::shared()), nullptr};
    std::unique_ptr<AppWindows> windows = std::make_unique<AppWindows>(state);
    TestScreens screens;

    // With animations off, checks and pictures see the final state and not a frame on the way to
    // it.
    void SetUp() override { traykit::SpringAnimation::setAnimationsEnabled(false); }

    // A saved page in the model, with its file.
    WidgetPage addPage(const QString& id, const QString& name) {
        const QString path = container.path(QStringLiteral("Pages/") + id + QStringLiteral(".html"));
        QDir().mkpath(container.path(QStringLiteral("Pages")));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The text may stay buffered until the file object closes on return, so open a window for
        // the page only after addPage has returned.
        file.write("<html>" + id.toUtf8() + "</html>");
        const WidgetPage page{id, name, path, Instant{}};
        // setPages takes the whole list, so the new page is appended to the current one. A second
        // call thus keeps the page added by the first.
        QList<WidgetPage> pages = state.model().pages();
        pages.append(page);
        state.model().setPages(pages);
        return page;
    }

    // Waits until the window is gone (closed and deleted).
    template <typename Window>
    static bool gone(const QPointer<Window>& window) {
        // A QPointer becomes null when its object is destroyed, so success means the window was
        // deleted and not merely hidden. The wait runs the event loop, which deferred deletion
        // needs.
        return QTest::qWaitFor([&] { return window.isNull(); }, kEventWaitMs);
    }
};

}  // namespace

TEST_F(Windows, MainAndSettingsAreOneEachAndOpeningRaises) {
    QMainWindow* main = windows->openWindow(QStringLiteral("main"));
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->objectName(), QStringLiteral("main"));
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Widget Zindle"));
    EXPECT_EQ(main->size(), QSize(1280, 840));
    EXPECT_EQ(windows->openWindow(QStringLiteral("main")), main);

    QMainWindow* settings = windows->openWindow(QStringLiteral("settings"));
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(windows->openWindow(QStringLiteral("settings")), settings);
    EXPECT_TRUE(QTest::qWaitForWindowActive(settings));
    EXPECT_EQ(windows->openWindow(QStringLiteral("main")), main);
    EXPECT_TRUE(QTest::qWaitForWindowActive(main));
    // An unknown scene id gives null instead of a window.
    EXPECT_EQ(windows->openWindow(QStringLiteral("nothing")), nullptr);

    // Closed, it opens anew.
    QPointer<QWidget> closed = main;
    main->close();
    ASSERT_TRUE(gone(closed));
    // Only non-null is asked for, because the new window may be allocated at the address of the
    // old one.
    EXPECT_NE(windows->openWindow(QStringLiteral("main")), nullptr);
}

TEST_F(Windows, EditorWindowsAreOnePerTarget) {
    const WidgetPage page = addPage(QStringLiteral("p1"), QStringLiteral("Morning"));
    MacEditorWindow* first = windows->openWindow(EditorWindowTarget{page.id, std::nullopt});
    EXPECT_EQ(windows->openWindow(EditorWindowTarget{page.id, std::nullopt}), first);
    EXPECT_EQ(first->objectName(), QStringLiteral("editor"));
    EXPECT_EQ(first->size(), QSize(1280, 820));
    EXPECT_EQ(first->minimumSize(), QSize(940, 620));
    EXPECT_EQ(first->palette().color(QPalette::Highlight), QColor(0xFF, 0x3D, 0x7F));
    EXPECT_EQ(first->editorModel()->property("pageID").toString(), page.id);
    // This is the text addPage wrote to the page's file, so the window has read the html from
    // disk.
    EXPECT_EQ(first->editorModel()->property("html").toString(), QStringLiteral("<html>p1</html>"));
    EXPECT_FALSE(first->editorModel()->property("sampleData").toBool());

    // Both ids make a page target.
    MacEditorWindow* both = windows->openWindow(EditorWindowTarget{page.id, QStringLiteral("D")});
    // The extra draft id makes this a different target, so the same page gets a second window. The
    // page id still decides what the window shows.
    EXPECT_NE(both, first);
    EXPECT_EQ(both->page(), page);
    EXPECT_EQ(windows->editorWindows().size(), 2);
}

TEST_F(Windows, TwoCtrlNGiveTwoEditorWindowsFromEitherWindow) {
    QMainWindow* main = windows->openWindow(QStringLiteral("main"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    QTest::keyClick(main, Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(windows->editorWindows().size(), 1);
    MacEditorWindow* editor = windows->editorWindows().first();
    // Qt matches window shortcuts against the active window, so the second key press has to wait
    // for the editor to become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    QTest::keyClick(editor, Qt::Key_N, Qt::ControlModifier);
    const QList<MacEditorWindow*> editors = windows->editorWindows();
    ASSERT_EQ(editors.size(), 2);
    // Both ids are dereferenced on the next line, so the test has to stop here if either is
    // missing.
    ASSERT_TRUE(editors[0]->target()->draftID && editors[1]->target()->draftID);
    // Each press must hand out a fresh draft id. With equal ids the second press would only find
    // the first window again, since there is one window per target.
    EXPECT_NE(*editors[0]->target()->draftID, *editors[1]->target()->draftID);
    for (MacEditorWindow* window : editors) {
        EXPECT_TRUE(window->isAvailable());
        EXPECT_TRUE(window->isVisible());
        EXPECT_NE(window->findChild<QWidget*>(QStringLiteral("editorScreen")), nullptr);
    }
}

TEST_F(Windows, EveryWindowShowsTheSameMenuActions) {
    struct Item {
        const char* name;
        QString text;
        QKeySequence shortcut;
        const char* menu;
    };
    // Each row gives an action's object name, its text and shortcut, and the object name of the
    // menu that holds it.
    const Item items[] = {
        {"newWidget", QStringLiteral("New Widget"), QKeySequence(Qt::CTRL | Qt::Key_N), "fileMenu"},
        {"newWidgetWithAI", QStringLiteral("New Widget with AI…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N), "fileMenu"},
        {"buildWithZindle", QStringLiteral("Build with the Zindle…"), QKeySequence(), "fileMenu"},
        {"importWidget", QStringLiteral("Import Widget…"), QKeySequence(Qt::CTRL | Qt::Key_O), "fileMenu"},
        {"quit", QStringLiteral("Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q), "fileMenu"},
        {"settings", QStringLiteral("Settings…"), QKeySequence(Qt::CTRL | Qt::Key_Comma), "editMenu"},
        {"showMain", QStringLiteral("Widget Zindle"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_0), "windowMenu"},
        {"checkForUpdates", QStringLiteral("Check for Updates…"), QKeySequence(), "helpMenu"},
    };
    QMainWindow* main = windows->openWindow(QStringLiteral("main"));
    MacEditorWindow* editor = windows->openWindow(state.newWidgetTarget());
    QMainWindow* settings = windows->openWindow(QStringLiteral("settings"));
    for (const Item& item : items) {
        SCOPED_TRACE(item.name);
        QAction* action = nullptr;
        for (QMainWindow* window : {main, static_cast<QMainWindow*>(editor), settings}) {
            auto* menu = window->menuBar()->findChild<QMenu*>(QLatin1String(item.menu));
            ASSERT_NE(menu, nullptr);
            QAction* found = nullptr;
            for (QAction* a : menu->actions())
                if (a->objectName() == QLatin1String(item.name)) found = a;
            ASSERT_NE(found, nullptr);
            // Compares the object itself with the one found in the previous window, not just its
            // text. Sharing one action means that enabling it once takes effect in the menus of
            // all three windows. The first window has nothing to compare with.
            if (action) {
                EXPECT_EQ(found, action);
            }
            action = found;
        }
        EXPECT_EQ(action->text(), item.text);
        EXPECT_EQ(action->shortcut(), item.shortcut);
    }
    // The File menu's order, with its separator before the import and the editor's Save Widget.
    QStringList file;
    for (QAction* a : main->menuBar()->findChild<QMenu*>(QStringLiteral("fileMenu"))->actions())
        file.append(a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(file, QStringList({"New Widget", "New Widget with AI…", "Build with the Zindle…", "-", "Import Widget…",
                                 "Save Widget", "-", "Quit"}));

    // The update check waits for its seam.
    QAction* check = windows->commands().checkForUpdates();
    EXPECT_FALSE(check->isEnabled());
    int checks = 0;
    windows->commands().setUpdateCheck([&checks] { ++checks; });
    windows->commands().setCanCheckForUpdates(true);
    EXPECT_TRUE(check->isEnabled());
    check->trigger();
    EXPECT_EQ(checks, 1);
}

TEST_F(Windows, RequestsOpenTheMainWindowFirst) {
    struct Case {
        QAction* action;
        MacAppState::Request request;
    };
    const Case cases[] = {
        {windows->commands().newWidgetWithAI(), MacAppState::Request::newWithAI},
        {windows->commands().buildWithZindle(), MacAppState::Request::zindle},
        {windows->commands().importWidget(), MacAppState::Request::importJSON},
    };
    for (const Case& c : cases) {
        QPointer<QWidget> main = windows->mainWindow();
        // The first case starts without a main window. Each later one has to close the window its
        // predecessor opened, so that the action is again met with none.
        if (main) {
            main->close();
            ASSERT_TRUE(gone(main));
        }
        // Cleared before the watcher is connected, so that the watcher sees only the change made
        // by the action.
        state.setRequest(std::nullopt);
        std::optional<bool> mainOpenAtRequest;
        const QMetaObject::Connection watching = QObject::connect(&state, &MacAppState::requestChanged, [&] {
            // Looks at the window while the request is being announced. A check after the trigger
            // would also pass if the window had been opened too late.
            mainOpenAtRequest = windows->mainWindow() && windows->mainWindow()->isVisible();
        });
        c.action->trigger();
        QObject::disconnect(watching);
        EXPECT_EQ(state.request(), c.request);
        // An optional that was never set isn't equal to true, so this also fails when no change
        // was announced.
        EXPECT_EQ(mainOpenAtRequest, true);
    }
    // "New Widget" leaves the main window alone.
    QPointer<QWidget> main = windows->mainWindow();
    main->close();
    ASSERT_TRUE(gone(main));
    windows->commands().newWidget()->trigger();
    EXPECT_EQ(windows->mainWindow(), nullptr);
}

TEST_F(Windows, UnavailableTargetsAreDismissed) {
    const WidgetPage page = addPage(QStringLiteral("p1"), QStringLiteral("Morning"));
    struct Case {
        const char* name;
        EditorWindowTarget target;
    };
    const Case cases[] = {
        {"no page of that id", {QStringLiteral("missing"), std::nullopt}},
        {"a draft id not handed out in this run", {std::nullopt, QStringLiteral("0B2C1F0E-0000-4000-8000-000000000000")}},
        {"neither id", {std::nullopt, std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Held in a QPointer because the window can be deleted once the event loop runs.
        QPointer<QWidget> window = windows->openWindow(c.target);
        EXPECT_TRUE(gone(window));
    }

    // A window whose page leaves the list closes without a question, edits and all.
    screens.edited = true;
    QPointer<MacEditorWindow> open = windows->openWindow(EditorWindowTarget{page.id, std::nullopt});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(open));
    state.model().setPages({});
    EXPECT_TRUE(gone(open));
    EXPECT_EQ(screens.askedToClose, 0);
}

TEST_F(Windows, TheModelIsMadeOncePerBranch) {
    const WidgetPage page = addPage(QStringLiteral("p1"), QStringLiteral("Morning"));
    MacEditorWindow* window = windows->openWindow(EditorWindowTarget{page.id, std::nullopt});
    // Holding the shared pointer keeps this model alive, so a replacement could not appear at the
    // same address and pass the comparison below.
    const QSharedPointer<QObject> model = window->editorModel();
    EXPECT_EQ(screens.modelsMade, 1);

    // Renamed and saved again elsewhere: same window, same model.
    WidgetPage renamed = page;
    renamed.name = QStringLiteral("Evening");
    // The list is replaced by one with the same id and a new name. The window must go by the id,
    // not by the whole page.
    state.model().setPages({renamed});
    addPage(QStringLiteral("p2"), QStringLiteral("Other"));
    // Runs queued reactions first. Without this, a late rebuild of the model would go unnoticed by
    // the checks that follow.
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->editorModel(), model);
    EXPECT_EQ(screens.modelsMade, 1);

    // A save hands the page on to the shared state.
    ASSERT_TRUE(screens.lastOnSave);
    // Calls what the editor was given as onSave, standing in for a save made on the screen.
    screens.lastOnSave(renamed);
    EXPECT_EQ(state.selectedWidget(), LibraryItem::page(page.id));
}

TEST_F(Windows, AWindowWithoutATargetWaitsTwoSecondsThroughTheSleep) {
    // The sleep ends when the test starts its timer.
    std::vector<std::pair<ContinuousClock::Duration, std::shared_ptr<QTimer>>> sleeps;
    MacEditorWindow::setSleep([&sleeps](ContinuousClock::Duration duration, CancellationToken) -> QCoro::Task<Result<void>> {
        // Owned both by the list and by the suspended coroutine, so clearing the list doesn't
        // destroy a timer that is still awaited.
        auto end = std::make_shared<QTimer>();
        end->setSingleShot(true);
        // Once started, the timer fires on the next turn of the event loop. The two seconds are
        // recorded as a request but never spent.
        end->setInterval(0);
        sleeps.emplace_back(duration, end);
        co_await qCoro(end.get(), &QTimer::timeout);
        co_return Result<void>{};
    });
    struct Case {
        const char* name;
        bool targetBeforeTheEnd;
        bool staysOpen;
    };
    for (const Case c : {Case{"no target", false, false}, Case{"a target in time", true, true}}) {
        SCOPED_TRACE(c.name);
        sleeps.clear();
        // Made directly, not through AppWindows, so that it can start without a target. The test
        // therefore deletes it itself in the case where it stays open.
        auto* window = new MacEditorWindow(std::nullopt, state);
        QPointer<QWidget> watched = window;
        window->show();
        // No events have been processed since show(), so the sleep must have begun within that
        // call.
        ASSERT_EQ(sleeps.size(), 1u);
        EXPECT_EQ(sleeps.front().first, std::chrono::seconds(2));
        EXPECT_FALSE(window->arrived());
        // Queued work alone must not dismiss the window; only the end of the sleep may do that.
        ASSERT_TRUE(waitForQueuedWork());
        EXPECT_TRUE(window->isVisible());
        // Set while the sleep is still pending, so the window finds a target when the sleep ends
        // and stays.
        if (c.targetBeforeTheEnd) window->setTarget(state.newWidgetTarget());
        sleeps.front().second->start();
        if (c.staysOpen) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return window->findChild<QWidget*>(QStringLiteral("editorScreen")); },
                                        kEventWaitMs));
            ASSERT_TRUE(waitForQueuedWork());
            EXPECT_TRUE(window->isVisible());
            delete window;
        } else {
            EXPECT_TRUE(gone(watched));
        }
    }
    // The replaced sleep is shared by all editor windows and refers to a local list, so it has to
    // be removed before the test returns.
    MacEditorWindow::setSleep({});
}

TEST_F(Windows, AnEditedWindowRefusesItsCloseButtonUntilItsGateOpens) {
    screens.edited = true;
    QPointer<MacEditorWindow> window = windows->openWindow(state.newWidgetTarget());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_TRUE(window->isWindowModified());

    // Closing through the window handle takes the route of the title bar's button, so the close
    // can be refused.
    window->windowHandle()->close();
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(screens.askedToClose, 1);

    // Quit asks the window first and stops there.
    int quits = 0;
    windows->setQuitAction([&quits] { ++quits; });
    windows->commands().quit()->trigger();
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_EQ(quits, 0);
    // The refused close above counted 1, and Quit asks once more, which makes 2. Because the
    // window refuses, the quit action isn't run.
    EXPECT_EQ(screens.askedToClose, 2);
    EXPECT_TRUE(window->isVisible());

    // The window is still marked as edited; the open gate alone lets it close.
    screens.lastGate->isOpen = true;
    window->windowHandle()->close();
    EXPECT_TRUE(gone(window));

    // With nothing edited, Quit closes every window and then quits.
    screens.edited = false;
    QPointer<QWidget> main = windows->openWindow(QStringLiteral("main"));
    QPointer<QWidget> editor = windows->openWindow(state.newWidgetTarget());
    windows->commands().quit()->trigger();
    // Checked without waiting, so the quit action has to run within the trigger. The deletion of
    // the windows may follow later, hence the waits below.
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(gone(main));
    EXPECT_TRUE(gone(editor));
}

TEST_F(Windows, TheDropHighlightOverAnEditorWindow) {
    MacEditorWindow* window = windows->openWindow(state.newWidgetTarget());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto* stage = window->findChild<QWidget*>(QStringLiteral("stage"));
    ASSERT_NE(stage, nullptr);
    QMimeData data;
    // The test doesn't create this file; the drag has to be accepted on its URL alone.
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/photo.png"))});
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Delivered straight to the stage and handled before the call returns, so the event and its
    // data can live on the stack.
    QCoreApplication::sendEvent(stage, &enter);
    ASSERT_TRUE(enter.isAccepted());
    // Neither a leave nor a drop has been sent, so the drag still counts as over the stage when
    // the picture is taken. The test checks only that the picture is saved; the look of the
    // highlight is left to the eye.
    const QImage picture = window->grab().toImage();
    QDir().mkpath(QStringLiteral(WIDGET_TEST_PICTURES_DIR "/windows"));
    EXPECT_TRUE(picture.save(QStringLiteral(WIDGET_TEST_PICTURES_DIR "/windows/editor-drop-highlight.png")));
}
