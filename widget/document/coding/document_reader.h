// Reading a widget document from its JSON object. The reader never gives up a whole widget
// over one bad value: every key is optional, a value that cannot be read takes its fallback,
// broken elements of lists and maps are dropped one by one, and a few rules are enforced on
// what is read (pictures, names, ids, the layer tree). Documents of the first format are
// recognised and converted. The one failure: the value is not a JSON object.
#pragma once

#include "platform/foundation/result.h"
#include "widget/document/model/visual_widget_document.h"

#include <QByteArray>
#include <QJsonValue>
#include <QStringList>

namespace document {

// `VisualWidgetDocument.decode`.
Result<VisualWidgetDocument> decodeDocument(const QJsonValue& value);
// The same from JSON text; text that is not JSON fails with its own sentence.
Result<VisualWidgetDocument> readDocument(const QByteArray& json);

// `VisualWidgetDocument.PageBackground.decode`: "dark" falls back to "#171A24".
Result<PageBackground> decodePageBackground(const QJsonValue& value);
// `VisualWidgetDocument.EditorLook.decode`: "id" and "look" are required texts.
Result<EditorLook> decodeEditorLook(const QJsonValue& value);

// `VisualWidgetDocument.cleanNames`: trimmed, empty names dropped, and a name whose lower-case
// form was seen before dropped; kept names keep their case and order.
QStringList cleanNames(const QStringList& names);

}  // namespace document
