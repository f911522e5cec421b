// A workout's GPS track drawn for pages: SVG path data in a 100 by 100 box (north up, aspect
// kept, centred), the size it takes up there, its first and last points and the kept points as
// latitude and longitude pairs.
#pragma once

#include "WidgetDataKit/payload_record.h"
#include "platform/foundation/result.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPointF>
#include <QString>
#include <optional>
#include <utility>

struct Schema;

struct HealthRoute {
    // Latitude and longitude in degrees.
    using Location = std::pair<double, double>;

    QString path;
    double width = 0;
    double height = 0;
    QList<double> start;  // [x, y] in the box
    QList<double> end;
    QList<QList<double>> coordinates;  // [latitude, longitude], five decimals

    static constexpr auto payload() {
        using R = HealthRoute;
        return payloadRecord(
            "HealthRoute",
            payloadField("path", &R::path,
                         "SVG path data in a 100 \u00D7 100 box, north up, aspect kept, centred: "
                         "`<svg viewBox=\"0 0 100 100\"><path d=\u2026></svg>`."),
            payloadField("width", &R::width, "Width the route takes up in that box."),
            payloadField("height", &R::height, "Height the route takes up in that box."),
            payloadField("start", &R::start, "Start point [x, y] in the box."),
            payloadField("end", &R::end, "End point [x, y] in the box."),
            payloadField("coordinates", &R::coordinates,
                         "The simplified track as [latitude, longitude] pairs (5 decimals), start to end."));
    }

    // The route of the recorded locations, at most `limit` points drawn (a limit below 2 counts
    // as 2). Locations that cannot be projected (not finite, |latitude| >= 90, |longitude| > 180)
    // are left out; none when fewer than two distinct positions remain.
    static std::optional<HealthRoute> make(const QList<Location>& points, int limit);
    // Ramer-Douglas-Peucker over indices into the projected points: the kept indices, ascending.
    static QList<qsizetype> simplify(const QList<qsizetype>& indices, const QList<QPointF>& projected,
                                     double tolerance);

    QJsonObject toJson() const;
    static Result<HealthRoute> fromJson(const QJsonValue& value);
    static const Schema& schema();
    friend bool operator==(const HealthRoute&, const HealthRoute&) = default;
};
