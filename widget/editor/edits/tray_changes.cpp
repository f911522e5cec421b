/*
 * Builds the small functions that edit a style or a page element's edit. Building one captures the
 * chosen values; nothing changes until the caller runs it on a style or edit, and what is already
 * stored there is read at that moment. Style changes reach elements through `elementStyleChange`,
 * so both kinds of target share one set. Many changes store a default as an absent value, and some
 * replace a whole record while carrying one old field over, which is why they read before they
 * write.
 */
#include "widget/editor/edits/tray_changes.h"

#include "platform/foundation/numbers.h"
#include "widget/document/model/base_page.h"
#include "widget/document/model/placement.h"

#include <algorithm>
#include <cmath>

namespace editor {

namespace {

// `gradientOnChange` uses all three gradient values; `gradientStartChange` takes only the angle.
const QString gradientFrom = QStringLiteral("#FF8A3D");
const QString gradientTo = QStringLiteral("#FF3D7F");
constexpr double gradientAngle = 120;
const QString lightColorStart = QStringLiteral("#1C1C1E");
constexpr double newGlowStrength = 0.6;
constexpr double newOutlineThickness = 1.5;
constexpr double frostedCornerRadius = 10;

// Empty means equal to a default-built arrangement, so a field added to that type counts only if
// its equality compares it.
bool isEmpty(const document::Arrangement& arrangement) {
    return arrangement == document::Arrangement{};
}

}  // namespace

// The slot is looked up when the change runs, so one change can be applied to several styles. The
// paint is copied out of the closure each time, not moved, for the same reason.
StyleChange colorChange(const QString& appearance, std::optional<document::Paint> paint) {
    return [appearance, paint = std::move(paint)](document::Style& style) { colorSlot(style, appearance) = paint; };
}

// A plain colour is replaced by the stock gradient and not kept as its start;
// `gradientStartChange` is the one that builds on a chosen colour.
StyleChange gradientOnChange(const QString& appearance) {
    return [appearance](document::Style& style) {
        std::optional<document::Paint>& slot = colorSlot(style, appearance);
        if (slot && slot->gradientTo)
            return;
        slot = document::Paint{gradientFrom, gradientTo, gradientAngle};
    };
}

StyleChange gradientStartChange(const QString& appearance, const QString& color, const QString& companion) {
    return [appearance, color, companion](document::Style& style) {
        std::optional<document::Paint>& slot = colorSlot(style, appearance);
        // With a stored gradient from A to B at 45 degrees, choosing C gives C to B at 45; over a
        // plain colour it gives C to the companion at 120.
        if (slot && slot->gradientTo)
            slot = document::Paint{color, slot->gradientTo, slot->angle};
        else
            slot = document::Paint{color, companion, gradientAngle};
    };
}

// The whole paint is copied, a gradient included, and later changes to the main colour do not
// follow. Switching on again overwrites the light colour already there.
StyleChange separateLightColorChange(bool on) {
    return [on](document::Style& style) {
        if (on)
            style.lightColor = style.color ? style.color : document::Paint::solid(lightColorStart);
        else
            style.lightColor.reset();
    };
}

// A style holds either a Google font or a built-in font style: this change and `fontStyleChange`
// each clear the other's field, and a new setter must do likewise.
StyleChange googleFontChange(const GoogleFontSelection& font) {
    return [font](document::Style& style) {
        style.googleFont = font;
        style.font.reset();
    };
}

StyleChange fontStyleChange(document::FontStyle font) {
    return [font](document::Style& style) {
        style.font = font;
        style.googleFont.reset();
    };
}

StyleChange italicChange(bool italic) {
    return [italic](document::Style& style) {
        if (style.googleFont)
            style.googleFont->italic = italic;
    };
}

StyleChange fontAxisChange(const QString& axis, double value) {
    return [axis, value](document::Style& style) {
        if (style.googleFont)
            style.googleFont->axes.insert(axis, value);
    };
}

StyleChange weightChange(document::FontWeight weight) {
    return [weight](document::Style& style) { style.weight = weight; };
}

// The weight is picked while building, so the list need not outlive the call. With five weights,
// 2.6 rounds to 3 and picks the fourth, 9 is clamped to the last and -1 to the first.
StyleChange weightRulerChange(double value, const QList<document::FontWeight>& weights) {
    // An empty list would leave nothing to index, and NaN would pass through the clamp into an
    // undefined integer cast, so both give a change that does nothing.
    if (weights.isEmpty() || std::isnan(value))
        return [](document::Style&) {};
    const double last = static_cast<double>(weights.size() - 1);
    const auto position = static_cast<qsizetype>(std::clamp(roundHalfAway(value), 0.0, last));
    return weightChange(weights[position]);
}

StyleChange alignmentChange(document::TextAlignment alignment) {
    return [alignment](document::Style& style) { style.alignment = alignment; };
}

StyleChange calendarAlignmentChange(document::TextAlignment alignment) {
    return [alignment](document::Style& style) {
        if (alignment == document::TextAlignment::leading)
            style.alignment.reset();
        else
            style.alignment = alignment;
    };
}

StyleChange textSizeChange(std::optional<double> size) {
    return [size](document::Style& style) { style.size = size; };
}

// A size already set is kept. A shown size of 13.3 is stored as 13.5.
StyleChange ownTextSizeChange(double shown) {
    return [shown](document::Style& style) {
        if (!style.size)
            style.size = roundHalfAway(shown, 0.5);
    };
}

StyleChange shadowPresetChange(document::ShadowPreset preset) {
    return [preset](document::Style& style) {
        // The four empty fields drop any blur, distance, direction or colour set before, so
        // picking even the same preset again discards those adjustments.
        if (preset == document::ShadowPreset::none)
            style.effects.shadow.reset();
        else
            style.effects.shadow = document::Shadow{preset, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    };
}

// `start` is captured by copy and goes in whole, so the first ruler move on a style without a
// shadow keeps the other values of `start` and changes just one.
StyleChange shadowValueChange(ShadowValue which, double value, const document::Shadow& start) {
    return [which, value, start](document::Style& style) {
        document::Shadow& shadow = style.effects.shadow ? *style.effects.shadow : style.effects.shadow.emplace(start);
        switch (which) {
        case ShadowValue::blur:
            shadow.blur = value;
            break;
        case ShadowValue::distance:
            shadow.distance = value;
            break;
        case ShadowValue::direction:
            shadow.direction = value;
            break;
        }
    };
}

StyleChange shadowColorChange(const QString& color) {
    return [color](document::Style& style) {
        if (style.effects.shadow)
            style.effects.shadow->color = color;
    };
}

// The strength is read before the glow is replaced, as the assignment overwrites the whole record;
// `outlineColorChange` does the same with the thickness.
StyleChange glowColorChange(const QString& color) {
    return [color](document::Style& style) {
        const double strength = style.effects.glow ? style.effects.glow->strength : newGlowStrength;
        style.effects.glow = document::Glow{color, strength};
    };
}

// Stored as a fraction: 45 percent becomes 0.45.
StyleChange glowStrengthChange(double percent) {
    return [percent](document::Style& style) {
        if (style.effects.glow)
            style.effects.glow->strength = percent / 100;
    };
}

StyleChange outlineColorChange(const QString& color) {
    return [color](document::Style& style) {
        const double thickness = style.effects.outline ? style.effects.outline->thickness : newOutlineThickness;
        style.effects.outline = document::Outline{color, thickness};
    };
}

StyleChange outlineThicknessChange(double thickness) {
    return [thickness](document::Style& style) {
        if (style.effects.outline)
            style.effects.outline->thickness = thickness;
    };
}

StyleChange removeGlowChange() {
    return [](document::Style& style) { style.effects.glow.reset(); };
}

StyleChange removeOutlineChange() {
    return [](document::Style& style) { style.effects.outline.reset(); };
}

// Full opacity is stored as an absent value, so 100 clears the field while 60 is stored as 0.6.
StyleChange opacityChange(double percent) {
    return [percent](document::Style& style) {
        if (percent >= 100)
            style.opacity.reset();
        else
            style.opacity = percent / 100;
    };
}

StyleChange rotationChange(double degrees) {
    return [degrees](document::Style& style) {
        if (degrees == 0)
            style.rotation.reset();
        else
            style.rotation = degrees;
    };
}

StyleChange cornerRadiusChange(double radius) {
    return [radius](document::Style& style) { style.cornerRadius = radius; };
}

StyleChange paddingChange(double padding) {
    return [padding](document::Style& style) { style.padding = padding; };
}

// The background is made first and tested afterwards, so clearing the fill of a style without one
// leaves it without one. The reference is dead after the reset, so nothing may use it below that.
StyleChange backgroundFillChange(std::optional<document::Paint> fill) {
    return [fill = std::move(fill)](document::Style& style) {
        document::Background& background = style.background ? *style.background : style.background.emplace();
        background.fill = fill;
        if (!fill && !background.lightFill && !background.frosted)
            style.background.reset();
    };
}

// A corner radius already set is left alone, and switching off does not take back the one added
// here. A background that still has a fill or light fill stays.
StyleChange frostedChange(bool on) {
    return [on](document::Style& style) {
        document::Background& background = style.background ? *style.background : style.background.emplace();
        background.frosted = on;
        if (on && !style.cornerRadius)
            style.cornerRadius = frostedCornerRadius;
        if (!background.fill && !background.lightFill && !background.frosted)
            style.background.reset();
    };
}

ElementChange elementStyleChange(StyleChange change) {
    return [change = std::move(change)](document::ElementEdit& edit) { change(edit.style); };
}

ElementChange elementTextChange(const QString& text) {
    return [text](document::ElementEdit& edit) { edit.text = text; };
}

ElementChange elementPageTextChange() {
    return [](document::ElementEdit& edit) {
        edit.text.reset();
        edit.binding.reset();
    };
}

// The result always has a text of its own. A binding missing from the values falls to the label,
// even if the edit also holds a text. The binding must be read before it is reset.
ElementChange elementLiveDataOffChange(QHash<document::DataBinding, QString> boundValues, QString label) {
    return [boundValues = std::move(boundValues), label = std::move(label)](document::ElementEdit& edit) {
        std::optional<QString> text;
        if (edit.binding) {
            const auto live = boundValues.constFind(*edit.binding);
            if (live != boundValues.cend())
                text = *live;
        } else {
            text = edit.text;
        }
        edit.binding.reset();
        edit.text = text.value_or(label);
    };
}

// Picking an icon replaces the whole symbol, so the old weight is read first.
ElementChange elementPickIconChange(const QString& name) {
    return [name](document::ElementEdit& edit) {
        const document::FontWeight weight = edit.symbol ? edit.symbol->weight : document::FontWeight::regular;
        edit.symbol = document::Symbol{name, weight};
    };
}

// Position and size go together; the arrangement is not touched.
ElementChange elementResetPositionChange() {
    return [](document::ElementEdit& edit) {
        edit.offset.reset();
        edit.width.reset();
        edit.height.reset();
    };
}

// The change works on a copy, which is stored only afterwards. Storing an empty result as none
// keeps an edit that was arranged and then cleared the same as one never arranged.
ElementChange elementArrangementChange(ArrangementChange change) {
    return [change = std::move(change)](document::ElementEdit& edit) {
        document::Arrangement arrangement = edit.arrangement.value_or(document::Arrangement{});
        change(arrangement);
        if (isEmpty(arrangement))
            edit.arrangement.reset();
        else
            edit.arrangement = arrangement;
    };
}

// Flips whatever is stored when it runs, so applying it twice restores the first state.
ElementChange elementHiddenToggle() {
    return [](document::ElementEdit& edit) { edit.hidden = !edit.hidden; };
}

// Trimmed once, while building. A blank text clears the name, and `selectionName` then falls back
// to the element's kind.
ElementChange elementRenameChange(const QString& text) {
    return [name = trimmedName(text)](document::ElementEdit& edit) { edit.name = name; };
}

// Only the ends are trimmed: "  My clock \n" gives "My clock", and a text of spaces gives none.
std::optional<QString> trimmedName(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

}  // namespace editor
