// Small steps of the flows that add or dress layers: a chosen symbol put where its picker was
// opened for, a draft calendar taking over a brand-new widget, and where a new list would land.
#include "widget/editor/visual_editor_model.h"

#include "widget/document/model/visual_widget_document.h"
#include "widget/document/tree/layer_lookup.h"
#include "widget/document/tree/layer_tree.h"
#include "widget/editor/model/change_rules.h"

#include <algorithm>

namespace {

using document::Layer;

// The one layer of a new widget, compared whatever its id.
bool isStarterText(const Layer& layer) {
    Layer starter = VisualWidgetDocument::makeNew().layers.first();
    starter.id = layer.id;
    return starter == layer;
}

const QString symbolKey = QStringLiteral("symbol");

}  // namespace

void VisualEditorModel::applySymbol(const document::Symbol& symbol, const SymbolTarget& target) {
    switch (target.kind) {
    case SymbolTarget::Case::icon:
        editLayer(target.layer, symbolKey, editor::layerSymbolChange(symbol));
        return;
    case SymbolTarget::Case::leading:
        switch (target.selection.kind) {
        case Selection::Case::layer:
            editLayer(target.selection.id, symbolKey, editor::layerSymbolChange(symbol));
            return;
        case Selection::Case::element:
            editElement(target.selection.id, symbolKey, editor::elementSymbolChange(symbol));
            return;
        case Selection::Case::background:
            return;
        }
        return;
    case SymbolTarget::Case::newIcon:
        if (const std::optional<QString>& pending = pendingIcon_.get();
            pending && document::layerWithID(*pending, document_.get().layers)) {
            editLayer(*pending, symbolKey, editor::layerSymbolChange(symbol));
            return;
        }
        // The picker stays open: the new icon is selected without showing the inspector.
        if (const std::optional<QString> added =
                insertLayer(document::LayerKind::icon, false, editor::layerSymbolChange(symbol)))
            setPendingIcon(added);
        return;
    }
}

bool VisualEditorModel::fillNewWidgetWithCalendar(Layer& calendar, const QString& style) {
    if (!listDraft_.get() || editingPage_.get() || document::parentLayer(document_.get(), calendar.id))
        return false;
    const VisualWidgetDocument base = listDraft_.get()->base;
    if (base.base || base.layers.size() != 1 || !isStarterText(base.layers.first()))
        return false;
    const QList<Layer>& layers = document_.get().layers;
    const bool starterShown = std::any_of(layers.cbegin(), layers.cend(), isStarterText);

    if (style == QStringLiteral("monthCountdown") || countdownDraft_.get()) {
        calendar.placements.clear();
        calendar.placement = document::Placement{4, 7.5, 92, 85};
        VisualWidgetDocument filled = base;
        filled.layers = {calendar};
        storeIfAllowed(filled);
        return true;
    }
    if (starterShown)
        return false;
    // A countdown had taken the widget over: the starter text comes back beside the calendar.
    VisualWidgetDocument restored = base;
    restored.layers.append(calendar);
    storeIfAllowed(restored);
    fitCalendarToSize(calendar);
    return false;
}

std::optional<QRectF> VisualEditorModel::listLandingRect() const {
    const std::optional<Preview>& drawn = preview_.get();
    if (!drawn)
        return std::nullopt;
    const std::optional<document::Placement> placed = layerRect(document::makeLayer(document::LayerKind::list), std::nullopt);
    if (!placed)
        return std::nullopt;
    const QSizeF canvas = drawn->points;
    return QRectF(placed->x / 100 * canvas.width(), placed->y / 100 * canvas.height(),
                  placed->width / 100 * canvas.width(), placed->height / 100 * canvas.height());
}
