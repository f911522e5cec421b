// Ready-made layers added into a group or into a list's row template, and new groups: the preset
// of each kind, one undo entry per add, what is selected after it and the sentence that says
// where the layer went.
#include "widget/editor/visual_editor_model.h"

#include "platform/foundation/color_text.h"
#include "widget/document/queries/picture_colors.h"
#include "widget/document/tree/layer_lookup.h"
#include "widget/document/tree/layer_tree.h"
#include "widget/editor/layers/chart_style_seam.h"

namespace {

using document::Layer;
using document::LayerKind;

// The drawn widget a new calendar is sized for before anything is drawn.
constexpr QSizeF kUndrawnWidget(338, 158);

// The text goes through a colour value and back, so what is stored has the form that hexFromColor
// writes.
document::Paint paint(QStringView hex) {
    return document::Paint::solid(hexFromColor(colorFromHex(hex)));
}

// Both sides are replaced, so passing null clears a side.
void setSize(Layer& layer, std::optional<double> width, std::optional<double> height) {
    layer.width = width;
    layer.height = height;
}

// The preset of a layer added into a group; false for a kind that is not made here.
bool applyGroupPreset(Layer& layer, bool inListRows, const std::optional<QSizeF>& drawnWidget) {
    switch (layer.kind) {
    case LayerKind::text:
        layer.text = QStringLiteral("Your text");
        layer.style.weight = document::FontWeight::semibold;
        // Text starts smaller inside a list's rows, at 13 instead of 17.
        layer.style.size = inListRows ? 13 : 17;
        return true;
    case LayerKind::icon: setSize(layer, 24, 24); return true;
    case LayerKind::shape:
        layer.shape = document::ShapeKind::rectangle;
        setSize(layer, 44, 28);
        return true;
    case LayerKind::line:
        // A line gets a length and a thickness, and its height is left as makeLayer set it.
        layer.width = 60;
        layer.thickness = 2;
        return true;
    case LayerKind::ring:
        setSize(layer, 36, 36);
        layer.thickness = 5;
        return true;
    case LayerKind::progressBar: setSize(layer, 70, 8); return true;
    case LayerKind::gauge: setSize(layer, 40, 40); return true;
    case LayerKind::list: setSize(layer, 200, 90); return true;
    case LayerKind::image:
        setSize(layer, 60, 60);
        layer.style.cornerRadius = 10;
        return true;
    case LayerKind::calendar:
        layer.name = QStringLiteral("Calendar");
        // The style comes first because the width is worked out from the calendar settings, which
        // are looked up only after it has run. Without such settings the width stays as it was.
        VisualEditorModel::applyCalendarStyle(QStringLiteral("classic"), layer);
        if (layer.calendar)
            layer.width = VisualEditorModel::calendarWidthForHeight(*layer.calendar, drawnWidget.value_or(kUndrawnWidget));
        return true;
    case LayerKind::chart:
        // The result is not tested: with no applier installed the chart is still added, at the
        // size set next. Setting the size afterwards also makes 160 by 90 hold whatever the style
        // did.
        VisualEditorModel::applyChartStyle(QStringLiteral("steps"), layer);
        setSize(layer, 160, 90);
        return true;
    // Groups do not come this way, since addLayer sends them to addGroup first. Containers and
    // pages are turned down, which makes addLayer return nothing.
    case LayerKind::group:
    case LayerKind::container:
    case LayerKind::page: return false;
    }
    return false;
}

// The smaller preset of a layer added into a list's row; false for a kind that rows do not take.
bool applyRowPreset(Layer& layer) {
    switch (layer.kind) {
    case LayerKind::text:
        layer.text = QStringLiteral("Your text");
        layer.style.weight = document::FontWeight::semibold;
        layer.style.size = 12;
        return true;
    case LayerKind::icon:
        setSize(layer, 20, 20);
        layer.style.color = paint(u"#FFD60A");
        return true;
    case LayerKind::shape:
        layer.shape = document::ShapeKind::circle;
        setSize(layer, 26, 26);
        // The circle carries two colours, the second one held in lightColor.
        layer.style.color = paint(u"#EBEBF5C7");
        layer.style.lightColor = paint(u"#3C3C43A6");
        return true;
    case LayerKind::line:
        layer.width = 26;
        layer.thickness = 2;
        return true;
    case LayerKind::ring:
        setSize(layer, 30, 30);
        layer.thickness = 4;
        layer.style.color = paint(u"#FF3D7F");
        return true;
    case LayerKind::progressBar: setSize(layer, 40, 6); return true;
    case LayerKind::gauge: setSize(layer, 32, 32); return true;
    case LayerKind::image:
        setSize(layer, 32, 32);
        layer.style.cornerRadius = 6;
        return true;
    // Groups are taken by rows too, but addToListRow hands them to addGroup before it asks for a
    // preset.
    case LayerKind::group:
    case LayerKind::list:
    case LayerKind::calendar:
    case LayerKind::chart:
    case LayerKind::container:
    case LayerKind::page: return false;
    }
    return false;
}

// A name that is set but empty counts as no name, so the sentence shows the title of the kind. The
// call to title has no qualifier and is found through the namespace of its argument, LayerKind.
QString nameOrKindTitle(const std::optional<Layer>& layer, const QString& missing) {
    if (!layer)
        return missing;
    return layer->name && !layer->name->isEmpty() ? *layer->name : title(layer->kind);
}

}  // namespace

namespace editor {
namespace {

// The static lives inside the function so that it exists at the first call, even if that call
// comes while other files are still setting up their globals.
ChartStyleApplier& installedChartStyle() {
    static ChartStyleApplier applier;
    return applier;
}

}  // namespace

// There is one slot for the whole program, and a later call replaces the applier installed before.
void installChartStyle(ChartStyleApplier applier) {
    installedChartStyle() = std::move(applier);
}

}  // namespace editor

// Returns false and leaves the layer alone when no applier is installed; true says only that one
// was called.
bool VisualEditorModel::applyChartStyle(const QString& style, document::Layer& layer) {
    const editor::ChartStyleApplier& applier = editor::installedChartStyle();
    if (applier)
        applier(style, layer);
    return bool(applier);
}

// The target decides the route: a list takes the row presets in addToListRow, a new group goes to
// addGroup, and the rest is handled here. Nothing is written until the edit, so each earlier
// return leaves the document unchanged.
std::optional<QString> VisualEditorModel::addLayer(document::LayerKind kind, const QString& into,
                                                   const std::optional<QString>& after,
                                                   const document::LayerChange& configure) {
    const VisualWidgetDocument& before = document_.get();
    const std::optional<Layer> target = document::layerWithID(into, before.layers);
    if (target && target->kind == LayerKind::list)
        return addToListRow(kind, into, after, configure);
    if (kind == LayerKind::group)
        return addGroup(into, after);

    Layer layer = document::makeLayer(kind);
    const bool inListRows = document::listLayerContaining(into, before.layers).has_value();
    const std::optional<Preview>& drawn = preview_.get();
    if (!applyGroupPreset(layer, inListRows, drawn ? std::optional(drawn->points) : std::nullopt))
        return std::nullopt;
    // The caller's changes come after the preset and can override it. The default colour for a
    // layer on a picture comes later still and is applied on top of them.
    if (configure)
        configure(layer);
    if (document::sitsOnPicture(before, into, rawValue(family_.get())))
        document::applyDefaultColor(layer);
    // Tested with the finished layer, since configure may have altered what is about to be placed.
    if (!document::canPlaceLayer(before, layer, into))
        return std::nullopt;

    const QString groupName = nameOrKindTitle(target, QStringLiteral("Group"));
    const QString afterName =
        after ? nameOrKindTitle(document::layerWithID(*after, before.layers), QStringLiteral("it")) : QString();
    if (!edit(std::nullopt, [&](VisualWidgetDocument& document) { insertNewLayer(document, into, after, layer, false); }))
        return std::nullopt;

    // Only an addition after a given layer moves the selection to the new one. Without an anchor
    // the selection stays, and the message tells the user to tap the new layer.
    if (after) {
        const QList<InspectorTab> tabs = tabsForKind(layer);
        setInspectorTab(tabs.isEmpty() ? InspectorTab::content : tabs.first());
        select(Selection::layer(layer.id), true);
    }
    // Looked up in the stored document, where the new layer now has its place. A list around the
    // group comes before the other two messages, because the change shows in each of its rows:
    // "all 4 rows have it".
    if (const auto list = document::listLayerContaining(layer.id, document_.get().layers)) {
        const QString word = listEntryWord(list->id);
        // All values go into one arg call, so a percent sign in the group's name is not taken for
        // a placeholder.
        showMessage(QStringLiteral("Added to “%1”: all %2 %3s have it")
                        .arg(groupName, QString::number(shownRowCount(list->id)), word));
    } else if (after) {
        showMessage(QStringLiteral("Added to “%1”, after “%2”").arg(groupName, afterName));
    } else {
        showMessage(QStringLiteral("Added to “%1”. Tap it on the widget to change it.").arg(groupName));
    }
    return layer.id;
}

// A refusal returns the id of the list, not an empty value, so a result equal to into means that
// nothing was added.
QString VisualEditorModel::addToListRow(document::LayerKind kind, const QString& into,
                                        const std::optional<QString>& after, const document::LayerChange& configure) {
    if (kind == LayerKind::group)
        return addGroup(into, after).value_or(into);
    Layer layer = document::makeLayer(kind);
    // The title slot is only a starting value, as configure runs later and may choose another.
    layer.slot = document::RowSlot::title;
    if (!applyRowPreset(layer))
        return into;
    if (configure)
        configure(layer);
    if (!edit(std::nullopt, [&](VisualWidgetDocument& document) { insertNewLayer(document, into, after, layer, false); }))
        return into;

    const QList<InspectorTab> tabs = tabsForKind(layer);
    setInspectorTab(tabs.isEmpty() ? InspectorTab::content : tabs.first());
    select(Selection::layer(layer.id), true);
    const QString word = listEntryWord(into);
    // The marker %1 stands twice in the sentence, and one argument fills both: "Added to your row:
    // all 4 rows have it".
    showMessage(QStringLiteral("Added to your %1: all %2 %1s have it").arg(word, QString::number(shownRowCount(into))));
    return layer.id;
}

std::optional<QString> VisualEditorModel::addGroup(const std::optional<QString>& into,
                                                   const std::optional<QString>& after) {
    // Without a target the group goes to the top level through insertLayer, and after plays no
    // part.
    if (!into) {
        const std::optional<QString> id = insertLayer(LayerKind::group, false, {});
        if (!id)
            return std::nullopt;
        // insertLayer has just opened the first tab of the new group, so the tab for adding
        // content must be set after it.
        setInspectorTab(InspectorTab::addToRow);
        setPath({});
        showMessage(QStringLiteral("Your group is empty. What you add goes inside."));
        return id;
    }

    Layer group = document::makeLayer(LayerKind::group);
    group.name = document::nextGroupName(document_.get());
    if (!document::canPlaceLayer(document_.get(), group, into)) {
        // The 32 matches kDeepestNesting in grouping.cpp, where 33 levels are refused, so the two
        // should change together.
        setNotice(QStringLiteral("Groups go at most 32 deep. Add it to a group further out."));
        return std::nullopt;
    }
    // The last argument asks insertNewLayer to turn a list's rows into groups first, which
    // addLayer and addToListRow do not ask for. It has no effect when the target is not a list.
    if (!edit(std::nullopt, [&](VisualWidgetDocument& document) { insertNewLayer(document, *into, after, group, true); }))
        return std::nullopt;

    setInspectorTab(InspectorTab::addToRow);
    select(Selection::layer(group.id), false);
    setPath({});
    if (const auto list = document::listLayerContaining(group.id, document_.get().layers))
        showMessage(QStringLiteral("Added a group to your %1: all %2 have it")
                        .arg(listEntryWord(list->id), QString::number(shownRowCount(list->id))));
    return group.id;
}
