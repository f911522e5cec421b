// Symbol pictures for Qt screens and pages: one symbol of the table drawn at a weight, whole or
// one layer, in one colour on transparent. Screens draw symbols only through this.
#pragma once

#include <QImage>
#include <QString>
#include <QStringView>

class QColor;

namespace symbols {

// A square picture of pointSize × pixelScale pixels (rounded up), device pixel ratio pixelScale,
// sRGB, premultiplied alpha. `weight` is the raw weight text ("ultraLight" … "black"); layer 0 is
// the whole symbol, 1–3 its layers (a layer without content is a transparent picture). A null
// image when the name is unknown (after falling back), the layer is outside 0–3, or the size is
// not positive, not finite or larger than the largest picture drawn (8192 pixels a side).
QImage render(QStringView name, QStringView weight, int layer, double pointSize, double pixelScale,
              const QColor& color);

}  // namespace symbols
