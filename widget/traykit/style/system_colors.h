// The named system colours, one shade for each appearance.
#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace traykit {

enum class SystemColor { red, orange, yellow, green, mint, teal, cyan, blue, indigo, purple, pink, brown, gray };

struct SystemColorShades {
    const char* light;
    const char* dark;
};

struct SystemColors {
    // "#RRGGBB" of the colour in the appearance.
    static QString hex(SystemColor color, bool dark);
    static QColor color(SystemColor color, bool dark);
    // The colour named in lower case ("mint", "gray"); none for another name.
    static std::optional<SystemColor> named(const QString& name);
    static SystemColorShades shades(SystemColor color);
};

}  // namespace traykit
