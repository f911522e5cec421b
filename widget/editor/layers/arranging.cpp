// Which arrangement lays a layer out, whether its order among its siblings can change, the
// reorder choices that fit its parent and the one-line summary of a group or list.
#include "widget/editor/visual_editor_model.h"

#include "widget/document/tree/layer_lookup.h"
#include "widget/document/tree/layer_tree.h"

// Reads the layer as shown, so an arrangement changed by the look being edited counts. Only a list
// falls back to a default; any other layer without an arrangement gives none.
std::optional<document::Arrangement> VisualEditorModel::arrangementOf(const QString& id) const {
    const std::optional<document::Layer> layer = shownLayer(id);
    if (!layer)
        return std::nullopt;
    if (layer->arrangement)
        return layer->arrangement;
    if (layer->kind == document::LayerKind::list)
        return document::defaultArrangement(*layer);
    return std::nullopt;
}

// A layer can be reordered in a group, in a page or in any parent with an arrangement of its own.
bool VisualEditorModel::canArrange(const QString& id) const {
    const VisualWidgetDocument& document = document_.get();
    const std::optional<document::Layer> parent = document::parentLayer(document, id);
    // No parent means either a top-level layer or an unknown id; only the former has an index, so
    // an unknown id is refused.
    if (!parent)
        return document::parentIDAndIndex(document, id).has_value();
    return parent->kind == document::LayerKind::group || parent->arrangement
           || parent->kind == document::LayerKind::page;
}

// The four places keep their meaning whatever the wording: one step back, one step forward, all
// the way to the start, all the way to the end. Code that goes by position depends on this order.
std::array<editor::ArrangeChoice, 4> VisualEditorModel::arrangeChoices(const QString& id) const {
    using Choice = editor::ArrangeChoice;
    std::optional<document::Arrange> arrange;
    // `arrange` stays unset for a top-level layer and for a parent without an arrangement. Unset
    // equals neither value tested below, so these, like overlapping layers, get the front and back
    // wording.
    if (const auto place = document::parentIDAndIndex(document_.get(), id); place && place->parent)
        if (const auto arrangement = arrangementOf(*place->parent))
            // An arrangement without its own `arrange` lays out side by side.
            arrange = arrangement->arrange.value_or(document::Arrange::sideBySide);
    if (arrange == document::Arrange::sideBySide)
        return {Choice{QStringLiteral("Move Left"), QStringLiteral("arrow.left.square")},
                Choice{QStringLiteral("Move Right"), QStringLiteral("arrow.right.square")},
                Choice{QStringLiteral("Move to Start"), QStringLiteral("arrow.left.to.line.square")},
                Choice{QStringLiteral("Move to End"), QStringLiteral("arrow.right.to.line.square")}};
    if (arrange == document::Arrange::stacked)
        return {Choice{QStringLiteral("Move Up"), QStringLiteral("arrow.up.square")},
                Choice{QStringLiteral("Move Down"), QStringLiteral("arrow.down.square")},
                Choice{QStringLiteral("Move to Top"), QStringLiteral("arrow.up.to.line.square")},
                Choice{QStringLiteral("Move to Bottom"), QStringLiteral("arrow.down.to.line.square")}};
    return {Choice{QStringLiteral("Send Backward"), QStringLiteral("square.2.layers.3d.bottom.filled")},
            Choice{QStringLiteral("Bring Forward"), QStringLiteral("square.2.layers.3d.top.filled")},
            Choice{QStringLiteral("Send to Back"), QStringLiteral("square.3.layers.3d.bottom.filled")},
            Choice{QStringLiteral("Bring to Front"), QStringLiteral("square.3.layers.3d.top.filled")}};
}

// Works on the stored layer and not on `shownLayer`, so a look being edited does not alter the
// summary. A stacked group of three reads "Stacked · 3 inside"; without an arrangement it is just
// "3 inside".
QString VisualEditorModel::arrangementSummary(const QString& id) const {
    const VisualWidgetDocument& document = document_.get();
    const std::optional<document::Layer> layer = document::layerWithID(id, document.layers);
    if (!layer)
        return {};
    const bool isList = layer->kind == document::LayerKind::list;
    // A list is counted by its rows and anything else by its children, so layers within a row do
    // not add to the number.
    const qsizetype count = isList ? layer->rows.size() : layer->children.size();
    const QString countText = count == 0   ? QStringLiteral("empty")
                              : count == 1 ? QStringLiteral("1 inside")
                                           : QString::number(count) + QStringLiteral(" inside");
    // For a list this is the arrangement of its rows, looked up by id, whereas `arrangementOf`
    // gives the layer's own or the default.
    const std::optional<document::Arrangement> arrangement =
        isList ? document::rowArrangement(document, id) : layer->arrangement;
    if (!arrangement)
        return countText;
    // An arrangement without its own `arrange` lays out side by side.
    QString name = QStringLiteral("Side by side");
    // An unset `arrange` matches neither comparison and so keeps the side by side name.
    if (arrangement->arrange == document::Arrange::stacked)
        name = QStringLiteral("Stacked");
    else if (arrangement->arrange == document::Arrange::overlap)
        name = QStringLiteral("On top of each other");
    return name + QStringLiteral(" · ") + countText;
}
