/*
 * Keeps two process-wide readers that their owners install, and passes the model's list questions
 * on to them. A query hands the model itself to the reader and gives an empty answer while the
 * slot holds no function. Finding the list around a selection uses no reader; it asks the document
 * tree.
 */
#include "widget/editor/edits/list_seams.h"

#include "widget/document/tree/layer_lookup.h"
#include "widget/editor/visual_editor_model.h"

namespace editor {
namespace {

// Built on the first call, so a reader can be installed even during another file's static
// initialisation.
ListItemValuesReader& itemValuesReader() {
    static ListItemValuesReader reader;
    return reader;
}

ListFieldTitleReader& fieldTitleReader() {
    static ListFieldTitleReader reader;
    return reader;
}

}  // namespace

void installListItemValues(ListItemValuesReader reader) {
    itemValuesReader() = std::move(reader);
}

void installListFieldTitle(ListFieldTitleReader reader) {
    fieldTitleReader() = std::move(reader);
}

}  // namespace editor

QStringList VisualEditorModel::listItemValues(const QString& listID, const QString& field) const {
    const editor::ListItemValuesReader& reader = editor::itemValuesReader();
    return reader ? reader(*this, listID, field) : QStringList{};
}

QString VisualEditorModel::listFieldTitle(const document::ItemFieldFacts& field,
                                          const std::optional<QString>& listID) const {
    const editor::ListFieldTitleReader& reader = editor::fieldTitleReader();
    return reader ? reader(*this, field, listID) : QString();
}

std::optional<document::Layer> VisualEditorModel::enclosingList(const Selection& selection) const {
    if (!selection.isLayer())
        return std::nullopt;
    std::optional<document::Layer> list = document::listLayerContaining(selection.id, document_.get().layers);
    if (!list || !list->list)
        return list;
    // The first layer of the empty storage does not count as enclosed: with storage [A, B],
    // selecting A gives none, while B is not turned away here.
    const QList<document::Layer>& empty = list->list->emptyStorage;
    if (!empty.isEmpty() && empty.first().id == selection.id)
        return std::nullopt;
    return list;
}
