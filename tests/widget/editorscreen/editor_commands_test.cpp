// The editor's menu commands: the command center, the greying state, the tab order, zoom steps,
// and key presses in an editor window, with a field in focus, after it is destroyed and with
// the rename prompt up.
#include "tests/support/event_wait.h"
#include "tests/widget/editor/editor_fixtures.h"
#include "tests/widget/editorscreen/screen_fixtures.h"
#include "widget/document/model/list_spec.h"
#include "widget/editorscreen/commands/tab_targets.h"
#include "widget/editorscreen/commands/visual_editor_command_center.h"
#include "widget/editorscreen/commands/visual_editor_commands.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace editor_commands_test {
namespace {

using document::Layer;
using document::LayerKind;
using editor::Selection;
using editorscreen::VisualEditorCommandCenter;
using editorscreen::VisualEditorCommands;
using Command = VisualEditorCommands::Command;
using namespace screen_fixtures;

// Checks the editor's commands at three depths: on the shared command center directly, on plain
// functions that work out a command state or tab order from a model, and through real key events
// sent to a shown editor window. In the window tests a key press passes through the menu actions
// to the screen and changes the model, so the checks read the model's selection, document, zoom
// and undo stack, or the screen's toast. The command center is one object shared by the whole
// process, so its typing flag and registered actions carry over from one user to the next. A stage
// has to be shown before keys are sent to it.
Layer placedText(const QString& id) {
    return placed(LayerKind::text, id, document::Placement{10, 10, 30, 20});
}

// The two setters differ on purpose. Setting typing to true twice gives one signal, while
// registering actions for the same model twice gives two, so a listener must expect repeated
// notices from actionsChanged.
TEST(CommandCenter, TypingNotifiesOnChangeAndActionsAlways) {
    VisualEditorCommandCenter& center = VisualEditorCommandCenter::shared();
    // The center is shared, so its state is put to a known start before the spies are attached.
    // Signals from this reset are therefore not counted.
    center.setActions(std::nullopt);
    center.setTyping(false);
    QSignalSpy typing(&center, &VisualEditorCommandCenter::typingChanged);
    QSignalSpy actions(&center, &VisualEditorCommandCenter::actionsChanged);
    center.setTyping(true);
    center.setTyping(true);
    EXPECT_EQ(typing.count(), 1);
    const QSharedPointer<VisualEditorModel> model = quietModel(documentWith({placedText("a")}));
    center.setActions(editorscreen::VisualEditorActions{model});
    center.setActions(editorscreen::VisualEditorActions{model});
    EXPECT_EQ(actions.count(), 2);
    // Another model's screen leaves the registration alone.
    const QSharedPointer<VisualEditorModel> other = quietModel(documentWith({}));
    // clearActions takes the model of the caller and compares it with the registered one. Here the
    // other model does not match, so the registration stays; the call with the registered model
    // removes it, and the state goes with it.
    center.clearActions(other.data());
    EXPECT_TRUE(center.actions().has_value());
    center.clearActions(model.data());
    EXPECT_FALSE(center.actions().has_value());
    EXPECT_FALSE(center.state().has_value());
    center.setTyping(false);
}

// The document holds three kinds of layer place: a top-level layer, a row inside a list, and a
// layer in the list's empty state. Each one can be selected by its id alone, but the commands
// allowed differ by place.
TEST(CommandState, DeleteAndDuplicateFollowTheSelection) {
    Layer list = layerOf(LayerKind::list, QStringLiteral("list"));
    list.list = document::ListSpec{};
    Layer empty = layerOf(LayerKind::text, QStringLiteral("empty"));
    list.list->emptyStorage = {empty};
    list.rows = {layerOf(LayerKind::text, QStringLiteral("row"))};
    const QSharedPointer<VisualEditorModel> model = quietModel(documentWith({placedText("a"), list}));
    // The document is copied, changed and set back as a whole. The override added here marks the
    // element #gone as hidden already, which is what separates the last two rows of the table
    // below.
    model->setDocument([&] {
        VisualWidgetDocument document = model->document();
        document.overrides.insert(QStringLiteral("#gone"), [] {
            document::ElementEdit edit;
            edit.hidden = true;
            return edit;
        }());
        return document;
    }());
    // For an element, deleting means hiding, so the title turns to Hide. It stays Hide when the
    // element is already hidden, though canDelete is then false. An empty-state layer can be
    // nudged but neither deleted nor duplicated, and the background allows none of the three.
    struct Case {
        const char* name;
        std::optional<Selection> selection;
        bool canDelete, canDuplicate, canNudge;
        const char* deleteTitle;
    };
    const Case cases[] = {
        {"nothing", std::nullopt, false, false, false, "Delete"},
        {"background", Selection::background(), false, false, false, "Delete"},
        {"layer", Selection::layer(QStringLiteral("a")), true, true, true, "Delete"},
        {"list row", Selection::layer(QStringLiteral("row")), true, true, true, "Delete"},
        {"empty-state layer", Selection::layer(QStringLiteral("empty")), false, false, true, "Delete"},
        {"element", Selection::element(QStringLiteral("#title")), true, false, true, "Hide"},
        {"hidden element", Selection::element(QStringLiteral("#gone")), false, false, true, "Hide"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model->setSelection(c.selection);
        const editorscreen::VisualEditorCommandState state = editorscreen::commandState(*model, false);
        EXPECT_EQ(state.canDelete, c.canDelete);
        EXPECT_EQ(state.canDuplicate, c.canDuplicate);
        EXPECT_EQ(state.canNudge, c.canNudge);
        EXPECT_EQ(state.deleteTitle, QString::fromLatin1(c.deleteTitle));
    }
}

// The document lists its layers from bottom to top: a, s, g, then the container. Tabbing walks
// them the other way, so g comes before s and s before a, with the container's content after them
// and the background last.
TEST(TabTargets, LayersTopmostFirstThenPagesThenTheBackground) {
    Layer over = holding(LayerKind::group, QStringLiteral("g"), {layerOf(LayerKind::text, QStringLiteral("x")),
                                                                  layerOf(LayerKind::text, QStringLiteral("y"))});
    // Overlapping children lie on top of each other, so the last one is topmost and comes first: y
    // before x. The group s gets no such arrangement here, and its children keep their list order,
    // p then q.
    over.arrangement = document::Arrangement{};
    over.arrangement->arrange = document::Arrange::overlap;
    Layer side = holding(LayerKind::group, QStringLiteral("s"), {layerOf(LayerKind::text, QStringLiteral("p")),
                                                                  layerOf(LayerKind::text, QStringLiteral("q"))});
    Layer container = holding(
        LayerKind::container, QStringLiteral("main"),
        {holding(LayerKind::page, QStringLiteral("P1"), {layerOf(LayerKind::text, QStringLiteral("c1"))}),
         holding(LayerKind::page, QStringLiteral("P2"),
                 {layerOf(LayerKind::text, QStringLiteral("c2")), layerOf(LayerKind::text, QStringLiteral("c3"))})});
    // The container itself, its pages and the first page's c1 do not appear in the expected order.
    // What remains of it is the second page's layers, topmost first: c3, then c2.
    container.whole = true;
    const QSharedPointer<VisualEditorModel> model =
        quietModel(documentWith({layerOf(LayerKind::text, QStringLiteral("a")), side, over, container}));
    QStringList ids;
    // The background is written out as a word, so that the whole order can be compared as one list
    // of strings.
    for (const Selection& target : editorscreen::tabTargets(*model))
        ids.append(target.kind == Selection::Case::background ? QStringLiteral("background") : target.id);
    EXPECT_EQ(ids, (QStringList{"g", "y", "x", "s", "p", "q", "a", "c3", "c2", "background"}));

    // Stepping wraps at both ends: forward from the background gives layer 1, and backward from
    // layer 1 gives the background. With no starting point, forward gives the first target and
    // backward the last. A layer that is not among the targets, such as 9, steps forward to the
    // first one, as if nothing were selected.
    const QList<Selection> targets = {Selection::layer("1"), Selection::layer("2"), Selection::background()};
    struct Step {
        std::optional<Selection> from;
        bool forward;
        Selection to;
    };
    for (const Step& step : {Step{std::nullopt, true, Selection::layer("1")}, Step{std::nullopt, false, Selection::background()},
                             Step{Selection::background(), true, Selection::layer("1")},
                             Step{Selection::layer("1"), false, Selection::background()},
                             Step{Selection::layer("9"), true, Selection::layer("1")},
                             Step{Selection::layer("1"), true, Selection::layer("2")}})
        EXPECT_EQ(editorscreen::steppedTarget(targets, step.from, step.forward), step.to);
}

using EditorKeys = ScreenTest;

// Each step multiplies or divides the zoom by 1.5 and is then held between 1 and 4. Going in,
// 3.375 would become 5.0625 and is cut to 4. Going out starts from that 4, so the values differ
// from those on the way in, and 32/27 divided by 1.5 would fall below 1 and is raised to 1.
TEST_F(EditorKeys, ZoomStepsStayWithinOneAndFour) {
    EditorStage stage(quietModel(documentWith({placedText("a")})));
    ASSERT_TRUE(stage.show());
    QList<double> in;
    while (stage.action(Command::zoomIn)->isEnabled()) {
        QTest::keyClick(stage.window, Qt::Key_Plus, Qt::ControlModifier);
        in.append(stage.editor->zoom());
        // The loop ends when the action turns itself off at the limit. If that stopped working,
        // this bound would fail the test instead of letting it run for ever.
        ASSERT_LE(in.size(), 5);
    }
    EXPECT_EQ(in, (QList<double>{1.5, 2.25, 3.375, 4}));
    QList<double> out;
    while (stage.action(Command::zoomOut)->isEnabled()) {
        QTest::keyClick(stage.window, Qt::Key_Minus, Qt::ControlModifier);
        out.append(stage.editor->zoom());
        ASSERT_LE(out.size(), 5);
    }
    ASSERT_EQ(out.size(), 4);
    // These quotients have no exact binary form, so they are compared with a tolerance. The last
    // value is the limit itself and can be compared exactly.
    EXPECT_NEAR(out[0], 8.0 / 3, 1e-9);
    EXPECT_NEAR(out[1], 16.0 / 9, 1e-9);
    EXPECT_NEAR(out[2], 32.0 / 27, 1e-9);
    EXPECT_EQ(out[3], 1);
    EXPECT_FALSE(stage.action(Command::actualSize)->isEnabled());
    // Ctrl+= zooms in as well.
    QTest::keyClick(stage.window, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(stage.editor->zoom(), 1.5);
    QTest::keyClick(stage.window, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(stage.editor->zoom(), 1);
}

TEST_F(EditorKeys, ArrowsNudgeTabStepsAndDeleteRemovesWithAToast) {
    Layer gauge = placed(LayerKind::gauge, QStringLiteral("g"), document::Placement{40, 40, 20, 20});
    // Without a name of its own the layer is called by its kind, which is why the delete toast at
    // the end says Gauge.
    gauge.name.reset();
    EditorStage stage(quietModel(documentWith({placedText("a"), gauge})));
    ASSERT_TRUE(stage.show());
    // Nothing selected: the moves are off; Tab selects the topmost layer and says its title.
    EXPECT_FALSE(stage.action(Command::moveLeft)->isEnabled());
    QTest::keyClick(stage.window, Qt::Key_Tab);
    EXPECT_EQ(stage.editor->selection(), Selection::layer(QStringLiteral("g")));
    EXPECT_EQ(stage.screen->toast(), stage.editor->selectionName(Selection::layer(QStringLiteral("g"))));
    // Qt reports Shift+Tab as Key_Backtab. From g, the topmost layer, going back wraps to the
    // background, and the two Tabs that follow pass g again and reach a.
    QTest::keyClick(stage.window, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(stage.editor->selection(), Selection::background());
    QTest::keyClick(stage.window, Qt::Key_Tab);
    QTest::keyClick(stage.window, Qt::Key_Tab);
    ASSERT_EQ(stage.editor->selection(), Selection::layer(QStringLiteral("a")));

    // Arrow moves fold into one undo step under "nudge".
    const double x = stage.editor->document().layers[0].placement.x;
    EXPECT_TRUE(stage.action(Command::moveRight)->isEnabled());
    // The plain and the shifted arrow press both move the layer, yet leave a single undo entry.
    // One Ctrl+Z must therefore bring x all the way back to the value read before the first press.
    QTest::keyClick(stage.window, Qt::Key_Right);
    QTest::keyClick(stage.window, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_NE(stage.editor->document().layers[0].placement.x, x);
    EXPECT_EQ(stage.editor->undoStack().size(), 1);
    EXPECT_TRUE(stage.action(Command::undo)->isEnabled());
    QTest::keyClick(stage.window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(stage.editor->document().layers[0].placement.x, x);
    EXPECT_EQ(stage.screen->toast(), QStringLiteral("Undone"));

    stage.editor->select(Selection::layer(QStringLiteral("g")), true);
    QTest::keyClick(stage.window, Qt::Key_Backspace);
    EXPECT_EQ(stage.editor->document().layers.size(), 1);
    EXPECT_EQ(stage.screen->toast(), QStringLiteral("Deleted \u201CGauge\u201D. Undo brings it back."));
}

// The line edit is a child of the screen, as a field of the editor would be. While it has the
// focus, keys such as Backspace must edit its text and not remove the selected layer.
TEST_F(EditorKeys, AFocusedFieldTakesThePlainKeysUntilItGoes) {
    EditorStage stage(quietModel(documentWith({placedText("a")})));
    auto* field = new QLineEdit(QStringLiteral("abc"), stage.screen);
    ASSERT_TRUE(stage.show());
    stage.editor->select(Selection::layer(QStringLiteral("a")), true);
    EXPECT_TRUE(stage.action(Command::delete_)->isEnabled());

    field->setFocus();
    // The typing flag follows the focus change, which may need the event loop, so the test waits
    // for the flag before it looks at the actions.
    ASSERT_TRUE(QTest::qWaitFor([&] { return VisualEditorCommandCenter::shared().typing(); }, kEventWaitMs));
    for (Command command : {Command::delete_, Command::duplicate, Command::moveLeft, Command::zoomIn, Command::save,
                            Command::selectNext, Command::close}) {
        SCOPED_TRACE(static_cast<int>(command));
        EXPECT_FALSE(stage.action(command)->isEnabled());
    }
    EXPECT_TRUE(stage.action(Command::undo)->isEnabled());
    // With the cursor after c, Left moves it between b and c, and Backspace then removes b, which
    // leaves ac. The layer count shows that the same key did not also reach the delete command.
    field->setCursorPosition(3);
    QTest::keyClick(field, Qt::Key_Left);
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), QStringLiteral("ac"));
    EXPECT_EQ(stage.editor->document().layers.size(), 1);
    // The field's own undo takes Ctrl+Z.
    stage.action(Command::undo)->trigger();
    EXPECT_EQ(field->text(), QStringLiteral("abc"));
    // No toast means that the editor's own undo did not run, since that one says Undone.
    EXPECT_EQ(stage.screen->toast(), std::nullopt);

    // A field destroyed while edited ends its editing.
    delete field;
    EXPECT_FALSE(VisualEditorCommandCenter::shared().typing());
    EXPECT_TRUE(stage.action(Command::delete_)->isEnabled());
    // The selection made at the start is still in place, so the same kind of key that went to the
    // field now removes the layer.
    QTest::keyClick(stage.window, Qt::Key_Delete);
    EXPECT_TRUE(stage.editor->document().layers.isEmpty());
}

TEST_F(EditorKeys, CommandsDoNothingWhileTheRenamePromptCoversTheEditor) {
    EditorStage stage(quietModel(documentWith({placedText("a")})));
    ASSERT_TRUE(stage.show());
    stage.editor->select(Selection::layer(QStringLiteral("a")), true);
    stage.screen->beginRename();
    EXPECT_TRUE(stage.screen->covered());
    // The items look available, but do nothing.
    EXPECT_TRUE(stage.action(Command::delete_)->isEnabled() || !VisualEditorCommands::focusedState());
    // The commands are run directly and not through their actions. An action that happened to be
    // greyed out therefore cannot be the reason that nothing changes.
    VisualEditorCommands::run(Command::delete_);
    VisualEditorCommands::run(Command::moveRight);
    EXPECT_EQ(stage.editor->document(), stage.editor->originalDocument());
}

// Two editors share one registration, and the active window decides whose it is. Destroying the
// inactive one must not empty it, which relies on clearing being tied to a model.
TEST_F(EditorKeys, TheActiveWindowsScreenHoldsTheRegistration) {
    EditorStage first(quietModel(documentWith({placedText("a")})));
    EditorStage second(quietModel(documentWith({placedText("b")})));
    VisualEditorCommandCenter& center = VisualEditorCommandCenter::shared();
    ASSERT_TRUE(first.show());
    ASSERT_TRUE(second.show());
    // Registration follows window activation, which the platform reports in its own time, so the
    // test waits until the second editor is the registered one before it switches back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return center.actions() && center.actions()->editor == second.editor; },
                                kEventWaitMs));
    first.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(first.window));
    EXPECT_EQ(center.actions()->editor, first.editor);
    // The other screen going away leaves the active window's actions.
    delete second.window.data();
    EXPECT_EQ(center.actions()->editor, first.editor);
    // Its own screen going takes them along.
    delete first.window.data();
    EXPECT_FALSE(center.actions().has_value());
}

}  // namespace
}  // namespace editor_commands_test
