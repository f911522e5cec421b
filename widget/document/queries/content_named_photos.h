// Content-named photos: every embedded picture renamed to the short hash of its decoded bytes,
// with every "photo" reference following it, so that equal pictures carry equal ids wherever a
// document goes (export, gallery designs, the workshop, AI requests).
#pragma once

#include <QJsonValue>
#include <QMap>
#include <QString>

struct VisualWidgetDocument;

namespace document {

// `rewritePhotoReferences`: each photo whose text has a comma followed by strict Base64 gets the
// short hash of those bytes as its id, and every reference follows. A document whose ids are all
// content ids already comes back unchanged without being encoded; any failure gives the input.
// Photo names follow their photos.
VisualWidgetDocument rewritePhotoReferences(const VisualWidgetDocument& document);

// `rewritePhotoIDsInJSON`: at every depth, a text under "photo" that the map names becomes its
// new id, and the member names of an object under "photos" are renamed by the map (their values
// are not walked); everything else stays.
QJsonValue rewritePhotoIDsInJSON(const QJsonValue& value, const QMap<QString, QString>& ids);

}  // namespace document
