// The picture formats the application reads: png, jpeg, gif, bmp, webp, tiff and ico, decided
// from the content. SVG never (its plugin would bypass the clean-up of drawings); HEIC has no
// reader here.
#pragma once

#include <QByteArray>
#include <QImage>

#include <memory>
#include <optional>

class QBuffer;
class QImageReader;

// Whether a format name that QImageReader reports is on the allow-list.
bool isReadableImageFormat(const QByteArray& format);
// A reader over the open `buffer`, pinned to the format its content shows so that no other
// plugin gets the bytes, or none when that format is not on the allow-list.
std::unique_ptr<QImageReader> pinnedImageReader(QBuffer& buffer);
// The first frame of encoded picture data in an allowed format, or none.
std::optional<QImage> readFirstImageFrame(const QByteArray& bytes);
