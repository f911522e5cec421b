// The main window's content: its first state, the editor openers, the import sheet and a file
// imported end to end, links, the onboarding gate and sheet, the AI sheet, banner and tracker
// hooks, the activation steps in order with the warm-up skip, data-change renders, and a picture
// of the window with the import sheet over it.
#include "widget/app/main/content_view.h"

#include "platform/defaults/defaults_store.h"
#include "platform/foundation/notification_bus.h"
#include "tests/support/event_wait.h"
#include "tests/support/temporary_container.h"
#include "tests/widget/render/render_road_support.h"
#include "widget/app/main/gallery_warm_up.h"
#include "widget/app/main/mac_main_view.h"
#include "widget/app/main/main_screens.h"
#include "widget/app/main/onboarding_gate.h"
#include "widget/app/main/url_opener.h"
#include "widget/app/main/widget_json_import_view.h"
#include "widget/app/model/app_model.h"
#include "widget/app/windows/app_windows.h"
#include "widget/app/windows/mac_app_state.h"
#include "widget/app/windows/mac_editor_window.h"
#include "widget/render/fonts/gallery_fonts.h"
#include "widget/render/fonts/google_font_cache.h"
#include "widget/shell/editor_sheet_frame.h"
#include "widget/shell/onboarding_view.h"
#include "widget/specialdays/special_days_model.h"
#include "widget/traykit/style/haptics.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace content_view_test {

using render_road::refreshLogTexts;
using traykit::HapticFeedback;
using traykit::Haptics;

// A tracker whose snapshot and job the test sets, recording what the content tells it.
class TestWork final : public AIWork {
public:
    // Hands out whatever the test has put in the field; SetUp sets it back to null.
    std::shared_ptr<NewWidgetModel> makingJob() const override { return job; }
    Running running() const override { return snapshot; }
    // Keeps both sides of the change, so a test can check which snapshots were compared and in
    // what order.
    void postNotice(const Running& previous, const Running& next) override { posted.append({previous, next}); }
    void scenePhaseChanged(ScenePhase phase) override { phases.append(phase); }

    // Stores the snapshot before it signals, because a listener that calls running() from the
    // signal must get the new value. It signals even when the value is unchanged, which lets a
    // test check that repeats are filtered out by the content.
    void setRunning(const Running& next) {
        snapshot = next;
        Q_EMIT runningChanged();
    }

    std::shared_ptr<NewWidgetModel> job;
    Running snapshot;
    QList<std::pair<Running, Running>> posted;
    QList<ScenePhase> phases;
};

// A job that is running from the outset and has a question to show, without doing work of its own.
class TestJob final : public NewWidgetModel {
public:
    bool isRunning() const override { return true; }
    std::optional<QString> asked() const override { return QStringLiteral("A clock"); }
};

// Installs one tracker for the whole test process and returns it. The static runs its setup a
// single time, so later tests meet the same object with whatever it still holds, and SetUp has to
// clear it. It must be called before the code under test first asks for the shared tracker.
TestWork& testWork() {
    static TestWork* const work = [] {
        auto* made = new TestWork;
        // The unique_ptr takes ownership of the tracker; the static pointer is kept just to reach
        // it from the tests.
        AIWork::setMaker([made] { return std::unique_ptr<AIWork>(made); });
        AIWork::shared();
        return made;
    }();
    return *work;
}

// Gives each notice a fresh id, so two with the same text are still different notices. The
// feedback counts in the banner test depend on that.
AIWork::Notice notice(const char* text, bool failed, std::optional<QString> pageID) {
    return {QUuid::createUuid(), QString::fromUtf8(text), failed, std::move(pageID)};
}

class ContentViewTest : public ::testing::Test {
protected:
    // Puts the process-wide settings and hooks in place before the model and the windows are
    // built, so that the content never meets the real ones. TearDown takes them back.
    void SetUp() override {
        // Settings are read and written below this folder, so it must be set before the first use
        // of DefaultsStore.
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        // With the program name as the only argument, options given to the test program can't sway
        // the onboarding gate.
        DefaultsStore::setLaunchArgumentsForTesting(QStringList{QStringLiteral("widget-designer")});
        // Keeps the onboarding sheet away by default; the test about that sheet removes the flag
        // again.
        DefaultsStore::application().setValue(QLatin1String(onboardingDoneKey), true);
        TestWork& work = testWork();
        work.job.reset();
        work.snapshot = {};
        work.posted.clear();
        work.phases.clear();
        work.setNotice(std::nullopt);
        Haptics::resetCounts();
        // Each index step notes its name and finishes at once. These steps and the calendar hook
        // write to one list, which is how the activation test can check their order.
        GalleryWarmUp::setIndexSteps(
            [this]() -> QCoro::Task<void> {
                steps.append(QStringLiteral("refreshEntries"));
                co_return;
            },
            [this]() -> QCoro::Task<void> {
                steps.append(QStringLiteral("current"));
                co_return;
            });
        SpecialDaysModel::setFollowCalendar([this](SpecialDaysModel&) { steps.append(QStringLiteral("followCalendar")); });
        // Links that would leave the application end up in a list.
        setURLOpener([this](const QUrl& url) { opened.append(url); });
        state = std::make_unique<MacAppState>(
            std::make_unique<AppModel>(SpecialDaysModel::shared(), GoogleFontCache::shared()), nullptr);
        windows = std::make_unique<AppWindows>(*state);
        // Connected before the content is installed, so no editor window is missed. The target is
        // read without a check, so an editor window opened in these tests must carry one.
        QObject::connect(windows.get(), &AppWindows::windowOpened, [this](QMainWindow* window) {
            if (auto* editor = qobject_cast<MacEditorWindow*>(window)) editors.append(*editor->target());
        });
        installMainWindowContent(*windows);
    }
    // Waits for background work first, then destroys the windows and the state, and last takes out
    // the hooks.
    void TearDown() override {
        // The renders the content started end before the container goes.
        EXPECT_TRUE(waitForQueuedWork());
        // Renders can outlive the queued work that started them, so the renderer itself is asked
        // whether it is done.
        EXPECT_TRUE(QTest::qWaitFor([] { return !HTMLWidgetRenderer::desktop().rendering(); }, kEventWaitMs));
        EXPECT_TRUE(QTest::qWaitFor([] { return !GalleryWarmUp::fontsOffline().isRunning(); }, kEventWaitMs));
        // The windows were built on a reference to the state, so they have to go first.
        windows.reset();
        state.reset();
        // The makers set by tests capture local variables by reference. Those variables are gone
        // once the test body ends, so the makers must not stay for the next test.
        ContentView::setMaker({});
        OnboardingView::setMaker({});
        NewWidgetAIView::setMaker({});
        AINoticeBanner::setMaker({});
        GalleryWarmUp::setIndexSteps({}, {});
        SpecialDaysModel::setFollowCalendar({});
        GalleryCollections::shared().setList({});
        setURLOpener({});
        DefaultsStore::setLaunchArgumentsForTesting(std::nullopt);
        qunsetenv("XDG_CONFIG_HOME");
    }

    // Opens the main window and returns its content, or null if there is no window or its central
    // widget is of another type. The window keeps ownership. The phase isn't set here, so tests
    // that need activation set it themselves.
    ContentView::Body* openMain() {
        QMainWindow* window = windows->openWindow(QString::fromLatin1(AppWindows::mainSceneID));
        return window ? qobject_cast<ContentView::Body*>(window->centralWidget()) : nullptr;
    }
    // Sheets appear some turns after the request, so this polls for a visible child of the main
    // window with the given object name and type. Returns null when the time runs out.
    template <typename T = QDialog>
    T* waitForSheet(const char* name) {
        T* sheet = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] { return (sheet = windows->mainWindow()->findChild<T*>(QString::fromLatin1(name))) && sheet->isVisible(); },
            kEventWaitMs);
        // The search may have found a sheet that never became visible, so the result depends on
        // the wait and not on the pointer.
        return shown ? sheet : nullptr;
    }
    // True only if the sidebar is on the widgets and the path holds this page and nothing else; a
    // second entry in the path makes it false.
    bool librarySays(const QString& pageID) const {
        return state->shownSidebar() == MacSidebarItem::widgets() &&
               state->libraryPath() == QList<LibraryItem>{LibraryItem::page(pageID)};
    }

    TemporaryContainer container;
    QTemporaryDir config;
    std::unique_ptr<MacAppState> state;
    std::unique_ptr<AppWindows> windows;
    // The lists are declared after the windows and would be destroyed before them, while the hooks
    // still write into them. TearDown resets the windows earlier for that reason.
    QList<EditorWindowTarget> editors;
    QList<QUrl> opened;
    QStringList steps;
};

TEST(MacEditorOpener, FiresOnFirstShowAndOnEveryChangeThenClears) {
    std::optional<WidgetPage> page = WidgetPage{QStringLiteral("p-one"), QStringLiteral("One"), {}, {}};
    QList<EditorWindowTarget> opened;
    // The opener works on the variable itself: it reads the page from it and empties it after
    // opening.
    MacEditorOpener opener = MacEditorOpener::forPage(page, [&](const EditorWindowTarget& target) { opened.append(target); });
    // Set before the screen shows: it opens when shown.
    opener.update();
    EXPECT_TRUE(opened.isEmpty());
    opener.appeared();
    // An existing page gives a target with its id and no draft id.
    EXPECT_EQ(opened, (QList<EditorWindowTarget>{{QStringLiteral("p-one"), std::nullopt}}));
    EXPECT_FALSE(page);
    // The same page twice in a row opens twice.
    page = WidgetPage{QStringLiteral("p-one"), QStringLiteral("One"), {}, {}};
    opener.update();
    page = WidgetPage{QStringLiteral("p-one"), QStringLiteral("One"), {}, {}};
    opener.update();
    // One opening on first show and two from the updates make three. Emptying the variable each
    // time is what lets the same page count as new.
    EXPECT_EQ(opened.size(), 3);
    // No page: nothing opens, nothing is cleared.
    opener.update();
    EXPECT_EQ(opened.size(), 3);
}

TEST_F(ContentViewTest, AFreshWindowStartsOnTheLibraryWithoutSheetsAndNewWidgetsGetTheirOwnDrafts) {
    ContentView::Body* content = openMain();
    ASSERT_TRUE(content);
    EXPECT_EQ(content->mainTab(), ContentView::MainTab::library);
    EXPECT_FALSE(content->showingOnboarding());
    EXPECT_FALSE(content->importSheet());
    EXPECT_FALSE(content->banner());
    EXPECT_EQ(content->palette().color(QPalette::Highlight), QColor(0xFF, 0x3D, 0x7F));

    // Both calls come without a page, so the targets can differ in their draft ids alone.
    content->actions().newWidget();
    content->actions().newWidget();
    ASSERT_EQ(editors.size(), 2);
    EXPECT_FALSE(editors[0].pageID);
    // A new widget has a draft id in place of a page id; the edit below is the reverse.
    EXPECT_TRUE(editors[0].draftID && editors[1].draftID);
    EXPECT_NE(editors[0].draftID, editors[1].draftID);
    EXPECT_FALSE(content->isDesigning());

    content->actions().edit(WidgetPage{QStringLiteral("p-one"), QStringLiteral("One"), {}, {}});
    ASSERT_EQ(editors.size(), 3);
    EXPECT_EQ(editors[2], (EditorWindowTarget{QStringLiteral("p-one"), std::nullopt}));
    // The request is used up once its window opens, so editing the same page later can trigger
    // again.
    EXPECT_FALSE(content->visualEditPage());
}

TEST_F(ContentViewTest, AnOpenedFileIsImportedEndToEndAndShownInTheLibrary) {
    ContentView::Body* content = openMain();
    ASSERT_TRUE(content);
    // Moves away from the library, so that arriving there at the end is the work of the import.
    state->setShownSidebar(MacSidebarItem{MacSidebarItem::Kind::connections, {}});

    const QString fixture = QStringLiteral(WIDGET_TEST_FIXTURES_DIR "/morning.json");
    content->openLink(QUrl::fromLocalFile(fixture).toString());
    ASSERT_TRUE(content->jsonImport());
    // Remembered because the second request has the same file and can be told apart only by its
    // id.
    const QUuid first = content->jsonImport()->id;
    EXPECT_EQ(content->jsonImport()->url, QUrl::fromLocalFile(fixture));
    auto* sheet = waitForSheet<WidgetJSONImportView>("importSheet");
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    // Waits for either outcome, so a file that can't be read fails at the next line with its
    // message and doesn't use up the time limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->file() || sheet->error(); }, kEventWaitMs));
    ASSERT_TRUE(sheet->file()) << sheet->error()->toStdString();

    // The same file again is a new request with a sheet of its own.
    const QPointer<QDialog> earlier = sheet;
    content->openLink(QUrl::fromLocalFile(fixture).toString());
    ASSERT_TRUE(content->jsonImport());
    EXPECT_NE(content->jsonImport()->id, first);
    // The QPointer turns null when the first sheet is deleted, so this waits until the old sheet
    // is really gone and another is in place.
    ASSERT_TRUE(QTest::qWaitFor([&] { return content->importSheet() && !earlier; }, kEventWaitMs));
    // The old pointer refers to a deleted sheet and has to be fetched anew before it is used.
    sheet = qobject_cast<WidgetJSONImportView*>(content->importSheet());
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->file().has_value(); }, kEventWaitMs));

    // The window with the sheet over it.
    QApplication::processEvents();
    // The sheet is a window of its own and isn't part of this grab, so it is painted over the
    // picture by hand.
    QImage picture = windows->mainWindow()->grab().toImage();
    {
        // The braces end the painter before the picture is saved.
        QPainter painter(&picture);
        // Black with an alpha of 60 out of 255 dims the window by roughly a quarter.
        painter.fillRect(picture.rect(), QColor(0, 0, 0, 60));
        const QImage over = sheet->grab().toImage();
        // Centred across and 40 pixels from the top: a sheet 600 wide over a window 1000 wide
        // starts at 200.
        painter.drawImage((picture.width() - over.width()) / 2, 40, over);
    }
    // Saving a picture doesn't create missing folders.
    QDir().mkpath(QStringLiteral(WIDGET_TEST_PICTURES_DIR));
    EXPECT_TRUE(picture.save(QStringLiteral(WIDGET_TEST_PICTURES_DIR "/maincontent-import-sheet.png")));

    sheet->findChild<QAbstractButton*>(QStringLiteral("json.import"))->click();
    // The import shows in stages, each waited for in turn: the sheet closes, the page reaches the
    // model, and the library moves to it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !content->importSheet(); }, kEventWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state->model().pages().isEmpty(); }, kEventWaitMs));
    const QString pageID = state->model().pages().first().id;
    ASSERT_TRUE(QTest::qWaitFor([&] { return librarySays(pageID); }, kEventWaitMs));
    EXPECT_FALSE(content->jsonImport());
    // Opening a file is not logged as a widget link.
    EXPECT_TRUE(refreshLogTexts().filter(QStringLiteral("opened from widget link")).isEmpty());
}

TEST_F(ContentViewTest, LinksSwitchTheGalleryOrForwardTheirTargetAfterTheLogLine) {
    // Travel is the only collection known here, which makes "nowhere" an unknown name in the last
    // case.
    GalleryCollections::shared().setList(
        [] { return QList<GalleryCollection>{{QStringLiteral("travel"), QStringLiteral("Travel"), QStringLiteral("airplane")}}; });
    ContentView::Body* content = openMain();
    ASSERT_TRUE(content);
    QStringList seen;
    // Reads the newest log line at the moment of the call, which proves the order of logging and
    // opening. If the log were empty, value(0) would give an empty text and the comparison below
    // would fail.
    setURLOpener([&](const QUrl& url) {
        // The line is there before the target opens.
        seen.append(refreshLogTexts().value(0));
        opened.append(url);
    });

    struct Case {
        const char* link;
        // The library's path before the link, so that the switch waits a turn.
        bool pathSet;
        MacSidebarItem selected;
    };
    const MacSidebarItem discover{MacSidebarItem::Kind::discover, {}};
    // The order matters, because a case without a path starts from the selection the previous one
    // left. The selection goes from travel to discover, back to travel and, for the unknown name,
    // to discover again, so each case has to change it. The first also shows that a further path
    // part after the collection is ignored.
    const Case cases[] = {
        {"widgetzindle://gallery/travel/more", true, MacSidebarItem::collection(QStringLiteral("travel"))},
        {"widgetzindle://gallery", false, discover},
        {"widgetzindle://gallery/travel", false, MacSidebarItem::collection(QStringLiteral("travel"))},
        {"widgetzindle://gallery/nowhere", true, discover},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        // Puts the library in front with a page open, the situation in which the switch can't
        // happen at once.
        if (c.pathSet) {
            state->setShownSidebar(MacSidebarItem::widgets());
            state->setLibraryPath({LibraryItem::page(QStringLiteral("p-one"))});
        }
        content->openLink(QString::fromUtf8(c.link));
        EXPECT_EQ(content->mainTab(), ContentView::MainTab::gallery);
        ASSERT_TRUE(QTest::qWaitFor([&] { return state->shownSidebar() == c.selected; }, kEventWaitMs));
        // Lets the remaining turns run and then compares again, so a late step that moved the
        // selection away would be caught.
        ASSERT_TRUE(waitForQueuedWork());
        EXPECT_EQ(state->shownSidebar(), c.selected);
        EXPECT_FALSE(content->galleryLink());
    }
    // Links into the gallery leave no line in the log.
    EXPECT_TRUE(refreshLogTexts().isEmpty());

    // The target is percent-encoded inside the link and must come out decoded, both in the log and
    // at the opener.
    content->openLink(QStringLiteral("widgetzindle://open?url=https%3A%2F%2Fexample.com%2Fnews"));
    content->openLink(QStringLiteral("widgetzindle://open?url=shortcuts%3A%2F%2Frun-shortcut%3Fname%3DLights"));
    content->openLink(QStringLiteral("widgetzindle://settings"));
    // Three links are logged but one is opened: the shortcut target and the settings link get no
    // further than the log, where they stand in full.
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://example.com/news"))});
    EXPECT_EQ(seen, QStringList{QStringLiteral("opened from widget link https://example.com/news")});
    // The log is newest first, so the lines come in the reverse order of the calls.
    EXPECT_EQ(refreshLogTexts(),
              (QStringList{QStringLiteral("opened from widget link widgetzindle://settings"),
                           QStringLiteral("opened from widget link widgetzindle://open?url=shortcuts%3A%2F%2Frun-shortcut%3Fname%3DLights"),
                           QStringLiteral("opened from widget link https://example.com/news")}));
    EXPECT_EQ(state->shownSidebar(), discover);
}

TEST(OnboardingGate, TheOverrideThenTheArgumentsThenTheDoneFlagDecide) {
    // This test has no fixture, so it sets up its own settings folder and undoes that at the end.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    struct Case {
        const char* name;
        // An empty optional means that the key is absent, which is a different case from a stored
        // false.
        std::optional<QJsonValue> onboarding;
        std::optional<bool> done;
        QStringList arguments;
        bool shows;
    };
    const QString program = QStringLiteral("widget-designer");
    // The override wins over the done flag: true shows the screens even after they were done.
    // Without an override, the single-dash options and the plain file name here leave the screens
    // on, while "--service" keeps them away. As an argument, "-onboarding YES" works like the
    // stored override, and the text NO counts as false.
    const Case cases[] = {
        {"first launch", std::nullopt, std::nullopt, {program}, true},
        {"done", std::nullopt, true, {program}, false},
        {"done false", std::nullopt, false, {program}, true},
        {"override false", QJsonValue(false), std::nullopt, {program}, false},
        {"override true after done", QJsonValue(true), true, {program}, true},
        {"override text NO", QJsonValue(QStringLiteral("NO")), std::nullopt, {program}, false},
        {"platform options", std::nullopt, std::nullopt,
         {program, QStringLiteral("-NSDocumentRevisionsDebugMode"), QStringLiteral("YES"), QStringLiteral("-AppleLanguages"),
          QStringLiteral("(en)")},
         true},
        {"plain file argument", std::nullopt, std::nullopt, {program, QStringLiteral("morning.json")}, true},
        {"another option", std::nullopt, std::nullopt, {program, QStringLiteral("--service")}, false},
        {"the override as an argument", std::nullopt, true, {program, QStringLiteral("-onboarding"), QStringLiteral("YES")}, true},
        {"the override as an argument, NO", std::nullopt, std::nullopt,
         {program, QStringLiteral("-onboarding"), QStringLiteral("NO")},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DefaultsStore defaults = DefaultsStore::application();
        // Both keys are removed first, so a case can't inherit a value from the one before.
        defaults.remove(QLatin1String(onboardingKey));
        defaults.remove(QLatin1String(onboardingDoneKey));
        if (c.onboarding) defaults.setValue(QLatin1String(onboardingKey), *c.onboarding);
        if (c.done) defaults.setValue(QLatin1String(onboardingDoneKey), *c.done);
        DefaultsStore::setLaunchArgumentsForTesting(c.arguments);
        EXPECT_EQ(shouldShowOnboarding(), c.shows);
    }
    // Clears the replaced arguments for the tests that follow in the same process.
    DefaultsStore::setLaunchArgumentsForTesting(std::nullopt);
    qunsetenv("XDG_CONFIG_HOME");
}

TEST_F(ContentViewTest, TheOnboardingSheetShowsAtLaunchAndItsPageOpensAfterTheFinish) {
    // Must happen before the window opens, as the decision to show the sheet falls then.
    DefaultsStore::application().remove(QLatin1String(onboardingDoneKey));
    // Holds the callback that the content passes to the screens, so the test can finish the
    // onboarding when it likes.
    OnboardingView::OnFinish finish;
    OnboardingView::setMaker([&](EditorHost&, OnboardingView::OnFinish onFinish) {
        finish = std::move(onFinish);
        auto* screens = new QWidget;
        screens->setObjectName(QStringLiteral("onboardingScreens"));
        return screens;
    });
    ContentView::Body* content = openMain();
    ASSERT_TRUE(content);
    content->setScenePhase(ScenePhase::active);
    EXPECT_TRUE(content->showingOnboarding());
    QDialog* sheet = waitForSheet("onboardingSheet");
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->size(), QSize(editorSheetIdealWidth, editorSheetIdealHeight));
    EXPECT_EQ(sheet->minimumSize(), QSize(editorSheetMinimumWidth, editorSheetMinimumHeight));
    // Activation while the sheet is up leaves the warm-up out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps.contains(QStringLiteral("followCalendar")); }, kEventWaitMs));
    // Following the calendar shows that activation ran. After the queued work is through as well,
    // a warm-up that had been started would have left its step.
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_FALSE(steps.contains(QStringLiteral("refreshEntries")));

    finish(WidgetPage{QStringLiteral("p-made"), QStringLiteral("Made"), {}, {}});
    // The flag is set by the time the callback returns, so it is read without waiting; the page
    // opens later and is polled for.
    EXPECT_EQ(DefaultsStore::application().boolean(QLatin1String(onboardingDoneKey)), true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return librarySays(QStringLiteral("p-made")); }, kEventWaitMs));
    EXPECT_FALSE(content->showingOnboarding());
    EXPECT_FALSE(content->onboardingMade());
    // The warm-up left out at activation is made up for once the sheet has closed, and this is its
    // first run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps.count(QStringLiteral("current")) == 1; }, kEventWaitMs));

    // Asked for again and closed without finishing: the flag stays, the warm-up starts again.
    DefaultsStore::application().setValue(QLatin1String(onboardingDoneKey), false);
    // With the sidebar away from the library, a wrong jump to the earlier page would be noticed.
    state->setShownSidebar(MacSidebarItem{MacSidebarItem::Kind::connections, {}});
    content->actions().zindle();
    sheet = waitForSheet("onboardingSheet");
    ASSERT_TRUE(sheet);
    sheet->reject();
    // One warm-up after the finish and one after this dismissal make two.
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps.count(QStringLiteral("current")) == 2; }, kEventWaitMs));
    EXPECT_EQ(DefaultsStore::application().boolean(QLatin1String(onboardingDoneKey)), false);
    EXPECT_EQ(state->shownSidebar(), (MacSidebarItem{MacSidebarItem::Kind::connections, {}}));
}

TEST_F(ContentViewTest, TheAISheetShowsTheRunningJobAndItsPageOpensOnlyOnce) {
    // Keeps the arguments of each AI view made, the last entry belonging to the newest sheet.
    QList<NewWidgetAIView::Args> made;
    NewWidgetAIView::setMaker([&](const NewWidgetAIView::Args& args) {
        made.append(args);
        auto* view = new QWidget;
        view->setObjectName(QStringLiteral("newWidgetAI"));
        return view;
    });
    ContentView::Body* content = openMain();
    ASSERT_TRUE(content);

    struct Case {
        std::optional<QString> stored;
        QString draft;
    };
    // A stored text becomes the draft, but "YES" only asks for the sheet and leaves the draft
    // empty. The case with nothing stored comes first, before the loop has written a value.
    const Case cases[] = {{std::nullopt, QString()}, {QStringLiteral("YES"), QString()}, {QStringLiteral("A clock"), QStringLiteral("A clock")}};
    testWork().job = std::make_shared<TestJob>();
    for (const Case& c : cases) {
        if (c.stored)
            DefaultsStore::application().setValue(QStringLiteral("newWidgetAI"), *c.stored);
        content->actions().newWithAI();
        QDialog* sheet = waitForSheet("aiSheet");
        ASSERT_TRUE(sheet);
        EXPECT_EQ(made.last().draft, c.draft);
        EXPECT_EQ(made.last().model, testWork().job);
        sheet->reject();
        // The next round looks for a sheet by the same name, so the old one must be gone first.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !content->aiSheet(); }, kEventWaitMs));
    }
    // Closed before anything was saved: the sidebar stays.
    EXPECT_EQ(state->shownSidebar(), MacSidebarItem::widgets());
    EXPECT_TRUE(state->libraryPath().isEmpty());

    content->actions().newWithAI();
    QDialog* sheet = waitForSheet("aiSheet");
    ASSERT_TRUE(sheet);
    // The page is reported while the sheet is still open. It is opened only when the sheet closes,
    // even though the sidebar has moved in the meantime.
    made.last().onCreated(WidgetPage{QStringLiteral("p-ai"), QStringLiteral("AI"), {}, {}});
    state->setShownSidebar(MacSidebarItem{MacSidebarItem::Kind::connections, {}});
    sheet->reject();
    ASSERT_TRUE(QTest::qWaitFor([&] { return librarySays(QStringLiteral("p-ai")); }, kEventWaitMs));
    // The page is forgotten once opened; the rest of the test relies on that.
    EXPECT_FALSE(content->madeWithAI());

    // Reopened from a notice without a page and closed: the old page is not opened again.
    state->setShownSidebar(MacSidebarItem{MacSidebarItem::Kind::connections, {}});
    std::function<void()> open;
    AINoticeBanner::setMaker([&](const AIWork::Notice&, std::function<void()> onOpen, std::function<void()>) {
        open = std::move(onOpen);
        return new QWidget;
    });
    // A notice without a page has nothing to show in the library, so opening it leads back to the
    // AI sheet.
    testWork().setNotice(notice("The AI replied about your new widget", false, std::nullopt));
    ASSERT_TRUE(content->banner());
    open();
    EXPECT_FALSE(testWork().notice());
    sheet = waitForSheet("aiSheet");
    ASSERT_TRUE(sheet);
    sheet->reject();
    // Nothing is expected to change, so there is no condition to poll for; the queued work is run
    // and the sidebar compared afterwards.
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_EQ(state->shownSidebar(), (MacSidebarItem{MacSidebarItem::Kind::connections, {}}));
}

TEST_F(ContentViewTest, NoticesShowABannerAtTheBottomWithOneFeedbackEach) {
    // The maker overwrites both callbacks for each banner, so they belong to the newest one when
    // the test calls them.
    std::function<void()> open;
    std::function<void()> close;
    AINoticeBanner::setMaker([&](const AIWork::Notice&, std::function<void()> onOpen, std::function<void()> onClose) {
        open = std::move(onOpen);
        close = std::move(onClose);
        auto* banner = new QWidget;
        banner->setObjectName(QStringLiteral("ai.notice"));
        // A fixed size makes the banner's place depend only on how the content positions it.
        banner->setFixedSize(360, 52);
        return banner;
    });
    ContentView::Body* content = openMain();
    ASSERT_TRUE(content);
    // The first appearance is not a change of the phase.
    EXPECT_TRUE(testWork().phases.isEmpty());
    // This change is recorded and appears as the first entry when the phases are compared at the
    // end.
    content->setScenePhase(ScenePhase::active);

    testWork().setNotice(notice("Your widget is ready", false, QStringLiteral("p-ready")));
    ASSERT_TRUE(content->banner());
    // The effect is taken off when the banner has finished appearing, and only then is its
    // geometry final.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !content->banner()->graphicsEffect(); }, kEventWaitMs));
    const QRect place = content->banner()->geometry();
    EXPECT_EQ(place.center().x(), content->rect().center().x());
    // QRect::bottom() is the last row inside the rectangle, hence the extra 1. With content 600
    // high and a banner 52 high starting at row 528, bottom is 579 and the gap is 600 - 579 - 1 =
    // 20.
    EXPECT_EQ(content->height() - place.bottom() - 1, ContentView::Body::bannerBottomMargin);
    testWork().setNotice(notice("Your new widget couldn’t be finished", true, std::nullopt));
    testWork().setNotice(notice("Your widget is ready", false, QStringLiteral("p-ready")));
    // Three notices so far: two successes and one failure. The first and third have the same text
    // but count separately.
    EXPECT_EQ(Haptics::count(HapticFeedback::success), 2);
    EXPECT_EQ(Haptics::count(HapticFeedback::warning), 1);

    // Opened: the page in the library, the banner gone without feedback.
    open();
    EXPECT_FALSE(testWork().notice());
    ASSERT_TRUE(QTest::qWaitFor([&] { return librarySays(QStringLiteral("p-ready")); }, kEventWaitMs));
    // The notice is cleared at once while its banner takes a while to leave, so the banner is
    // waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !content->banner(); }, kEventWaitMs));
    testWork().setNotice(notice("Your widget is ready", false, QStringLiteral("p-ready")));
    close();
    EXPECT_FALSE(testWork().notice());
    // The new notice takes the successes from two to three; opening and closing banners added
    // nothing.
    EXPECT_EQ(Haptics::count(HapticFeedback::success), 3);
    EXPECT_EQ(Haptics::count(HapticFeedback::warning), 1);

    // The tracker hears of every new snapshot and every later phase.
    const AIWork::Running busy{true, {}, false};
    // Three signals carry two changes, since the second repeats the first value. The content
    // compares each snapshot with the one it last saw and passes on only real differences.
    testWork().setRunning(busy);
    testWork().setRunning(busy);
    testWork().setRunning({});
    ASSERT_EQ(testWork().posted.size(), 2);
    EXPECT_EQ(testWork().posted[0], (std::pair<AIWork::Running, AIWork::Running>{{}, busy}));
    EXPECT_EQ(testWork().posted[1], (std::pair<AIWork::Running, AIWork::Running>{busy, {}}));
    content->setScenePhase(ScenePhase::background);
    content->setScenePhase(ScenePhase::active);
    EXPECT_EQ(testWork().phases, (QList<ScenePhase>{ScenePhase::active, ScenePhase::background, ScenePhase::active}));
}

TEST_F(ContentViewTest, ActivationTidiesReloadsWarmsUpAndRendersInOrder) {
    // Puts p-kept into the page index, so that its render folder has an owner when the window
    // becomes active, while p-gone has none.
    ASSERT_TRUE(WidgetPages::save(QStringLiteral("p-kept"), QStringLiteral("Kept"), QStringLiteral("<html></html>")));
    for (const char* folder : {"Renders/p-kept", "Renders/p-gone"}) QDir(container.root()).mkpath(QString::fromLatin1(folder));
    ContentView::Body* content = openMain();
    ASSERT_TRUE(content);
    // Attached before the first activation, so the counts below are the number of activations that
    // have finished rendering.
    QSignalSpy renders(content, &ContentView::Body::renderFinished);
    QSignalSpy rows(&state->model(), &AppModel::sourcesChanged);
    // Shown in the background: nothing runs until the phase becomes active.
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_TRUE(steps.isEmpty());

    // These signals go into the same list as the index steps, which gives one sequence for the
    // whole activation.
    QObject::connect(&state->model(), &AppModel::logChanged, [&] { steps.append(QStringLiteral("render")); });
    QObject::connect(&state->model(), &AppModel::sourcesChanged, [&] { steps.append(QStringLiteral("rows")); });
    // The tidying is done within this call, so the folders are checked right after it; the other
    // steps need the event loop.
    content->setScenePhase(ScenePhase::active);
    EXPECT_FALSE(QDir(container.path(QStringLiteral("Renders/p-gone"))).exists());
    EXPECT_TRUE(QDir(container.path(QStringLiteral("Renders/p-kept"))).exists());
    ASSERT_TRUE(QTest::qWaitFor([&] { return renders.count() == 1; }, kEventWaitMs));
    // The calendar comes first, then the two warm-up steps, then the render, and the source rows
    // are reloaded last.
    EXPECT_EQ(steps, (QStringList{QStringLiteral("followCalendar"), QStringLiteral("refreshEntries"), QStringLiteral("current"),
                                  QStringLiteral("render"), QStringLiteral("rows")}));
    EXPECT_EQ(refreshLogTexts().filter(QRegularExpression(QStringLiteral("^rendered via app "))).size(), 1);

    // Inactive does nothing; active again runs every step again.
    steps.clear();
    // Leaving the active phase first makes the return to it a change, which is what sets the steps
    // off.
    content->setScenePhase(ScenePhase::inactive);
    content->setScenePhase(ScenePhase::active);
    ASSERT_TRUE(QTest::qWaitFor([&] { return renders.count() == 2; }, kEventWaitMs));
    // The list was cleared before this round, so a count of one means that the step ran exactly
    // once more.
    EXPECT_EQ(steps.count(QStringLiteral("followCalendar")), 1);
    EXPECT_EQ(steps.count(QStringLiteral("current")), 1);
    EXPECT_EQ(steps.count(QStringLiteral("rows")), 1);

    // An unreadable index tidies nothing.
    QDir(container.root()).mkpath(QStringLiteral("Renders/p-stray"));
    QFile index(container.path(QStringLiteral("Pages/index.json")));
    // Truncating replaces the index with text that isn't valid JSON.
    ASSERT_TRUE(index.open(QIODevice::WriteOnly | QIODevice::Truncate));
    index.write("{not json");
    // Closing writes the text out before the activation below reads the index.
    index.close();
    content->setScenePhase(ScenePhase::inactive);
    content->setScenePhase(ScenePhase::active);
    // Without a readable index no page can be told to exist, and tidying on that basis would
    // remove the folders of pages that are still there.
    EXPECT_TRUE(QDir(container.path(QStringLiteral("Renders/p-stray"))).exists());
    // The rest of the activation goes on despite the broken index and ends in a third render.
    ASSERT_TRUE(QTest::qWaitFor([&] { return renders.count() == 3; }, kEventWaitMs));
}

TEST_F(ContentViewTest, EachDataChangeNoticeRendersOnceAndSpecialDaysAloneRenderNothing) {
    ContentView::Body* content = openMain();
    ASSERT_TRUE(content);
    // The window is never made active in this test, so no activation render mixes into the count.
    QSignalSpy renders(content, &ContentView::Body::renderFinished);
    const auto dataRenders = [] {
        return refreshLogTexts().filter(QRegularExpression(QStringLiteral("^rendered via data change "))).size();
    };
    // Two notices in a row, with no turn of the event loop between them, still give two renders
    // and are not merged into one.
    NotificationBus::instance().post(QStringLiteral("EventStoreChanged"));
    NotificationBus::instance().post(QStringLiteral("EventStoreChanged"));
    NotificationBus::instance().post(QStringLiteral("SpecialDaysChanged"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return renders.count() == 2; }, kEventWaitMs));
    ASSERT_TRUE(waitForQueuedWork());
    // Compared again after the queued work has run, so a late third render from the special days
    // would be seen.
    EXPECT_EQ(renders.count(), 2);
    EXPECT_EQ(dataRenders(), 2);
}

}  // namespace content_view_test
