// Writing a widget document as version-2 JSON, the form the reader reads. Most of what is
// empty or absent is left out; the editor's preview state is written only for the editor's
// own preview copy.
#pragma once

#include "platform/foundation/result.h"
#include "widget/document/model/visual_widget_document.h"

#include <QByteArray>
#include <QJsonObject>

namespace document {

// `VisualWidgetDocument.encode`: "version", "overrides" and "layers" always.
QJsonObject encodeDocument(const VisualWidgetDocument& document);
// `VisualWidgetDocument.PageBackground.encode`: "dark" always, "light" when present,
// "seeThrough" only when true.
QJsonObject encodePageBackground(const PageBackground& background);
// `VisualWidgetDocument.EditorLook.encode`.
QJsonObject encodeEditorLook(const EditorLook& editorLook);

// The stored text: compact (or indented) with sorted keys and "/" unescaped. Fails, with the
// JSON writer's sentence, when a number cannot be written (NaN or an infinity in memory).
Result<QByteArray> documentJSONText(const VisualWidgetDocument& document, bool pretty = false);

}  // namespace document
