// What a see-through page shows behind its glass where no wallpaper piece is stored: a plain
// colour or a linear gradient for the dark appearance, optionally another for the light.
#pragma once

#include "platform/foundation/color_text.h"
#include "platform/foundation/result.h"

#include <QJsonObject>
#include <QPointF>
#include <QString>

#include <optional>

struct SeeThroughFill {
    QString color;
    std::optional<QString> gradientTo;
    // Degrees; none means 180.
    std::optional<double> angle;

    // The start and end of the gradient line in a box of that size whose y axis points down:
    // 0 degrees runs from the bottom edge up, 90 from left to right, 180 (or none) top down.
    static std::pair<QPointF, QPointF> gradientPoints(std::optional<double> angle, double width, double height);

    friend bool operator==(const SeeThroughFill&, const SeeThroughFill&) = default;
};

struct SeeThroughFills {
    SeeThroughFill dark;
    // None: the dark fill serves the light appearance too.
    std::optional<SeeThroughFill> light;

    friend bool operator==(const SeeThroughFills&, const SeeThroughFills&) = default;
};

size_t qHash(const SeeThroughFill& fill, size_t seed = 0);
size_t qHash(const SeeThroughFills& fills, size_t seed = 0);

// Colour texts of fills read with the project's lenient reader.
inline RGBAColor parseHexColor(QStringView text) { return colorFromHex(text); }

// JSON: "color" (required), "gradientTo", "angle"; "dark" (required), "light". Optional keys are
// left out when absent; a missing required key or a value of the wrong type fails.
QJsonObject encodeSeeThroughFill(const SeeThroughFill& fill);
Result<SeeThroughFill> decodeSeeThroughFill(const QJsonValue& value);
QJsonObject encodeSeeThroughFills(const SeeThroughFills& fills);
Result<SeeThroughFills> decodeSeeThroughFills(const QJsonValue& value);
