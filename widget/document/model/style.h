// How a layer or a base-page element is drawn: paints, effects, box background, symbol, shape
// and the text style with its small enumerations.
#pragma once

#include "widget/document/model/google_font_selection.h"
#include "widget/document/model/raw_text.h"
#include "widget/document/model/value_compare.h"

#include <QString>

#include <optional>

namespace document {

// A colour, or a linear gradient from `color` to `gradientTo` at `angle` degrees (CSS sense:
// 180 runs top to bottom). Colours are colour texts, stored as given.
struct Paint {
    QString color = QStringLiteral("#FFFFFF");
    std::optional<QString> gradientTo;
    double angle = 180;

    // A plain colour: no second colour, angle 180.
    static Paint solid(const QString& color) { return Paint{color, std::nullopt, 180}; }

    auto fields() const { return std::tie(color, gradientTo, angle); }
    friend bool operator==(const Paint& a, const Paint& b) { return fieldsEqual(a.fields(), b.fields()); }
};
inline size_t qHash(const Paint& value, size_t seed = 0) { return hashFields(value.fields(), seed); }

// Lightest first; each stands for a numeric weight of (position + 1) x 100.
enum class FontWeight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };
constexpr auto rawTable(FontWeight) {
    return std::to_array<std::string_view>(
        {"ultraLight", "thin", "light", "regular", "medium", "semibold", "bold", "heavy", "black"});
}
QString title(FontWeight weight);
int numericWeight(FontWeight weight);

// `standard` is stored as "default".
enum class FontStyle { standard, rounded, serif, mono, condensed };
constexpr auto rawTable(FontStyle) {
    return std::to_array<std::string_view>({"default", "rounded", "serif", "mono", "condensed"});
}

enum class TextAlignment { leading, center, trailing };
constexpr auto rawTable(TextAlignment) {
    return std::to_array<std::string_view>({"leading", "center", "trailing"});
}

enum class ShadowPreset { none, soft, strong, long_, lifted };
constexpr auto rawTable(ShadowPreset) {
    return std::to_array<std::string_view>({"none", "soft", "strong", "long", "lifted"});
}
QString title(ShadowPreset preset);

// The values a shadow is drawn with.
struct ResolvedShadow {
    double blur = 0;
    double distance = 0;
    double direction = 90;
    // Empty for "long" without a colour of its own: a darker shade of the text's colour.
    QString color;

    friend bool operator==(const ResolvedShadow&, const ResolvedShadow&) = default;
};

// The values a preset stands for.
ResolvedShadow presetValues(ShadowPreset preset);

// A shadow by preset; each value of its own takes the place of the preset's.
struct Shadow {
    ShadowPreset preset = ShadowPreset::soft;
    std::optional<double> blur;
    std::optional<double> distance;
    // Degrees: moves by distance x cos(direction) right and distance x sin(direction) down.
    std::optional<double> direction;
    std::optional<QString> color;

    ResolvedShadow resolved() const;

    auto fields() const { return std::tie(preset, blur, distance, direction, color); }
    friend bool operator==(const Shadow& a, const Shadow& b) { return fieldsEqual(a.fields(), b.fields()); }
};

struct Glow {
    QString color = QStringLiteral("#FFFFFF");
    // 0 (smallest) to 1 (widest); outside counts as the nearest end.
    double strength = 0.5;

    auto fields() const { return std::tie(color, strength); }
    friend bool operator==(const Glow& a, const Glow& b) { return fieldsEqual(a.fields(), b.fields()); }
};

struct Outline {
    QString color = QStringLiteral("#000000");
    // Points; a negative width counts as 0.
    double thickness = 1;

    auto fields() const { return std::tie(color, thickness); }
    friend bool operator==(const Outline& a, const Outline& b) { return fieldsEqual(a.fields(), b.fields()); }
};

struct Effects {
    std::optional<Shadow> shadow;
    std::optional<Glow> glow;
    std::optional<Outline> outline;

    auto fields() const { return std::tie(shadow, glow, outline); }
    friend bool operator==(const Effects& a, const Effects& b) { return fieldsEqual(a.fields(), b.fields()); }
};

// A box drawn behind a layer.
struct Background {
    std::optional<Paint> fill;
    std::optional<Paint> lightFill;
    bool frosted = false;

    auto fields() const { return std::tie(fill, lightFill, frosted); }
    friend bool operator==(const Background& a, const Background& b) {
        return fieldsEqual(a.fields(), b.fields());
    }
};

// A symbol image, looked up by name and weight together.
struct Symbol {
    QString name = QStringLiteral("questionmark");
    FontWeight weight = FontWeight::regular;

    auto fields() const { return std::tie(name, weight); }
    friend bool operator==(const Symbol& a, const Symbol& b) { return fieldsEqual(a.fields(), b.fields()); }
};
inline size_t qHash(const Symbol& value, size_t seed = 0) { return hashFields(value.fields(), seed); }

enum class ShapeKind { rectangle, capsule, circle };
constexpr auto rawTable(ShapeKind) {
    return std::to_array<std::string_view>({"rectangle", "capsule", "circle"});
}

// Every field but `effects` is optional: unset lets the layer's kind or the page decide.
struct Style {
    std::optional<Paint> color;
    std::optional<Paint> lightColor;
    std::optional<FontStyle> font;
    std::optional<GoogleFontSelection> googleFont;
    std::optional<FontWeight> weight;
    std::optional<double> size;
    std::optional<TextAlignment> alignment;
    Effects effects;
    std::optional<Background> background;
    std::optional<double> cornerRadius;
    // 0 to 1; a drawing clamps it.
    std::optional<double> opacity;
    // Degrees, clockwise.
    std::optional<double> rotation;
    std::optional<double> padding;

    auto fields() const {
        return std::tie(color, lightColor, font, googleFont, weight, size, alignment, effects, background,
                        cornerRadius, opacity, rotation, padding);
    }
    friend bool operator==(const Style& a, const Style& b) { return fieldsEqual(a.fields(), b.fields()); }
};

}  // namespace document
