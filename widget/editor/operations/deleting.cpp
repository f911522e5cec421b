// Deleting a layer: the layer at every depth and the taps that pointed into it go in one edit;
// the message says what else went with it (every copy in a list, a container's pages and the
// taps that showed them) or that a photo set no layer shows stays in Photo sets.
#include "widget/editor/visual_editor_model.h"

#include "widget/document/queries/photo_set_queries.h"
#include "widget/document/tree/layer_lookup.h"
#include "widget/document/tree/layer_tree.h"
#include "widget/editor/edits/document_changes.h"

namespace {

// "1 tap" or "<n> taps".
QString counted(qint64 count, const QString& word) {
    return count == 1 ? QStringLiteral("1 ") + word : QString::number(count) + QLatin1Char(' ') + word + QLatin1Char('s');
}

}  // namespace

void VisualEditorModel::deleteLayer(const QString& id) {
    const VisualWidgetDocument before = document_.get();
    const std::optional<document::Layer> parent = document::parentLayer(before, id);
    const bool inGroup = parent && parent->kind == document::LayerKind::group;

    if (const std::optional<document::Layer> list = document::listLayerContaining(id, before.layers)) {
        if (!document::parentIDAndIndex(before, id))
            return;
        int cleared = 0;
        if (!edit(std::nullopt, editor::deleteLayerChange(id, cleared)))
            return;
        select(Selection::layer(inGroup ? parent->id : list->id), true);
        showMessage(QStringLiteral("Removed from your ") + listEntryWord(list->id) + QStringLiteral(" and every copy"));
        return;
    }

    const std::optional<document::Layer> layer = document::layerWithID(id, before.layers);
    int cleared = 0;
    if (!edit(std::nullopt, editor::deleteLayerChange(id, cleared)))
        return;
    if (inGroup)
        select(Selection::layer(parent->id), false);
    if (!layer)
        return;

    const VisualWidgetDocument& after = document_.get();
    if (layer->kind == document::LayerKind::container) {
        const qsizetype pages = document::pages(*layer).size();
        QString text = QStringLiteral("Removed “") + displayWord(*layer) + QStringLiteral("” and its ") +
                       (pages == 1 ? QStringLiteral("page") : counted(pages, QStringLiteral("page")));
        if (cleared >= 1)
            text += QStringLiteral(". ") + counted(cleared, QStringLiteral("tap")) + QStringLiteral(" on it now ") +
                    (cleared == 1 ? QStringLiteral("does") : QStringLiteral("do")) + QStringLiteral(" nothing");
        showMessage(text);
        return;
    }
    const std::optional<QString> setID = document::photoSetOfBinding(after, layer->binding);
    const std::optional<document::PhotoSet> set = document::findPhotoSet(after, setID);
    if (set && document::findLayersUsingPhotoSet(after, set->id).isEmpty())
        showMessage(QStringLiteral("“") + set->name +
                    QStringLiteral("” stays in Photo sets: add a photo from it there, or from Add › Photo set"));
}
