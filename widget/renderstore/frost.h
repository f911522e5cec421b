// The frosted copy of a Home Screen screenshot, our own pixel code: scaled to one pixel per
// point, Gaussian-blurred with edge pixels extended outward, then saturated, all in linear light.
#pragma once

#include <QImage>

namespace Frost {

// Saturation factor applied after the blur, against Rec. 709 luma.
inline constexpr double saturation = 1.6;

// The screenshot (any format) scaled down by `scale` (area averaging), blurred with sigma
// 16 × `drawn` pixels of the result (three box passes per axis, edges clamped), saturated and
// clamped; an opaque sRGB bitmap (Format_RGB32) of round(width ÷ scale) × round(height ÷ scale)
// pixels. A null image for a null screenshot or a scale that is not positive.
QImage frostedImage(const QImage& screenshot, double scale, double drawn);

// The region of the frosted image for a frame in screenshot pixels (origin top left): the frame
// divided by the scale and widened outward to whole pixels.
QRect frostedRegion(const QRectF& frame, double scale);

// A crop of the frosted image; parts outside it repeat its edge pixels. Null for an empty region.
QImage cropExtended(const QImage& frosted, const QRect& region);

}  // namespace Frost
