/*
 * Works out where a fill's gradient line starts and ends, hashes fills, and turns them into JSON
 * and back. The functions for a dark and light pair are built on those for a single fill, so both
 * appearances share one format and one set of checks. Decoding stops at the first problem and
 * returns it as the error. Colour texts pass through as they are; no function here parses them.
 */
#include "widget/renderstore/see_through_fills.h"

#include "platform/foundation/hashes.h"
#include "widget/document/coding/lenient.h"

#include <QHashFunctions>

#include <cmath>
#include <numbers>

std::pair<QPointF, QPointF> SeeThroughFill::gradientPoints(std::optional<double> angle, double width,
                                                          double height) {
    const double theta = angle ? *angle * std::numbers::pi / 180.0 : std::numbers::pi;
    const double sine = std::sin(theta);
    const double cosine = std::cos(theta);
    // Half the gradient line's length: the box projected on the direction (sine, -cosine), so the
    // line reaches just far enough to cover the corners. A 200 by 100 box at 90 degrees gives half
    // = 100 and runs from (0, 50) to (200, 50); a 100 by 100 box at 45 degrees gives about 70.7
    // and runs from corner (0, 100) to corner (100, 0).
    const double half = (std::abs(width * sine) + std::abs(height * cosine)) / 2.0;
    const QPointF start(width / 2.0 - sine * half, height / 2.0 + cosine * half);
    const QPointF end(width / 2.0 + sine * half, height / 2.0 - cosine * half);
    return {start, end};
}

size_t qHash(const SeeThroughFill& fill, size_t seed) {
    seed = qHashMulti(seed, fill.color);
    hashOptional(seed, fill.gradientTo);
    hashOptional(seed, fill.angle);
    return seed;
}

size_t qHash(const SeeThroughFills& fills, size_t seed) {
    seed = qHash(fills.dark, seed);
    // Presence goes in before the value, so a missing light fill and a present but empty one feed
    // the hash differently.
    seed = qHashMulti(seed, fills.light.has_value());
    if (fills.light) seed = qHash(*fills.light, seed);
    return seed;
}

QJsonObject encodeSeeThroughFill(const SeeThroughFill& fill) {
    QJsonObject object{{QStringLiteral("color"), fill.color}};
    if (fill.gradientTo) object.insert(QStringLiteral("gradientTo"), *fill.gradientTo);
    if (fill.angle) object.insert(QStringLiteral("angle"), *fill.angle);
    return object;
}

Result<SeeThroughFill> decodeSeeThroughFill(const QJsonValue& value) {
    if (!value.isObject()) return failure(document::coding::typeMismatch({}));
    const QJsonObject object = value.toObject();
    SeeThroughFill fill;
    const QJsonValue color = object.value(QStringLiteral("color"));
    if (color.isUndefined() || color.isNull()) return failure(document::coding::keyNotFound(QStringLiteral("color")));
    if (!color.isString()) return failure(document::coding::typeMismatch(QStringLiteral("color")));
    fill.color = color.toString();
    const QJsonValue gradientTo = object.value(QStringLiteral("gradientTo"));
    if (gradientTo.isString())
        fill.gradientTo = gradientTo.toString();
    else if (!gradientTo.isUndefined() && !gradientTo.isNull())
        return failure(document::coding::typeMismatch(QStringLiteral("gradientTo")));
    // The number is kept without a range check: 450 stays 450 and draws like 90, since sine and
    // cosine repeat every 360 degrees.
    const QJsonValue angle = object.value(QStringLiteral("angle"));
    if (angle.isDouble())
        fill.angle = angle.toDouble();
    else if (!angle.isUndefined() && !angle.isNull())
        return failure(document::coding::typeMismatch(QStringLiteral("angle")));
    return fill;
}

QJsonObject encodeSeeThroughFills(const SeeThroughFills& fills) {
    QJsonObject object{{QStringLiteral("dark"), encodeSeeThroughFill(fills.dark)}};
    if (fills.light) object.insert(QStringLiteral("light"), encodeSeeThroughFill(*fills.light));
    return object;
}

Result<SeeThroughFills> decodeSeeThroughFills(const QJsonValue& value) {
    if (!value.isObject()) return failure(document::coding::typeMismatch({}));
    const QJsonObject object = value.toObject();
    const QJsonValue dark = object.value(QStringLiteral("dark"));
    if (dark.isUndefined() || dark.isNull()) return failure(document::coding::keyNotFound(QStringLiteral("dark")));
    auto darkFill = decodeSeeThroughFill(dark);
    if (!darkFill) return failure(darkFill.error().nestedUnder(QStringLiteral("dark")));
    SeeThroughFills fills{*darkFill, std::nullopt};
    const QJsonValue light = object.value(QStringLiteral("light"));
    // A null light counts as missing, but a light that is present must be a complete fill with its
    // own colour, or the whole pair fails.
    if (!light.isUndefined() && !light.isNull()) {
        auto lightFill = decodeSeeThroughFill(light);
        if (!lightFill) return failure(lightFill.error().nestedUnder(QStringLiteral("light")));
        fills.light = *lightFill;
    }
    return fills;
}
