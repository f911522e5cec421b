// The preview document, the focused list, the render key and the data-needs text, without the
// engine: tables of editor states and what each makes of the copy and the keys.
#include "platform/appearance/system_appearance.h"
#include "tests/support/temporary_container.h"
#include "tests/widget/editor/editor_fixtures.h"
#include "widget/document/tree/layer_lookup.h"
#include "widget/editor/preview/preview_seams.h"

#include <gtest/gtest.h>

using editor::EditingLook;
using editor::Route;
using editor::Selection;

namespace {

// A text "T" with a look "k1", a list "L" whose row holds "R", another list "M".
VisualWidgetDocument listsDocument() {
    document::Layer text = layerOf(document::LayerKind::text, "T");
    document::Look look;
    look.id = QStringLiteral("k1");
    text.looks = {look};
    document::Layer list = layerOf(document::LayerKind::list, "L");
    list.rows = {layerOf(document::LayerKind::text, "R")};
    document::Layer other = layerOf(document::LayerKind::list, "M");
    // The order matters: the data-needs test reaches "T" and "L" by their indexes 0 and 1.
    return documentWith({text, list, other});
}

class PreviewDocument : public ::testing::Test {
protected:
    void SetUp() override {
        // The render key contains the appearance, so it is fixed here to keep the expected keys
        // independent of the machine. TearDown lifts the override so that it does not leak into
        // other tests.
        SystemAppearance::setOverrideForTesting(QStringLiteral("dark"));
        model = VisualEditorModel::init(std::nullopt, std::nullopt, false);
        model->setDocument(listsDocument());
    }
    void TearDown() override { SystemAppearance::setOverrideForTesting(std::nullopt); }

    // The id must name a list that is in the document, as both the lookup and its list part are
    // dereferenced unchecked. An empty result means that the preview left the list's dim alone.
    std::optional<QString> dimOf(const VisualWidgetDocument& preview, const QString& id) const {
        return document::layerWithID(id, preview.layers)->list->dim;
    }

    TemporaryContainer container;
    CountedRenderLoop loop;
    // Declared last, so it is destroyed first, while the container and the render loop still
    // exist.
    QSharedPointer<VisualEditorModel> model;
};

}  // namespace

// Outside try mode each list gets a dim. "editor" is the usual one, and "copies" goes to the
// focused list unless that list is itself the draft or a coach step is showing. Coach step 1 with
// the background selected gives "ghost" to both lists. Try mode sets no dim and drops the look
// being edited, even though the case selects a row part and has a look and a coach step set.
TEST_F(PreviewDocument, EditorFieldsAndListModes) {
    const QMap<QString, bool> pretend{{QStringLiteral("c1"), true}};
    const VisualWidgetDocument base = model->document();
    const struct {
        const char* name;
        std::optional<Selection> selection;
        std::optional<EditingLook> editing;
        QList<Route> path;
        bool trying;
        std::optional<qint64> coach;
        std::optional<QString> draft;
        bool preview;
        std::optional<document::EditorLook> look;
        bool pretending;
        // Dims of "L" and "M"; none: untouched.
        std::optional<QString> dimL;
        std::optional<QString> dimM;
    } cases[] = {
        {"nothing selected", std::nullopt, std::nullopt, {}, false, std::nullopt, std::nullopt, true, std::nullopt,
         false, "editor", "editor"},
        {"the background with coach step 1", Selection::background(), std::nullopt, {}, false, 1, std::nullopt, true,
         std::nullopt, false, "ghost", "ghost"},
        {"a row part focuses its list", Selection::layer("R"), std::nullopt, {}, false, std::nullopt, std::nullopt,
         true, std::nullopt, false, "copies", "editor"},
        {"a list with a coach step", Selection::layer("L"), std::nullopt, {}, false, 2, std::nullopt, true,
         std::nullopt, false, "editor", "editor"},
        {"a draft of the focused list", Selection::layer("L"), std::nullopt, {}, false, std::nullopt, "L", true,
         std::nullopt, false, "editor", "editor"},
        {"a draft of another list", Selection::layer("L"), std::nullopt, {}, false, std::nullopt, "M", true,
         std::nullopt, false, "copies", "editor"},
        {"the look being edited", Selection::layer("T"), EditingLook{Selection::layer("T"), "k1"}, {}, false,
         std::nullopt, std::nullopt, true, document::EditorLook{"T", "k1"}, false, "editor", "editor"},
        {"a deleted look", Selection::layer("T"), EditingLook{Selection::layer("T"), "gone"}, {}, false,
         std::nullopt, std::nullopt, true, std::nullopt, false, "editor", "editor"},
        {"the looks screen shows pretending only", Selection::layer("T"), EditingLook{Selection::layer("T"), "k1"},
         {Route(), Route(Route::Case::looks)}, false, std::nullopt, std::nullopt, true, std::nullopt, true, "editor",
         "editor"},
        {"looks below the top do not pretend", std::nullopt, std::nullopt, {Route(Route::Case::looks), Route()},
         false, std::nullopt, std::nullopt, true, std::nullopt, false, "editor", "editor"},
        {"try mode touches no list", Selection::layer("R"), EditingLook{Selection::layer("T"), "k1"}, {}, true, 1,
         std::nullopt, false, std::nullopt, false, std::nullopt, std::nullopt},
    };
    // One model serves all the cases, so every setting is written each time, empty ones included;
    // otherwise a value from the previous case would carry over.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model->setSelection(c.selection);
        model->setEditingLook(c.editing);
        model->setPath(c.path);
        // The pretend values are set in every case but reach the preview only when the looks
        // screen is the last entry of the path. That screen also suppresses the edited look.
        model->setPretend(pretend);
        model->setTrying(c.trying);
        model->setCoachStep(c.coach);
        model->setListDraft(c.draft ? std::optional(editor::ListDraft{*c.draft, base}) : std::nullopt);
        // Only "M" is asked to preview as empty, so "L" must stay false throughout, and try mode
        // ignores the request for "M" too.
        model->setPreviewEmptyLists({QStringLiteral("M")});

        const VisualWidgetDocument preview = model->previewDocument();
        EXPECT_EQ(preview.editorPreview, c.preview);
        EXPECT_EQ(preview.editorLook, c.look);
        EXPECT_EQ(preview.editorPretend, c.pretending ? std::optional(pretend) : std::nullopt);
        EXPECT_EQ(dimOf(preview, "L"), c.dimL);
        EXPECT_EQ(dimOf(preview, "M"), c.dimM);
        EXPECT_EQ(document::layerWithID("M", preview.layers)->list->previewEmpty, !c.trying);
        EXPECT_FALSE(document::layerWithID("L", preview.layers)->list->previewEmpty);
        // The editor fields are put on a copy, so building a preview must leave the edited
        // document as it was.
        EXPECT_EQ(model->document(), base);
    }
}

TEST_F(PreviewDocument, TheTapStateIsTheDocumentsOwnUntilInstalled) {
    VisualWidgetDocument withTap = listsDocument();
    withTap.editorTap = document::EditorTap{{{QStringLiteral("C"), QStringLiteral("P")}}, {}, {}, false, {}};
    model->setDocument(withTap);
    model->setTrying(true);
    // With no hook installed, the tap state stored in the document passes through unchanged, even
    // in try mode.
    EXPECT_EQ(model->previewDocument().editorTap, withTap.editorTap);

    // Once installed, the hook's answer replaces the document's own tap state.
    editor::previewSeams().previewTapState = [](const VisualEditorModel&) {
        return std::optional(document::EditorTap{{}, {QStringLiteral("T")}, {}, true, {}});
    };
    EXPECT_EQ(model->previewDocument().editorTap->on, QStringList{"T"});
    // The hook lives outside the fixture, so it has to be removed by hand or later tests would see
    // it.
    editor::previewSeams().previewTapState = nullptr;
}

// A part in a row resolves to the list that holds it, so "R" gives "L". With the whole-list flag
// set, the selected layer's own id is returned without asking whether it is a list, which is why
// "T" gives "T".
TEST_F(PreviewDocument, TheFocusedListID) {
    const struct {
        const char* name;
        std::optional<Selection> selection;
        bool whole;
        std::optional<QString> focused;
    } cases[] = {
        {"nothing", std::nullopt, false, std::nullopt},
        {"an element", Selection::element("#a"), false, std::nullopt},
        {"the background", Selection::background(), false, std::nullopt},
        {"a row part", Selection::layer("R"), false, "L"},
        {"a list", Selection::layer("M"), false, "M"},
        {"a layer outside lists", Selection::layer("T"), false, std::nullopt},
        {"a whole selection is its own list", Selection::layer("T"), true, "T"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model->setSelection(c.selection);
        model->setWholeList(c.whole);
        EXPECT_EQ(model->focusedListID(), c.focused);
    }
}

TEST_F(PreviewDocument, TheRenderKeyHasElevenParts) {
    // The parts are separated by colons and empty ones keep their place: after the coach step's 0
    // come an empty focused list and an empty edited look, then the tap part with its own bars,
    // then an empty pretend part.
    EXPECT_EQ(model->renderKey(), QStringLiteral("medium:dark:false:0:0:[]:0:::|false|||||:"));

    model->setFamily(HTMLWidgetSize::extraLargePortrait);
    model->setSampleData(true);
    // Given as "b", "a" but expected as "a", "b": the ids are sorted, so the order in which lists
    // were added cannot change the key.
    model->setPreviewEmptyLists({QStringLiteral("b"), QStringLiteral("a")});
    model->setCoachStep(2);
    model->setSelection(Selection::layer("R"));
    model->setEditingLook(EditingLook{Selection::layer("T"), "k1"});
    model->setTrying(true);
    editor::previewSeams().pretendKey = [](const VisualEditorModel&) { return QStringLiteral("p=true"); };
    // Selecting "R" puts its list "L" in the key, not the part itself. The coach step shows as 2,
    // and try mode appears as the true inside the tap part.
    EXPECT_EQ(model->renderKey(),
              QStringLiteral("extraLargePortrait:dark:true:0:0:[\"a\", \"b\"]:2:L:layer(\"T\")|k1:|true|||||:p=true"));
    editor::previewSeams().pretendKey = nullptr;

    // A look of the background is written without an id, unlike one of a layer, which reads
    // layer("T").
    model->setEditingLook(EditingLook{Selection::background(), "k1"});
    EXPECT_TRUE(model->renderKey().contains(QStringLiteral(":background|k1:")));
}

TEST_F(PreviewDocument, TheTapPartNamesTheTriedStateAndTheRecording) {
    // Pages are given with "C2" first and come out sorted by container, while "B" and "A" keep
    // their given order. The list with "x" and the true after it do not appear in the key; the
    // false there is try mode, which is off.
    model->setTried(document::EditorTap{{{QStringLiteral("C2"), QStringLiteral("P2")}, {QStringLiteral("C1"), QStringLiteral("P1")}},
                                        {QStringLiteral("B"), QStringLiteral("A")},
                                        QStringList{QStringLiteral("x")},
                                        true,
                                        QMap<QString, qint64>{{QStringLiteral("S"), 2}}});
    model->setRecording(editor::Recording{document::TapTrigger::showing("C", "P"), QStringLiteral("T"), std::nullopt});
    model->setPeek({{QStringLiteral("C"), QStringLiteral("P3")}});
    EXPECT_EQ(model->tapRenderKey(),
              QStringLiteral("|false|C1=P1,C2=P2|B,A|S=2|showing(\"C\", \"P\")|T|C=P3"));
}

TEST_F(PreviewDocument, TheDataNeedsTextAndTheDataKey) {
    VisualWidgetDocument document = listsDocument();
    document::DataBinding steps;
    steps.field = QStringLiteral("health.steps");
    document::DataBinding battery;
    battery.field = QStringLiteral("device.battery");
    document.layers[0].binding = steps;
    document::Layer second = layerOf(document::LayerKind::text, "T2");
    second.binding = battery;
    document::Layer third = layerOf(document::LayerKind::text, "T3");
    third.binding = steps;
    document::Layer hidden = layerOf(document::LayerKind::list, "H");
    // "H" is a hidden list, so it must be missing from the lists named in the data needs.
    hidden.hidden = true;
    document.layers << second << third << hidden;
    document.layers[1].list->metric = QStringLiteral("steps");
    // This photo is held by the document but used by no layer, which the data key check at the end
    // depends on.
    document.photos = {{QStringLiteral("p1"), QStringLiteral("data:,a")}};
    model->setDocument(document);

    const QStringList parts = model->previewDataNeeds().split(QLatin1Char('|'));
    // The text has to split into 13 parts before any is read by index, so a wrong count stops the
    // test here and prints the whole text.
    ASSERT_EQ(parts.size(), 13) << model->previewDataNeeds().toStdString();
    // Two layers use health.steps, but it is named once, and the fields are sorted, so
    // device.battery comes first although its layer comes later.
    EXPECT_EQ(parts[0], QStringLiteral("device.battery,health.steps"));
    // Each visible list gives its id, then "events", then its metric; "M" has no metric, so its
    // entry ends at the colon.
    EXPECT_EQ(parts[2], QStringLiteral("L:events:steps,M:events:"));
    EXPECT_EQ(parts[6], QStringLiteral("0"));
    EXPECT_EQ(parts[9], QString());
    // No photo is used, so the held one stays out of the data key.
    EXPECT_EQ(model->dataKey(), model->previewDataNeeds() + QStringLiteral("|"));
}
