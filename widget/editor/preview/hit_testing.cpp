// What lies under a point of the canvas, read from the last stored preview and the document
// alone. Frames come from the page: a non-finite or negative size counts as not drawn.
#include "widget/editor/visual_editor_model.h"

#include "widget/document/tree/layer_descendants.h"
#include "widget/document/tree/layer_lookup.h"
#include "widget/document/tree/layer_tree.h"

#include <algorithm>
#include <cmath>

namespace {

// Each reach widens a target on all four sides, in the same units as the page's frames, so
// neighbouring targets can overlap and the order of the hits decides between them.
constexpr double kPartReach = 3;
constexpr double kEmptyReach = 4;
constexpr double kRowReach = 2;
constexpr double kLayerReach = 4;
constexpr double kElementReach = 2;
// Areas closer than this count as equal in the layer order.
constexpr double kAreaTolerance = 0.5;

bool drawn(double x, double y, double width, double height) {
    // Infinity would pass the size comparisons, so finiteness is tested as well. A size of zero
    // counts as drawn and can still be hit through its reach.
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(width) && std::isfinite(height) && width >= 0 &&
           height >= 0;
}

// The box grown by the reach on every side contains the point: left and top edges inside,
// right and bottom edges outside, nothing for an undrawn box.
template <typename Box>
bool reaches(const Box& box, double reach, QPointF point) {
    if (!drawn(box.x, box.y, box.width, box.height))
        return false;
    // With x 10, width 20 and reach 3, the point's x may run from 7 up to, but not including, 33.
    return point.x() >= box.x - reach && point.x() < box.x + box.width + reach && point.y() >= box.y - reach &&
           point.y() < box.y + box.height + reach;
}

// An undrawn box measures 0, so no NaN size gets into the comparisons of the sorts.
template <typename Box>
double areaOf(const Box& box) {
    return drawn(box.x, box.y, box.width, box.height) ? box.width * box.height : 0;
}

// An id the document does not hold counts 0, the same as a layer with an empty path.
qsizetype ancestorCount(const VisualWidgetDocument& document, const QString& id) {
    const std::optional<document::LayerLocation> location = document::locateLayer(document, id);
    return location ? location->path.size() : 0;
}

// Smaller area first (by more than the tolerance), then more ancestors, then as given.
struct Ordered {
    // Area and ancestor count are worked out once per box, so the sort does not search the layer
    // tree at every comparison.
    QString id;
    double area = 0;
    qsizetype ancestors = 0;
};

// Works for any box type with an id and the four frame numbers. The pointers are only read during
// the call; the result holds ids.
template <typename Box>
QStringList inLayerOrder(const VisualWidgetDocument& document, const QList<const Box*>& boxes) {
    QList<Ordered> ordered;
    ordered.reserve(boxes.size());
    for (const Box* box : boxes)
        ordered.append({box->id, areaOf(*box), ancestorCount(document, box->id)});
    std::stable_sort(ordered.begin(), ordered.end(), [](const Ordered& a, const Ordered& b) {
        // Areas 100 and 100.4 count as equal, so the ancestor count decides; 100 and 101 are
        // settled by size.
        if (std::abs(a.area - b.area) > kAreaTolerance)
            return a.area < b.area;
        return a.ancestors > b.ancestors;
    });
    QStringList ids;
    ids.reserve(ordered.size());
    for (const Ordered& each : ordered)
        ids.append(each.id);
    return ids;
}

// Lists, groups, containers and pages take a point only where their shown background paints.
bool passesThrough(const document::Layer& shown) {
    if (!document::holdsLayers(shown))
        return false;
    // A background that is set but has neither fill nor frost still lets the point through.
    const std::optional<document::Background>& background = shown.style.background;
    return !(background && (background->fill || background->frosted));
}

}  // namespace

// The order of the result is its meaning, because callers take the first entry as the hit: list
// hits, then picked layers, then bare holders, then page elements. Without a stored preview there
// are no hits.
QList<VisualEditorModel::Selection> VisualEditorModel::hitsAt(QPointF point) const {
    const std::optional<Preview>& preview = preview_.get();
    if (!preview)
        return {};
    const VisualWidgetDocument& document = document_.get();

    // List parts of the first row, a list's empty state and the list itself.
    QStringList listHits;
    for (const HTMLWidgetRenderer::ListFrame& list : preview->listFrames) {
        if (!document::isLayerShowable(document, list.id) || !isOnEditedPage(list.id))
            continue;
        // These pointers lead into the stored preview, which stays unchanged during this const
        // call.
        QList<const HTMLWidgetRenderer::ListFrame::Part*> parts;
        for (const HTMLWidgetRenderer::ListFrame::Part& part : list.parts) {
            // Only parts of row 0 can be hit. A point on the same part in a later row falls
            // through to the row test below and yields the list itself.
            if (part.row == 0 && reaches(part, kPartReach, point) && document::isLayerShowable(document, part.id))
                parts.append(&part);
        }
        listHits.append(inLayerOrder(document, parts));
        if (list.empty && reaches(*list.empty, kEmptyReach, point))
            listHits.append(list.empty->id);
        // The list comes after its own parts and empty state, so they win where they overlap. A
        // point in any row is enough.
        if (std::any_of(list.rows.cbegin(), list.rows.cend(),
                        [&](const HTMLWidgetRenderer::ListFrame::Box& row) { return reaches(row, kRowReach, point); }))
            listHits.append(list.id);
    }

    // Layers, the one drawn last first, each with its ancestors among the candidates.
    QSet<QString> candidates;
    QList<const HTMLWidgetRenderer::LayerFrame*> reached;
    for (const HTMLWidgetRenderer::LayerFrame& frame : preview->layerFrames) {
        // A layer already among the list hits is neither reached nor a candidate, so it cannot
        // come back later as an ancestor.
        if (listHits.contains(frame.id) || !document::isLayerShowable(document, frame.id) ||
            !isOnEditedPage(frame.id))
            continue;
        // Candidates are collected before the reach test, so an ancestor can be offered even when
        // the point lies outside its own frame, as with a child that sticks out of its group.
        candidates.insert(frame.id);
        if (reaches(frame, kLayerReach, point))
            reached.append(&frame);
    }
    QStringList picked;
    for (auto frame = reached.crbegin(); frame != reached.crend(); ++frame) {
        const std::optional<document::Layer> shown = shownLayer((*frame)->id);
        if (!shown)
            continue;
        // A painted holder is taken on its box alone. A layer that holds no others must also pass
        // its frame's own test, so reaching the box is not enough for it.
        if (document::holdsLayers(*shown) ? passesThrough(*shown) : !(*frame)->contains(point, kLayerReach))
            continue;
        QStringList chain{shown->id};
        if (const std::optional<document::LayerLocation> location = document::locateLayer(document, shown->id)) {
            for (auto ancestor = location->path.crbegin(); ancestor != location->path.crend(); ++ancestor)
                chain.append(ancestor->id);
        }
        // If a label and a picture share group G and the label was drawn last, the result is
        // label, G, picture: G is entered with the first of them and not repeated.
        for (const QString& id : std::as_const(chain)) {
            if (candidates.contains(id) && !picked.contains(id))
                picked.append(id);
        }
    }
    // Holders whose frame alone contains the point.
    QList<const HTMLWidgetRenderer::LayerFrame*> holders;
    // This gives holders without a painted background a second chance, so a bare group can still
    // be selected through its gaps, but only after everything picked above. Other layers that
    // failed their frame's test stay out.
    for (const HTMLWidgetRenderer::LayerFrame* frame : std::as_const(reached)) {
        if (picked.contains(frame->id))
            continue;
        const std::optional<document::Layer> layer = document::layerWithID(frame->id, document.layers);
        if (layer && document::holdsLayers(*layer))
            holders.append(frame);
    }
    // Smaller holders come first, so an inner group precedes the larger one around it. The check
    // inside the loop drops an id that the page framed twice.
    for (const QString& id : inLayerOrder(document, holders)) {
        if (!picked.contains(id))
            picked.append(id);
    }

    QList<Selection> hits;
    for (const QString& id : std::as_const(listHits))
        hits.append(Selection::layer(id));
    for (const QString& id : std::as_const(picked))
        hits.append(Selection::layer(id));

    // Page elements of the base page, only while the widget itself is edited.
    if (editingPage_.get() || recording_.get())
        return hits;
    QList<const HTMLWidgetRenderer::EditableElement*> elements;
    for (const HTMLWidgetRenderer::EditableElement& element : preview->elements) {
        if (!element.hidden && reaches(element, kElementReach, point))
            elements.append(&element);
    }
    // Unlike the layer order, this one compares areas exactly. Equal areas put the deeper element
    // first, and full ties keep the page's order.
    std::stable_sort(elements.begin(), elements.end(),
                     [](const HTMLWidgetRenderer::EditableElement* a, const HTMLWidgetRenderer::EditableElement* b) {
                         const double areaA = areaOf(*a);
                         const double areaB = areaOf(*b);
                         if (areaA != areaB)
                             return areaA < areaB;
                         return a->depth > b->depth;
                     });
    for (const HTMLWidgetRenderer::EditableElement* element : std::as_const(elements))
        hits.append(Selection::element(element->selector));
    return hits;
}

// Gives the first hit only when it is a layer drawn later than the selected one and not inside it;
// in every other case the result is empty.
std::optional<VisualEditorModel::Selection>
VisualEditorModel::layerAboveSelection(const std::optional<Selection>& selection, QPointF point) const {
    if (!selection || !selection->isLayer())
        return std::nullopt;
    const QString& selected = selection->id;
    const QList<Selection> hits = hitsAt(point);
    if (hits.isEmpty() || !hits.first().isLayer() || hits.first().id == selected)
        return std::nullopt;
    const QString& hit = hits.first().id;
    const std::optional<Preview>& preview = preview_.get();
    if (!preview)
        return std::nullopt;
    // The position in the frame list stands for the drawing order, and -1 means the layer has no
    // frame.
    const auto frameIndex = [&](const QString& id) -> qsizetype {
        const QList<HTMLWidgetRenderer::LayerFrame>& frames = preview->layerFrames;
        const auto found = std::find_if(frames.cbegin(), frames.cend(),
                                        [&](const HTMLWidgetRenderer::LayerFrame& frame) { return frame.id == id; });
        return found == frames.cend() ? -1 : qsizetype(found - frames.cbegin());
    };
    const qsizetype selectedAt = frameIndex(selected);
    const qsizetype hitAt = frameIndex(hit);
    // With the selection at 2, a hit at 5 goes on and a hit at 1 ends here.
    if (selectedAt < 0 || hitAt < 0 || selectedAt >= hitAt)
        return std::nullopt;
    // A layer inside the selected one can also be drawn later, but it belongs to the selection and
    // does not count as above it.
    const std::optional<document::Layer> layer = document::layerWithID(selected, document_.get().layers);
    if (layer && document::containsLayer(*layer, hit))
        return std::nullopt;
    return Selection::layer(hit);
}
