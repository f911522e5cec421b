// PNG bytes of widget pictures through libspng, set for speed: the fastest zlib level and one
// filter (none) for every row. Pictures decode to the same pixels as Qt's writer gives; formats
// other than the 8-bit RGB(A) ones go through Qt's writer.
#pragma once

#include <QByteArray>

#include <optional>

class QImage;

// None for a null image or when encoding fails.
std::optional<QByteArray> fastPNGData(const QImage& image);
