// The main window's view: the sidebar with its badge and gallery rows, the column and window
// sizes, the toolbar's items and actions, prompts and the search reset, the menus' requests before
// and after the view is on screen, widget-file drops and their overlay, every selection's detail
// with the library's destinations, the connections screen's refreshes, the import sheet a dropped
// file opens, and pictures of the window on the connections screen.
#include "widget/app/main/mac_main_view.h"

#include "platform/appearance/system_appearance.h"
#include "tests/WidgetDataKit/fake_data_sources.h"
#include "tests/support/event_wait.h"
#include "tests/support/temporary_container.h"
#include "widget/app/main/data_sources_section.h"
#include "widget/app/main/mac_connections_view.h"
#include "widget/app/main/mac_sidebar.h"
#include "widget/app/main/main_screens.h"
#include "widget/app/main/content_view.h"
#include "widget/app/main/widget_json_import_view.h"
#include "widget/app/model/app_model.h"
#include "widget/app/windows/app_windows.h"
#include "widget/app/windows/mac_app_state.h"
#include "widget/app/windows/scene_views.h"
#include "widget/data/application_data_hub.h"
#include "widget/render/fonts/google_font_cache.h"
#include "widget/specialdays/special_days_model.h"

#include <QAbstractButton>
#include <QDir>
#include <QDragEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Kind = MacSidebarItem::Kind;

// Sidebar rows that carry no further value. A collection's row needs its id and comes from
// MacSidebarItem::collection.
const MacSidebarItem specialDays{Kind::specialDays, {}};
const MacSidebarItem connections{Kind::connections, {}};
const MacSidebarItem discover{Kind::discover, {}};

// A chat store held in memory. The list is public so that a test can change it directly, but doing
// so tells nobody: the test must then emit chatsChanged itself.
class Chats final : public ChatStore {
public:
    QList<Chat> chats() const override { return list; }
    // Removes every chat with this id and emits the signal even when none matched.
    void delete_(const QString& id) override {
        list.removeIf([&](const Chat& chat) { return chat.id == id; });
        Q_EMIT chatsChanged();
    }
    QList<Chat> list;
};

// What the actions and the registered screens were given.
struct Recorded {
    int newWidget = 0;
    int newWithAI = 0;
    int zindle = 0;
    // Nullopt records an import asked for without a file, as from the toolbar; a URL is the file
    // that was dropped.
    QList<std::optional<QUrl>> imports;
    // Keyed by screen name, with one entry for each time that screen was made, so the size of a
    // list counts the makings and its last entry belongs to the newest screen.
    QHash<QString, QList<MainScreenArgs>> screens;
};

// The state owns the model and the chat store, and the view works on the state by reference, so
// the state has to outlive the view. Declaring the view last and resetting it first in TearDown
// both keep that order. The makers and actions capture the fixture and write to its record.
class MacMainViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        SystemAppearance::setOverrideForTesting(QStringLiteral("light"));
        auto store = std::make_unique<Chats>();
        // The plain pointer is taken before ownership moves into the state. It stays valid for as
        // long as the state lives.
        chats = store.get();
        state = std::make_unique<MacAppState>(std::make_unique<AppModel>(SpecialDaysModel::shared(), GoogleFontCache::shared()),
                                              std::move(store));
        for (const char* name : {MainScreens::libraryView, MainScreens::specialDaysView, MainScreens::galleryView,
                                 MainScreens::pageDetailView, MainScreens::chatView})
            MainScreens::setMaker(QString::fromLatin1(name), [this, name](const MainScreenArgs& args) {
                // Notes the arguments, then hands back a bare widget named after its maker, which
                // is how the tests tell which screen is showing. The widget has no parent, so the
                // caller has to take it over.
                recorded.screens[QString::fromLatin1(name)].append(args);
                auto* screen = new QWidget;
                screen->setObjectName(QString::fromLatin1(name));
                return screen;
            });
    }
    void TearDown() override {
        // The view goes before the makers and the gallery list are cleared, so it can't react to
        // those changes while the test is being taken down.
        view.reset();
        for (const char* name : {MainScreens::libraryView, MainScreens::specialDaysView, MainScreens::galleryView,
                                 MainScreens::pageDetailView, MainScreens::chatView})
            MainScreens::setMaker(QString::fromLatin1(name), {});
        GalleryCollections::shared().setList({});
        SystemAppearance::setOverrideForTesting(std::nullopt);
    }

    // Each action only counts or notes its call. The edit action does nothing, but it is set so
    // that it can be called.
    MacMainActions actions() {
        MacMainActions made;
        made.newWidget = [this] { ++recorded.newWidget; };
        made.newWithAI = [this] { ++recorded.newWithAI; };
        made.zindle = [this] { ++recorded.zindle; };
        made.importJSON = [this](const std::optional<QUrl>& url) { recorded.imports.append(url); };
        made.edit = [](const WidgetPage&) {};
        return made;
    }
    // Makes the view and waits until it is on screen. Anything that should be in place before the
    // view exists, such as a stored request, a selected row or a data hub, must be set before this
    // call. The returned reference is good until the next call or TearDown.
    MacMainView& shown() {
        view = std::make_unique<MacMainView>(*state, actions());
        view->resize(1280, 840);
        view->show();
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return *view;
    }
    // Searches the current view, so shown() must have been called; null when there is no such
    // button.
    QAbstractButton* button(const QString& name) const { return view->findChild<QAbstractButton*>(name); }
    // Selects a row by clicking it, as a user would, and waits until the state reports it. Callers
    // read the detail right after, so it must have changed by then too. A fatal failure here ends
    // only this helper, not the test that called it.
    void choose(const MacSidebarItem& item) {
        auto* row = button(MacSidebar::rowName(item));
        ASSERT_TRUE(row) << MacSidebar::rowName(item).toStdString();
        row->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return state->shownSidebar() == item; }, kEventWaitMs));
    }

    TemporaryContainer container;
    Recorded recorded;
    Chats* chats = nullptr;
    std::unique_ptr<MacAppState> state;
    std::unique_ptr<MacMainView> view;
};

TEST_F(MacMainViewTest, SidebarRowsBadgeAndSizes) {
    MacMainView& main = shown();
    const QStringList rows{"sidebar.widgets", "sidebar.specialDays", "sidebar.connections", "sidebar.discover"};
    // Starts below zero so that a first row at y = 0 still passes.
    int lastTop = -1;
    for (const QString& name : rows) {
        auto* row = button(name);
        ASSERT_TRUE(row) << name.toStdString();
        // Positions are mapped into the view, because the rows may sit in different parents and
        // their own coordinates couldn't be compared.
        EXPECT_GT(row->mapTo(&main, QPoint()).y(), lastTop);
        lastTop = row->mapTo(&main, QPoint()).y();
    }
    EXPECT_EQ(button("sidebar.widgets")->text(), QStringLiteral("Your Widgets"));
    EXPECT_EQ(main.findChild<QLabel*>("sidebar.section.library")->text(), QStringLiteral("Library"));
    EXPECT_EQ(main.findChild<QLabel*>("sidebar.section.gallery")->text(), QStringLiteral("Gallery"));

    QWidget* badge = button("sidebar.widgets")->findChild<QWidget*>("badge");
    ASSERT_TRUE(badge);
    // isHidden() looks at the badge's own state and not at its parents. The badge exists from the
    // start and is merely hidden while there are no pages.
    EXPECT_TRUE(badge->isHidden());
    // Three pages must show the badge with the name "3" at once, with no event loop turn; going
    // back to none hides it again.
    state->model().setPages({{"a", "A", {}, {}}, {"b", "B", {}, {}}, {"c", "C", {}, {}}});
    EXPECT_FALSE(badge->isHidden());
    EXPECT_EQ(badge->accessibleName(), QStringLiteral("3"));
    state->model().setPages({});
    EXPECT_TRUE(badge->isHidden());

    GalleryCollections::shared().setList([] {
        return QList<GalleryCollection>{{"travel", "Travel", "airplane"}, {"home", "Home", "house"}};
    });
    // The row is looked up straight after the list is set, so the sidebar has to add its rows
    // within that call.
    auto* travel = button("sidebar.collection.travel");
    ASSERT_TRUE(travel);
    EXPECT_EQ(travel->text(), QStringLiteral("Travel"));
    // New rows get their places only when the layout next runs, so their order is waited for. The
    // comparison after it relies on this wait.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return button("sidebar.collection.home")->mapTo(&main, QPoint()).y() > travel->mapTo(&main, QPoint()).y(); },
        kEventWaitMs));
    EXPECT_GT(travel->mapTo(&main, QPoint()).y(), button("sidebar.discover")->mapTo(&main, QPoint()).y());
    choose(MacSidebarItem::collection("travel"));

    // The column can be dragged between 210 and 320 and starts from a preferred 236. The whole
    // view asks for at least 900 by 680.
    EXPECT_EQ(main.sidebar()->minimumWidth(), 210);
    EXPECT_EQ(main.sidebar()->maximumWidth(), 320);
    EXPECT_EQ(main.sidebar()->sizeHint().width(), 236);
    EXPECT_EQ(main.minimumSize(), QSize(900, 680));
}

// Checks each button's text, tooltip and place from left to right, and clicks it within the same
// loop. The counts afterwards must be exactly one each, so a button wired to another one's action
// shows up.
TEST_F(MacMainViewTest, ToolbarItemsCallTheirActions) {
    MacMainView& main = shown();
    struct Case {
        const char* name;
        const char* title;
        const char* help;
    };
    const Case cases[] = {
        {"toolbar.importWidget", "Import Widget", "Import a widget file (Ctrl+O). You can also drop one on this window."},
        {"toolbar.zindle", "Build with the Zindle", "Build a widget step by step with the zindle"},
        {"toolbar.newWithAI", "New Widget with AI", "Describe a widget and the AI makes it (Ctrl+Shift+N)"},
        {"toolbar.newWidget", "New Widget", "Make a widget in the editor (Ctrl+N)"},
    };
    int lastLeft = -1;
    for (const Case& c : cases) {
        auto* item = button(c.name);
        ASSERT_TRUE(item) << c.name;
        EXPECT_EQ(item->text(), c.title);
        EXPECT_EQ(item->toolTip(), c.help);
        EXPECT_TRUE(item->isEnabled());
        EXPECT_GT(item->mapTo(&main, QPoint()).x(), lastLeft);
        lastLeft = item->mapTo(&main, QPoint()).x();
        item->click();
    }
    // The toolbar passes no file, so the import is noted as nullopt.
    EXPECT_EQ(recorded.imports, QList<std::optional<QUrl>>{std::nullopt});
    EXPECT_EQ(recorded.zindle, 1);
    EXPECT_EQ(recorded.newWithAI, 1);
    EXPECT_EQ(recorded.newWidget, 1);
}

TEST_F(MacMainViewTest, PromptPickerAndSearchFollowTheSelection) {
    MacMainView& main = shown();
    // The same field is kept through every selection below, so the pointer stays usable.
    QLineEdit* search = main.searchField();
    QWidget* picker = main.findChild<QWidget*>("toolbar.previewWith");
    ASSERT_TRUE(picker);
    EXPECT_EQ(search->placeholderText(), QStringLiteral("Search your widgets"));
    EXPECT_FALSE(picker->isVisible());
    QSignalSpy searches(&main, &MacMainView::searchChanged);

    QTest::keyClicks(search, "sun");
    EXPECT_EQ(main.search(), QStringLiteral("sun"));
    // A new selection empties both the field and the view's search text; otherwise "sun" would go
    // on filtering a screen it wasn't typed for.
    choose(specialDays);
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_TRUE(main.search().isEmpty());
    EXPECT_EQ(search->placeholderText(), QStringLiteral("Search your widgets"));

    QTest::keyClicks(search, "moon");
    choose(discover);
    EXPECT_TRUE(main.search().isEmpty());
    EXPECT_EQ(search->placeholderText(), QStringLiteral("Search the Gallery"));
    // The picker shows only for gallery selections and stands to the left of the import button.
    EXPECT_TRUE(picker->isVisible());
    EXPECT_LT(picker->mapTo(&main, QPoint()).x(), button("toolbar.importWidget")->mapTo(&main, QPoint()).x());
    // The reset is also sent out as a signal, so a screen that listens learns that the text is now
    // empty.
    EXPECT_EQ(searches.last().first().toString(), QString());

    // The picker is bound to the session's mode both ways.
    EXPECT_EQ(main.galleryData().mode(), GalleryDataSession::Mode::live);
    // First the button changes the session, then the session changes the button, so each direction
    // is tested by itself.
    button("toolbar.previewWith.sample")->click();
    EXPECT_EQ(main.galleryData().mode(), GalleryDataSession::Mode::sample);
    main.galleryData().setMode(GalleryDataSession::Mode::live);
    EXPECT_TRUE(button("toolbar.previewWith.live")->isChecked());
    EXPECT_EQ(button("toolbar.previewWith.live")->text(), QStringLiteral("My data"));
    EXPECT_EQ(button("toolbar.previewWith.sample")->text(), QStringLiteral("Sample data"));

    choose(connections);
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(search->placeholderText(), QStringLiteral("Search your widgets"));
}

// A request is cleared as it is carried out, so it can't run a second time and the same request
// can be made again.
TEST_F(MacMainViewTest, RequestsAreClearedThenCarriedOutOnceOnScreen) {
    // Stored while there was no window: carried out once the view is on screen.
    state->setRequest(MacAppState::Request::zindle);
    // The request was set before this call, while no view existed to see it.
    shown();
    EXPECT_TRUE(QTest::qWaitFor([&] { return recorded.zindle == 1; }, kEventWaitMs));
    EXPECT_FALSE(state->request());

    using Request = MacAppState::Request;
    // Import comes twice in a row on purpose: if the first were left in the state, setting the
    // same value again could pass for no change.
    for (const Request request : {Request::newWithAI, Request::zindle, Request::importJSON, Request::importJSON}) {
        // A copy taken before each request, so the checks compare differences: the requested
        // action goes up by one and the other two stay where they were.
        const Recorded before = recorded;
        state->setRequest(request);
        EXPECT_FALSE(state->request());
        EXPECT_EQ(recorded.newWithAI - before.newWithAI, request == Request::newWithAI ? 1 : 0);
        EXPECT_EQ(recorded.zindle - before.zindle, request == Request::zindle ? 1 : 0);
        EXPECT_EQ(recorded.imports.size() - before.imports.size(), request == Request::importJSON ? 1 : 0);
    }
    EXPECT_EQ(recorded.imports.last(), std::nullopt);
    // One from the request stored before the view existed and one from the loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return recorded.zindle == 2; }, kEventWaitMs));
}

TEST_F(MacMainViewTest, DropsImportOnlyTheFirstJSONFile) {
    MacMainView& main = shown();
    QWidget* overlay = main.dropOverlay();
    // The overlay lies over the window, so it must let mouse events through to the widgets under
    // it.
    EXPECT_TRUE(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));

    // Plays a whole drag: the enter event has to come first, and the hover state is read before
    // the drop ends it. Gives back whether the view was hovering and whether it accepted the drop.
    const auto drop = [&](QMimeData& data) {
        QDragEnterEvent enter(QPoint(400, 400), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&main, &enter);
        const bool hovering = main.dropping();
        QDropEvent dropped(QPointF(400, 400), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&main, &dropped);
        return std::pair{hovering, dropped.isAccepted()};
    };
    // A case without an imported file is still accepted as a drop, but nothing may be imported
    // from it.
    struct Case {
        QList<QUrl> urls;
        std::optional<QUrl> imported;
    };
    const QUrl first = QUrl::fromLocalFile("/tmp/a.json");
    const QUrl upper = QUrl::fromLocalFile("/tmp/B.JSON");
    // Only the first file counts. With a.json and c.json just a.json is imported, and with d.txt
    // before a.json nothing is. The suffix is matched in any case, so B.JSON passes, while a file
    // simply named "json" has no suffix and doesn't.
    const Case cases[] = {
        {{first, QUrl::fromLocalFile("/tmp/c.json")}, first},
        {{upper}, upper},
        {{QUrl::fromLocalFile("/tmp/d.txt"), first}, std::nullopt},
        {{QUrl::fromLocalFile("/tmp/json")}, std::nullopt},
    };
    for (const Case& c : cases) {
        // Each case is compared with the whole list, so imports from the case before must be gone.
        recorded.imports.clear();
        QMimeData data;
        data.setUrls(c.urls);
        const auto [hovering, accepted] = drop(data);
        EXPECT_TRUE(hovering);
        EXPECT_TRUE(accepted);
        EXPECT_FALSE(main.dropping());
        if (c.imported) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !recorded.imports.isEmpty(); }, kEventWaitMs));
            EXPECT_EQ(recorded.imports, QList<std::optional<QUrl>>{c.imported});
        } else {
            // An import is handed over on the next turn of the event loop.
            QCoreApplication::processEvents();
            EXPECT_TRUE(recorded.imports.isEmpty());
        }
    }

    // JSON data without a file is taken and ignored; anything else is refused.
    QMimeData json;
    json.setData(QStringLiteral("application/json"), "{}");
    EXPECT_TRUE(drop(json).second);
    QMimeData text;
    text.setText(QStringLiteral("hello"));
    // Plain text neither starts the hover nor is accepted.
    EXPECT_EQ(drop(text), std::pair(false, false));
    // Gives a late import its turn, so that the empty list means none was queued.
    QCoreApplication::processEvents();
    EXPECT_TRUE(recorded.imports.isEmpty());

    // The overlay fades in while a drag hovers and out when it leaves.
    QMimeData file;
    file.setUrls({first});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &file, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&main, &enter);
    EXPECT_TRUE(overlay->isVisible());
    QDragLeaveEvent leave;
    QApplication::sendEvent(&main, &leave);
    EXPECT_FALSE(main.dropping());
    // The hover flag drops at once, but the overlay stays visible until its fade has ended, so
    // this part is waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !overlay->isVisible(); }, kEventWaitMs));
}

TEST_F(MacMainViewTest, EverySelectionShowsItsScreen) {
    MacMainView& main = shown();
    // Your widgets: the library with the search text, the state and the actions.
    ASSERT_EQ(recorded.screens.value("MacLibraryView").size(), 1);
    EXPECT_EQ(recorded.screens["MacLibraryView"][0].state, state.get());
    EXPECT_EQ(recorded.screens["MacLibraryView"][0].view, &main);
    EXPECT_TRUE(main.detail()->findChild<QWidget*>("MacLibraryView"));

    choose(specialDays);
    QWidget* days = main.detail()->findChild<QWidget*>("SpecialDaysView");
    ASSERT_TRUE(days);
    EXPECT_EQ(days->maximumWidth(), 720);
    // Samples a pixel close to the corner for the background. The same spot is read again after
    // the change to dark.
    EXPECT_EQ(main.detail()->grab().toImage().pixelColor(2, 2), QColor(0xF2, 0xF1, 0xF6));
    SystemAppearance::setOverrideForTesting(QStringLiteral("dark"));
    Q_EMIT SystemAppearance::shared().changed(QStringLiteral("dark"));
    EXPECT_EQ(main.detail()->grab().toImage().pixelColor(2, 2), QColor(0x0B, 0x0B, 0x10));
    SystemAppearance::setOverrideForTesting(QStringLiteral("light"));

    choose(connections);
    auto* screen = qobject_cast<MacConnectionsView*>(main.detail());
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->isAncestorOf(screen->section()));

    // A fresh gallery screen for each move among discover and collections.
    GalleryCollections::shared().setList([] { return QList<GalleryCollection>{{"travel", "Travel", "airplane"}}; });
    choose(discover);
    choose(MacSidebarItem::collection("travel"));
    const QList<MainScreenArgs> galleries = recorded.screens.value("MacGalleryView");
    // One making for discover and one for the collection: moving between the two doesn't reuse the
    // first screen.
    ASSERT_EQ(galleries.size(), 2);
    EXPECT_EQ(galleries[0].gallerySelection, discover);
    EXPECT_EQ(galleries[1].gallerySelection, MacSidebarItem::collection("travel"));
    // Here the detail is the gallery screen itself, while the library was found as a child inside
    // the detail.
    EXPECT_EQ(main.detail()->objectName(), QStringLiteral("MacGalleryView"));

    // Typing reaches the screens through the view's signal; a new selection starts empty.
    QTest::keyClicks(main.searchField(), "x");
    choose(MacSidebarItem::widgets());
    EXPECT_TRUE(recorded.screens["MacLibraryView"].last().search.isEmpty());
}

TEST_F(MacMainViewTest, LibraryPathDestinations) {
    MacMainView& main = shown();
    // The library's detail holds its destinations as direct children and shows one at a time.
    // Gives the name of the visible one, or an empty string if there is none.
    const auto shownName = [&] {
        for (QWidget* child : main.detail()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (child->isVisible()) return child->objectName();
        return QString();
    };

    // The id splits at the first "~" only: "p1~wide~x" is page "p1" with variant "wide~x".
    state->setLibraryPath({LibraryItem::page("p1~wide~x")});
    EXPECT_EQ(shownName(), QStringLiteral("PageDetailView"));
    // A copy, because later screens append to the same list and a reference into it could then
    // dangle.
    MainScreenArgs detail = recorded.screens["PageDetailView"].last();
    EXPECT_EQ(detail.pageID, QStringLiteral("p1"));
    EXPECT_EQ(detail.variant, QStringLiteral("wide~x"));

    // Opening a chat adds it on top of the page. The store has no chat "c1" yet, so the deleted
    // notice shows in place of a chat screen.
    detail.openChat("c1");
    EXPECT_EQ(state->libraryPath(), (QList<LibraryItem>{LibraryItem::page("p1~wide~x"), LibraryItem::chat("c1")}));
    EXPECT_EQ(shownName(), QStringLiteral("chatDeleted"));
    EXPECT_EQ(main.detail()->findChild<QLabel*>("title")->text(), QStringLiteral("Chat deleted"));

    // The chat comes into the store: its screen shows with the stored chat.
    chats->list = {Chat{"c1", {}, std::nullopt, "Morning", 1}};
    // Setting the list directly raised no signal, so the test sends it; the same path now finds
    // its chat.
    Q_EMIT chats->chatsChanged();
    EXPECT_EQ(shownName(), QStringLiteral("ChatView"));
    EXPECT_EQ(recorded.screens["ChatView"].last().chat->title, QStringLiteral("Morning"));

    // Opening a page from the chat leaves that page alone on the stack.
    recorded.screens["ChatView"].last().open("p2");
    // The path changes on a later turn, so it is waited for. The page and chat before it are both
    // replaced, leaving only "p2".
    EXPECT_TRUE(QTest::qWaitFor([&] { return state->libraryPath() == QList<LibraryItem>{LibraryItem::page("p2")}; },
                                kEventWaitMs));
    EXPECT_EQ(recorded.screens["PageDetailView"].last().pageID, QStringLiteral("p2"));
    // An id without "~" has no variant, which is nullopt and not an empty string.
    EXPECT_EQ(recorded.screens["PageDetailView"].last().variant, std::nullopt);

    state->setLibraryPath({LibraryItem::newChat()});
    EXPECT_EQ(shownName(), QStringLiteral("newChat"));
    state->setLibraryPath({});
    EXPECT_EQ(shownName(), QStringLiteral("MacLibraryView"));
}

TEST_F(MacMainViewTest, ConnectionsRefreshOncePerAppearanceAndCancelWhenLeft) {
    FakeOptions options;
    options.key = QStringLiteral("calendar");
    // The load never finishes, so the refresh is still running when its token is looked at.
    options.load = FakeOptions::Load::hangs;
    const Fake fake = makeFake(options);
    ScopedApplicationDataHub hub(WidgetDataHub({fake.source}, TimelinePolicy({}, 86400, false, 18), std::chrono::seconds(8)));
    MacMainView& main = shown();
    // The spy starts after the view is shown, so it counts only what opening the connections
    // screen sets off.
    QSignalSpy refreshes(&state->model(), &AppModel::sourceRefreshIDChanged);

    choose(connections);
    auto* screen = qobject_cast<MacConnectionsView*>(main.detail());
    ASSERT_TRUE(screen);
    EXPECT_EQ(refreshes.count(), 1);
    // A copy of the token, as leaving may destroy the screen. The copy must still report the
    // cancellation afterwards.
    const CancellationToken first = *screen->refreshToken();
    EXPECT_FALSE(first.isCancelled());
    EXPECT_EQ(screen->findChild<QLabel*>("connections.title")->text(), QStringLiteral("Connections"));
    EXPECT_EQ(screen->findChild<QWidget*>("connections.column")->maximumWidth(), 720);

    choose(specialDays);
    EXPECT_TRUE(first.isCancelled());
    choose(connections);
    // Coming back counts as a new appearance and starts a second refresh. The screen is then
    // fetched again, because the earlier pointer may no longer be valid.
    EXPECT_EQ(refreshes.count(), 2);
    screen = qobject_cast<MacConnectionsView*>(main.detail());
    ASSERT_TRUE(screen);
    // Hiding the screen is enough to cancel its refresh; it doesn't have to be replaced by another
    // selection.
    screen->hide();
    EXPECT_TRUE(screen->refreshToken()->isCancelled());
}

TEST_F(MacMainViewTest, PicturesOfTheConnectionsScreen) {
    // A refresh that never ends, so the rows stay as set here.
    FakeOptions options;
    options.key = QStringLiteral("calendar");
    options.load = FakeOptions::Load::hangs;
    ScopedApplicationDataHub hub(
        WidgetDataHub({makeFake(options).source}, TimelinePolicy({}, 86400, false, 18), std::chrono::seconds(8)));
    state->model().setPages({{"a", "A", {}, {}}, {"b", "B", {}, {}}, {"c", "C", {}, {}}});
    // Selected before the view is made, so the connections screen is the first detail it shows.
    state->setShownSidebar(connections);
    MacMainView& main = shown();
    auto* screen = qobject_cast<MacConnectionsView*>(main.detail());
    ASSERT_TRUE(screen);
    // Set after the screen has appeared and started its refresh. The rows mix access states with
    // and without an error, so the picture shows badges, both buttons and the failure line
    // together.
    state->model().setSources({
        {"calendar", "Calendar", WidgetDataAuthorization::authorized, {}},
        {"reminders", "Reminders", WidgetDataAuthorization::notDetermined, {}},
        {"weather", "Weather", WidgetDataAuthorization::authorized, QStringLiteral("offline")},
        {"location", "Location", WidgetDataAuthorization::denied, {}},
        {"photos", "Photos", WidgetDataAuthorization::notDetermined, QStringLiteral("failed")},
        {"specialDays", "Special Days", WidgetDataAuthorization::authorized, {}},
    });
    // Saving doesn't create folders, so the save below would fail without this.
    QDir().mkpath(QStringLiteral(WIDGET_TEST_PICTURES_DIR));
    for (const char* appearance : {"light", "dark"}) {
        SystemAppearance::setOverrideForTesting(QString::fromLatin1(appearance));
        Q_EMIT SystemAppearance::shared().changed(QString::fromLatin1(appearance));
        // The appearance override doesn't set Qt's own palette here, so the test sets matching
        // colours on the view for the widgets that draw from it.
        QPalette palette = QApplication::palette();
        const bool dark = QLatin1String(appearance) == QLatin1String("dark");
        palette.setColor(QPalette::Window, dark ? QColor(0x16, 0x15, 0x1B) : QColor(0xF7, 0xF6, 0xFA));
        palette.setColor(QPalette::Base, dark ? QColor(0x24, 0x23, 0x2A) : Qt::white);
        palette.setColor(QPalette::Text, dark ? Qt::white : Qt::black);
        palette.setColor(QPalette::WindowText, dark ? Qt::white : Qt::black);
        palette.setColor(QPalette::ButtonText, dark ? Qt::white : Qt::black);
        palette.setColor(QPalette::Button, dark ? QColor(0x2C, 0x2B, 0x33) : QColor(0xEE, 0xED, 0xF2));
        main.setPalette(palette);
        // Lets pending style, layout and paint work finish before the picture is taken.
        QApplication::processEvents();
        const QImage picture = main.grab().toImage();
        // The pictures are for people to look at: the test checks that they could be taken and
        // saved, and compares no pixels.
        EXPECT_FALSE(picture.isNull());
        EXPECT_TRUE(picture.save(QStringLiteral(WIDGET_TEST_PICTURES_DIR "/mainwindow-connections-") +
                                 QString::fromLatin1(appearance) + QStringLiteral(".png")));
    }
    EXPECT_TRUE(screen->findChild<QWidget*>("library.connection.calendar"));
}

// The window's own wiring: a dropped file opens the import sheet for its path.
TEST(MainWindowContent, ADroppedJSONFileOpensTheImportSheetForIt) {
    TemporaryContainer container;
    MacAppState state(std::make_unique<AppModel>(SpecialDaysModel::shared(), GoogleFontCache::shared()), nullptr);
    AppWindows windows(state);
    // Has to come before the window is opened, as the window's central widget is looked for right
    // after.
    installMainWindowContent(windows);
    QMainWindow* window = windows.openWindow(QString::fromLatin1(AppWindows::mainSceneID));
    ASSERT_TRUE(window);
    auto* content = qobject_cast<ContentView::Body*>(window->centralWidget());
    ASSERT_TRUE(content);
    MacMainView* main = content->mainView();
    // The view's minimum width has to reach the window's own size hint, so the window can't be
    // made narrower than its content allows.
    EXPECT_GE(window->minimumSizeHint().width(), 900);

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral(WIDGET_TEST_FIXTURES_DIR "/morning.json"))});
    QDropEvent dropped(QPointF(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QDragEnterEvent enter(QPoint(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The enter event was built second but must be sent first, as a drop follows a drag that has
    // entered.
    QApplication::sendEvent(main, &enter);
    QApplication::sendEvent(main, &dropped);
    EXPECT_TRUE(dropped.isAccepted());
    WidgetJSONImportView* sheet = nullptr;
    // The single "=" is meant: each try stores the search result in sheet, and the wait ends once
    // it isn't null.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (sheet = window->findChild<WidgetJSONImportView*>("importSheet")); },
                                kEventWaitMs));
    // The sheet gets its file later, and the wait ends with either a file or an error. The name
    // can be read only when there is a file.
    EXPECT_TRUE(QTest::qWaitFor([&] { return sheet->file() || sheet->error(); }, kEventWaitMs));
    if (sheet->file()) EXPECT_EQ(sheet->file()->name, QStringLiteral("Morning"));
    sheet->reject();
    window->close();
    // The content maker is static, so it is cleared for the tests that run after this one.
    ContentView::setMaker({});
}

}  // namespace
