// What the preview pipeline asks of owners that are not built yet: the tap state and pretend key
// of the preview copy, the steps after a draw, the photo-detail bindings and the list preview
// script. Each owner installs its part in `previewSeams()`; until then each answers nothing.
#pragma once

#include "widget/document/model/binding.h"
#include "widget/document/model/layer.h"
#include "widget/document/model/photo_set.h"
#include "widget/document/model/tap.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class VisualEditorModel;
struct VisualWidgetDocument;

namespace editor {

struct PreviewSeams {
    // `previewTapState`; unset: the preview copy keeps the document's own tap state.
    std::function<std::optional<document::EditorTap>(const VisualEditorModel&)> previewTapState;
    // `pretendKey`; unset: empty.
    std::function<QString(const VisualEditorModel&)> pretendKey;
    // The steps after a draw, each unset: nothing happens.
    std::function<void(VisualEditorModel&, const QString& data)> refreshPageThumbnails;
    std::function<void(VisualEditorModel&)> fitDrawingScenes;
    std::function<void(VisualEditorModel&)> refitCalendarDraft;
    // `VisualWidgetDocument.photoDetailBindings`; unset: none.
    std::function<QList<document::DataBinding>(const VisualWidgetDocument&)> photoDetailBindings;
    // `listPreviewScript` of the lists and photo sets; unset or none: list infos are not evaluated.
    std::function<std::optional<QString>(const QList<document::Layer>&, const QList<document::PhotoSet>&)>
        listPreviewScript;
};

// The one set, main thread only; owners set their member, tests put theirs back.
PreviewSeams& previewSeams();

}  // namespace editor
