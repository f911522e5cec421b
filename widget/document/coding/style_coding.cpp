/*
 * Converts the values that describe how a widget looks and where things sit to JSON and back. The
 * readers build on each other: a style reads its paints, effects, background and font through
 * their own functions, and effects do the same for shadow, glow and outline. Most readers fill
 * gaps with a default or leave the field unset, and an error in a nested value is not handed up to
 * its parent. Drawing scenes and font selections instead collect their reads in a strict reader
 * and fail as a whole. Defaults live in the readers, so changing one changes how documents lacking
 * that key are read.
 */
#include "widget/document/coding/style_coding.h"

#include "widget/document/coding/json_fields.h"
#include "widget/document/coding/lenient.h"

#include <QJsonArray>

namespace document {

using namespace coding;


// An empty object is a valid paint: it gives "#FFFFFF" at angle 180 with no gradient. The color
// text is taken as it stands, without a check of its form here.
Result<Paint> decodePaint(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    Paint paint;
    paint.color = decodeStringIfPresent(*object, u"color").value_or(QStringLiteral("#FFFFFF"));
    paint.gradientTo = decodeStringIfPresent(*object, u"gradientTo");
    paint.angle = decodeNumberIfPresent(*object, u"angle").value_or(180);
    return paint;
}

// Color and angle are written even when they equal the defaults, and the angle also when there is
// no gradient, so a written paint does not depend on the reader's defaults.
QJsonObject encodePaint(const Paint& paint) {
    QJsonObject object;
    object.insert(QStringLiteral("color"), paint.color);
    putText(object, QStringLiteral("gradientTo"), paint.gradientTo);
    object.insert(QStringLiteral("angle"), paint.angle);
    return object;
}

// Only the preset has a fallback. The four other fields stay unset when missing, which keeps "not
// given" apart from a given 0; filling in numbers here would lose that difference.
Result<Shadow> decodeShadow(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    Shadow shadow;
    shadow.preset = decodeRawIfPresent<ShadowPreset>(*object, u"preset").value_or(ShadowPreset::soft);
    shadow.blur = decodeNumberIfPresent(*object, u"blur");
    shadow.distance = decodeNumberIfPresent(*object, u"distance");
    shadow.direction = decodeNumberIfPresent(*object, u"direction");
    shadow.color = decodeStringIfPresent(*object, u"color");
    return shadow;
}

// A shadow with nothing but a preset is written as that one key, so reading it back leaves the
// other four unset again.
QJsonObject encodeShadow(const Shadow& shadow) {
    QJsonObject object;
    object.insert(QStringLiteral("preset"), rawValue(shadow.preset));
    putNumber(object, QStringLiteral("blur"), shadow.blur);
    putNumber(object, QStringLiteral("distance"), shadow.distance);
    putNumber(object, QStringLiteral("direction"), shadow.direction);
    putText(object, QStringLiteral("color"), shadow.color);
    return object;
}

// Both fields always end up with a value: an empty object gives "#FFFFFF" at strength 0.5. No
// range is applied to the strength in this function.
Result<Glow> decodeGlow(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    Glow glow;
    glow.color = decodeStringIfPresent(*object, u"color").value_or(QStringLiteral("#FFFFFF"));
    glow.strength = decodeNumberIfPresent(*object, u"strength").value_or(0.5);
    return glow;
}

QJsonObject encodeGlow(const Glow& glow) {
    return QJsonObject{{QStringLiteral("color"), glow.color}, {QStringLiteral("strength"), glow.strength}};
}

// Works like decodeGlow but with its own defaults: an empty object gives a "#000000" outline of
// thickness 1.
Result<Outline> decodeOutline(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    Outline outline;
    outline.color = decodeStringIfPresent(*object, u"color").value_or(QStringLiteral("#000000"));
    outline.thickness = decodeNumberIfPresent(*object, u"thickness").value_or(1);
    return outline;
}

QJsonObject encodeOutline(const Outline& outline) {
    return QJsonObject{{QStringLiteral("color"), outline.color},
                       {QStringLiteral("thickness"), outline.thickness}};
}

// The three effects are read independently, so an unusable glow does not cost the shadow or the
// outline. Presence is what counts: "outline": {} gives an outline with its defaults, while a
// missing key gives none.
Result<Effects> decodeEffects(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    Effects effects;
    effects.shadow = decodeNestedIfPresent<Shadow>(*object, u"shadow", decodeShadow);
    effects.glow = decodeNestedIfPresent<Glow>(*object, u"glow", decodeGlow);
    effects.outline = decodeNestedIfPresent<Outline>(*object, u"outline", decodeOutline);
    return effects;
}

// With no effect set this returns an empty object, which decodeEffects reads back as the same
// empty value.
QJsonObject encodeEffects(const Effects& effects) {
    QJsonObject object;
    if (effects.shadow) object.insert(QStringLiteral("shadow"), encodeShadow(*effects.shadow));
    if (effects.glow) object.insert(QStringLiteral("glow"), encodeGlow(*effects.glow));
    if (effects.outline) object.insert(QStringLiteral("outline"), encodeOutline(*effects.outline));
    return object;
}

// An absent fill stays unset, but "fill": {} becomes a "#FFFFFF" paint through decodePaint's
// defaults. The light fill is kept separate and is not filled in from the main one.
Result<Background> decodeBackground(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    Background background;
    background.fill = decodeNestedIfPresent<Paint>(*object, u"fill", decodePaint);
    background.lightFill = decodeNestedIfPresent<Paint>(*object, u"lightFill", decodePaint);
    background.frosted = decodeBoolIfPresent(*object, u"frosted").value_or(false);
    return background;
}

QJsonObject encodeBackground(const Background& background) {
    QJsonObject object;
    if (background.fill) object.insert(QStringLiteral("fill"), encodePaint(*background.fill));
    if (background.lightFill) object.insert(QStringLiteral("lightFill"), encodePaint(*background.lightFill));
    object.insert(QStringLiteral("frosted"), background.frosted);
    return object;
}

// Nearly every field stays optional, so a caller can tell a style that says nothing about a
// property from one that sets it. Do not add defaults here: an opacity of 0 and a missing opacity
// have to remain different.
Result<Style> decodeStyle(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    Style style;
    style.color = decodeNestedIfPresent<Paint>(*object, u"color", decodePaint);
    style.lightColor = decodeNestedIfPresent<Paint>(*object, u"lightColor", decodePaint);
    style.font = decodeRawIfPresent<FontStyle>(*object, u"font");
    // The font selection has a strict reader, yet its error stops here: a selection without a
    // family cannot make the style fail.
    style.googleFont =
        decodeNestedIfPresent<GoogleFontSelection>(*object, u"googleFont", decodeGoogleFontSelection);
    style.weight = decodeRawIfPresent<FontWeight>(*object, u"weight");
    style.size = decodeNumberIfPresent(*object, u"size");
    style.alignment = decodeRawIfPresent<TextAlignment>(*object, u"alignment");
    // Effects are a plain member and not an optional one, so a missing key has to become an empty
    // value.
    style.effects = decodeNestedIfPresent<Effects>(*object, u"effects", decodeEffects).value_or(Effects{});
    style.background = decodeNestedIfPresent<Background>(*object, u"background", decodeBackground);
    style.cornerRadius = decodeNumberIfPresent(*object, u"cornerRadius");
    style.opacity = decodeNumberIfPresent(*object, u"opacity");
    style.rotation = decodeNumberIfPresent(*object, u"rotation");
    style.padding = decodeNumberIfPresent(*object, u"padding");
    return style;
}

// Each optional is tested for presence and not for its content. A style with nothing set comes out
// as {"effects": {}} and reads back the same.
QJsonObject encodeStyle(const Style& style) {
    QJsonObject object;
    if (style.color) object.insert(QStringLiteral("color"), encodePaint(*style.color));
    if (style.lightColor) object.insert(QStringLiteral("lightColor"), encodePaint(*style.lightColor));
    if (style.font) object.insert(QStringLiteral("font"), rawValue(*style.font));
    if (style.googleFont)
        object.insert(QStringLiteral("googleFont"), encodeGoogleFontSelection(*style.googleFont));
    if (style.weight) object.insert(QStringLiteral("weight"), rawValue(*style.weight));
    putNumber(object, QStringLiteral("size"), style.size);
    if (style.alignment) object.insert(QStringLiteral("alignment"), rawValue(*style.alignment));
    object.insert(QStringLiteral("effects"), encodeEffects(style.effects));
    if (style.background) object.insert(QStringLiteral("background"), encodeBackground(*style.background));
    putNumber(object, QStringLiteral("cornerRadius"), style.cornerRadius);
    putNumber(object, QStringLiteral("opacity"), style.opacity);
    putNumber(object, QStringLiteral("rotation"), style.rotation);
    putNumber(object, QStringLiteral("padding"), style.padding);
    return object;
}

// The name falls back to "questionmark" and the weight to regular, so a symbol read from an empty
// object still has both fields filled.
Result<Symbol> decodeSymbol(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    Symbol symbol;
    symbol.name = decodeStringIfPresent(*object, u"name").value_or(QStringLiteral("questionmark"));
    symbol.weight = decodeRawIfPresent<FontWeight>(*object, u"weight").value_or(FontWeight::regular);
    return symbol;
}

QJsonObject encodeSymbol(const Symbol& symbol) {
    return QJsonObject{{QStringLiteral("name"), symbol.name},
                       {QStringLiteral("weight"), rawValue(symbol.weight)}};
}

// Each number falls back on its own: {"x": 20} gives x 20, y 8, width 84, height 18. A partly
// given placement is therefore mixed with the defaults and not refused.
Result<Placement> decodePlacement(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    Placement placement;
    placement.x = decodeNumberIfPresent(*object, u"x").value_or(8);
    placement.y = decodeNumberIfPresent(*object, u"y").value_or(8);
    placement.width = decodeNumberIfPresent(*object, u"width").value_or(84);
    placement.height = decodeNumberIfPresent(*object, u"height").value_or(18);
    return placement;
}

QJsonObject encodePlacement(const Placement& placement) {
    return QJsonObject{{QStringLiteral("x"), placement.x},
                       {QStringLiteral("y"), placement.y},
                       {QStringLiteral("width"), placement.width},
                       {QStringLiteral("height"), placement.height}};
}

// Fallbacks differ from those of a placement: {"y": 5} gives 0, 5.
Result<Point> decodePoint(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    Point point;
    point.x = decodeNumberIfPresent(*object, u"x").value_or(0);
    point.y = decodeNumberIfPresent(*object, u"y").value_or(0);
    return point;
}

QJsonObject encodePoint(const Point& point) {
    return QJsonObject{{QStringLiteral("x"), point.x}, {QStringLiteral("y"), point.y}};
}

// No key has a fallback here, so an empty object gives an arrangement with all five fields unset,
// and encodeArrangement turns that back into an empty object.
Result<Arrangement> decodeArrangement(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    Arrangement arrangement;
    arrangement.arrange = decodeRawIfPresent<Arrange>(*object, u"arrange");
    arrangement.spacing = decodeNumberIfPresent(*object, u"spacing");
    arrangement.fill = decodeRawIfPresent<Fill>(*object, u"fill");
    arrangement.lineUp = decodeRawIfPresent<LineUp>(*object, u"lineUp");
    arrangement.dots = decodeBoolIfPresent(*object, u"dots");
    return arrangement;
}

QJsonObject encodeArrangement(const Arrangement& arrangement) {
    QJsonObject object;
    if (arrangement.arrange) object.insert(QStringLiteral("arrange"), rawValue(*arrangement.arrange));
    putNumber(object, QStringLiteral("spacing"), arrangement.spacing);
    if (arrangement.fill) object.insert(QStringLiteral("fill"), rawValue(*arrangement.fill));
    if (arrangement.lineUp) object.insert(QStringLiteral("lineUp"), rawValue(*arrangement.lineUp));
    // Tests whether dots was given, not whether it is on: a stored false is written as false, and
    // only an unset value is left out.
    if (arrangement.dots) object.insert(QStringLiteral("dots"), *arrangement.dots);
    return object;
}

Result<DrawingScene> decodeDrawingScene(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    StrictObject strict(*object);
    DrawingScene scene;
    scene.width = strict.requiredNumber(u"width");
    scene.height = strict.requiredNumber(u"height");
    scene.prompts = strict.requiredList<QString>(u"prompts", readText);
    // These two stay optional, so a scene without them can be told from one that says false or 0,
    // and encodeDrawingScene leaves them out again.
    scene.fitted = strict.optionalBool(u"fitted");
    scene.boundsVersion = strict.optionalInteger(u"boundsVersion");
    // The reads above only fill a local scene; this check decides whether it may be returned, so
    // it has to follow the last read.
    if (strict.failed()) return failure(strict.error());
    return scene;
}

QJsonObject encodeDrawingScene(const DrawingScene& scene) {
    QJsonObject object;
    object.insert(QStringLiteral("width"), scene.width);
    object.insert(QStringLiteral("height"), scene.height);
    // Written even when the list is empty, because the reader requires the key.
    object.insert(QStringLiteral("prompts"), QJsonArray::fromStringList(scene.prompts));
    if (scene.fitted) object.insert(QStringLiteral("fitted"), *scene.fitted);
    if (scene.boundsVersion) object.insert(QStringLiteral("boundsVersion"), *scene.boundsVersion);
    return object;
}

// A missing italic becomes false and missing axes an empty map, but a missing family is an error.
// {"family": "Inter"} is thus written back with "italic": false and "axes": {} added.
Result<GoogleFontSelection> decodeGoogleFontSelection(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    StrictObject strict(*object);
    GoogleFontSelection selection;
    selection.family = strict.requiredText(u"family");
    selection.italic = strict.optionalBool(u"italic").value_or(false);
    selection.axes = strict.optionalMap<double>(u"axes", readNumber).value_or(QMap<QString, double>{});
    if (strict.failed()) return failure(strict.error());
    return selection;
}

// The axes map is copied entry by entry into an object, its keys becoming the JSON keys; an empty
// map gives an empty object.
QJsonObject encodeGoogleFontSelection(const GoogleFontSelection& selection) {
    QJsonObject axes;
    for (auto it = selection.axes.cbegin(); it != selection.axes.cend(); ++it)
        axes.insert(it.key(), it.value());
    return QJsonObject{{QStringLiteral("family"), selection.family},
                       {QStringLiteral("italic"), selection.italic},
                       {QStringLiteral("axes"), axes}};
}

}  // namespace document
