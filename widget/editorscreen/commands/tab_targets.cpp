/*
 * Flattens the widget's layer tree into one list of selections and steps through it. tabTargets
 * walks the top layers, the main pages and the preview's elements in turn, with addTargets
 * descending depth first, and closes with the background, so its list is never empty.
 * steppedTarget works on such a list alone and knows nothing of the model.
 */
#include "widget/editorscreen/commands/tab_targets.h"

#include "widget/document/tree/containers.h"
#include "widget/editor/visual_editor_model.h"

#include <ranges>

namespace editorscreen {

namespace {

using document::Layer;
using document::LayerKind;
using editor::Selection;

bool holdsChildren(LayerKind kind) {
    return kind == LayerKind::list || kind == LayerKind::group || kind == LayerKind::container ||
           kind == LayerKind::page;
}

// A layer, then what it holds; a page stands only for its children. The children of a page and
// of an overlapping arrangement are listed topmost (last) first.
void addTargets(const Layer& layer, QList<Selection>& into) {
    if (layer.kind != LayerKind::page) into.append(Selection::layer(layer.id));
    if (!holdsChildren(layer.kind)) return;
    // A list keeps its children in rows, the other holders in children.
    const QList<Layer>& kids = layer.kind == LayerKind::list ? layer.rows : layer.children;
    const bool topmostFirst = layer.kind == LayerKind::page ||
                              (layer.arrangement && layer.arrangement->arrange == document::Arrange::overlap);
    if (topmostFirst) {
        for (const Layer& kid : std::views::reverse(kids)) addTargets(kid, into);
    } else {
        for (const Layer& kid : kids) addTargets(kid, into);
    }
}

}  // namespace

QList<Selection> tabTargets(const VisualEditorModel& model) {
    QList<Selection> targets;
    const VisualWidgetDocument& document = model.document();
    // A layer with whole set is passed over together with what it holds; the pages are walked
    // separately below.
    for (const Layer& layer : std::views::reverse(document.layers))
        if (!layer.whole) addTargets(layer, targets);
    for (const Layer& page : document::mainPages(document)) addTargets(page, targets);
    for (const HTMLWidgetRenderer::EditableElement& element : model.previewElements())
        targets.append(Selection::element(element.selector));
    targets.append(Selection::background());
    return targets;
}

std::optional<Selection> steppedTarget(const QList<Selection>& targets, const std::optional<Selection>& current,
                                       bool forward) {
    if (targets.isEmpty()) return std::nullopt;
    const qsizetype n = targets.size();
    const qsizetype at = current ? targets.indexOf(*current) : -1;
    if (at < 0) return forward ? targets.first() : targets.last();
    // With three targets, forward from 2 gives 0 and backward from 0 gives (0 + 2) % 3 = 2. Adding
    // n first matters, as -1 % 3 is -1 in C++.
    return targets[forward ? (at + 1) % n : (at + n - 1) % n];
}

}  // namespace editorscreen
