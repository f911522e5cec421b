// The editor's document text, kept from one draw to the next: each top-level layer's encoding
// is reused while that layer stays exactly as it was, so an edit of one layer encodes one layer.
#pragma once

#include "platform/foundation/result.h"
#include "widget/document/model/layer.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QString>

struct VisualWidgetDocument;

namespace document {

struct EncodedDocument {
    // encodeDocument(document).
    QJsonObject object;
    // JsonWriter::write(object) with the default options.
    Result<QByteArray> text;
};

class DocumentTextCache {
public:
    EncodedDocument encode(const VisualWidgetDocument& document);

private:
    struct Entry {
        Layer layer;
        QJsonObject object;
        Result<QByteArray> text;
    };
    // By the layer's id, the layers of the last document encoded.
    QHash<QString, Entry> entries_;
};

// The same value down to every code unit and bit: texts equal only when identical, numbers
// equal only with the same sign and bits. Two such layers encode to the same text.
bool identicalLayers(const Layer& a, const Layer& b);

}  // namespace document
