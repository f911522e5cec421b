// The library screen on the offscreen platform: what a search shows and the header count, the
// making card, keyboard moves and opening, the delete confirmation and what a delete removes (or
// keeps when it fails), the desktop section's rows and errors, the cards' looks and accessibility,
// cards made only as they scroll into view, and pictures of the screen.
#include "platform/appearance/system_appearance.h"
#include "tests/support/event_wait.h"
#include "tests/support/temporary_container.h"
#include "widget/ai/ai_work.h"
#include "widget/app/library/adaptive_grid.h"
#include "widget/app/library/mac_info_row.h"
#include "widget/app/library/mac_library_view.h"
#include "widget/app/library/mac_thumbnails.h"
#include "widget/app/library/mac_widget_card.h"
#include "widget/app/model/app_model.h"
#include "widget/app/windows/mac_app_state.h"
#include "widget/document/coding/document_writer.h"
#include "widget/document/model/visual_widget_document.h"
#include "widget/pages/page_store.h"
#include "widget/render/bridge/html_widget_renderer.h"
#include "widget/render/fonts/google_font_cache.h"
#include "widget/specialdays/special_days_model.h"
#include "widget/traykit/style/accessibility.h"
#include "widget/traykit/style/spring_animation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace mac_library_view_test {

// The AI tracker of this test program: a new-widget job and the pages being changed, set by tests.
class TestJob final : public NewWidgetModel {
public:
    bool isRunning() const override { return running; }
    std::optional<QString> asked() const override { return askedText; }
    // Plain fields that announce nothing when set: after changing them a test calls TestWork::set,
    // which emits the signal.
    bool running = false;
    std::optional<QString> askedText;
};

class TestWork final : public AIWork {
public:
    std::shared_ptr<NewWidgetModel> makingJob() const override { return job; }
    Running running() const override { return now; }
    // Reads the job's running flag once, at the call, so a job that has stopped must be passed in
    // again to turn making off. The signal comes last so that its receivers already see the new
    // job and the new set of pages.
    void set(std::shared_ptr<TestJob> making, QSet<QString> changing) {
        job = std::move(making);
        now.making = job && job->running;
        now.changing = std::move(changing);
        Q_EMIT runningChanged();
    }
    std::shared_ptr<TestJob> job;
    Running now;
};

TestWork& work() {
    // The static runs the registration once, before the first call of AIWork::shared() below. The
    // cast holds only if the shared object is the one this maker made, so work() has to come
    // before anything else that asks for it; SetUp calls it before the state and the view exist.
    static const bool registered = [] {
        AIWork::setMaker([] { return std::make_unique<TestWork>(); });
        return true;
    }();
    (void)registered;
    return static_cast<TestWork&>(AIWork::shared());
}

class Chats final : public ChatStore {
public:
    QList<Chat> chats() const override { return list; }
    // Notes the id even if no chat has it, so a test sees each call and its order, and removes the
    // chat before the signal so that receivers read the shortened list.
    void delete_(const QString& id) override {
        deleted.append(id);
        list.removeIf([&](const Chat& chat) { return chat.id == id; });
        Q_EMIT chatsChanged();
    }
    QList<Chat> list;
    QStringList deleted;
};

// With editable set, the page carries a fresh editor document as Base64 JSON between the two
// markers; that block is what gives its card an Edit button in the card test. Without it the page
// counts as hand-written.
QString colourPage(const QString& colour, bool editable = false) {
    QString editor;
    if (editable)
        editor = QStringLiteral("<!-- VISUAL-EDITOR-BEGIN -->\n<script id=\"visual-editor-data\" type=\"application/json\">") +
                 QString::fromLatin1(document::documentJSONText(VisualWidgetDocument::makeNew())->toBase64()) +
                 QStringLiteral("</script>\n<!-- VISUAL-EDITOR-END -->");
    // Both values go in through one arg call, so text put in for %1 is not searched for markers
    // again. The 100% in the style stays as it is because no digit follows the percent sign. The
    // manifest's variant v1 is the one the installed jobs below refer to.
    return QStringLiteral(R"HTML(<!doctype html>
<html><head><meta charset="utf-8"><style>html, body { margin: 0; height: 100%; background: %1; }</style></head><body>
<script type="application/json" id="widget-manifest">{"sources":["web"],"variants":[{"id":"v1","title":"Evening"}]}</script>
%2
<script>
window.__vePrepareFonts = async function (W) {};
window.renderWidget = function (W) {};
</script></body></html>
)HTML")
        .arg(colour, editor);
}

// Without a saved page id the chat gets a card of its own; with one it belongs to that page. The
// two versions and the time an hour back feed the card's subtitle.
Chat chat(const QString& id, const QString& title, std::optional<QString> savedPageID = std::nullopt) {
    Chat made;
    made.id = id;
    made.title = title;
    made.savedPageID = std::move(savedPageID);
    made.updated = Instant::now().addingSeconds(-3600);
    made.versionCount = 2;
    return made;
}

class MacLibraryViewTest : public ::testing::Test {
protected:
    // The AI tracker, the appearance and the animation switch are shared by the whole process, so
    // each test sets them before it builds anything that reads them. With animations off, a
    // changed look has its final value at once and can be compared directly.
    void SetUp() override {
        traykit::SpringAnimation::setAnimationsEnabled(false);
        SystemAppearance::setOverrideForTesting(QStringLiteral("light"));
        SystemAppearance::setReduceMotionOverrideForTesting(false);
        work().set(nullptr, {});
        auto store = std::make_unique<Chats>();
        // The raw pointer is taken before the store moves into the state, which owns it from then
        // on; chats is valid for as long as state lives.
        chats = store.get();
        state = std::make_unique<MacAppState>(std::make_unique<AppModel>(SpecialDaysModel::shared(), GoogleFontCache::shared()),
                                              std::move(store));
    }
    void TearDown() override {
        // The view goes first, while the state and thumbnails it was built on still exist, and so
        // that it no longer reacts when the tracker is reset and the overrides are lifted.
        view.reset();
        work().set(nullptr, {});
        SystemAppearance::setOverrideForTesting(std::nullopt);
        SystemAppearance::setReduceMotionOverrideForTesting(std::nullopt);
        traykit::SpringAnimation::setAnimationsEnabled(true);
    }

    // Saves under a new id and then hands the stored list to the model, since saving to the store
    // alone is not relied on to update it. A failed save is reported and yields an empty page, so
    // the test goes on instead of reading a missing value.
    WidgetPage save(const QString& name, const QString& colour = QStringLiteral("#3D7FFF"), bool editable = false) {
        const Result<WidgetPage> page = WidgetPages::save(std::nullopt, name, colourPage(colour, editable));
        EXPECT_TRUE(page.has_value());
        state->model().setPages(WidgetPages::list());
        return page.value_or(WidgetPage{});
    }
    // Builds the view over whatever the test has saved so far, replacing an earlier one, and
    // returns once the window is exposed and pending events have run, so sizes and focus can be
    // checked right away. The three callbacks just count their calls.
    MacLibraryView& shown(const QString& search = {}, int width = 900) {
        MacMainActions actions;
        actions.newWidget = [this] { ++newWidget; };
        actions.newWithAI = [this] { ++newWithAI; };
        actions.zindle = [this] { ++zindle; };
        view = std::make_unique<MacLibraryView>(
            *state, search, actions, [this](const EditorWindowTarget& target) { opened.append(target); }, thumbnails);
        view->resize(width, 800);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        QCoreApplication::processEvents();
        return *view;
    }
    // Null when the entry is filtered out or its card has not been made yet, because the grid
    // makes cards as they come into view.
    MacWidgetCard* card(const QString& id) const { return view->findChild<MacWidgetCard*>(QStringLiteral("card.") + id); }
    QStringList cardTitles() const {
        QStringList titles;
        // Goes by grid position, not by child order. Cells not made yet and the making card fail
        // the cast and are left out, so the list holds the titles of finished cards alone.
        for (qsizetype i = 0; i < view->grid()->count(); ++i)
            if (auto* made = qobject_cast<MacWidgetCard*>(view->grid()->cell(i))) titles.append(made->title());
        return titles;
    }
    // Sends the key straight to the view, whichever widget has the focus.
    void key(int code) { QTest::keyClick(view.get(), Qt::Key(code)); }

    // The order of these members matters, as they are destroyed from the last to the first:
    // thumbnails is built from renderer, and view uses both thumbnails and state, so each must
    // come after what it needs.
    TemporaryContainer container;
    HTMLWidgetRenderer renderer;
    MacThumbnails thumbnails{renderer};
    Chats* chats = nullptr;
    std::unique_ptr<MacAppState> state;
    std::unique_ptr<MacLibraryView> view;
    int newWidget = 0;
    int newWithAI = 0;
    int zindle = 0;
    QList<EditorWindowTarget> opened;
};

TEST_F(MacLibraryViewTest, TheSearchPicksTheEntriesTheCountAndTheArea) {
    save(QStringLiteral("Sky"));
    save(QStringLiteral("Tide table"));
    chats->list = {chat(QStringLiteral("c-1"), QStringLiteral("New widget"))};
    MacLibraryView& screen = shown();
    EXPECT_EQ(screen.titleLabel()->text(), QStringLiteral("Your Widgets"));

    // A space finds New widget and Tide table but not Sky, and "sky " finds nothing because its
    // trailing space counts. The expected titles are in alphabetical order to match the sorted
    // list below.
    const struct {
        const char* search;
        QStringList titles;
        const char* count;
        const char* area;
    } cases[] = {
        {"", {QStringLiteral("New widget"), QStringLiteral("Sky"), QStringLiteral("Tide table")}, "3 widgets", "library.grid"},
        {" ", {QStringLiteral("New widget"), QStringLiteral("Tide table")}, "2 widgets", "library.grid"},
        {"NEW wid", {QStringLiteral("New widget")}, "1 widget", "library.grid"},
        {"sky ", {}, "", "library.noResults"},
    };
    for (const auto& c : cases) {
        const QString search = QString::fromUtf8(c.search);
        screen.setSearch(search);
        QCoreApplication::processEvents();
        QStringList titles = cardTitles();
        // Sorting keeps this test to which entries are shown, whatever order the screen gives
        // them.
        titles.sort();
        EXPECT_EQ(titles, c.titles) << c.search;
        EXPECT_EQ(screen.countLabel()->text(), QString::fromUtf8(c.count)) << c.search;
        ASSERT_TRUE(screen.entryArea()) << c.search;
        EXPECT_EQ(screen.entryArea()->objectName(), QString::fromLatin1(c.area)) << c.search;
        // The section depends on the search text, not on the results: a single space already hides
        // it.
        EXPECT_EQ(screen.desktopSection() != nullptr, search.isEmpty()) << c.search;
    }
}

TEST_F(MacLibraryViewTest, NothingSavedShowsTheWelcomeAndTheDesktopHint) {
    MacLibraryView& screen = shown();
    ASSERT_TRUE(screen.entryArea());
    EXPECT_EQ(screen.entryArea()->objectName(), QStringLiteral("library.welcome"));
    ASSERT_TRUE(screen.desktopSection());
    auto* hint = screen.desktopSection()->findChild<MacInfoRow*>(QStringLiteral("desktop.hint"));
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->titleLabel()->text(), QStringLiteral("Add a widget to your desktop"));
    EXPECT_TRUE(hint->detailLabel()->text().startsWith(QStringLiteral("Choose Add widget… from the Widgets icon")));
    // With no widget installed the row is a plain hint, with nothing to press.
    EXPECT_EQ(hint->button(), nullptr);

    for (const char* name : {"welcome.newWidget", "welcome.newWithAI", "welcome.zindle"})
        screen.findChild<QPushButton*>(QString::fromLatin1(name))->click();
    // Comparing the three counters together shows that each button ran its own action once and
    // none of the others.
    EXPECT_EQ(std::tuple(newWidget, newWithAI, zindle), std::tuple(1, 1, 1));
    screen.findChild<QPushButton*>(QStringLiteral("welcome.gallery"))->click();
    // The gallery button has no callback in MacMainActions; it works through the state's sidebar
    // choice, which may change after the click returns, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return state->shownSidebar().kind == MacSidebarItem::Kind::discover; }, kEventWaitMs));
}

TEST_F(MacLibraryViewTest, TheMakingCardLeadsWhileTheJobRuns) {
    save(QStringLiteral("Sky"));
    // The search matches nothing, so any cell that shows up in the grid later must be the making
    // card, which the search does not filter.
    MacLibraryView& screen = shown(QStringLiteral("nothing like it"));
    EXPECT_EQ(screen.entryArea()->objectName(), QStringLiteral("library.noResults"));

    auto job = std::make_shared<TestJob>();
    job->running = true;
    job->askedText = QStringLiteral("a tide clock");
    work().set(job, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.grid()->count() == 1; }, kEventWaitMs));
    EXPECT_EQ(screen.entryArea(), screen.grid());
    // The making card is not an entry: the grid has one cell while the count stays empty.
    EXPECT_EQ(screen.countLabel()->text(), QString());
    auto* making = screen.grid()->findChild<AIMakingCard*>();
    ASSERT_TRUE(making);
    EXPECT_EQ(making->asked(), QStringLiteral("a tide clock"));
    QTest::mouseClick(screen.grid()->cell(0), Qt::LeftButton);
    EXPECT_EQ(newWithAI, 1);

    // The same job is passed in again, now stopped. The card has to go although the tracker still
    // holds a job, so it follows the running flag and not the job's presence.
    job->running = false;
    work().set(job, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.entryArea()->objectName() == QStringLiteral("library.noResults"); },
                                kEventWaitMs));
}

TEST_F(MacLibraryViewTest, KeysMoveOpenAndClearTheSelection) {
    // Five entries in two columns (540 points of grid): 0 1 / 2 3 / 4.
    for (const char* name : {"A", "B", "C", "D", "E"}) save(QString::fromLatin1(name));
    MacLibraryView& screen = shown();
    // The screen's width less the grid's is the space around the grid; adding it to 540 gives the
    // grid exactly 540 points. The asserts below stop the test if that fails, since the moves are
    // worked out for two columns.
    screen.resize(540 + screen.width() - screen.grid()->width(), 800);
    QCoreApplication::processEvents();
    ASSERT_EQ(screen.grid()->width(), 540);
    ASSERT_EQ(screen.columns(), 2);
    // The ids are read in the order the screen shows them, so the positions in the table below
    // hold however the pages are sorted.
    QStringList ids;
    for (const LibraryWidget& widget : screen.shownWidgets()) ids.append(widget.id().id);
    EXPECT_TRUE(screen.hasFocus());

    // Return with nothing selected changes nothing.
    key(Qt::Key_Return);
    EXPECT_TRUE(state->libraryPath().isEmpty());

    // Traced on the rows above: with nothing selected the first key lands on 0, whatever its
    // direction. Left stays at 0, down gives 2, right 3, and down from 3 would be 5 and is held at
    // 4. The second down stays there, up gives 2, and left goes to 1 in the row above.
    const struct {
        int key;
        int selected;
    } moves[] = {{Qt::Key_Up, 0}, {Qt::Key_Left, 0}, {Qt::Key_Down, 2}, {Qt::Key_Right, 3},
                 {Qt::Key_Down, 4}, {Qt::Key_Down, 4}, {Qt::Key_Up, 2}, {Qt::Key_Left, 1}};
    for (const auto& move : moves) {
        key(move.key);
        ASSERT_TRUE(state->selectedWidget());
        EXPECT_EQ(state->selectedWidget()->id, ids[move.selected]) << move.key;
        EXPECT_EQ(card(ids[move.selected])->selected(), true);
    }
    // Moving changes the selection alone and opens nothing.
    EXPECT_TRUE(state->libraryPath().isEmpty());

    key(Qt::Key_Space);
    EXPECT_EQ(state->libraryPath(), QList<LibraryItem>{LibraryItem::page(ids[1])});
    // The path is emptied so that the double click at the end has to fill it by itself.
    state->setLibraryPath({});
    key(Qt::Key_Escape);
    EXPECT_FALSE(state->selectedWidget().has_value());

    // A click selects and takes the focus back; a double click opens.
    screen.scrollArea()->setFocus();
    // The focus was moved to the scroll area first; without that, the focus check below would pass
    // even if the click did nothing about it.
    QTest::mouseClick(card(ids[3]), Qt::LeftButton, {}, QPoint(60, 60));
    EXPECT_EQ(state->selectedWidget(), LibraryItem::page(ids[3]));
    EXPECT_TRUE(screen.hasFocus());
    QTest::mouseDClick(card(ids[4]), Qt::LeftButton, {}, QPoint(60, 60));
    EXPECT_EQ(state->libraryPath(), QList<LibraryItem>{LibraryItem::page(ids[4])});
}

TEST_F(MacLibraryViewTest, DeletingAPageFromTheKeyboardTakesItsChats) {
    const WidgetPage kept = save(QStringLiteral("Kept"));
    const WidgetPage page = save(QStringLiteral("Tides"));
    // The chats of the two pages are interleaved, so the test would notice a delete that takes
    // neighbours or stops at the first match. Tied to saved pages, they get no cards of their own,
    // which is why the grid ends up with Kept alone.
    chats->list = {chat(QStringLiteral("c-1"), QStringLiteral("first"), page.id),
                   chat(QStringLiteral("c-2"), QStringLiteral("other"), kept.id),
                   chat(QStringLiteral("c-3"), QStringLiteral("second"), page.id)};
    // One job shows the page itself and one its variant v1. Both count as widgets of the same
    // page, which makes the 2 in the dialog's text.
    state->model().setInstalled({RenderJob{{page.id, std::nullopt}, HTMLWidgetSize::small},
                                 RenderJob{{page.id, QStringLiteral("v1")}, HTMLWidgetSize::large}});
    MacLibraryView& screen = shown();
    state->setSelectedWidget(LibraryItem::page(page.id));

    // Hidden by the search: no dialog.
    screen.setSearch(QStringLiteral("Kept"));
    key(Qt::Key_Delete);
    EXPECT_EQ(screen.deleteDialog(), nullptr);
    screen.setSearch({});

    // The selection outlived the search that hid it, so the key finds the page again. The dialog
    // does not block the key call, and the test can go on to inspect it while it is open.
    key(Qt::Key_Backspace);
    QMessageBox* dialog = screen.deleteDialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->text(), QStringLiteral("Delete \u201CTides\u201D?"));
    EXPECT_EQ(dialog->informativeText(),
              QStringLiteral("2 desktop widgets show it; they'll ask you to pick another."));
    auto* remove = dialog->findChild<QPushButton*>(QStringLiteral("delete"));
    ASSERT_TRUE(remove);
    EXPECT_EQ(dialog->buttonRole(remove), QMessageBox::DestructiveRole);
    remove->click();

    EXPECT_TRUE(QTest::qWaitFor([&] { return !screen.deleteDialog(); }, kEventWaitMs));
    EXPECT_FALSE(screen.deleting().has_value());
    EXPECT_FALSE(WidgetPages::pageWithID(page.id).has_value());
    // The chats go one by one in list order, and c-2 of the kept page is not touched.
    EXPECT_EQ(chats->deleted, (QStringList{QStringLiteral("c-1"), QStringLiteral("c-3")}));
    EXPECT_FALSE(state->selectedWidget().has_value());
    // The grid may catch up with the model later than the delete itself, so its cards are waited
    // for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return cardTitles() == QStringList{QStringLiteral("Kept")}; }, kEventWaitMs));
}

TEST_F(MacLibraryViewTest, AFailedDeleteKeepsTheChatsAndShowsItsSentence) {
    const WidgetPage page = save(QStringLiteral("Stuck"));
    chats->list = {chat(QStringLiteral("c-1"), QStringLiteral("first"), page.id)};
    // An index that can't be replaced makes the store fail.
    const QString index = *WidgetPages::indexURL();
    ASSERT_TRUE(QFile::remove(index));
    ASSERT_TRUE(QDir().mkpath(index + QStringLiteral("/blocked")));
    MacLibraryView& screen = shown();

    // Setting the entry directly opens the same dialog as the key does, with no selection needed.
    screen.setDeleting(screen.shownWidgets().first());
    ASSERT_TRUE(screen.deleteDialog());
    EXPECT_EQ(screen.deleteDialog()->informativeText(), QStringLiteral("This can't be undone."));
    screen.deleteDialog()->findChild<QPushButton*>(QStringLiteral("delete"))->click();

    // The chats depend on the page's delete having succeeded; removing them first would lose them
    // while their page stays.
    EXPECT_TRUE(chats->deleted.isEmpty());
    ASSERT_TRUE(state->model().deleteError().has_value());
    MacInfoRow* row = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        row = screen.findChild<MacInfoRow*>(QStringLiteral("desktop.deleteError"));
        return row != nullptr;
    }, kEventWaitMs));
    EXPECT_EQ(row->titleLabel()->text(), *state->model().deleteError());
    EXPECT_TRUE(row->titleLabel()->text().startsWith(QStringLiteral("Couldn't delete Stuck")));
    ASSERT_TRUE(row->button());
    EXPECT_EQ(row->button()->text(), QStringLiteral("OK"));
    // The button clears the error in the model, and the row then leaves because the model no
    // longer has one.
    row->button()->click();
    EXPECT_FALSE(state->model().deleteError().has_value());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !screen.findChild<MacInfoRow*>(QStringLiteral("desktop.deleteError")); },
                                kEventWaitMs));
}

TEST_F(MacLibraryViewTest, DesktopRowsNameTheirSizeAndOpenTheirKey) {
    const WidgetPage page = save(QStringLiteral("Tides"));
    // The portrait size is there because it shares the name Extra Large, and the variant because
    // it has to turn up in the opened key.
    state->model().setInstalled({RenderJob{{page.id, std::nullopt}, HTMLWidgetSize::medium},
                                 RenderJob{{page.id, QStringLiteral("v1")}, HTMLWidgetSize::extraLargePortrait}});
    state->model().setRenderError(QStringLiteral("the host went away"));
    MacLibraryView& screen = shown();

    const QList<DesktopWidgetRow*> rows = screen.desktopSection()->findChildren<DesktopWidgetRow*>();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->sizeName(), QStringLiteral("Medium"));
    EXPECT_EQ(rows[1]->sizeName(), QStringLiteral("Extra Large"));
    EXPECT_EQ(rows[1]->toolTip(), QStringLiteral("Show this widget"));
    rows[1]->click();
    // The key joins the page id and the variant with "~", so the row opens the variant it shows
    // and not just its page. Opening from here leaves the grid's selection alone.
    EXPECT_EQ(state->libraryPath(), QList<LibraryItem>{LibraryItem::page(page.id + QStringLiteral("~v1"))});
    EXPECT_FALSE(state->selectedWidget().has_value());

    auto* error = screen.findChild<MacInfoRow*>(QStringLiteral("desktop.renderError"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->titleLabel()->text(), QStringLiteral("Couldn't refresh your desktop widgets."));
    // The row gives a general sentence; the error's own text, "the host went away", is not shown
    // as a detail.
    EXPECT_EQ(error->detailLabel(), nullptr);
    EXPECT_EQ(error->button()->text(), QStringLiteral("Try Again"));
    EXPECT_FALSE(screen.findChild<MacInfoRow*>(QStringLiteral("desktop.hint")));
}

TEST_F(MacLibraryViewTest, TryAgainRendersAndASuccessClearsTheErrorRow) {
    state->model().setRenderError(QStringLiteral("the host went away"));
    MacLibraryView& screen = shown();
    auto* error = screen.findChild<MacInfoRow*>(QStringLiteral("desktop.renderError"));
    ASSERT_TRUE(error);
    error->button()->click();
    // The retry has work to do before the error can clear, so it gets four times the usual wait;
    // the row's removal after it needs just the usual one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !state->model().renderError(); }, 4 * kEventWaitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !screen.findChild<MacInfoRow*>(QStringLiteral("desktop.renderError")); },
                                kEventWaitMs));
}

TEST_F(MacLibraryViewTest, CardsShowTheirStateAndActions) {
    const WidgetPage editable = save(QStringLiteral("Editable"), QStringLiteral("#FF3D7F"), true);
    const WidgetPage plain = save(QStringLiteral("Plain"));
    chats->list = {chat(QStringLiteral("c-1"), QStringLiteral("Talk"))};
    // The plain page is marked as being changed while no new widget is being made; this gives its
    // accessibility label the ending checked below.
    work().set(nullptr, {plain.id});
    MacLibraryView& screen = shown();
    (void)screen;

    MacWidgetCard* chatCard = card(QStringLiteral("c-1"));
    MacWidgetCard* plainCard = card(plain.id);
    MacWidgetCard* editableCard = card(editable.id);
    ASSERT_TRUE(chatCard && plainCard && editableCard);
    EXPECT_FALSE(chatCard->hasEdit());
    EXPECT_EQ(chatCard->thumbnail(), nullptr);
    EXPECT_FALSE(plainCard->hasEdit());
    EXPECT_TRUE(editableCard->hasEdit());
    // Hover is set by hand, so the test does not depend on where the pointer is.
    editableCard->setHovering(true);
    editableCard->findChild<QPushButton*>(QStringLiteral("card.edit"))->click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].pageID, editable.id);
    // No draft id: the editor is asked for the saved page itself.
    EXPECT_FALSE(opened[0].draftID.has_value());
    EXPECT_FALSE(plainCard->findChild<QPushButton*>(QStringLiteral("card.edit")));

    const traykit::Accessibility* record = traykit::accessibilityOf(plainCard);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->label, QStringLiteral("Plain, ") + plainCard->subtitleText() + QStringLiteral(", being changed with AI"));
    // The actions mirror the buttons: a page without an editor document offers no Edit here
    // either.
    QStringList actions;
    for (const traykit::AccessibilityAction& action : record->actions) actions.append(action.name);
    EXPECT_EQ(actions, (QStringList{QStringLiteral("Open"), QStringLiteral("Delete")}));
    // The first 13 characters are the version count and its separator; the rest is left out of the
    // comparison.
    EXPECT_EQ(chatCard->subtitleText().left(13), QStringLiteral("2 versions · "));

    // Hover: the larger shadow and the scale; with reduced motion the box keeps its size.
    const struct {
        bool reduceMotion;
        bool hovering;
        double scale;
        double shadowOpacity;
    } looks[] = {{false, false, 1, 0.08}, {false, true, 1.015, 0.22}, {true, true, 1, 0.22}};
    // Each case sets the motion override before the hover, so the hover is worked out under the
    // new setting. Reduced motion drops the 1.015 scale but keeps the stronger shadow and the bar.
    for (const auto& look : looks) {
        SystemAppearance::setReduceMotionOverrideForTesting(look.reduceMotion);
        plainCard->setHovering(look.hovering);
        EXPECT_DOUBLE_EQ(plainCard->boxScale(), look.scale);
        EXPECT_DOUBLE_EQ(plainCard->shadow().opacity, look.shadowOpacity);
        EXPECT_EQ(plainCard->hoverBar()->isVisible(), look.hovering);
    }
}

TEST_F(MacLibraryViewTest, CardsAreMadeOnlyAsTheyScrollIntoView) {
    for (int i = 0; i < 60; ++i) save(QStringLiteral("Page %1").arg(i));
    MacLibraryView& screen = shown();
    const qsizetype first = screen.grid()->madeCount();
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 20);
    QScrollBar* bar = screen.scrollArea()->verticalScrollBar();
    // The jump goes straight to the end. The last cell must exist at once, and a count under 60
    // shows that the cells passed over on the way were not made.
    bar->setValue(bar->maximum());
    EXPECT_TRUE(screen.grid()->cell(59));
    EXPECT_LT(screen.grid()->madeCount(), 60);
}

// The override changes what is read from now on, and the signal, sent by hand, tells widgets
// already open to look again. The palette starts from the application's, so roles not set here
// keep their defaults, and child widgets without a palette of their own inherit it.
void paintAs(QWidget& widget, bool dark) {
    const QString appearance = dark ? QStringLiteral("dark") : QStringLiteral("light");
    SystemAppearance::setOverrideForTesting(appearance);
    Q_EMIT SystemAppearance::shared().changed(appearance);
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, dark ? QColor(0x16, 0x15, 0x1B) : QColor(0xF7, 0xF6, 0xFA));
    palette.setColor(QPalette::Base, dark ? QColor(0x24, 0x23, 0x2A) : Qt::white);
    palette.setColor(QPalette::Text, dark ? Qt::white : Qt::black);
    palette.setColor(QPalette::WindowText, dark ? Qt::white : Qt::black);
    palette.setColor(QPalette::PlaceholderText, dark ? QColor(0xA0, 0xA0, 0xA8) : QColor(0x6E, 0x6E, 0x76));
    palette.setColor(QPalette::ButtonText, dark ? Qt::white : Qt::black);
    palette.setColor(QPalette::Button, dark ? QColor(0x2C, 0x2B, 0x33) : QColor(0xEE, 0xED, 0xF2));
    widget.setPalette(palette);
}

// Grabs the widget with its children and fails the test if the picture is empty or can't be
// written, for instance because the folder could not be made.
void savePicture(QWidget& widget, const char* name) {
    QDir().mkpath(QStringLiteral(WIDGET_TEST_PICTURES_DIR));
    const QImage picture = widget.grab().toImage();
    EXPECT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.save(QStringLiteral(WIDGET_TEST_PICTURES_DIR "/") + QString::fromLatin1(name)));
}

TEST_F(MacLibraryViewTest, PicturesOfTheScreen) {
    const WidgetPage tides = save(QStringLiteral("Tides"), QStringLiteral("#3D7FFF"), true);
    save(QStringLiteral("Sunrise"), QStringLiteral("#FF9F0A"));
    save(QStringLiteral("Pink clock"), QStringLiteral("#FF3D7F"), true);
    chats->list = {chat(QStringLiteral("c-1"), QStringLiteral("Weekly planner"))};
    state->model().setInstalled({RenderJob{{tides.id, std::nullopt}, HTMLWidgetSize::medium},
                                 RenderJob{{tides.id, QStringLiteral("v1")}, HTMLWidgetSize::large}});
    MacLibraryView& screen = shown({}, 1180);
    screen.resize(1180, 860);
    state->setSelectedWidget(LibraryItem::page(tides.id));
    // The pointer over the selected card: its hover bar, shadow and scale.
    card(tides.id)->setHovering(true);

    // The appearance is part of a thumbnail's key, so the dark round needs all three pages drawn
    // again. The chat has no thumbnail, which makes 3 the full number; a page that failed to draw
    // would run into the time limit.
    for (const bool dark : {false, true}) {
        paintAs(screen, dark);
        const QString appearance = dark ? QStringLiteral("dark") : QStringLiteral("light");
        ASSERT_TRUE(QTest::qWaitFor([&] {
            int drawn = 0;
            for (const WidgetPage& page : state->model().pages()) drawn += thumbnails.image(page, appearance) ? 1 : 0;
            return drawn == 3 && !thumbnails.drawing();
        }, 4 * kEventWaitMs));
        QCoreApplication::processEvents();
        savePicture(screen, dark ? "library-dark.png" : "library-light.png");
    }

    // Nothing saved: the welcome state over the desktop hint.
    chats->list.clear();
    // The list was emptied directly and not through delete_, so the signal has to be sent by hand.
    Q_EMIT chats->chatsChanged();
    for (const WidgetPage& page : state->model().pages()) ASSERT_TRUE(WidgetPages::delete_(page.id));
    // The pages were deleted in the store behind the model's back; the model must be given the
    // new, empty list before the welcome state can appear.
    state->model().setPages(WidgetPages::list());
    state->model().setInstalled({});
    paintAs(screen, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.entryArea()->objectName() == QStringLiteral("library.welcome"); },
                                kEventWaitMs));
    QCoreApplication::processEvents();
    savePicture(screen, "library-welcome.png");
}

}  // namespace mac_library_view_test
