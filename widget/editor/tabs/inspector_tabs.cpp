// The inspector's tabs for a selection: which it offers, which it shows, and its title.
#include "widget/editor/visual_editor_model.h"

#include "platform/foundation/text.h"
#include "widget/document/tree/layer_descendants.h"
#include "widget/document/tree/layer_lookup.h"
#include "widget/document/tree/layer_tree.h"

#include <QHash>

namespace {

using Tab = InspectorTab;

struct TabFace {
    const char* title;
    const char* symbol;
};

// Indexed by the tab's underlying value, so the rows must stand in the order of the `InspectorTab`
// cases: the case with value 0 gets "Content". A new tab needs its row at the matching position.
constexpr auto faces = std::to_array<TabFace>({
    {"Content", "waveform.path.ecg"},
    {"Icon", "star"},
    {"Shape", "square.on.circle"},
    {"Text", "textformat"},
    {"Color", "paintbrush.pointed"},
    {"Progress", "circle.dashed.inset.filled"},
    {"Arrangement", "rectangle.3.group"},
    {"Effects", "sparkles"},
    {"Position & Size", "arrow.up.and.down.and.arrow.left.and.right"},
    {"Background", "square"},
    {"Photo", "photo"},
    {"Drawing", "sparkles"},
    {"List", "rectangle.grid.1x2"},
    {"This item", "calendar"},
    {"Add to row", "plus"},
    {"More", "ellipsis"},
    {"Looks", "arrow.triangle.branch"},
    {"Calendar", "calendar"},
    {"Days", "circle.inset.filled"},
    {"Chart", "chart.bar.xaxis"},
    {"Data", "tablecells"},
    {"Style", "paintpalette"},
    {"Axes & Labels", "ruler"},
    {"Tap", "hand.tap"},
    {"Pages", "rectangle.on.rectangle"},
});
// Stops the build when a row is missing or extra. Two swapped rows still pass, so the order has to
// be checked by eye.
static_assert(faces.size() == rawTable(InspectorTab{}).size());

const TabFace& faceOf(InspectorTab tab) { return faces[std::size_t(std::to_underlying(tab))]; }

// The tabs of a page element by its drawn kind; an element the preview lacks counts as a text.
QList<Tab> elementTabs(const std::optional<HTMLWidgetRenderer::EditableElement>& element) {
    using Kind = HTMLWidgetRenderer::EditableElement::Kind;
    switch (element ? element->kind : Kind::text) {
    case Kind::text:
        return {Tab::content, Tab::text, Tab::effects, Tab::looks, Tab::position, Tab::background};
    case Kind::icon:
        return {Tab::color, Tab::effects, Tab::looks, Tab::position};
    case Kind::image:
        return {Tab::looks, Tab::position, Tab::background};
    case Kind::shape:
        return {Tab::background, Tab::looks, Tab::position};
    case Kind::group:
        return {Tab::arrangement, Tab::text, Tab::background, Tab::looks, Tab::position};
    }
    return {};
}

// Every word's first letter upper case, the rest lower case.
QString capitalisedWords(const QString& text) {
    // Only white space starts a new word: "TODAY'S PLAN" becomes "Today's Plan" and "CO-OP NEWS"
    // becomes "Co-op News".
    QString result;
    result.reserve(text.size());
    bool wordStart = true;
    for (const QChar c : text) {
        result.append(wordStart ? c.toUpper() : c.toLower());
        wordStart = c.isSpace();
    }
    return result;
}

// The element-parent walks stop after this many steps, so a page reporting a cycle cannot hang.
constexpr int elementWalkLimit = 12;

}  // namespace

QString title(InspectorTab tab) { return QString::fromUtf8(faceOf(tab).title); }

QString symbol(InspectorTab tab) { return QString::fromLatin1(faceOf(tab).symbol); }

// Depends on the layer alone; `inspectorTabs` then adds, swaps and removes tabs for the layer's
// surroundings and the recording. The order matters, because `shownTab` falls back to the first
// suitable entry.
QList<InspectorTab> tabsForKind(const document::Layer& layer) {
    using Kind = document::LayerKind;
    switch (layer.kind) {
    case Kind::text:
        return {Tab::content, Tab::text, Tab::effects, Tab::looks, Tab::tap, Tab::position, Tab::background};
    case Kind::icon:
        return {Tab::icon, Tab::color, Tab::effects, Tab::looks, Tab::tap, Tab::position, Tab::background};
    case Kind::shape:
        return {Tab::shape, Tab::effects, Tab::looks, Tab::tap, Tab::position};
    case Kind::line:
        return {Tab::color, Tab::effects, Tab::looks, Tab::tap, Tab::position};
    case Kind::ring:
    case Kind::progressBar:
    case Kind::gauge:
        return {Tab::progress, Tab::effects, Tab::looks, Tab::tap, Tab::position};
    case Kind::list:
        return {Tab::addToRow, Tab::list,       Tab::item, Tab::arrangement,
                Tab::background, Tab::looks, Tab::tap, Tab::position};
    case Kind::group: {
        // The drawing tab goes in front of the others, so a group with a drawing scene falls back
        // to it rather than to the arrangement or the adding tab.
        QList<Tab> tabs;
        if (layer.drawingScene)
            tabs.append(Tab::drawing);
        tabs.append({Tab::addToRow, Tab::arrangement, Tab::background, Tab::effects, Tab::looks, Tab::tap,
                     Tab::position});
        return tabs;
    }
    case Kind::image:
        return {Tab::photo, Tab::effects, Tab::looks, Tab::tap, Tab::position};
    case Kind::calendar:
        return {Tab::calendar, Tab::text, Tab::days, Tab::effects, Tab::looks, Tab::tap, Tab::position, Tab::background};
    case Kind::chart:
        return {Tab::chart, Tab::chartData, Tab::chartStyle, Tab::chartAxes, Tab::effects,
                Tab::looks, Tab::tap,       Tab::position,   Tab::background};
    case Kind::container:
        return {Tab::pages, Tab::position};
    case Kind::page:
        return {};
    }
    return {};
}

// Decides whether `offersTab` lets the tap tab through. An id that finds no layer is refused like
// a container or a page.
bool VisualEditorModel::canHaveTap(const Selection& selection) const {
    if (!selection.isLayer())
        return false;
    const QList<document::Layer>& layers = document_.get().layers;
    const std::optional<document::Layer> layer = document::layerWithID(selection.id, layers);
    if (!layer || layer->kind == document::LayerKind::container || layer->kind == document::LayerKind::page)
        return false;
    return !document::listLayerContaining(selection.id, layers);
}

bool VisualEditorModel::offersTab(InspectorTab tab, const Selection& selection) const {
    switch (tab) {
    case Tab::looks:
        return !recording_.get();
    case Tab::tap:
        return !recording_.get() && canHaveTap(selection);
    default:
        return true;
    }
}

QList<InspectorTab> VisualEditorModel::inspectorTabs(const Selection& selection) const {
    // The early answers in this method skip the `offersTab` filter at its end; only the tabs of a
    // layer found in the document pass through it.
    if (selection.kind == Selection::Case::background)
        return {Tab::background};
    if (selection.kind == Selection::Case::element)
        return elementTabs(previewElement(selection.id));

    // Asked before the general lookup, whose answer would follow the layer's kind, or be the
    // position tab alone for an id it does not find. Only the first layer of the list's empty
    // state counts here.
    const VisualWidgetDocument& document = document_.get();
    if (const std::optional<document::Layer> list = document::listLayerContaining(selection.id, document.layers);
        list && list->list && !list->list->emptyStorage.isEmpty() && list->list->emptyStorage.first().id == selection.id)
        return {Tab::content, Tab::text, Tab::effects};

    const std::optional<document::Layer> layer = document::layerWithID(selection.id, document.layers);
    if (!layer)
        return {Tab::position};

    // A layer directly inside a list or group gets the adding tab in front: a text in a group
    // offers Add to row, Content, Text and so on. Lists and groups are left out because
    // `tabsForKind` gives them that tab already, and it would appear twice.
    QList<Tab> tabs;
    if (!document::isListOrGroup(*layer)) {
        const std::optional<document::Layer> parent = document::parentLayer(document, layer->id);
        if (parent && document::isListOrGroup(*parent))
            tabs.append(Tab::addToRow);
    }
    for (Tab tab : tabsForKind(*layer)) {
        // A photo stored as an SVG data URL shows the drawing tab in the place of the photo tab.
        // An unknown photo key yields an empty string, which fails the prefix test and keeps the
        // photo tab.
        if (tab == Tab::photo && layer->photo &&
            document.photos.value(*layer->photo).startsWith(QLatin1String("data:image/svg+xml;base64,")))
            tab = Tab::drawing;
        tabs.append(tab);
    }
    tabs.removeIf([&](Tab tab) { return !offersTab(tab, selection); });
    return tabs;
}

// Tries the stored tab first and falls back only when the selection does not offer it. Since
// nothing is written, going back to a selection that offers the stored tab shows it again.
InspectorTab VisualEditorModel::shownTab(const Selection& selection) const {
    const QList<Tab> tabs = inspectorTabs(selection);
    const Tab stored = inspectorTab_.get();
    // No tab list contains `more`, so it has to be accepted before the `contains` test; for the
    // background it falls through to that selection's own tab.
    if (stored == Tab::more && selection.kind != Selection::Case::background)
        return Tab::more;
    if (tabs.contains(stored))
        return stored;
    const std::optional<document::Layer> layer =
        selection.isLayer() ? document::layerWithID(selection.id, document_.get().layers) : std::nullopt;
    if (layer) {
        // A list without rows or a group without children may open on its first tab, which is the
        // adding tab unless the group has a drawing scene. Any other layer passes over that tab: a
        // text in a group falls back to Content, not to Add to row.
        const bool emptyHolder = (layer->kind == document::LayerKind::list && layer->rows.isEmpty()) ||
                                 (layer->kind == document::LayerKind::group && layer->children.isEmpty());
        if (!emptyHolder) {
            for (const Tab tab : tabs)
                if (tab != Tab::addToRow)
                    return tab;
            // Reached when nothing but the adding tab was offered, or nothing at all, as for a
            // page layer at the top level.
            return Tab::position;
        }
    }
    return tabs.isEmpty() ? Tab::position : tabs.first();
}

// The first text inside serves only a group element without a name of its own; an element the
// preview lacks goes to `selectionName`.
QString VisualEditorModel::selectionTitle(const Selection& selection) const {
    if (selection.kind == Selection::Case::element && !elementEdit(selection.id).name) {
        const std::optional<HTMLWidgetRenderer::EditableElement> element = previewElement(selection.id);
        if (element && element->kind == HTMLWidgetRenderer::EditableElement::Kind::group)
            return groupElementTitle(selection.id);
    }
    return selectionName(selection);
}

// Maps each drawn element to its parent, then takes the first text, in the preview's order, whose
// chain of parents reaches the group, and shortens its label.
QString VisualEditorModel::groupElementTitle(const QString& selector) const {
    const QList<HTMLWidgetRenderer::EditableElement> elements = previewElements();
    QHash<QString, QString> parents;
    for (const HTMLWidgetRenderer::EditableElement& element : elements)
        if (element.parentSelector)
            parents.insert(element.selector, *element.parentSelector);

    // Starts at the parent, so the group is not inside itself. The limit of 12 steps tests 12
    // ancestors: a text 12 levels below the group is found, one 13 levels below is not. An element
    // missing from the map ends the walk.
    const auto inside = [&](const HTMLWidgetRenderer::EditableElement& element) {
        std::optional<QString> ancestor = element.parentSelector;
        for (int step = 0; ancestor && step < elementWalkLimit; ++step) {
            if (*ancestor == selector)
                return true;
            const auto next = parents.constFind(*ancestor);
            ancestor = next == parents.cend() ? std::nullopt : std::optional(*next);
        }
        return false;
    };
    const auto text = std::find_if(elements.cbegin(), elements.cend(), [&](const auto& element) {
        return element.kind == HTMLWidgetRenderer::EditableElement::Kind::text && inside(element);
    });
    if (text == elements.cend())
        return QStringLiteral("Group");

    // Only the first text is tried: when its label is blank the title is "Group", even if a later
    // text has words.
    QString label = text->label.trimmed();
    if (label.isEmpty())
        return QStringLiteral("Group");
    // Text all in capitals is toned down: "NEXT EVENT" becomes "Next Event". The letter test is
    // needed because a label such as "12:30" also equals its upper-case form.
    if (label == label.toUpper() && std::any_of(label.cbegin(), label.cend(), [](QChar c) { return c.isLetter(); }))
        label = capitalisedWords(label);
    // Counted in graphemes so that a cut never splits an emoji or an accented letter. A label of
    // 24 stays whole; one of 25 becomes 22 and the ellipsis, 23 in all.
    if (graphemeCount(label) < 25)
        return label;
    return graphemePrefix(label, 22) + QStringLiteral("…");
}
