/*
 * Gathers data bindings from looks, element edits and layers into flat lists. The two lookBindings
 * functions share the append helpers, and allBindings calls them for each element edit that can
 * show and each flattened layer. Duplicates are kept.
 */
#include "widget/document/looks/look_bindings.h"

#include "platform/foundation/text.h"
#include "widget/document/model/visual_widget_document.h"
#include "widget/document/tree/layer_descendants.h"
#include "widget/document/tree/layer_flattening.h"

#include <algorithm>

namespace document {

namespace {

void appendLookChangeBindings(const QList<Look>& looks, QList<DataBinding>& bindings) {
    for (const Look& look : looks) {
        if (look.change.binding)
            bindings.append(*look.change.binding);
        // Conditions are collected even for a look whose change has no binding.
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
    // Only an explicit false counts; an unset hidden leaves the edit as hidden as it was.
    return std::any_of(changes.cbegin(), changes.cend(),
                       [](const LookChange& change) { return change.hidden == std::optional<bool>(false); });
}

}  // namespace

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
    // Sorting makes the order of the result depend on the selectors alone, not on how overrides
    // stores them.
    std::sort(selectors.begin(), selectors.end(), codePointLess);
    for (const QString& selector : selectors) {
        const ElementEdit& edit = document.overrides.value(selector);
        // A hidden edit is still read when one of its changes sets hidden to false, because it may
        // then appear.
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
            // The scope test covers layers only; bindings of element edits are added above as they
            // are.
            if (!binding.scope)
                bindings.append(binding);
        }
    }
    return bindings;
}

}  // namespace document
