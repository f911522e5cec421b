// The pictures a document embeds: data URLs in `photos` under keys made from the pictures'
// bytes, and renaming or removing a picture everywhere layers and looks refer to it.
#pragma once

#include "widget/document/model/layer.h"

#include <QByteArray>
#include <QString>

#include <optional>

struct VisualWidgetDocument;

namespace document {

inline constexpr char kJPEGDataURLPrefix[] = "data:image/jpeg;base64,";
inline constexpr char kPNGDataURLPrefix[] = "data:image/png;base64,";
inline constexpr char kSVGDataURLPrefix[] = "data:image/svg+xml;base64,";

// The bytes of a picture data URL: one of the three prefixes (exact, case-sensitive) followed
// by standard, padded Base64 of at least one byte. None for anything else, so a picture that
// does not decode is never stored.
std::optional<QByteArray> pictureBytes(const QString& dataURL);

// Stores the picture of a data URL under the key of its bytes, unless a picture is stored under
// that key already, and gives the key; none (nothing stored) when the data URL is refused.
std::optional<QString> storePictureDataURL(VisualWidgetDocument& document, const QString& dataURL);

// `svgDataURL`: stores the drawing's UTF-8 bytes as an SVG data URL under their key and gives
// the key; the same text twice is stored once.
QString svgDataURL(VisualWidgetDocument& document, const QString& svgText);

// `VisualWidgetDocument.replacePhotoKey`: the same in every layer of the tree (rows, children and
// stored empty-state layers), the old name carried to the new key when it has none, and the old
// key removed from `photos` and `photoNames`. A new key equal to the old one changes nothing.
// The caller stores the new picture itself.
void replacePhotoKey(VisualWidgetDocument& document, const QString& oldKey, const std::optional<QString>& newKey);

}  // namespace document
