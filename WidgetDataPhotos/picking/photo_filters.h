// The tests of a photo's position, shape and time that the library's fetch cannot run: within a
// radius, an orientation, and the calendar parts of the creation date. The fetch's asset filter
// and the in-memory facets share them.
#pragma once

#include "WidgetDataPhotos/query/photo_query.h"
#include "platform/foundation/instant.h"
#include "platform/foundation/widget_calendar.h"

#include <QList>
#include <QSet>
#include <QStringList>
#include <optional>

struct PhotoPosition;
struct WidgetDataContext;

// The 29 regions whose people count as living in the southern hemisphere.
const QStringList& southernRegions();
// The region of the BCP 47 tag is one of them; a tag without a region counts as northern.
bool isSouthernLocale(const QString& localeTag);

// At most `radiusMeters` from the centre along a great circle; positions far off in latitude or
// longitude are turned away before measuring. An invalid coordinate (NaN, out of range) is never
// within.
bool isWithinRadius(const PhotoPosition& location, double radiusMeters, double centreLatitude,
                    double centreLongitude);

// Square within 2 % of the longer side (1000 x 1020 is square, 1000 x 1021 portrait).
bool matchesOrientation(qint64 width, qint64 height, PhotoQuery::Orientation orientation);

// The months, seasons, weekdays and hours of a query (and its `years`, when asked), tested on a
// creation date in the context's calendar. Seasons follow the photo's latitude, else the
// hemisphere of the context's locale.
class PhotoCalendarTest {
public:
    enum class Years { ignored, tested };

    PhotoCalendarTest(const PhotoQuery& query, const WidgetDataContext& context, Years years);

    // Whether the query sets any option this test looks at.
    static bool applies(const PhotoQuery& query, Years years);

    bool passes(std::optional<Instant> taken, std::optional<double> latitude) const;

private:
    WidgetCalendar calendar_;
    std::optional<QList<PhotoQuery::YearRange>> years_;
    std::optional<QSet<qint64>> months_;
    std::optional<QSet<PhotoQuery::Season>> seasons_;
    std::optional<QSet<qint64>> weekdays_;
    std::optional<PhotoQuery::HourRange> hours_;
    bool southern_ = false;
};
