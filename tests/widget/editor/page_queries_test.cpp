// What the canvas asks about pages and taps: containers and taps in the tree, the edited page's
// title line, and the tappable frames of the last preview.
#include "tests/widget/editor/editor_fixtures.h"
#include "tests/widget/editor/preview_fixtures.h"
#include "widget/editor/visual_editor_model.h"

#include <gtest/gtest.h>

using namespace preview_fixtures;
using document::Layer;
using document::LayerKind;

namespace {

// With no name given, the layer keeps the one layerOf gave it. Page "Q" in the title test relies
// on this and is titled “Page”.
Layer pageHolder(LayerKind kind, const QString& id, const QList<Layer>& kids, const QString& name = {}) {
    Layer made = layerOf(kind, id);
    made.children = kids;
    if (!name.isEmpty()) made.name = name;
    return made;
}

// A default Tap is enough, because the queries tested here depend on whether a tap is present and
// not on what it does.
Layer withTap(Layer layer) {
    layer.tap = document::Tap{};
    return layer;
}

QSharedPointer<VisualEditorModel> pagesModel(QList<Layer> layers) {
    return VisualEditorModel::initHeadless(documentWith(std::move(layers)));
}

}  // namespace

TEST(PageQueries, ContainersAndTapsAnywhereInTheTree) {
    struct Case {
        const char* name;
        QList<Layer> layers;
        bool container;
        bool taps;
    };
    // In the second case no layer carries a tap, yet hasTaps is expected to be true: a container
    // alone counts. The third shows that the reverse does not hold. Both put the deciding layer
    // inside "G", so a search of the top level alone would fail.
    const QList<Case> cases = {
        {"plain", {layerOf(LayerKind::text, "T")}, false, false},
        {"nested container", {pageHolder(LayerKind::group, "G", {pageHolder(LayerKind::container, "C", {})})}, true, true},
        {"tap in a group", {pageHolder(LayerKind::group, "G", {withTap(layerOf(LayerKind::text, "T"))})}, false, true},
    };
    for (const Case& c : cases) {
        const auto model = pagesModel(c.layers);
        EXPECT_EQ(model->hasContainer(), c.container) << c.name;
        EXPECT_EQ(model->hasTaps(), c.taps) << c.name;
    }
}

TEST(PageQueries, EditedPageTitleNamesThePageAndItsHolder) {
    Layer main = pageHolder(LayerKind::container, "M", {pageHolder(LayerKind::page, "P0", {}, "Main"),
                                                    pageHolder(LayerKind::page, "P1", {}, "Stats")});
    // This flag decides the wording. Pages of "M" take over the whole widget, while "K" leaves it
    // unset and its page is described by the holder's name.
    main.whole = true;
    const Layer part = pageHolder(LayerKind::container, "K", {pageHolder(LayerKind::page, "Q", {})}, "Cards");
    const auto model = pagesModel({main, part});
    // No page has been opened yet, so the title falls to "Main", the first page of the
    // whole-widget container.
    EXPECT_EQ(model->editedPageTitle(), QStringLiteral("Main · the widget itself"));
    model->openPage(QStringLiteral("P1"));
    EXPECT_EQ(model->editedPageTitle(), QStringLiteral("Page “Stats” · takes over the whole widget"));
    model->openPage(QStringLiteral("Q"));
    EXPECT_EQ(model->editedPageTitle(), QStringLiteral("Page “Page” · shown in “Cards”"));
}

TEST(PageQueries, TapFramesOfShownLayersOnTheEditedPage) {
    Layer hiddenButton = withTap(layerOf(LayerKind::text, "H"));
    hiddenButton.hidden = true;
    Layer part = pageHolder(LayerKind::container, "K", {pageHolder(LayerKind::page, "Q", {withTap(layerOf(LayerKind::text, "I"))})});
    const auto model = pagesModel({withTap(layerOf(LayerKind::text, "A")), layerOf(LayerKind::text, "B"), hiddenButton,
                               part, withTap(layerOf(LayerKind::icon, "C"))});
    // Tappable layers exist already, but without a preview there are no frames to report.
    EXPECT_TRUE(model->tapFrames().isEmpty());
    model->setPreview(drawnAt({200, 100}, {layerFrame("C", 50, 5, 10, 10), layerFrame("B", 0, 0, 20, 20),
                                           layerFrame("A", 1, 2, 30, 40), layerFrame("H", 0, 0, 5, 5),
                                           layerFrame("I", 9, 9, 9, 9)}));
    // The order follows the preview's frames, not the document, so "C" comes before "A". "B" has
    // no tap, "H" is hidden, and "I" lies on page "Q", which is not open.
    const QList<VisualEditorModel::TapFrame> expected = {{"C", QRectF(50, 5, 10, 10)}, {"A", QRectF(1, 2, 30, 40)}};
    EXPECT_EQ(model->tapFrames(), expected);
    // Opening the page changes the answer with no new preview: the same frames are filtered again,
    // now for the layers of "Q".
    model->openPage(QStringLiteral("Q"));
    EXPECT_EQ(model->tapFrames(), (QList<VisualEditorModel::TapFrame>{{"I", QRectF(9, 9, 9, 9)}}));
}
