// The More panel: its tray and rows, the switches, Done, and Reset All Edits on a new widget and
// on a widget built on a page (one undo step, or none when nothing changes, then nothing
// selected, every panel closed and the toast).
#include "widget/editorscreen/arrangement/more_panel.h"

#include "tests/widget/editor/editor_fixtures.h"
#include "widget/editor/visual_editor_model.h"
#include "widget/traykit/controls/tray_row.h"
#include "widget/traykit/style/accessibility.h"
#include "widget/traykit/tray/editor_tray.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace editorscreen;
using editor::Route;
using editor::Selection;

namespace {

// Searches the whole subtree of root by type and object name, and gives null when nothing matches,
// so a test that goes on to use the row asserts the pointer first.
template <typename T>
T* findIn(QWidget* root, const char* name) {
    return root->findChild<T*>(QString::fromLatin1(name));
}

// The order of the members matters. Members are destroyed in reverse, so the panel goes first,
// while the toast list its callback writes to and the model still exist. The callback also
// captures this, so a fixture has to stay where it was built; moving one would leave the callback
// pointing at the old object.
struct MoreFixture {
    explicit MoreFixture(VisualWidgetDocument document) : editor(VisualEditorModel::initHeadless(document)) {
        editor->setName(QStringLiteral("Weather"));
        // The name is set before the panel is built, so the first subtitle a test reads already
        // says “Weather”.
        panel = std::make_unique<MorePanel>(editor, traykit::EditorTheme{true},
                                            [this](const QString& text) { toasts << text; });
        // A simulated click without a position lands on the centre of the target widget, so the
        // rows need a real size and a shown parent before they are clicked.
        panel->resize(420, 320);
        panel->show();
    }
    QSharedPointer<VisualEditorModel> editor;
    QStringList toasts;
    std::unique_ptr<MorePanel> panel;
};

// The base is what makes this a widget on a page. The text layer T is the edit for a reset to
// remove, and the size is there to show that a reset keeps it.
VisualWidgetDocument onPage() {
    VisualWidgetDocument document = documentWith({layerOf(document::LayerKind::text, "T")});
    document.base = document::Base{QStringLiteral("Base")};
    document.mainSize = QStringLiteral("large");
    return document;
}

}  // namespace

TEST(MorePanel, TrayAndRows) {
    MoreFixture fixture(VisualWidgetDocument::makeNew());
    const traykit::EditorTrayInputs& inputs = fixture.panel->tray()->inputs();
    EXPECT_EQ(inputs.title, QStringLiteral("More"));
    EXPECT_EQ(inputs.subtitle, QStringLiteral("for “Weather”"));
    EXPECT_EQ(inputs.id, QStringLiteral("more"));
    EXPECT_EQ(inputs.closeLabel, QStringLiteral("Done"));
    EXPECT_EQ(inputs.closeSymbol, QStringLiteral("checkmark"));
    EXPECT_FALSE(inputs.back);
    EXPECT_FALSE(inputs.badge);
    EXPECT_TRUE(inputs.showsClose);
    EXPECT_TRUE(findIn<traykit::TraySwitchRow>(fixture.panel.get(), "editor.sampleData"));
    EXPECT_TRUE(findIn<traykit::TraySwitchRow>(fixture.panel.get(), "editor.guides"));
    ASSERT_TRUE(findIn<traykit::TrayButtonRow>(fixture.panel.get(), "editor.resetAll"));

    // Renaming while the panel is open updates its subtitle.
    fixture.editor->setName(QStringLiteral("Rain"));
    // The inputs are fetched again rather than read through the earlier reference, so the check
    // does not depend on whether the tray changes them in place.
    EXPECT_EQ(fixture.panel->tray()->inputs().subtitle, QStringLiteral("for “Rain”"));
}

// Checks both directions: a click on a row changes the model, and a change made in the model shows
// on the row without a click.
TEST(MorePanel, SwitchesFollowAndSetTheModel) {
    MoreFixture fixture(VisualWidgetDocument::makeNew());
    auto* guides = findIn<traykit::TraySwitchRow>(fixture.panel.get(), "editor.guides");
    auto* sample = findIn<traykit::TraySwitchRow>(fixture.panel.get(), "editor.sampleData");
    ASSERT_TRUE(guides && sample);
    // Guides start off, so the single click below has to turn them on, in the model and on the row
    // alike.
    EXPECT_FALSE(guides->isOn());
    QTest::mouseClick(guides, Qt::LeftButton);
    EXPECT_TRUE(fixture.editor->showGuides());
    EXPECT_TRUE(guides->isOn());

    // The spy is created after the click, so it counts just the setter call below. Guides are
    // already on by then, and setting the same value must not signal: the count stays 0.
    QSignalSpy guidesChanged(fixture.editor.data(), &VisualEditorModel::showGuidesChanged);
    fixture.editor->setShowGuides(true);
    EXPECT_EQ(guidesChanged.count(), 0);

    // The starting value is read rather than assumed. The click has to flip it, and putting it
    // back through the model has to move the switch back too.
    const bool before = fixture.editor->sampleData();
    QTest::mouseClick(sample, Qt::LeftButton);
    EXPECT_EQ(fixture.editor->sampleData(), !before);
    fixture.editor->setSampleData(before);
    EXPECT_EQ(sample->isOn(), before);
}

TEST(MorePanel, DoneClosesEveryPanel) {
    MoreFixture fixture(VisualWidgetDocument::makeNew());
    // Two routes are stacked so that clearing the path differs from going back one step: popping
    // More alone would leave layers open and fail the check.
    fixture.editor->setPath({Route::Case::layers, Route::Case::more});
    // Runs the tray's close callback directly, with no need to find the button for it.
    fixture.panel->tray()->inputs().close();
    EXPECT_TRUE(fixture.editor->path().isEmpty());
}

// Without a base, a reset goes back to the one starting layer with the text “My widget”. The main
// size is kept, so it stays large.
TEST(MorePanel, ResetOfANewWidget) {
    VisualWidgetDocument document = VisualWidgetDocument::makeNew();
    document.mainSize = QStringLiteral("large");
    // The extra layer is what makes the document differ from a blank widget, so the reset has
    // something to undo and stores a step.
    document.layers << layerOf(document::LayerKind::ring, "R");
    MoreFixture fixture(document);
    auto* reset = findIn<traykit::TrayButtonRow>(fixture.panel.get(), "editor.resetAll");
    ASSERT_TRUE(reset);
    // The hint depends on whether the widget has a base; the test on a page expects the other
    // wording.
    EXPECT_EQ(traykit::accessibilityOf(reset)->hint, QStringLiteral("Back to a blank widget"));
    // A selection and open panels are set up first, because the checks that both are empty
    // afterwards would otherwise prove nothing. Layer R itself is removed by the reset, so a
    // selection left on it would point at a missing layer.
    fixture.editor->select(Selection::layer("R"), true);
    fixture.editor->setPath({Route::Case::layers, Route::Case::more});
    // This has to be a copy: the click changes the model's document, and the undo at the end is
    // compared with the state from before it.
    const VisualWidgetDocument before = fixture.editor->document();

    QTest::mouseClick(reset, Qt::LeftButton);
    const VisualWidgetDocument& after = fixture.editor->document();
    ASSERT_EQ(after.layers.size(), 1);
    EXPECT_EQ(after.layers[0].text, QStringLiteral("My widget"));
    EXPECT_EQ(after.mainSize, QStringLiteral("large"));
    EXPECT_FALSE(fixture.editor->selection());
    EXPECT_TRUE(fixture.editor->path().isEmpty());
    EXPECT_EQ(fixture.toasts, QStringList{resetAllEditsToast});
    // The whole reset is one step, so the single undo below brings back the complete earlier
    // document. Selecting a layer and opening panels added no steps of their own.
    ASSERT_EQ(fixture.editor->undoStack().size(), 1);
    EXPECT_TRUE(fixture.editor->redoStack().isEmpty());

    fixture.editor->undo();
    EXPECT_EQ(fixture.editor->document(), before);
}

TEST(MorePanel, ResetOfAWidgetOnAPage) {
    MoreFixture fixture(onPage());
    auto* reset = findIn<traykit::TrayButtonRow>(fixture.panel.get(), "editor.resetAll");
    ASSERT_TRUE(reset);
    EXPECT_EQ(traykit::accessibilityOf(reset)->hint, QStringLiteral("Back to the page as the AI made it"));
    // Calls the function directly instead of clicking the row. The toast callback passed here adds
    // to the same list the panel's callback uses.
    resetAllEdits(*fixture.editor, [&](const QString& text) { fixture.toasts << text; });
    // On a page the result is an empty document with just the base and the size, with no starting
    // layer put in. Comparing whole documents also catches leftovers in fields not named here.
    VisualWidgetDocument bare;
    bare.base = document::Base{QStringLiteral("Base")};
    bare.mainSize = QStringLiteral("large");
    EXPECT_EQ(fixture.editor->document(), bare);
    EXPECT_EQ(fixture.editor->undoStack().size(), 1);

    // Nothing left to reset: nothing stored, yet the selection, panels and toast follow.
    fixture.editor->setPath({Route::Case::more});
    // No layers are left to select, so the background is used to give the second reset a selection
    // to clear.
    fixture.editor->setSelection(Selection::background());
    resetAllEdits(*fixture.editor, [&](const QString& text) { fixture.toasts << text; });
    // The document already equals the bare one, so the count stays at 1. A second step would make
    // one undo appear to do nothing.
    EXPECT_EQ(fixture.editor->undoStack().size(), 1);
    EXPECT_FALSE(fixture.editor->selection());
    EXPECT_TRUE(fixture.editor->path().isEmpty());
    // One toast from the first reset and one from this one, so the message comes even when the
    // document did not change.
    EXPECT_EQ(fixture.toasts.size(), 2);
}
