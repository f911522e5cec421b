/*
 * Computes the editor's colours from a single flag, dark. The appearance roles choose between two
 * fixed values on each call, so a colour a caller keeps does not follow a later change of
 * appearance; currentEditorTheme reads the appearance into the flag. The accents are built once
 * from hex text and the accent gradients once from the accents. companionColorHex does not depend
 * on the theme: it takes text apart into hue, saturation and brightness and turns the result back
 * into text.
 */
#include "widget/traykit/style/editor_theme.h"

#include "platform/appearance/system_appearance.h"
#include "platform/foundation/color_text.h"
#include "widget/renderstore/platform_images.h"
#include "widget/traykit/style/paints.h"

#include <QGradient>

#include <cmath>

namespace traykit {

namespace {

QColor hex(const char* text) { return colorFromHex(QString::fromLatin1(text)).toQColor(); }

// Multiplies the alpha the colour already has instead of replacing it: 0.5 on a colour of alpha
// 0.5 gives 0.25. The colour comes by value, so the shared accents stay unchanged.
QColor withOpacity(QColor color, double opacity) {
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

QColor white(double opacity) { return withOpacity(Qt::white, opacity); }
QColor black(double opacity) { return withOpacity(Qt::black, opacity); }

// Hue, saturation and brightness (each 0...1) to sRGB, in double arithmetic.
RGBAColor colorFromHSB(double hue, double saturation, double brightness) {
    // Only the fraction of the hue counts, so 1.25 and 0.25 are the same. A hue of 0.5 gives h =
    // 3, sector 3 and f = 0; at full saturation and brightness that is (0, 1, 1), cyan.
    const double h = (hue - std::floor(hue)) * 6;
    // A tiny negative hue can round to exactly 6 in the line above; the remainder brings it back
    // to sector 0.
    const int sector = int(std::floor(h)) % 6;
    const double f = h - std::floor(h);
    const double p = brightness * (1 - saturation);
    const double q = brightness * (1 - saturation * f);
    const double t = brightness * (1 - saturation * (1 - f));
    const double v = brightness;
    switch (sector) {
    case 0: return {v, t, p, 1};
    case 1: return {q, v, p, 1};
    case 2: return {p, v, t, 1};
    case 3: return {p, q, v, 1};
    case 4: return {t, p, v, 1};
    default: return {v, p, q, 1};
    }
}

}  // namespace

QColor EditorTheme::ink() const { return dark ? hex("#F4F3F8") : hex("#1C1B22"); }
QColor EditorTheme::secondaryInk() const { return dark ? white(0.62) : withOpacity(hex("#3C3C43"), 0.74); }
QColor EditorTheme::faintInk() const { return dark ? white(0.42) : withOpacity(hex("#3C3C43"), 0.5); }
QColor EditorTheme::hairline() const { return dark ? white(0.1) : black(0.07); }
QColor EditorTheme::well() const { return dark ? black(0.26) : withOpacity(hex("#1C1B40"), 0.06); }
QColor EditorTheme::card() const { return dark ? white(0.065) : white(0.72); }
QColor EditorTheme::glassTint() const { return dark ? withOpacity(hex("#16161F"), 0.55) : white(0.5); }
QColor EditorTheme::backdrop() const { return dark ? hex("#0B0B10") : hex("#F2F1F6"); }

QGradient EditorTheme::tileGradient() const {
    return dark ? evenGradient({0, 0}, {0, 1}, {hex("#30303C"), hex("#17171F")})
                : evenGradient({0, 0}, {0, 1}, {QColor(Qt::white), hex("#ECEBF2")});
}

// Function-local statics: made once, on first use, safely when several threads ask at once.
const QColor& EditorTheme::accentPink() {
    static const QColor color = hex("#FF3D7F");
    return color;
}

const QColor& EditorTheme::accentOrange() {
    static const QColor color = hex("#FF8A3D");
    return color;
}

const QColor& EditorTheme::accentViolet() {
    static const QColor color = hex("#7A5CFF");
    return color;
}

QColor EditorTheme::accentPinkAt(double opacity) { return withOpacity(accentPink(), opacity); }

const QGradient& EditorTheme::accentGradient() {
    static const QGradient gradient = evenGradient({0, 0}, {1, 1}, {accentOrange(), accentPink(), accentViolet()});
    return gradient;
}

const QGradient& EditorTheme::accentStripe() {
    static const QGradient gradient = evenGradient({0, 0.5}, {1, 0.5}, {accentOrange(), accentPink(), accentViolet()});
    return gradient;
}

const QGradient& EditorTheme::accentWash() {
    static const QGradient gradient =
        evenGradient({0, 0.5}, {1, 0.5},
                     {withOpacity(accentOrange(), 0.18), withOpacity(accentPink(), 0.16), withOpacity(accentViolet(), 0.2)});
    return gradient;
}

// Any appearance text other than "dark" gives the light theme.
EditorTheme currentEditorTheme() { return EditorTheme{systemAppearance() == QLatin1String("dark")}; }

QString companionColorHex(const QString& text) {
    const auto hsba = Platform::hsbaComponents(colorFromHex(text).toQColor());
    if (!hsba) return QStringLiteral("#5E5CE6");
    // Below this saturation a turned hue would hardly show, so greys take a fixed companion
    // instead.
    if (hsba->saturation >= 0.1) {
        const double shifted = hsba->hue + 0.12;
        // The floor wraps the hue past a full turn: 0.95 becomes 1.07, then 0.07.
        return hexFromColor(colorFromHSB(shifted - std::floor(shifted), hsba->saturation, hsba->brightness));
    }
    return hsba->brightness > 0.5 ? QStringLiteral("#8E8E93") : QStringLiteral("#5E5CE6");
}

}  // namespace traykit
