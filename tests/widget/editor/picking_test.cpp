// Picking layers to group: which picks share a parent, pressing to start a pick list (with the
// selected layer when it may join), and taps that add, remove, replace or are refused.
#include "tests/widget/document/tree/layer_tree_builders.h"
#include "tests/widget/editor/preview_fixtures.h"
#include "tests/widget/editor/transaction_fixtures.h"

#include <gtest/gtest.h>

using editor::Selection;
using namespace preview_fixtures;

namespace {

const QString kStarted = QStringLiteral("Picking things to group: tap more, then Group them");
const QString kRefused = QStringLiteral("Pick things from the same group");

// A, B, G(C, H(D)), X at the top level, each drawn apart; G and H are drawn around their layers.
QList<document::Layer> pickingTree() {
    using namespace tree_builders;
    return {text("A"), text("B"), group("G", {text("C"), group("H", {text("D")})}), text("X")};
}

const QHash<QString, QPointF> kPoints = {
    {"A", {10, 10}}, {"B", {40, 10}}, {"C", {120, 20}}, {"H", {185, 85}}, {"D", {165, 65}},
    {"G", {105, 95}}, {"X", {310, 10}}, {"none", {250, 250}},
};

class Picking : public EditingModel {
protected:
    Picking() {
        model->setPreview(drawnAt({400, 200}, {layerFrame("A", 0, 0, 20, 20), layerFrame("B", 30, 0, 20, 20),
                                              layerFrame("G", 100, 0, 100, 100), layerFrame("C", 110, 10, 20, 20),
                                              layerFrame("H", 150, 50, 40, 40), layerFrame("D", 160, 60, 10, 10),
                                              layerFrame("X", 300, 0, 20, 20)}));
    }

    QSharedPointer<VisualEditorModel> model = opened(pickingTree());
};

// One step of a sequence: press or tap over a layer, then the pick list and the message.
struct PickStep {
    bool press;
    const char* at;
    QStringList picking;
    QString message;
};

}  // namespace

TEST_F(Picking, SharingAParent) {
    const QList<std::pair<QStringList, bool>> cases = {
        {{}, false},          {{"A", "B"}, true},  {{"A", "gone"}, false}, {{"A", "C"}, false},
        {{"G", "D"}, true},   {{"C", "D"}, false}, {{"C", "H"}, true},     {{"G"}, true},
        {{"D", "H", "C"}, true},
    };
    for (const auto& [ids, shared] : cases)
        EXPECT_EQ(model->pickedShareGroup(ids), shared) << qPrintable(ids.join(','));
}

TEST_F(Picking, PressesAndTaps) {
    struct Sequence {
        std::optional<const char*> selected;
        QList<PickStep> steps;
    };
    const QList<Sequence> sequences = {
        // The selected sibling joins; a picked layer tapped again leaves; another group is refused.
        {"A", {{true, "B", {"A", "B"}, kStarted}, {false, "B", {"A"}, kStarted}, {false, "C", {"A"}, kRefused},
               {false, "X", {"A", "X"}, kRefused}, {true, "B", {"A", "X", "B"}, kRefused}}},
        // A selected group never joins a pick of its own layer; picks inside replace the holder.
        {"G", {{true, "D", {"D"}, kStarted}, {false, "H", {"H"}, kStarted}, {false, "C", {"H", "C"}, kStarted},
               {false, "A", {"H", "C"}, kRefused}}},
        {std::nullopt, {{true, "G", {"G"}, kStarted}, {false, "C", {"C"}, kStarted}}},
        // Siblings A and G: a layer inside G has another parent than A.
        {"A", {{true, "G", {"A", "G"}, kStarted}, {false, "C", {"A", "G"}, kRefused},
               {false, "none", {"A", "G"}, kRefused}}},
        {std::nullopt, {{true, "none", {}, QString()}}},
    };
    for (const Sequence& sequence : sequences) {
        model->setPicking({});
        model->setMessage(std::nullopt);
        model->setSelection(sequence.selected ? std::optional(Selection::layer(*sequence.selected)) : std::nullopt);
        model->setPath({editor::Route::Case::inspector});
        for (const PickStep& step : sequence.steps) {
            const QPointF point = kPoints.value(QString::fromLatin1(step.at));
            if (step.press)
                model->pressToPick(point);
            else
                model->pickAt(point);
            EXPECT_EQ(model->picking(), step.picking) << step.at;
            EXPECT_EQ(model->message() ? model->message()->text : QString(), step.message) << step.at;
        }
        EXPECT_EQ(model->path().isEmpty(), !model->picking().isEmpty());
    }
}

TEST_F(Picking, NothingWhileTheListCoachShows) {
    model->setCoachStep(1);
    model->pressToPick(kPoints["A"]);
    EXPECT_TRUE(model->picking().isEmpty());
    EXPECT_EQ(model->message(), std::nullopt);
}

TEST_F(Picking, DrawnSnapshotOfTheLastPreview) {
    EXPECT_EQ(opened(pickingTree())->drawnSnapshot(), std::nullopt);

    HTMLWidgetRenderer::Preview preview = drawnAt({338, 158}, {layerFrame("A", 0, 0, 20, 20), layerFrame("B", 30, 0, 20, 20),
                                                               layerFrame("C", 60, 0, 20, 20), layerFrame("P", 90, 0, 5, 5)});
    preview.layerFrames[0].content = HTMLWidgetRenderer::ListFrame::Box{10, 10, 20, 20};  // cut to 10,10 10×10
    preview.layerFrames[1].content = HTMLWidgetRenderer::ListFrame::Box{100, 0, 5, 5};    // outside: the frame
    preview.layerFrames[2].font = 17;
    HTMLWidgetRenderer::ListFrame list;
    list.id = "L";
    list.parts = {listPart("P", 0, 1, 2, 3, 4), listPart("P", 1, 9, 9, 9, 9), listPart("R", 0, 5, 6, 7, 8)};
    preview.listFrames = {list};
    model->setPreview(preview);

    const std::optional<document::Drawn> drawn = model->drawnSnapshot();
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->widget, QSizeF(338, 158));
    EXPECT_EQ(drawn->family, QStringLiteral("medium"));
    EXPECT_EQ(drawn->main, QStringLiteral("medium"));
    const QHash<QString, QRectF> frames = {{"A", {0, 0, 20, 20}}, {"B", {30, 0, 20, 20}}, {"C", {60, 0, 20, 20}},
                                           {"P", {1, 2, 3, 4}},   {"R", {5, 6, 7, 8}}};
    EXPECT_EQ(drawn->frames, frames);
    const QHash<QString, QRectF> contents = {{"A", {10, 10, 10, 10}}, {"B", {30, 0, 20, 20}}, {"C", {60, 0, 20, 20}},
                                             {"P", {90, 0, 5, 5}}};
    EXPECT_EQ(drawn->contents, contents);
    EXPECT_EQ(drawn->fontSizes, (QHash<QString, double>{{"C", 17}}));
}
