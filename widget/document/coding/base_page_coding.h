// JSON form of the base page mark and of the edits of base-page elements.
#pragma once

#include "platform/foundation/result.h"
#include "widget/document/model/base_page.h"

#include <QJsonObject>
#include <QJsonValue>

namespace document {

// A "title" that is present but not text makes the base unreadable.
Result<Base> decodeBase(const QJsonValue& value);
QJsonObject encodeBase(const Base& base);

// Read key by key; the smallest edit is written with "style" and "hidden" only.
Result<ElementEdit> decodeElementEdit(const QJsonValue& value);
QJsonObject encodeElementEdit(const ElementEdit& edit);

}  // namespace document
