// Which photo set an id names, which set a binding shows and which layers use a set: the
// document queries behind the photo sets tray and the editor's note on a set no layer shows.
#pragma once

#include "widget/document/model/binding.h"
#include "widget/document/model/layer.h"
#include "widget/document/model/photo_set.h"

#include <QList>
#include <QString>

#include <optional>

struct VisualWidgetDocument;

namespace document {

// The first of the document's sets with exactly that id; none for no id.
std::optional<PhotoSet> findPhotoSet(const VisualWidgetDocument& document, const std::optional<QString>& id);

// The set a binding shows: the set of the photo layer its pick follows when that layer is an
// image whose own pick names a set, else the pick's own set; none without a pick.
std::optional<QString> resolvedPhotoSetID(const VisualWidgetDocument& document,
                                          const std::optional<DataBinding>& binding);
inline std::optional<QString> photoSetOfBinding(const VisualWidgetDocument& document,
                                                const std::optional<DataBinding>& binding) {
    return resolvedPhotoSetID(document, binding);
}

// Copies of the layers, depth first with lists' empty-state layers, whose list shows the set or
// whose binding, or the binding of a look, size look or tap look, resolves to it; each once.
QList<Layer> findLayersUsingPhotoSet(const VisualWidgetDocument& document, const QString& id);

}  // namespace document
