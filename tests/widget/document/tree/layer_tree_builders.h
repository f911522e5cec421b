// Small trees for the layer tree tests: layers with readable ids, and a one-line outline of a
// tree ("A(B,C)" with a list's rows in its parentheses) to compare shapes in tables.
#pragma once

#include "widget/document/tree/layer_tree.h"
#include "widget/document/model/visual_widget_document.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tree_builders {

using document::Layer;
using document::LayerKind;

inline Layer layer(LayerKind kind, const QString& id, const QList<Layer>& kids = {}) {
    Layer made = document::makeLayer(kind);
    made.id = id;
    if (kind == LayerKind::list)
        made.rows = kids;
    else
        made.children = kids;
    return made;
}

inline Layer text(const QString& id) { return layer(LayerKind::text, id); }
inline Layer group(const QString& id, const QList<Layer>& kids = {}) { return layer(LayerKind::group, id, kids); }
inline Layer list(const QString& id, const QList<Layer>& rows = {}) { return layer(LayerKind::list, id, rows); }
inline Layer page(const QString& id, const QList<Layer>& kids = {}) { return layer(LayerKind::page, id, kids); }
inline Layer container(const QString& id, const QList<Layer>& pages = {}) {
    return layer(LayerKind::container, id, pages);
}

inline VisualWidgetDocument documentOf(const QList<Layer>& layers) {
    VisualWidgetDocument made = VisualWidgetDocument::makeEmpty();
    made.layers = layers;
    return made;
}

// Groups nested `count` deep, ids "g1" (outermost) to "gN", the innermost holding `inner`.
inline Layer nestedGroups(int count, const QList<Layer>& inner = {}) {
    Layer innermost = group(QStringLiteral("g%1").arg(count), inner);
    for (int level = count - 1; level >= 1; --level) innermost = group(QStringLiteral("g%1").arg(level), {innermost});
    return innermost;
}

inline QString outline(const QList<Layer>& layers) {
    QStringList parts;
    for (const Layer& each : layers) {
        const QList<Layer>& kids = document::childLayers(each);
        parts.append(kids.isEmpty() ? each.id : each.id + QLatin1Char('(') + outline(kids) + QLatin1Char(')'));
    }
    return parts.join(QLatin1Char(','));
}

inline QString outline(const VisualWidgetDocument& tree) { return outline(tree.layers); }

inline QStringList idsOf(const QList<Layer>& layers) {
    QStringList ids;
    for (const Layer& each : layers) ids.append(each.id);
    return ids;
}

}  // namespace tree_builders
