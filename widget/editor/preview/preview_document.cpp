// The preview document the editor draws, the render key that decides when it draws again, the
// focused list and each list's preview mode.
#include "widget/editor/visual_editor_model.h"

#include "widget/document/queries/document_queries.h"
#include "widget/document/tree/layer_lookup.h"
#include "widget/document/tree/layer_update.h"
#include "widget/editor/preview/preview_seams.h"

#include <QStringList>

#include <algorithm>

namespace editor {

// One instance is built on first use and shared by every caller. It is returned by reference, so a
// function installed here is the one that pretendKey and previewTapState find at their next call.
PreviewSeams& previewSeams() {
    static PreviewSeams seams;
    return seams;
}

}  // namespace editor

namespace {

// The focused list of the preview copy: the list around the selected layer, else the selected
// layer when it is a list.
std::optional<QString> listOfSelection(const std::optional<editor::Selection>& selection,
                                       const QList<document::Layer>& layers) {
    if (!selection || !selection->isLayer())
        return std::nullopt;
    if (const std::optional<document::Layer> list = document::listLayerContaining(selection->id, layers))
        return list->id;
    const std::optional<document::Layer> layer = document::layerWithID(selection->id, layers);
    if (layer && layer->kind == document::LayerKind::list)
        return layer->id;
    return std::nullopt;
}

// `["a", "b"]`: the ids sorted, each in double quotes.
QString quotedList(QStringList ids) {
    // The ids come from a set, whose iteration order is not fixed. Without sorting, the same set
    // could give two different render keys.
    ids.sort();
    for (QString& id : ids)
        id = QLatin1Char('"') + id + QLatin1Char('"');
    return QLatin1Char('[') + ids.join(QStringLiteral(", ")) + QLatin1Char(']');
}

}  // namespace

// All changes go into a copy, so the stored document never carries editor state from here. The
// order matters: pretending overrides the edited look, and trying overrides both the look and the
// preview flag.
VisualWidgetDocument VisualEditorModel::previewDocument() const {
    VisualWidgetDocument copy = document_.get();
    copy.editorPreview = true;

    // The look is cleared first, so a value from the stored document cannot remain when nothing is
    // edited, the background is selected or the look is not found.
    copy.editorLook = std::nullopt;
    if (const std::optional<EditingLook>& editing = editingLook_.get();
        editing && editing->selection.kind != Selection::Case::background && look(editing->look, editing->selection))
        copy.editorLook = document::EditorLook{editing->selection.id, editing->look};

    if (isPretending()) {
        copy.editorLook = std::nullopt;
        copy.editorPretend = pretend_.get();
    }

    const std::optional<QString> focused = listOfSelection(selection_.get(), copy.layers);
    copy.editorTap = previewTapState();

    // Trying returns before the list modes are written, so lists keep what the document says. The
    // tap state and any pretend state set above stay in the copy.
    if (trying_.get()) {
        copy.editorPreview = false;
        copy.editorLook = std::nullopt;
        return copy;
    }
    for (const document::Layer& list : document::listLayers(copy)) {
        document::updateLayer(list.id, copy.layers,
                              [&](document::Layer& layer) { listPreviewMode(layer, list, focused); });
    }
    return copy;
}

// Every list starts from "editor". Coach step 1 turns all lists to "ghost"; otherwise the focused
// list gets "copies", but only with no coach step and no open draft for that same list. At coach
// step 2, the focused list therefore stays on "editor".
void VisualEditorModel::listPreviewMode(document::Layer& layer, const document::Layer& list,
                                        const std::optional<QString>& focusedList) const {
    if (!layer.list)
        return;
    layer.list->previewEmpty = previewEmptyLists_.get().contains(list.id);
    const std::optional<qint64> coach = coachStep_.get();
    QString dim = QStringLiteral("editor");
    if (coach == 1) {
        dim = QStringLiteral("ghost");
    } else if (focusedList == list.id) {
        const std::optional<ListDraft>& draft = listDraft_.get();
        if (!(draft && draft->id == *focusedList) && !coach)
            dim = QStringLiteral("copies");
    }
    layer.list->dim = dim;
}

std::optional<QString> VisualEditorModel::focusedListID() const {
    const std::optional<Selection>& selection = selection_.get();
    if (!selection || !selection->isLayer())
        return std::nullopt;
    // Here the selected id is returned as it is, without a check that it names a list.
    if (wholeList_.get())
        return selection->id;
    return listOfSelection(selection, document_.get().layers);
}

// With nothing installed the text is empty, and its place in the render key remains.
QString VisualEditorModel::pretendKey() const {
    const auto& installed = editor::previewSeams().pretendKey;
    return installed ? installed(*this) : QString();
}

// With nothing installed, the tap state of the stored document is kept.
std::optional<document::EditorTap> VisualEditorModel::previewTapState() const {
    const auto& installed = editor::previewSeams().previewTapState;
    return installed ? installed(*this) : document_.get().editorTap;
}

// Joins the inputs of the drawing into one text, so that a change in any of them gives a different
// key. Absent values still fill their place, as empty text or 0, which keeps the parts in fixed
// positions.
QString VisualEditorModel::renderKey() const {
    QString look;
    if (const std::optional<EditingLook>& editing = editingLook_.get())
        look = editor::selectionText(editing->selection) + QLatin1Char('|') + editing->look;
    const QSet<QString>& empty = previewEmptyLists_.get();
    const QStringList parts{
        rawValue(family_.get()),
        appearance_.get(),
        sampleData_.get() ? QStringLiteral("true") : QStringLiteral("false"),
        QString::number(revision_.get()),
        QString::number(dataGeneration_.get()),
        quotedList(QStringList(empty.cbegin(), empty.cend())),
        QString::number(coachStep_.get().value_or(0)),
        focusedListID().value_or(QString()),
        look,
        tapRenderKey(),
        pretendKey(),
    };
    return parts.join(QLatin1Char(':'));
}
