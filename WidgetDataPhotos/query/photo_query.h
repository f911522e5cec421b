// One named photo list of a page's manifest: every option as written, with the problems found in
// it. Reading the manifest's "photos" value, the option checks, the JSON form and the small rules
// the fetch and the picking share (defaults, limits, seasons, walk steps).
#pragma once

#include "WidgetDataKit/named_queries.h"
#include "platform/foundation/instant.h"
#include "platform/foundation/raw_text.h"
#include "platform/photolibrary/model/photo_fetch_options.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct Schema;
struct SpecialDay;
class WidgetCalendar;

struct PhotoQuery {
    struct Coordinate {
        double lat = 0;  // degrees, north positive
        double lon = 0;  // degrees, east positive

        QJsonObject toJson() const;
        static std::optional<Coordinate> fromJson(const QJsonValue& value);
        static const Schema& schema();
        friend bool operator==(const Coordinate&, const Coordinate&) = default;
    };

    using SmartAlbum = PhotoSmartAlbum;

    enum class Orientation { portrait, landscape, square };
    friend constexpr auto rawTable(Orientation) {
        return std::to_array<std::string_view>({"portrait", "landscape", "square"});
    }
    friend size_t qHash(Orientation value, size_t seed = 0) { return qHash(rawValue(value), seed); }

    enum class Order { newest, oldest, random, spread, byYear };
    friend constexpr auto rawTable(Order) {
        return std::to_array<std::string_view>({"newest", "oldest", "random", "spread", "byYear"});
    }
    friend size_t qHash(Order value, size_t seed = 0) { return qHash(rawValue(value), seed); }

    struct YearRange {
        qint64 from = 0;
        qint64 to = 0;

        QJsonObject toJson() const;
        static std::optional<YearRange> fromJson(const QJsonValue& value);
        static const Schema& schema();
        friend bool operator==(const YearRange&, const YearRange&) = default;
    };

    // `from` after `to` goes over midnight.
    struct HourRange {
        qint64 from = 0;
        qint64 to = 0;

        QJsonObject toJson() const;
        static std::optional<HourRange> fromJson(const QJsonValue& value);
        static const Schema& schema();
        friend bool operator==(const HourRange&, const HourRange&) = default;
    };

    enum class Season { spring, summer, autumn, winter };
    friend constexpr auto rawTable(Season) {
        return std::to_array<std::string_view>({"spring", "summer", "autumn", "winter"});
    }
    friend size_t qHash(Season value, size_t seed = 0) { return qHash(rawValue(value), seed); }
    // `Season.forMonth`: 3–5 spring, 6–8 summer, 9–11 autumn, anything else winter; swapped for
    // the southern half of the world.
    static Season seasonForMonth(qint64 month, bool southern);

    struct Walk {
        enum class Every { update, hour, day, week };
        friend constexpr auto rawTable(Every) {
            return std::to_array<std::string_view>({"update", "hour", "day", "week"});
        }
        friend size_t qHash(Every value, size_t seed = 0) { return qHash(rawValue(value), seed); }

        Every every = Every::update;
        qint64 by = 1;

        // The walk's step count at the date: minutes, hours, local days (the calendar's offset
        // from GMT at the date added) or weeks beginning on Mondays, all by floor division.
        static qint64 steps(Every every, Instant date, const WidgetCalendar& calendar);

        QJsonObject toJson() const;
        static std::optional<Walk> fromJson(const QJsonValue& value);
        static const Schema& schema();
        friend bool operator==(const Walk&, const Walk&) = default;
    };

    enum class Shuffle { hour, day, week, never };
    friend constexpr auto rawTable(Shuffle) {
        return std::to_array<std::string_view>({"hour", "day", "week", "never"});
    }
    friend size_t qHash(Shuffle value, size_t seed = 0) { return qHash(rawValue(value), seed); }

    static constexpr double defaultRadiusKm = 15.0;
    static constexpr qint64 defaultCount = 9;
    static constexpr qint64 maxCount = 24;
    static constexpr int maxLists = 16;
    static constexpr qint64 maxIDs = 500;

    // The 37 options, all optional, in declaration order.
    std::optional<QString> album;
    std::optional<SmartAlbum> smartAlbum;
    std::optional<bool> favorite;
    std::optional<QString> from;
    std::optional<QString> to;
    std::optional<qint64> lastDays;
    std::optional<qint64> year;
    std::optional<qint64> month;
    std::optional<qint64> day;
    std::optional<bool> mostRecent;
    std::optional<bool> onThisDay;
    std::optional<qint64> minRating;
    std::optional<QString> keyword;
    std::optional<QString> caption;
    std::optional<Orientation> orientation;
    std::optional<bool> edited;
    std::optional<Coordinate> near;
    std::optional<QString> place;
    std::optional<double> radiusKm;
    std::optional<Order> order;
    std::optional<qint64> count;
    std::optional<QStringList> ids;
    std::optional<QStringList> exclude;
    std::optional<QList<YearRange>> years;
    std::optional<QList<qint64>> months;
    std::optional<QList<Season>> seasons;
    std::optional<QList<qint64>> weekdays;
    std::optional<HourRange> hours;
    std::optional<qint64> aroundToday;
    std::optional<qint64> yearsAgo;
    std::optional<QString> specialDay;
    std::optional<QStringList> countries;
    std::optional<Coordinate> awayFrom;
    std::optional<double> awayKm;
    std::optional<bool> located;
    std::optional<Shuffle> shuffle;
    std::optional<Walk> walk;
    // Found by parsing or by `checked`; a copy changed afterwards keeps them.
    QStringList problems;

    // The initialiser's form: these options with `problems` set to their check.
    PhotoQuery checked() const;

    double radiusMeters() const { return radiusKm ? *radiusKm * 1000 : defaultRadiusKm * 1000; }
    double awayMeters() const { return awayKm ? *awayKm * 1000 : defaultRadiusKm * 1000; }
    qint64 effectiveCount() const { return count.value_or(defaultCount); }

    // The manifest's "photos" value (undefined when it has none): the lists by name and the
    // problems of the whole value, each prefixed with where it was found. Never fails.
    static NamedQueries<PhotoQuery> parseLists(const QJsonValue& photos);
    // One list's option value; what went wrong is in the result's `problems`.
    static PhotoQuery parse(const QJsonValue& value);
    // The problem texts of the options, in the order of the checks; empty when usable.
    static QStringList findProblems(const PhotoQuery& query);
    // A "yyyy-MM-dd" text that is a real day and writes back to the same text: midnight GMT.
    static std::optional<Instant> parseStrictDay(const QString& text);
    // The query with its special day turned into `month` and `day` (a repeating day) or `from`
    // and `to` (a day that never repeats), in the device's current calendar; unchanged without a
    // special day or with problems.
    PhotoQuery resolvingSpecialDay(const QList<SpecialDay>& days) const;

    // Present options only, enumerations as case names; never `problems`.
    QJsonObject toJson() const;
    // Strict: a present key of the wrong type (or a whole number beyond 64 bits) fails.
    static std::optional<PhotoQuery> fromJson(const QJsonValue& value);

    // The whole "photos" value ("PhotosOptions") and one list ("PhotoQuery").
    static const Schema& optionsSchema();
    static const Schema& schema();

    friend bool operator==(const PhotoQuery&, const PhotoQuery&) = default;
};

size_t qHash(const PhotoQuery::Coordinate& coordinate, size_t seed = 0);
size_t qHash(const PhotoQuery::YearRange& range, size_t seed = 0);
size_t qHash(const PhotoQuery::HourRange& range, size_t seed = 0);
size_t qHash(const PhotoQuery::Walk& walk, size_t seed = 0);
size_t qHash(const PhotoQuery& query, size_t seed = 0);
