/*
 * Looks up system colours in one constant table that holds each colour's name and its light and
 * dark shades. hex and color go from the enum value through shades to the table, while named
 * searches the same table by text. Nothing is changed at run time, so lookups share no mutable
 * state.
 */
#include "widget/traykit/style/system_colors.h"

#include "platform/foundation/color_text.h"

#include <array>

namespace traykit {

namespace {

struct Entry {
    SystemColor color;
    const char* name;
    // Pointers to string literals, which live as long as the program, so copies of the shades stay
    // valid.
    SystemColorShades shades;
};

// Light shades are the settings palette's, dark ones the data picker's.
constexpr std::array entries{
    Entry{SystemColor::red, "red", {"#FF3B30", "#FF453A"}},
    Entry{SystemColor::orange, "orange", {"#FF9500", "#FF9F0A"}},
    Entry{SystemColor::yellow, "yellow", {"#FFCC00", "#FFD60A"}},
    Entry{SystemColor::green, "green", {"#34C759", "#30D158"}},
    Entry{SystemColor::mint, "mint", {"#00C7BE", "#63E6E2"}},
    Entry{SystemColor::teal, "teal", {"#30B0C7", "#40C8E0"}},
    Entry{SystemColor::cyan, "cyan", {"#32ADE6", "#64D2FF"}},
    Entry{SystemColor::blue, "blue", {"#007AFF", "#0A84FF"}},
    Entry{SystemColor::indigo, "indigo", {"#5856D6", "#5E5CE6"}},
    Entry{SystemColor::purple, "purple", {"#AF52DE", "#BF5AF2"}},
    Entry{SystemColor::pink, "pink", {"#FF2D55", "#FF375F"}},
    Entry{SystemColor::brown, "brown", {"#A2845E", "#AC8E68"}},
    Entry{SystemColor::gray, "gray", {"#8E8E93", "#8E8E93"}},
};

const Entry& entry(SystemColor color) {
    // Searches by value, so the table need not follow the enum's order; a value without an entry
    // gets the last one, gray, which therefore has to stay last.
    for (const Entry& e : entries)
        if (e.color == color) return e;
    return entries.back();
}

}  // namespace

SystemColorShades SystemColors::shades(SystemColor color) { return entry(color).shades; }

QString SystemColors::hex(SystemColor color, bool dark) {
    const SystemColorShades s = shades(color);
    return QLatin1String(dark ? s.dark : s.light);
}

QColor SystemColors::color(SystemColor color, bool dark) { return colorFromHex(hex(color, dark)).toQColor(); }

std::optional<SystemColor> SystemColors::named(const QString& name) {
    // The match is exact: "mint" is found, "Mint" is not.
    for (const Entry& e : entries)
        if (name == QLatin1String(e.name)) return e.color;
    return std::nullopt;
}

}  // namespace traykit
