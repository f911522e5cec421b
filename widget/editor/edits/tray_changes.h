// The changes the inspector trays hand to `editLayerStyle` and `editElement`: one set of style
// changes that layers and page elements share, and the changes of an element's own fields. Each
// captures its values when built. Changes of "the colour" write the slot the appearance draws
// (`colorSlot`), so they take the editor's appearance.
#pragma once

#include "widget/document/model/binding.h"
#include "widget/document/model/style.h"
#include "widget/editor/model/change_rules.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace document {
struct Arrangement;
}

namespace editor {

using ArrangementChange = std::function<void(document::Arrangement&)>;

// ---- Style changes, for a layer's style and an element edit's style alike.

// The colour becomes the paint; none clears it.
StyleChange colorChange(const QString& appearance, std::optional<document::Paint> paint);
// Nothing when the colour already has a second colour; else the paint from "#FF8A3D" to
// "#FF3D7F" at 120 degrees.
StyleChange gradientOnChange(const QString& appearance);
// A gradient from the chosen colour: with the colour's second colour and angle when it has one,
// else with the companion colour at 120 degrees.
StyleChange gradientStartChange(const QString& appearance, const QString& color, const QString& companion);
// On: the light colour copies the colour, or a plain "#1C1C1E" without one; off: none.
StyleChange separateLightColorChange(bool on);

StyleChange googleFontChange(const GoogleFontSelection& font);
StyleChange fontStyleChange(document::FontStyle font);
// Only while a Google font is set.
StyleChange italicChange(bool italic);
StyleChange fontAxisChange(const QString& axis, double value);
StyleChange weightChange(document::FontWeight weight);
// The ruler's value rounded to a whole number is a position in the weights (clamped into them).
StyleChange weightRulerChange(double value, const QList<document::FontWeight>& weights);
StyleChange alignmentChange(document::TextAlignment alignment);
// The calendar tray's alignment: `leading` is stored as none.
StyleChange calendarAlignmentChange(document::TextAlignment alignment);
// None: the size that suits the box.
StyleChange textSizeChange(std::optional<double> size);
// "Your own": only without a size, the size shown, rounded to the nearest half.
StyleChange ownTextSizeChange(double shown);

// The preset `none` removes the shadow; any other is the preset alone.
StyleChange shadowPresetChange(document::ShadowPreset preset);
enum class ShadowValue { blur, distance, direction };
// Without a shadow the handed-in one is set first.
StyleChange shadowValueChange(ShadowValue which, double value, const document::Shadow& start);
// "" for the automatic colour; only while a shadow is set.
StyleChange shadowColorChange(const QString& color);
// A glow of the colour, keeping its strength (0.6 for a new glow).
StyleChange glowColorChange(const QString& color);
// The ruler's percent; only while a glow is set.
StyleChange glowStrengthChange(double percent);
// An outline of the colour, keeping its thickness (1.5 for a new outline).
StyleChange outlineColorChange(const QString& color);
// Only while an outline is set.
StyleChange outlineThicknessChange(double thickness);
StyleChange removeGlowChange();
StyleChange removeOutlineChange();

// The ruler's percent; 100 or more is none.
StyleChange opacityChange(double percent);
// 0 is none.
StyleChange rotationChange(double degrees);
StyleChange cornerRadiusChange(double radius);
StyleChange paddingChange(double padding);
// A background is made when there is none; clearing the fill of one with no light fill and no
// frost removes it.
StyleChange backgroundFillChange(std::optional<document::Paint> fill);
// On also sets a corner radius of 10 when there is none; a background left with no fill, no
// light fill and no frost goes.
StyleChange frostedChange(bool on);

// ---- Changes of a page element's edit.

// The style change applied to the edit's style.
ElementChange elementStyleChange(StyleChange change);
ElementChange elementTextChange(const QString& text);
// The page's own text: no text and no binding.
ElementChange elementPageTextChange();
// The binding goes; the text becomes the binding's live text (from the values given), else the
// element's label; without a binding, its own text, else that label.
ElementChange elementLiveDataOffChange(QHash<document::DataBinding, QString> boundValues, QString label);
// The picked symbol name with the weight of the current symbol, regular without one.
ElementChange elementPickIconChange(const QString& name);
ElementChange elementResetPositionChange();
// The change runs on the arrangement, or on an empty one; an empty result is none.
ElementChange elementArrangementChange(ArrangementChange change);
ElementChange elementHiddenToggle();
ElementChange elementRenameChange(const QString& text);

// A typed name trimmed of white space and line breaks; none when that is empty.
std::optional<QString> trimmedName(const QString& text);

}  // namespace editor
