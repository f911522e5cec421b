// The editor screen offscreen: its toolbar and window marks, rename and discard through their
// dialogs, the toast's time on the model's clock, the escape ladder, duplicate and hide, both
// save routes through a held host (one save at a time, a failure that leaves the window open),
// the backdrop's glows and the arrangement rule.
#include "tests/support/event_wait.h"
#include "tests/widget/editor/editor_fixtures.h"
#include "tests/widget/editorscreen/screen_fixtures.h"
#include "widget/canvas/visual_widget_canvas.h"
#include "widget/document/model/list_spec.h"
#include "widget/editorscreen/frame/editor_backdrop.h"
#include "widget/editorscreen/frame/editor_measures.h"
#include "widget/shell/close_gate.h"
#include "widget/traykit/controls/tray_alert.h"
#include "widget/traykit/style/accessibility.h"
#include "widget/traykit/style/editor_theme.h"
#include "widget/traykit/style/haptics.h"

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace editor_screen_test {
namespace {

using document::Layer;
using document::LayerKind;
using editor::Route;
using editor::Selection;
using editorscreen::VisualEditorCommandCenter;
using namespace screen_fixtures;

// Runs whole editor windows the way a user would: toolbar buttons are found by object name and
// clicked, keys are sent to the window, and the results are read from the model, the screen, its
// dialogs and its toast. Saves go to a host that keeps each request until the test answers it, and
// toast times go to a clock the test releases by hand, so the states in between can be checked.
// Closing and saving finish through the event loop, so the tests wait for the window to vanish or
// for queued work to run before they judge. The last tests check colours and measures without a
// window.
Layer placedText(const QString& id) { return placed(LayerKind::text, id, document::Placement{10, 10, 30, 20}); }

// Searches the whole tree below root by object name. A null root gives null, so a lookup nested in
// another one ends in a failed check at the caller and not in a crash here.
template <typename T>
T* findIn(QWidget* root, const char* name) {
    return root ? root->findChild<T*>(QLatin1String(name)) : nullptr;
}

// The search is repeated on each poll, because the alert may be created after the wait begins. The
// outcome of the wait is not returned: the caller gets what the last search found, which is null
// if there was no such alert, and has to check it.
traykit::TrayAlert* waitForAlert(QWidget* window, const char* name) {
    traykit::TrayAlert* alert = nullptr;
    QTest::qWaitFor([&] { return (alert = findIn<traykit::TrayAlert>(window, name)) && alert->isVisible(); }, kEventWaitMs);
    return alert;
}

using EditorScreen = ScreenTest;

TEST_F(EditorScreen, TheToolbarCarriesItsControlsAndTheWindowItsMarks) {
    EditorStage stage(quietModel(documentWith({placedText("a"), placedText("b")})));
    ASSERT_TRUE(stage.show());
    QToolBar* bar = findIn<QToolBar>(stage.window, "editor.toolbar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->parentWidget(), stage.window.data());
    EXPECT_FALSE(bar->isMovable());
    struct Control {
        const char* name;
        QString help;
        bool enabled;
    };
    // Undo and redo start disabled because nothing has been edited, while save is available even
    // without a change. Cancel is expected to have no help text.
    for (const Control& c : {Control{"editor.cancel", QString(), true},
                             Control{"editor.rename", QStringLiteral("Rename this widget"), true},
                             Control{"editor.undo", QStringLiteral("Undo (Ctrl+Z)"), false},
                             Control{"editor.redo", QStringLiteral("Redo (Ctrl+Shift+Z)"), false},
                             Control{"editor.save", QStringLiteral("Save the widget (Ctrl+S)"), true}}) {
        SCOPED_TRACE(c.name);
        QWidget* control = findIn<QWidget>(bar, c.name);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->toolTip(), c.help);
        EXPECT_EQ(control->isEnabled(), c.enabled);
    }
    QStringList pills;
    // Limited to direct children so that widgets inside a pill are not listed as pills. Joining
    // name and help text checks the order, the names and the texts in one comparison.
    for (QWidget* pill : findIn<QWidget>(bar, "editor.sizePills")->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        pills.append(pill->objectName() + QLatin1Char('|') + pill->toolTip());
    EXPECT_EQ(pills, (QStringList{"editor.size.small|Show the small widget", "editor.size.medium|Show the medium widget",
                                  "editor.size.large|Show the large widget",
                                  "editor.size.extraLarge|Show the extra large widget"}));
    EXPECT_EQ(findIn<QWidget>(bar, "editor.size.medium")->toolTip(), QStringLiteral("Show the medium widget"));
    // The haptic counts are kept outside the stage and may hold earlier feedback, so they are
    // cleared to count this click alone.
    traykit::Haptics::resetCounts();
    QTest::mouseClick(findIn<QWidget>(bar, "editor.size.large"), Qt::LeftButton);
    EXPECT_EQ(stage.editor->family(), HTMLWidgetSize::large);
    EXPECT_EQ(traykit::Haptics::count(traykit::HapticFeedback::selection), 1);

    QLabel* subtitle = findIn<QLabel>(bar, "editor.subtitle");
    EXPECT_EQ(subtitle->text(), QStringLiteral("No changes yet"));
    // The [*] in the title is Qt's place for the modified mark. Qt shows the mark there when
    // isWindowModified is true, so the title text itself stays the same after an edit.
    EXPECT_EQ(stage.window->windowTitle(), stage.editor->name() + QStringLiteral("[*]"));
    EXPECT_FALSE(stage.window->isWindowModified());
    stage.editor->deleteLayer(QStringLiteral("a"));
    EXPECT_EQ(subtitle->text(), QStringLiteral("1 change"));
    EXPECT_TRUE(stage.window->isWindowModified());
    EXPECT_TRUE(findIn<QWidget>(bar, "editor.undo")->isEnabled());
    stage.editor->deleteLayer(QStringLiteral("b"));
    EXPECT_EQ(subtitle->text(), QStringLiteral("2 changes"));
    // Undone back to the opening document: no changes, Redo on.
    QTest::mouseClick(findIn<QToolButton>(bar, "editor.undo"), Qt::LeftButton);
    EXPECT_EQ(stage.screen->toast(), QStringLiteral("Undone"));
    // The button undid one deletion and this call undoes the other. The subtitle then says there
    // are no changes, though redo still has entries, because the document is back at its opening
    // state.
    stage.editor->undo();
    EXPECT_EQ(subtitle->text(), QStringLiteral("No changes yet"));
    EXPECT_TRUE(findIn<QWidget>(bar, "editor.redo")->isEnabled());
}

TEST_F(EditorScreen, PillsMarkTheMainSizeAndTheSizesOfTheSizeLookBeingEdited) {
    Layer text = placedText("a");
    // The size look covers small and large but not medium. Its pills are thus told apart from the
    // main size once the look is being edited.
    text.sizeLooks = {document::SizeLook::make(QStringLiteral("compact"), {QStringLiteral("small"), QStringLiteral("large")}, {})};
    VisualWidgetDocument document = documentWith({text});
    document.mainSize = QStringLiteral("bogus");
    EditorStage stage(quietModel(document));
    ASSERT_TRUE(stage.show());
    const auto labels = [&] {
        // The pills of the last rebuild; the earlier ones wait hidden for their deletion.
        EXPECT_TRUE(waitForQueuedWork());
        QStringList shown;
        // Going through the sizes in order gives the labels a fixed order, whatever order the
        // widgets are found in.
        for (HTMLWidgetSize size : desktopSizes())
            for (QWidget* pill : stage.window->findChildren<QWidget*>(QStringLiteral("editor.size.") + rawValue(size)))
                if (pill->isVisible()) shown.append(traykit::accessibilityOf(pill)->label);
        return shown;
    };
    // A main size that names no size counts as medium.
    EXPECT_EQ(labels(), (QStringList{"Small", "Medium, the main size", "Large", "Extra Large"}));
    // Editing the look adds a note to small and large. Medium keeps its main-size label, and extra
    // large, which is neither, stays plain.
    stage.editor->setEditingLook(editor::EditingLook{Selection::layer(QStringLiteral("a")), QStringLiteral("compact")});
    EXPECT_EQ(labels(), (QStringList{"Small, in the size look", "Medium, the main size", "Large, in the size look",
                                     "Extra Large"}));
}

TEST_F(EditorScreen, RenameTrimsTheNameAndIgnoresAnEmptyOne) {
    EditorStage stage(quietModel(documentWith({placedText("a")})));
    ASSERT_TRUE(stage.show());
    const QString before = stage.editor->name();
    struct Case {
        const char* typed;
        QString name;
    };
    // The first name is blank after trimming, so the old name is kept and the prompt just closes.
    // The second loses its spaces and line break and becomes Clock. Running both in one window
    // also shows that the prompt can be opened again.
    for (const Case& c : {Case{"   \n", before}, Case{"  Clock \n", QStringLiteral("Clock")}}) {
        SCOPED_TRACE(c.typed);
        QTest::mouseClick(findIn<QToolButton>(stage.window, "editor.rename"), Qt::LeftButton);
        traykit::TrayAlert* prompt = waitForAlert(stage.window, "editor.renamePrompt");
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(prompt->windowModality(), Qt::WindowModal);
        EXPECT_TRUE(stage.screen->renaming());
        EXPECT_TRUE(stage.screen->covered());
        EXPECT_EQ(prompt->field()->placeholderText(), QStringLiteral("Name"));
        prompt->field()->setText(QString::fromLatin1(c.typed));
        QTest::mouseClick(prompt->button(QStringLiteral("rename")), Qt::LeftButton);
        // The flag has to be down right after the click, without a turn of the event loop.
        EXPECT_FALSE(stage.screen->renaming());
        EXPECT_EQ(stage.editor->name(), c.name);
    }
    // A rename is a change without an undo entry.
    EXPECT_TRUE(stage.editor->undoStack().isEmpty());
    EXPECT_TRUE(stage.editor->hasChanges());
    EXPECT_EQ(stage.window->windowTitle(), QStringLiteral("Clock[*]"));
}

TEST_F(EditorScreen, CancelClosesAnUneditedWindowAndAsksForAnEditedOne) {
    {
        EditorStage stage(quietModel(documentWith({placedText("a")})));
        ASSERT_TRUE(stage.show());
        QTest::mouseClick(findIn<QToolButton>(stage.window, "editor.cancel"), Qt::LeftButton);
        // The window deletes itself some time after the click, and the stage's guarded pointer
        // turns null when it does. That is the sign of a finished close used throughout these
        // tests.
        EXPECT_TRUE(QTest::qWaitFor([&] { return stage.window.isNull(); }, kEventWaitMs));
    }
    EditorStage stage(quietModel(documentWith({placedText("a")})));
    ASSERT_TRUE(stage.show());
    // One edit is enough for the same button to ask first.
    stage.editor->deleteLayer(QStringLiteral("a"));
    QTest::mouseClick(findIn<QToolButton>(stage.window, "editor.cancel"), Qt::LeftButton);
    traykit::TrayAlert* question = waitForAlert(stage.window, "editor.discard");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->windowTitle(), QStringLiteral("Discard changes?"));
    EXPECT_TRUE(stage.screen->confirmDiscard());
    QTest::mouseClick(question->button(QStringLiteral("keep")), Qt::LeftButton);
    EXPECT_FALSE(stage.screen->confirmDiscard());
    // A close that was queued by mistake would run here, so the window still standing afterwards
    // shows that Keep really kept it.
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_FALSE(stage.window.isNull());

    // The window's own close asks as well; Discard Changes opens the gate and closes.
    stage.window->close();
    question = waitForAlert(stage.window, "editor.discard");
    ASSERT_NE(question, nullptr);
    // The gate is taken as a shared pointer before the click, because the screen it comes from is
    // destroyed with the window. The copy keeps it readable for the last check.
    const std::shared_ptr<MacCloseGate> gate = stage.screen->closeGate();
    QTest::mouseClick(question->button(QStringLiteral("discard")), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return stage.window.isNull(); }, kEventWaitMs));
    EXPECT_TRUE(gate->isOpen);
}

TEST_F(EditorScreen, ANewerToastReplacesTheOlderAndItsTimerClearsNothing) {
    // Declared before the stage, so the sleeps outlive the window whose toasts wait on them.
    const ManualSleeps sleeps;
    EditorStage stage(quietModel(documentWith({placedText("a")})));
    stage.editor->setClock(sleeps.clock());
    ASSERT_TRUE(stage.show());
    QSignalSpy announced(&traykit::AccessibilityAnnouncements::shared(), &traykit::AccessibilityAnnouncements::announced);
    stage.screen->say(QStringLiteral("one"));
    stage.screen->say(QStringLiteral("two"));
    // The first toast's sleep is still pending when the second toast replaces it, so there are
    // two. Each new toast is also announced to assistive tools.
    ASSERT_EQ(sleeps.pending->size(), 2);
    EXPECT_EQ(sleeps.pending->at(1).duration, std::chrono::milliseconds(2200));
    EXPECT_EQ(announced.count(), 2);
    // This ends the older toast's time. Its timer has to notice that another toast is showing and
    // leave it alone.
    sleeps.release(0);
    EXPECT_EQ(stage.screen->toast(), QStringLiteral("two"));
    // The index is 0 again because the released sleep has left the list. This one belongs to the
    // toast on show, so it clears it.
    sleeps.release(0);
    EXPECT_EQ(stage.screen->toast(), std::nullopt);
}

TEST_F(EditorScreen, ADialogOnTheWindowOrAModelPromptCoversTheEditor) {
    EditorStage stage(quietModel(documentWith({placedText("a")})));
    ASSERT_TRUE(stage.show());
    EXPECT_FALSE(stage.screen->covered());
    // A plain window-modal dialog that the screen did not open counts as well, and deleting it
    // must uncover the editor at once, without a turn of the event loop.
    auto* sheet = new QDialog(stage.window);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->open();
    EXPECT_TRUE(stage.screen->covered());
    delete sheet;
    EXPECT_FALSE(stage.screen->covered());
    // Each entry switches one of the model's requests on or off, so the same pair of checks runs
    // for the notice, the photo picker and the file picker. Wrapping them in std::function lets
    // lambdas of different types share one list.
    for (const auto& raise : std::initializer_list<std::function<void(VisualEditorModel&, bool)>>{
             [](VisualEditorModel& m, bool on) { m.setNotice(on ? std::optional(QStringLiteral("No")) : std::nullopt); },
             [](VisualEditorModel& m, bool on) { m.setChoosingPhoto(on); },
             [](VisualEditorModel& m, bool on) { m.setChoosingFile(on); }}) {
        raise(*stage.editor, true);
        EXPECT_TRUE(stage.screen->covered());
        raise(*stage.editor, false);
        EXPECT_FALSE(stage.screen->covered());
    }
}

TEST_F(EditorScreen, EscapeStepsBackOneLevelAPress) {
    Layer list = layerOf(LayerKind::list, QStringLiteral("list"));
    list.list = document::ListSpec{};
    EditorStage stage(quietModel(documentWith({placedText("a"), list})));
    ASSERT_TRUE(stage.show());
    VisualEditorModel& model = *stage.editor;

    // Picking and a selection are both active, so this press shows which goes first: picking ends
    // and the selection stays.
    model.setPicking({QStringLiteral("a")});
    model.select(Selection::layer(QStringLiteral("a")), true);
    stage.screen->handleEscape();
    EXPECT_TRUE(model.picking().isEmpty());
    EXPECT_EQ(model.selection(), Selection::layer(QStringLiteral("a")));

    // From the list source one press leaves the inspector as well, so the path is empty and not
    // one route shorter.
    model.setPath({Route(Route::Case::inspector), Route(Route::Case::listSource)});
    stage.screen->handleEscape();
    EXPECT_TRUE(model.path().isEmpty());

    // Here the layers route goes first and the inspector stays. The next press drops the selection
    // that is still set, and the one after closes the inspector, so three presses empty this
    // state.
    model.setPath({Route(Route::Case::inspector), Route(Route::Case::layers)});
    stage.screen->handleEscape();
    EXPECT_EQ(model.path(), QList<Route>{Route(Route::Case::inspector)});
    stage.screen->handleEscape();
    EXPECT_FALSE(model.selection().has_value());
    EXPECT_EQ(model.path(), QList<Route>{Route(Route::Case::inspector)});
    stage.screen->handleEscape();
    EXPECT_TRUE(model.path().isEmpty());

    // goBack with one route keeps the inspector while something is selected.
    model.select(Selection::layer(QStringLiteral("a")), false);
    // The path holds layers without an inspector below it. Since a layer is selected, going back
    // puts the inspector in its place instead of emptying the path.
    model.setPath({Route(Route::Case::layers)});
    stage.screen->goBack();
    EXPECT_EQ(model.path(), QList<Route>{Route(Route::Case::inspector)});
    // Both are cleared so that the next Escape has no step left but closing the window.
    model.select(std::nullopt, false);
    model.setPath({});

    // Nothing left: the window closes (no changes).
    QTest::keyClick(stage.window, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return stage.window.isNull(); }, kEventWaitMs));
}

TEST_F(EditorScreen, DuplicateLeavesAnEmptyStateLayerAndHideFlipsAnElementOnce) {
    Layer list = layerOf(LayerKind::list, QStringLiteral("list"));
    list.list = document::ListSpec{};
    list.list->emptyStorage = {layerOf(LayerKind::text, QStringLiteral("empty"))};
    EditorStage stage(quietModel(documentWith({placedText("a"), list})));
    ASSERT_TRUE(stage.show());
    VisualEditorModel& model = *stage.editor;
    model.select(Selection::layer(QStringLiteral("empty")), false);
    // The layer exists and is selected, yet the call must change nothing, which the empty undo
    // stack shows.
    stage.screen->duplicateSelection();
    EXPECT_TRUE(model.undoStack().isEmpty());
    model.select(Selection::layer(QStringLiteral("a")), false);
    stage.screen->duplicateSelection();
    // The text and the list make two layers, and the copy makes three.
    EXPECT_EQ(model.document().layers.size(), 3);

    const Selection element = Selection::element(QStringLiteral("#clock"));
    model.setSelection(element);
    // Taken after the duplicate, which has its own undo entry, so that the later checks count just
    // what hiding adds.
    const qsizetype entries = model.undoStack().size();
    stage.screen->deleteSelection();
    EXPECT_TRUE(model.elementEdit(QStringLiteral("#clock")).hidden);
    ASSERT_TRUE(stage.screen->toast());
    // The element's display name stands between the quotes and is left open; the words around it
    // are checked.
    EXPECT_TRUE(stage.screen->toast()->startsWith(QStringLiteral("Hid \u201C")));
    EXPECT_TRUE(stage.screen->toast()->endsWith(QStringLiteral("\u201D. Undo brings it back.")));
    // The element is already hidden, so a second delete must neither show it again nor add an undo
    // entry.
    stage.screen->deleteSelection();
    EXPECT_EQ(model.undoStack().size(), entries + 1);
    // The background: nothing.
    model.setSelection(Selection::background());
    stage.screen->deleteSelection();
    EXPECT_EQ(model.undoStack().size(), entries + 1);
}

TEST_F(EditorScreen, OneSaveAtATimeAndAFailureLeavesTheWindowOpen) {
    // The host is declared before the stage so that it is still there while the window is taken
    // down.
    HeldHost host;
    EditorStage stage(quietModel(documentWith({placedText("a")})), &host);
    ASSERT_TRUE(stage.show());
    stage.editor->setName(QStringLiteral("  Clock "));
    QPushButton* save = findIn<QPushButton>(stage.window, "editor.save");
    // Three requests in a row, two clicks and the shortcut, arrive before the first save is
    // answered. They must end in one call to the host.
    QTest::mouseClick(save, Qt::LeftButton);
    QTest::mouseClick(save, Qt::LeftButton);
    QTest::keyClick(stage.window, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.saves.size() == 1; }, kEventWaitMs));
    // Waiting for the first save alone would miss a second one still in the queue, so the queued
    // work is run before counting again.
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_EQ(host.saves.size(), 1);
    EXPECT_TRUE(stage.screen->isSaving());
    QWidget* overlay = findIn<QWidget>(stage.screen, "editor.savingOverlay");
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(findIn<QLabel>(overlay, "editor.savingLabel")->text(), QStringLiteral("Saving fonts\u2026"));
    EXPECT_FALSE(findIn<QWidget>(stage.screen, "editor.canvasColumn")->isEnabled());
    EXPECT_FALSE(stage.screen->findChild<canvas::VisualWidgetCanvas*>()->isEnabled());
    // The page route: the name as typed, the document and no page id.
    ASSERT_TRUE(host.saves[0].edited);
    // The spaces are still there: the screen passes on what was typed and does not trim it on this
    // route.
    EXPECT_EQ(host.saves[0].edited->typedName, QStringLiteral("  Clock "));
    EXPECT_EQ(host.saves[0].edited->document, stage.editor->document());
    EXPECT_FALSE(host.saves[0].edited->pageID);

    // Answering with an error ends the save. The text after the colon in the editor's message is
    // the error's own, with the prefix added in front.
    host.saves[0].answer.fulfil(std::unexpected(Error(QStringLiteral("Google Fonts couldn't provide this font."))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !stage.screen->isSaving(); }, kEventWaitMs));
    EXPECT_EQ(stage.editor->error(), QStringLiteral("Couldn\u2019t save: Google Fonts couldn't provide this font."));
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_TRUE(stage.saved.isEmpty());
    EXPECT_FALSE(stage.window.isNull());

    QTest::mouseClick(save, Qt::LeftButton);
    // The list keeps answered requests too, so the retry is the second entry and is answered
    // through index 1.
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.saves.size() == 2; }, kEventWaitMs));
    WidgetPage page;
    page.id = QStringLiteral("p-12345678");
    page.name = QStringLiteral("Clock");
    host.saves[1].answer.fulfil(page);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stage.window.isNull(); }, kEventWaitMs));
    // The earlier failure must not have reported anything, so the one saved page comes from the
    // retry, with the id the host gave it.
    ASSERT_EQ(stage.saved.size(), 1);
    EXPECT_EQ(stage.saved[0].id, page.id);
}

TEST_F(EditorScreen, NoCloseWhileSaving) {
    HeldHost host;
    EditorStage stage(quietModel(documentWith({placedText("a")})), &host);
    ASSERT_TRUE(stage.show());
    // This matters for what follows: an unedited window would otherwise close without a question,
    // so the running save is the one thing that holds it open.
    ASSERT_FALSE(stage.editor->hasChanges());
    QTest::mouseClick(findIn<QPushButton>(stage.window, "editor.save"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.saves.size() == 1; }, kEventWaitMs));
    // Neither the window's close nor the screen's close request ends an unedited window while
    // its save runs, and nothing is asked.
    stage.window->close();
    stage.screen->requestClose();
    // Lets any queued close or question come up before the test states that neither did.
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_FALSE(stage.window.isNull());
    EXPECT_FALSE(stage.screen->confirmDiscard());

    // After a failed save the next save runs, refusing closes as well, and closes it once saved.
    host.saves[0].answer.fulfil(std::unexpected(Error(QStringLiteral("No room."))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !stage.screen->isSaving(); }, kEventWaitMs));
    QTest::mouseClick(findIn<QPushButton>(stage.window, "editor.save"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.saves.size() == 2; }, kEventWaitMs));
    // Asked again during the second save, because the first one ended in failure and its block on
    // closing was lifted with it. A block that worked just once would let the window go here.
    stage.window->close();
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_FALSE(stage.window.isNull());
    WidgetPage page;
    page.id = QStringLiteral("p-12345678");
    host.saves[1].answer.fulfil(page);
    // The success closes the window by itself, and neither of the refused closes adds a second
    // report of the page.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stage.window.isNull(); }, kEventWaitMs));
    EXPECT_EQ(stage.saved.size(), 1);
}

TEST_F(EditorScreen, AWidgetWithItsOwnDaysAndNoBaseGoesAsItsRecord) {
    HeldHost host;
    // The list of days is passed in but has no entries, and the document is a new one. The save
    // arrives at the host as a record and not as an edited page.
    EditorStage stage(quietModel(VisualWidgetDocument::makeNew()), &host, QList<SpecialDay>{});
    ASSERT_TRUE(stage.show());
    stage.editor->setName(QStringLiteral("   "));
    stage.screen->startSave();
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.saves.size() == 1; }, kEventWaitMs));
    ASSERT_TRUE(host.saves[0].record);
    // A name of spaces alone is replaced by My widget on this route.
    EXPECT_EQ(host.saves[0].record->name, QStringLiteral("My widget"));
    host.saves[0].answer.fulfil(std::unexpected(Error(QStringLiteral("Nothing was imported."))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !stage.screen->isSaving(); }, kEventWaitMs));
    // A failure on the record route gets the same prefix as one on the page route.
    EXPECT_EQ(stage.editor->error(), QStringLiteral("Couldn\u2019t save: Nothing was imported."));
}

TEST(EditorBackdrop, GlowsScaleWithTheScheme) {
    using traykit::EditorTheme;
    struct Case {
        bool dark;
        double k;
    };
    // The light scheme keeps 0.55 of each glow's strength: orange goes from 0.2 to 0.11 and violet
    // from 0.26 to 0.143. The tolerance leaves room for alpha being stored in coarse steps.
    for (const Case& c : {Case{true, 1.0}, Case{false, 0.55}}) {
        const QList<editorscreen::BackdropGlow> glows = editorscreen::backdropGlows(c.dark);
        ASSERT_EQ(glows.size(), 3);
        // rgb leaves the alpha out, so the hue is compared here and the strength separately.
        EXPECT_EQ(glows[0].color.rgb(), EditorTheme::accentOrange().rgb());
        EXPECT_EQ(glows[1].color.rgb(), EditorTheme::accentViolet().rgb());
        EXPECT_EQ(glows[2].color.rgb(), EditorTheme::accentPink().rgb());
        EXPECT_NEAR(glows[0].color.alphaF(), 0.2 * c.k, 0.005);
        EXPECT_NEAR(glows[1].color.alphaF(), 0.26 * c.k, 0.005);
        // The centre is given as fractions of the area, so a height of 1.1 puts it just below the
        // bottom edge.
        EXPECT_EQ(glows[2].center, QPointF(0.55, 1.1));
        EXPECT_EQ(glows[1].radius, 1.0);
    }
    QImage dark(200, 100, QImage::Format_ARGB32);
    QPainter painter(&dark);
    editorscreen::paintScreenBackdrop(painter, QRectF(0, 0, 200, 100), true);
    // Painting has to be finished before pixels are read from the image.
    painter.end();
    // The glows lie near the bottom edge.
    EXPECT_EQ(EditorTheme{true}.backdrop().rgb(), QColor(0x0B, 0x0B, 0x10).rgb());
    // Compares the bottom and top pixels of the middle column. The margin of 10 asks for a clear
    // glow and not a rounding difference.
    EXPECT_GT(dark.pixelColor(100, 99).red(), dark.pixelColor(100, 0).red() + 10);
}

TEST(EditorMeasures, ArrangementAndReadableMargins) {
    using editorscreen::EditorLayout;
    // The switch lies at 728 exactly: 727.9 is stacked and 728 is already split.
    for (const auto& [width, layout] : {std::pair{727.9, EditorLayout::stacked}, std::pair{728.0, EditorLayout::split},
                                        std::pair{1000.0, EditorLayout::split}, std::pair{1500.0, EditorLayout::split},
                                        std::pair{600.0, EditorLayout::stacked}})
        EXPECT_EQ(editorscreen::editorLayoutForWidth(width), layout) << width;
    EXPECT_FALSE(editorscreen::readableMargins(840, 760, 0, 0));
    // At 840 the surplus over 760 is 80 and no margins are given. At 841 it is 81, and half of
    // that, 40.5, plus 4 and 6 makes 44.5 and 46.5, which are expected as the whole numbers 45 and
    // 47.
    EXPECT_EQ(editorscreen::readableMargins(841, 760, 4, 6), (std::pair{45.0, 47.0}));
    // An infinite readable width means no limit, so even a very wide area gets no margins.
    EXPECT_FALSE(editorscreen::readableMargins(5000, std::numeric_limits<double>::infinity(), 0, 0));
}

}  // namespace
}  // namespace editor_screen_test
