// Canvas clicks: repeats walking through stacked layers, empty canvas, a list toggled between
// its row parts and the whole list, clicks on drawn copies and on an empty row, the modes that
// take clicks, the click target under the pointer, and the tabs of selecting in a list.
#include "tests/widget/document/tree/layer_tree_builders.h"
#include "tests/widget/editor/preview_fixtures.h"
#include "tests/widget/editor/transaction_fixtures.h"
#include "widget/editor/layers/try_tap_seam.h"

#include <gtest/gtest.h>

using editor::Selection;
using namespace preview_fixtures;

namespace {

// C, B, A stacked (A drawn last, on top), list L(RT) with three rows drawn, list EL without
// row layers.
QList<document::Layer> clicksTree() {
    using namespace tree_builders;
    return {text("C"), text("B"), text("A"), list("L", {text("RT")}), list("EL")};
}

// A, B and C share one square, so only their order decides which a click meets first. The rows of
// L end at y 260 while its frame runs to 280, so a click at y 270 is in the list but in no row. RT
// is drawn in the first row alone.
Renderer::Preview clicksPreview() {
    Renderer::Preview preview = drawnAt({400, 300}, {layerFrame("C", 0, 0, 100, 100), layerFrame("B", 0, 0, 100, 100),
                                                     layerFrame("A", 0, 0, 100, 100), layerFrame("L", 0, 200, 100, 80),
                                                     layerFrame("EL", 200, 200, 100, 60)});
    preview.listFrames = {
        listFrameOf("L", {{0, 200, 100, 20}, {0, 220, 100, 20}, {0, 240, 100, 20}}, {listPart("RT", 0, 0, 200, 100, 20)}),
        listFrameOf("EL", {{200, 200, 100, 20}})};
    return preview;
}

// One click and what it leaves.
struct Click {
    QPointF at;
    std::optional<Selection> selected;
    bool whole = false;
    // What the model remembers after the click, which need not be `at`: nothing after a click on
    // empty canvas, and the earlier point when a copy is clicked with its list already selected.
    std::optional<QPointF> lastTap;
    QString message = {};
};

const Selection kA = Selection::layer("A");
const Selection kB = Selection::layer("B");
const Selection kC = Selection::layer("C");
const Selection kL = Selection::layer("L");
const QString kCopy = QStringLiteral("This is a copy. Change your row and all 3 follow.");

class CanvasClicks : public EditingModel {
protected:
    QSharedPointer<VisualEditorModel> fresh() {
        const QSharedPointer<VisualEditorModel> model = opened(clicksTree());
        model->setPreview(clicksPreview());
        return model;
    }
};

}  // namespace

TEST_F(CanvasClicks, ClickSequences) {
    // A click near the remembered one goes a layer deeper and starts again at the top after the
    // lowest: (50, 60) is about 7 from (55, 55) and reaches C, then (50, 50), 10 away, wraps to A.
    // The miss at (390, 10) forgets the last click, so (50, 50) gives A again and not B.
    const QList<std::pair<const char*, QList<Click>>> sequences = {
        {"stacked",
         {{{50, 50}, kA, false, QPointF(50, 50)},
          {{55, 55}, kB, false, QPointF(55, 55)},
          {{50, 60}, kC, false, QPointF(50, 60)},
          {{50, 50}, kA, false, QPointF(50, 50)},
          {{50, 64}, kA, false, QPointF(50, 64)}}},  // 14 away: the first hit again
        {"empty canvas",
         {{{50, 50}, kA, false, QPointF(50, 50)},
          {{390, 10}, std::nullopt, false, std::nullopt},
          {{50, 50}, kA, false, QPointF(50, 50)}}},
        {"a list alone toggles",
         {{{50, 270}, kL, false, QPointF(50, 270)},
          {{52, 270}, kL, true, QPointF(52, 270)},
          {{54, 270}, kL, false, QPointF(54, 270)},
          {{56, 270}, kL, true, QPointF(56, 270)}}},
        {"copies",
         {{{50, 250}, kL, false, QPointF(50, 250), kCopy},
          {{50, 230}, kL, false, QPointF(50, 250), kCopy}}},  // selected list: the last click stays
        {"part of the first row", {{{50, 210}, Selection::layer("RT"), false, QPointF(50, 210)}}},
    };
    for (const auto& [name, clicks] : sequences) {
        // A new model for each sequence, or the remembered click and the selection would carry
        // into the next one's first step.
        const QSharedPointer<VisualEditorModel> model = fresh();
        int step = 0;
        for (const Click& click : clicks) {
            model->tapAt(click.at);
            ++step;
            EXPECT_EQ(model->selection(), click.selected) << name << " " << step;
            EXPECT_EQ(model->wholeList(), click.whole) << name << " " << step;
            EXPECT_EQ(model->lastTap() ? std::optional(model->lastTap()->point) : std::nullopt, click.lastTap)
                << name << " " << step;
            EXPECT_EQ(model->message() ? model->message()->text : QString(), click.message) << name << " " << step;
        }
    }
}

TEST_F(CanvasClicks, CopiesPulseAndEmptyRowsOpenAddingToThem) {
    const QSharedPointer<VisualEditorModel> model = fresh();
    model->tapAt({50, 250});
    ASSERT_TRUE(model->pulse());
    EXPECT_EQ(model->pulse()->list, QStringLiteral("L"));

    // The point is in the only row of EL, where no part is drawn, so the list itself is selected
    // and the inspector turns to adding to the row.
    model->tapAt({250, 210});
    EXPECT_EQ(model->selection(), Selection::layer("EL"));
    EXPECT_EQ(model->inspectorTab(), InspectorTab::addToRow);
    EXPECT_EQ(model->lastTap()->selection, Selection::layer("EL"));
}

TEST_F(CanvasClicks, ModesThatTakeClicks) {
    const QSharedPointer<VisualEditorModel> model = fresh();
    model->setCoachStep(1);
    model->tapAt({50, 50});
    EXPECT_EQ(model->selection(), std::nullopt);
    EXPECT_EQ(model->tapTargetAt({50, 50}), std::nullopt);
    // Left set, the coach step would keep swallowing clicks and hide what picking does below.
    model->setCoachStep(std::nullopt);

    model->setPicking({"B"});
    model->tapAt({50, 50});
    EXPECT_EQ(model->picking(), QStringList({"B", "A"}));
    EXPECT_EQ(model->selection(), std::nullopt);
    EXPECT_EQ(model->tapTargetAt({50, 50}), std::nullopt);
    model->setPicking({});

    model->setTrying(true);
    model->tapAt({50, 50});  // nothing installed: nothing happens
    QList<QPointF> tried;
    // The handler is installed through a free function, not on the model, and holds `tried` by
    // reference, so it has to be taken out again before this test's locals go. The click made
    // before it was installed is not kept for it.
    editor::installTryTap([&tried](VisualEditorModel&, QPointF point) { tried.append(point); });
    model->tapAt({50, 50});
    editor::installTryTap({});
    EXPECT_EQ(tried, QList<QPointF>({{50, 50}}));
    EXPECT_EQ(model->selection(), std::nullopt);
    EXPECT_EQ(model->tapTargetAt({50, 50}), std::nullopt);
}

TEST_F(CanvasClicks, TargetUnderThePointer) {
    const QSharedPointer<VisualEditorModel> model = fresh();
    EXPECT_EQ(model->tapTargetAt({50, 50}), kA);
    EXPECT_EQ(model->tapTargetAt({390, 10}), std::nullopt);
    model->tapAt({50, 50});
    // (52, 52) is close to the last click, so the target is the next layer down; (50, 80) is 30
    // away and gets the top one. Both are measured from (50, 50), because asking for a target
    // changes neither the selection nor the remembered point.
    EXPECT_EQ(model->tapTargetAt({52, 52}), kB);
    EXPECT_EQ(model->tapTargetAt({50, 80}), kA);
    EXPECT_EQ(model->selection(), kA);
    EXPECT_EQ(model->lastTap()->point, QPointF(50, 50));

    // A selected list: kept on a repeat while not whole; away from the last click only as a whole.
    model->tapAt({50, 270});
    EXPECT_EQ(model->tapTargetAt({52, 270}), kL);
    EXPECT_EQ(model->tapTargetAt({50, 210}), Selection::layer("RT"));
    model->selectInList("L", true);
    EXPECT_EQ(model->tapTargetAt({50, 210}), kL);
}

TEST_F(CanvasClicks, SelectingInAListRemembersTheRowTab) {
    const QSharedPointer<VisualEditorModel> model = fresh();
    model->select(Selection::layer("RT"), true);
    model->setInspectorTab(InspectorTab::text);
    model->setLastTap(VisualEditorModel::LastTap{{1, 1}, kA});
    // Going to the whole list from a row part keeps the part's tab, text, in rowTab and shows
    // position; going back with false brings text up again. The remembered click is dropped too.
    model->selectInList("L", true);
    EXPECT_EQ(model->selection(), kL);
    EXPECT_TRUE(model->wholeList());
    EXPECT_EQ(model->inspectorTab(), InspectorTab::position);
    EXPECT_EQ(model->rowTab(), InspectorTab::text);
    EXPECT_EQ(model->lastTap(), std::nullopt);
    model->selectInList("L", false);
    EXPECT_FALSE(model->wholeList());
    EXPECT_EQ(model->inspectorTab(), InspectorTab::text);

    const QSharedPointer<VisualEditorModel> bare = fresh();
    bare->select(kL, true);
    bare->setInspectorTab(InspectorTab::position);
    // Here L was selected directly, and the position tab is not taken for a row tab, so the rows
    // open on the list tab.
    bare->selectInList("L", false);
    EXPECT_EQ(bare->inspectorTab(), InspectorTab::list);

    // A is a layer but no list, and "gone" is no layer at all; either leaves the selection and the
    // whole flag as they were.
    for (const char* id : {"A", "gone"}) {
        bare->selectInList(QString::fromLatin1(id), true);
        EXPECT_EQ(bare->selection(), kL) << id;
        EXPECT_FALSE(bare->wholeList()) << id;
    }
}
