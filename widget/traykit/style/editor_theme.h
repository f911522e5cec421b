// The editor's colours: roles that depend on the appearance, the fixed accents and the
// gradients made from them, and the companion colour for a second gradient stop.
#pragma once

#include <QColor>
#include <QString>

class QGradient;

namespace traykit {

struct EditorTheme {
    bool dark = false;

    // Appearance colours, computed on each call.
    QColor ink() const;
    QColor secondaryInk() const;
    QColor faintInk() const;
    QColor hairline() const;
    QColor well() const;
    QColor card() const;
    QColor glassTint() const;
    QColor backdrop() const;
    // Top to bottom.
    QGradient tileGradient() const;

    // The fixed accents, made once for the process (thread-safe) and shared.
    static const QColor& accentPink();
    static const QColor& accentOrange();
    static const QColor& accentViolet();
    // The pink at an opacity, for coloured shadows, glows and outlines.
    static QColor accentPinkAt(double opacity);
    // Orange, pink, violet from the top-leading to the bottom-trailing corner.
    static const QGradient& accentGradient();
    // The same colours from the leading to the trailing edge.
    static const QGradient& accentStripe();
    // The same colours at 18 %, 16 % and 20 %, leading to trailing.
    static const QGradient& accentWash();

    friend bool operator==(EditorTheme, EditorTheme) = default;
};

// The theme of the application's current appearance.
EditorTheme currentEditorTheme();

// A second gradient colour that goes with "#RRGGBB" text: the hue turned by 0.12 for colours
// with saturation of at least 0.1; greys get "#8E8E93" (brightness above 0.5) or "#5E5CE6".
QString companionColorHex(const QString& hex);

}  // namespace traykit
