// The document's photo sets (filters, picked and excluded photos) and how a layer picks a photo.
#pragma once

#include "widget/document/model/raw_text.h"
#include "widget/document/model/value_compare.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace document {

struct Coordinate {
    double lat = 0;
    double lon = 0;

    auto fields() const { return std::tie(lat, lon); }
    friend bool operator==(const Coordinate& a, const Coordinate& b) { return fieldsEqual(a.fields(), b.fields()); }
};
inline size_t qHash(const Coordinate& value, size_t seed = 0) { return hashFields(value.fields(), seed); }

// Hours of the clock, `to` not included; `from` after `to` runs over midnight.
struct HourSpan {
    qint64 from = 0;
    qint64 to = 0;

    auto fields() const { return std::tie(from, to); }
    friend bool operator==(const HourSpan& a, const HourSpan& b) { return fieldsEqual(a.fields(), b.fields()); }
};
inline size_t qHash(const HourSpan& value, size_t seed = 0) { return hashFields(value.fields(), seed); }

// First and last year, both included.
struct YearSpan {
    qint64 from = 0;
    qint64 to = 0;

    auto fields() const { return std::tie(from, to); }
    friend bool operator==(const YearSpan& a, const YearSpan& b) { return fieldsEqual(a.fields(), b.fields()); }
};
inline size_t qHash(const YearSpan& value, size_t seed = 0) { return hashFields(value.fields(), seed); }

// The 31 filters of a set; an unset filter puts no condition, all unset is the whole library.
struct PhotoFilters {
    // The album's title (compared without regard to case and accents by the photo reader).
    std::optional<QString> album;
    std::optional<QString> smartAlbum;
    std::optional<bool> favorite;
    std::optional<qint64> minRating;
    std::optional<QString> keyword;
    std::optional<QString> caption;
    std::optional<QString> orientation;
    std::optional<bool> edited;
    // Days written yyyy-MM-dd.
    std::optional<QString> from;
    std::optional<QString> to;
    std::optional<qint64> lastDays;
    std::optional<QList<YearSpan>> years;
    std::optional<QList<qint64>> months;
    std::optional<QStringList> seasons;
    std::optional<QList<qint64>> weekdays;
    std::optional<HourSpan> hours;
    std::optional<qint64> month;
    std::optional<qint64> day;
    std::optional<bool> mostRecent;
    std::optional<bool> onThisDay;
    std::optional<qint64> aroundToday;
    std::optional<qint64> yearsAgo;
    std::optional<QString> specialDay;
    std::optional<QString> place;
    std::optional<double> radiusKm;
    std::optional<Coordinate> near;
    std::optional<QStringList> countries;
    std::optional<Coordinate> awayFrom;
    std::optional<double> awayKm;
    // Shown for `awayFrom` in the editor; never given to the photo reader.
    std::optional<QString> awayName;
    std::optional<bool> located;

    // Every filter unset.
    bool isEmpty() const;

    auto fields() const {
        return std::tie(album, smartAlbum, favorite, minRating, keyword, caption, orientation, edited, from, to,
                        lastDays, years, months, seasons, weekdays, hours, month, day, mostRecent, onThisDay,
                        aroundToday, yearsAgo, specialDay, place, radiusKm, near, countries, awayFrom, awayKm,
                        awayName, located);
    }
    friend bool operator==(const PhotoFilters& a, const PhotoFilters& b) {
        return fieldsEqual(a.fields(), b.fields());
    }
};
inline size_t qHash(const PhotoFilters& value, size_t seed = 0) { return hashFields(value.fields(), seed); }

struct PhotoSet {
    QString id;
    QString name = QStringLiteral("Photos");
    PhotoFilters filters;
    // Present, even empty: the set stands for these photos.
    std::optional<QStringList> picked;
    QStringList exclude;

    // 1 to 31 ASCII letters or digits, the first a letter.
    static bool isValidID(const QString& id);
    // "s" and five characters of "abcdefghijkmnpqrstuvwxyz23456789".
    static QString makeID();

    auto fields() const { return std::tie(id, name, filters, picked, exclude); }
    friend bool operator==(const PhotoSet& a, const PhotoSet& b) { return fieldsEqual(a.fields(), b.fields()); }
};
inline size_t qHash(const PhotoSet& value, size_t seed = 0) { return hashFields(value.fields(), seed); }

enum class PhotoPickWhich { random, newest, oneByOne, chosen };
constexpr auto rawTable(PhotoPickWhich) {
    return std::to_array<std::string_view>({"random", "newest", "oneByOne", "chosen"});
}

enum class PhotoPickEvery { update, hour, day, week, tap, never };
constexpr auto rawTable(PhotoPickEvery) {
    return std::to_array<std::string_view>({"update", "hour", "day", "week", "tap", "never"});
}

// How a layer picks a photo; unset `which` means random, unset `every` means day.
struct PhotoPick {
    using Which = PhotoPickWhich;
    using Every = PhotoPickEvery;

    std::optional<QString> set;
    // A photo layer whose pick this one follows.
    std::optional<QString> layer;
    std::optional<Which> which;
    std::optional<QString> asset;
    std::optional<Every> every;

    auto fields() const { return std::tie(set, layer, which, asset, every); }
    friend bool operator==(const PhotoPick& a, const PhotoPick& b) { return fieldsEqual(a.fields(), b.fields()); }
};
inline size_t qHash(const PhotoPick& value, size_t seed = 0) { return hashFields(value.fields(), seed); }

}  // namespace document
