// Colour text as the document stores it: "#RRGGBB" or "#RRGGBBAA" (alpha last). Never hand a
// colour text to QColor(QString), which reads eight digits with alpha first.
#pragma once

#include <QColor>
#include <QString>
#include <QStringView>

// sRGB components, each 0...1.
struct RGBAColor {
    double red = 1;
    double green = 1;
    double blue = 1;
    double alpha = 1;

    QColor toQColor() const;
    static RGBAColor fromQColor(const QColor& color);
    friend bool operator==(const RGBAColor&, const RGBAColor&) = default;
};

// Lenient reading: one leading "#" dropped, three-digit form doubled, the first eight
// characters read as one base-16 number; unreadable text gives opaque white.
RGBAColor colorFromHex(QStringView text);
// "#RRGGBB", or "#RRGGBBAA" when alpha is below 0.999; upper-case digits.
QString hexFromColor(const RGBAColor& color);
// An invalid QColor (no sRGB components) writes "#00000000".
QString hexFromColor(const QColor& color);

// A colour component as a byte: 0 at or below 0, otherwise min(c, 1) x 255 rounded half away.
int colorComponentByte(double component);
