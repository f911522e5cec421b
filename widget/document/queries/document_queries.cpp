#include "widget/document/queries/document_queries.h"

#include "platform/foundation/text.h"
#include "widget/document/tree/layer_flattening.h"
#include "widget/document/model/visual_widget_document.h"

#include <algorithm>

namespace document {

namespace {

const QList<Layer>& walkedBelow(const Layer& layer) {
    return layer.kind == LayerKind::list ? layer.rows : layer.children;
}

bool isListLayer(const Layer& layer) {
    return layer.kind == LayerKind::list && layer.list.has_value();
}

void appendLookChangeBindings(const QList<Look>& looks, QList<DataBinding>& bindings) {
    for (const Look& look : looks) {
        if (look.change.binding)
            bindings.append(*look.change.binding);
        for (const Condition& condition : look.when)
            bindings.append(condition.binding);
    }
}

void appendSizeLookBindings(const QList<SizeLook>& sizeLooks, QList<DataBinding>& bindings) {
    for (const SizeLook& sizeLook : sizeLooks) {
        if (sizeLook.change.binding)
            bindings.append(*sizeLook.change.binding);
    }
}

bool anyChangeShows(const QList<LookChange>& changes) {
    return std::any_of(changes.cbegin(), changes.cend(),
                       [](const LookChange& change) { return change.hidden == std::optional<bool>(false); });
}

}  // namespace

Layer emptyLayer(const ListSpec& list) {
    if (!list.emptyStorage.isEmpty())
        return list.emptyStorage.first();
    return Layer::makeEmptyMessage(QStringLiteral("Nothing to show"));
}

void appendDescendants(const Layer& layer, QList<Layer>& into) {
    for (const Layer& below : walkedBelow(layer)) {
        into.append(below);
        appendDescendants(below, into);
    }
    if (layer.list)
        into.append(emptyLayer(*layer.list));
}

QList<Layer> allLayers(const VisualWidgetDocument& document) {
    QList<Layer> layers;
    for (const Layer& layer : document.layers) {
        layers.append(layer);
        appendDescendants(layer, layers);
    }
    return layers;
}

QList<Layer> listLayers(const VisualWidgetDocument& document) {
    QList<Layer> lists = allLayers(document);
    lists.removeIf([](const Layer& layer) { return !isListLayer(layer); });
    return lists;
}

QList<Layer> allListLayers(const VisualWidgetDocument& document) {
    QList<Layer> lists;
    flattenLayers(document.layers, lists);
    lists.removeIf([](const Layer& layer) { return !isListLayer(layer); });
    return lists;
}

bool containsLayer(const Layer& layer, const QString& id) {
    for (const Layer& below : walkedBelow(layer)) {
        if (below.id == id || containsLayer(below, id))
            return true;
    }
    // A list that stores no empty-state layer would make a fresh one, whose new id matches
    // nothing.
    return layer.list && !layer.list->emptyStorage.isEmpty() && layer.list->emptyStorage.first().id == id;
}

bool holdsLayers(const Layer& layer) {
    switch (layer.kind) {
    case LayerKind::list:
    case LayerKind::group:
    case LayerKind::container:
    case LayerKind::page:
        return true;
    default:
        return false;
    }
}

bool isListOrGroup(const Layer& layer) {
    return layer.kind == LayerKind::list || layer.kind == LayerKind::group;
}

bool isProgress(LayerKind kind) {
    return kind == LayerKind::ring || kind == LayerKind::progressBar || kind == LayerKind::gauge;
}

QList<LookChange> allChanges(const Layer& layer) {
    QList<LookChange> changes;
    changes.reserve(layer.looks.size() + layer.sizeLooks.size() + layer.tapLooks.size());
    for (const Look& look : layer.looks)
        changes.append(look.change);
    for (const SizeLook& sizeLook : layer.sizeLooks)
        changes.append(sizeLook.change);
    for (const TapLook& tapLook : layer.tapLooks)
        changes.append(tapLook.change);
    return changes;
}

QList<LookChange> allChanges(const ElementEdit& edit) {
    QList<LookChange> changes;
    changes.reserve(edit.looks.size() + edit.sizeLooks.size());
    for (const Look& look : edit.looks)
        changes.append(look.change);
    for (const SizeLook& sizeLook : edit.sizeLooks)
        changes.append(sizeLook.change);
    return changes;
}

QSet<QString> usedPhotoKeys(const VisualWidgetDocument& document) {
    QSet<QString> keys;
    for (const Layer& layer : allLayers(document)) {
        if (layer.photo)
            keys.insert(*layer.photo);
        for (const LookChange& change : allChanges(layer)) {
            if (change.photo)
                keys.insert(*change.photo);
        }
    }
    return keys;
}

QList<DataBinding> lookBindings(const Layer& layer) {
    QList<DataBinding> bindings;
    appendLookChangeBindings(layer.looks, bindings);
    appendSizeLookBindings(layer.sizeLooks, bindings);
    for (const TapLook& tapLook : layer.tapLooks) {
        if (tapLook.change.binding)
            bindings.append(*tapLook.change.binding);
    }
    return bindings;
}

QList<DataBinding> lookBindings(const ElementEdit& edit) {
    QList<DataBinding> bindings;
    appendLookChangeBindings(edit.looks, bindings);
    appendSizeLookBindings(edit.sizeLooks, bindings);
    return bindings;
}

QList<DataBinding> allBindings(const VisualWidgetDocument& document) {
    QList<DataBinding> bindings;
    QStringList selectors = document.overrides.keys();
    std::sort(selectors.begin(), selectors.end(), codePointLess);
    for (const QString& selector : selectors) {
        const ElementEdit& edit = document.overrides.value(selector);
        if (edit.hidden && !anyChangeShows(allChanges(edit)))
            continue;
        if (edit.binding)
            bindings.append(*edit.binding);
        bindings.append(lookBindings(edit));
    }
    QList<Layer> shown;
    flattenLayers(document.layers, shown);
    for (const Layer& layer : shown) {
        QList<DataBinding> layerBindings;
        if (layer.binding)
            layerBindings.append(*layer.binding);
        layerBindings.append(lookBindings(layer));
        for (const DataBinding& binding : layerBindings) {
            if (!binding.scope)
                bindings.append(binding);
        }
    }
    return bindings;
}

QStringList readKeys(const Layer& layer) {
    QStringList keys;
    if (layer.binding && layer.binding->scope == Scope::item)
        keys << layer.binding->field;
    if (layer.colorFrom)
        keys << *layer.colorFrom;
    if (layer.symbolFrom)
        keys << *layer.symbolFrom;
    return keys;
}

bool isDayGrid(CalendarShow show) {
    return show == CalendarShow::month || show == CalendarShow::week || show == CalendarShow::twoWeeks;
}

bool showsEvents(const CalendarSpec& calendar) {
    return isDayGrid(calendar.show) &&
           (calendar.under == CalendarUnder::events || calendar.behind == CalendarBehind::events);
}

bool showsWeather(const CalendarSpec& calendar) {
    return isDayGrid(calendar.show) && calendar.under == CalendarUnder::weather;
}

bool showsHealth(const CalendarSpec& calendar) {
    return isDayGrid(calendar.show) &&
           (calendar.under == CalendarUnder::healthRing || calendar.behind == CalendarBehind::health);
}

bool showsSeveral(CountdownStyle style) {
    switch (style) {
    case CountdownStyle::rings:
    case CountdownStyle::list:
    case CountdownStyle::timeline:
    case CountdownStyle::birthdays:
    case CountdownStyle::repeating:
        return true;
    default:
        return false;
    }
}

bool showsHeading(CountdownStyle style) {
    return style != CountdownStyle::rings && showsSeveral(style);
}

}  // namespace document
