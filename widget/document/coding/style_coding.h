// JSON form of the look and frame values: paints, styles with their effects and box, symbols,
// placements, points, arrangements and drawing scenes. Every reader but the drawing scene's
// is lenient key by key and fails only when its value is not an object; writers leave out
// what is unset and always write the few keys that are always written.
#pragma once

#include "platform/foundation/result.h"
#include "widget/document/model/google_font_selection.h"
#include "widget/document/model/placement.h"
#include "widget/document/model/style.h"

#include <QJsonObject>
#include <QJsonValue>

namespace document {

// `VisualWidgetDocument.Paint.decode` / `.encode`: "color" "#FFFFFF", "angle" 180.
Result<Paint> decodePaint(const QJsonValue& value);
QJsonObject encodePaint(const Paint& paint);

Result<Shadow> decodeShadow(const QJsonValue& value);
QJsonObject encodeShadow(const Shadow& shadow);
Result<Glow> decodeGlow(const QJsonValue& value);
QJsonObject encodeGlow(const Glow& glow);
Result<Outline> decodeOutline(const QJsonValue& value);
QJsonObject encodeOutline(const Outline& outline);
Result<Effects> decodeEffects(const QJsonValue& value);
QJsonObject encodeEffects(const Effects& effects);
Result<Background> decodeBackground(const QJsonValue& value);
QJsonObject encodeBackground(const Background& background);

// `VisualWidgetDocument.Style.decode` / `.encode`: "effects" is always written.
Result<Style> decodeStyle(const QJsonValue& value);
QJsonObject encodeStyle(const Style& style);

Result<Symbol> decodeSymbol(const QJsonValue& value);
QJsonObject encodeSymbol(const Symbol& symbol);

// Placements read 8, 8, 84, 18 for missing numbers; points 0, 0.
Result<Placement> decodePlacement(const QJsonValue& value);
QJsonObject encodePlacement(const Placement& placement);
Result<Point> decodePoint(const QJsonValue& value);
QJsonObject encodePoint(const Point& point);

Result<Arrangement> decodeArrangement(const QJsonValue& value);
QJsonObject encodeArrangement(const Arrangement& arrangement);

// The one strict record here: "width", "height" and "prompts" are required.
Result<DrawingScene> decodeDrawingScene(const QJsonValue& value);
QJsonObject encodeDrawingScene(const DrawingScene& scene);

// A style's Google font: "family" required; "italic" and "axes" optional but never of the
// wrong type. All three keys are always written.
Result<GoogleFontSelection> decodeGoogleFontSelection(const QJsonValue& value);
QJsonObject encodeGoogleFontSelection(const GoogleFontSelection& selection);

}  // namespace document
