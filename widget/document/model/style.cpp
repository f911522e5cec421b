/*
 * Turns style enumerations into titles, numeric weights and shadow values; a shadow starts from
 * its preset and lays its own values over it.
 */
#include "widget/document/model/style.h"

namespace document {

namespace {

// The raw value with its first letter in upper case.
QString capitalized(const QString& raw) {
    if (raw.isEmpty())
        return raw;
    return raw.left(1).toUpper() + raw.mid(1);
}

}  // namespace

QString title(FontWeight weight) {
    // Capitalizing alone would give "UltraLight", without the space.
    if (weight == FontWeight::ultraLight)
        return QStringLiteral("Ultra light");
    return capitalized(rawValue(weight));
}

int numericWeight(FontWeight weight) {
    // Rests on the order of the enumerators: regular is at position 3, so (3 + 1) * 100 = 400.
    return (int(std::to_underlying(weight)) + 1) * 100;
}

QString title(ShadowPreset preset) {
    return capitalized(rawValue(preset));
}

ResolvedShadow presetValues(ShadowPreset preset) {
    switch (preset) {
    case ShadowPreset::none:
        return {0, 0, 90, QStringLiteral("#00000000")};
    case ShadowPreset::soft:
        return {4, 1, 90, QStringLiteral("#00000047")};
    case ShadowPreset::strong:
        return {2, 2, 90, QStringLiteral("#000000B3")};
    case ShadowPreset::long_:
        return {0, 4, 45, QString()};
    case ShadowPreset::lifted:
        return {12, 5, 90, QStringLiteral("#00000059")};
    }
    return {};
}

ResolvedShadow Shadow::resolved() const {
    ResolvedShadow values = presetValues(preset);
    // Presence counts, not the value: soft with a blur of 0 resolves to blur 0 and keeps distance
    // 1 and direction 90.
    if (blur)
        values.blur = *blur;
    if (distance)
        values.distance = *distance;
    if (direction)
        values.direction = *direction;
    if (color)
        values.color = *color;
    return values;
}

}  // namespace document
