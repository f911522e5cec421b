/*
 * Finds containers by walking the whole tree and builds new ones with a name no existing container
 * has. `makeContainer` only reads the document, so two calls without an insertion between them
 * choose the same name.
 */
#include "widget/document/tree/containers.h"

#include "widget/document/model/visual_widget_document.h"
#include "widget/document/tree/layer_descendants.h"
#include "widget/document/tree/layer_tree.h"

#include <QSet>
#include <QString>

namespace document {

QList<Layer> allContainers(const VisualWidgetDocument& document) {
    QList<Layer> found;
    forEachLayer(document, [&found](const Layer& layer) {
        if (layer.kind == LayerKind::container)
            found.append(layer);
    });
    return found;
}

QList<Layer> mainPages(const VisualWidgetDocument& document) {
    const std::optional<Layer> container = mainContainer(document);
    if (!container)
        return {};
    QList<Layer> found = pages(*container);
    if (!found.isEmpty())
        found.removeFirst();
    return found;
}

Layer makeContainer(const VisualWidgetDocument& document) {
    Layer container = makeLayer(LayerKind::container);
    QSet<QString> taken;
    for (const Layer& existing : allContainers(document))
        if (existing.name)
            taken.insert(*existing.name);
    QString name = QStringLiteral("Container");
    // The first free number is used: with "Container" and "Container 3" taken, the result is
    // "Container 2". The loop ends because the set of taken names is finite.
    for (int n = 2; taken.contains(name); ++n)
        name = QStringLiteral("Container %1").arg(n);
    container.name = name;

    Layer page = makeLayer(LayerKind::page);
    page.name = QStringLiteral("Page 1");
    // The start refers to the page by id, so the copy placed in `children` must keep that same id.
    container.start = page.id;
    container.children = {page};
    return container;
}

}  // namespace document
