// Encoding a drawn picture for the render store: PNG bytes, or the bitmap's own bytes with their
// layout when raw pixels are asked for and can be taken. The background forms run the encoding
// on a worker thread; the caller's cancellation does not stop it.
#pragma once

#include "widget/renderstore/render_manifest.h"

#include <QByteArray>
#include <QImage>

#include <QCoroTask>

#include <optional>

struct EncodedPicture {
    QByteArray bytes;
    // Present for raw pixels, absent for PNG.
    std::optional<PixelLayout> pixels;
};

// Raw pixels only for RGB32 and premultiplied ARGB32 bitmaps with a named colour space; every
// other case falls back to PNG; none when PNG fails too.
std::optional<EncodedPicture> pictureBytes(const QImage& picture, bool rawPixels);

QCoro::Task<std::optional<EncodedPicture>> encodePictureInBackground(QImage picture, bool rawPixels);
// Absent at once, without starting any work, when skipped.
QCoro::Task<std::optional<EncodedPicture>> encodePictureUnlessSkipped(bool skip, QImage picture, bool rawPixels);
