// The photos entry of the page data: the default lists or the manifest's named lists, each photo
// with its two renditions. Each record declares its fields once (reader, writer and schema).
#pragma once

#include "WidgetDataKit/payload_record.h"
#include "WidgetDataKit/widget_data_cache.h"
#include "WidgetDataPhotos/query/photo_query.h"
#include "platform/foundation/result.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

// A forward declaration is enough because schema() only returns a reference.
struct Schema;

// One picture as a page receives it. The optional members keep "not known" apart from a real zero
// or empty text, so fill them only when there is a value.
struct Photo {
    QString id;
    QString url;
    QString thumbnail;
    qint64 width = 0;
    qint64 height = 0;
    std::optional<double> takenAt;  // whole milliseconds since 1970 (Instant::millisecondsSince1970)
    // Unlike `rating` this has no unknown state: a photo nobody marked is simply false.
    bool favorite = false;
    // Absent means unrated. PhotoFacets::itemTest counts its own items' missing rating as 0 when
    // it compares with a least rating.
    std::optional<qint64> rating;
    std::optional<QString> caption;
    std::optional<QStringList> keywords;
    std::optional<QString> place;
    std::optional<QString> country;

    // Ties each member to its JSON name and its description. A new member needs an entry here to
    // be read and written. Renaming a member leaves the JSON alone, while changing the quoted name
    // changes what pages and stored payloads must contain.
    static constexpr auto payload() {
        using R = Photo;
        return payloadRecord(
            "Photo", payloadField("id", &R::id, "Stable identifier of the photo."),
            payloadField("url", &R::url, urlKind, "A JPEG big enough to fill a large widget: `<img src>` it."),
            payloadField("thumbnail", &R::thumbnail, urlKind,
                         "A small JPEG (about 360 px on its short side), for tiles smaller than about 120 pt."),
            payloadField("width", &R::width,
                         "Width of the original photo, in pixels. With `height`, gives its aspect ratio."),
            payloadField("height", &R::height, "Height of the original photo, in pixels."),
            payloadField("takenAt", &R::takenAt, timestampKind, "When it was taken. Absent if unknown."),
            payloadField("favorite", &R::favorite,
                         "Marked as a favourite: five stars or a \"favorite\" keyword in the picture's metadata."),
            payloadField("rating", &R::rating,
                         "Stars the user gave it in the picture's metadata, 1\u20135. Absent if unrated."),
            payloadField("caption", &R::caption,
                         "The caption the user wrote in the picture's metadata. Absent if none."),
            payloadField("keywords", &R::keywords,
                         "The keywords the user tagged it with in the picture's metadata. Absent if none."),
            payloadField("place", &R::place,
                         "The town or city it was taken in (\"Tbilisi\"), in this computer's language. Absent without "
                         "a GPS position, and until the app has looked the place up (it does, a few at a time, while "
                         "it's open)."),
            payloadField("country", &R::country,
                         "The country it was taken in, as an ISO code (\"GE\"), told from its GPS position on this "
                         "computer. Absent without one."));
    }

    // The PAYLOAD_RECORD_CODING line for this record in the source file supplies the coding
    // functions, so a new record needs such a line as well.
    QJsonObject toJson() const;
    // Returns a Result because the JSON may not fit the record; check it before using the photo.
    static Result<Photo> fromJson(const QJsonValue& value);
    static const Schema& schema();
    friend bool operator==(const Photo&, const Photo&) = default;
};

// The answer to one named query: the photos themselves and what a page needs to explain or
// continue them.
struct PhotoList {
    QList<Photo> photos;
    // Counted before the list is cut to the query's `count`, so it is not photos.size(): the
    // sample's "trip" has 3 photos and 64 matches.
    qint64 matched = 0;
    // Tells an empty list caused by a faulty query from one that simply has no matches; absent in
    // the second case.
    std::optional<QString> problem;
    // Positions wrap at `matched`: with start 62 and 64 matches, photo 3 of the list is number (62
    // + 3) % 64 = 1 in the whole order.
    std::optional<qint64> start;

    static constexpr auto payload() {
        using R = PhotoList;
        return payloadRecord(
            "PhotoList",
            payloadField("photos", &R::photos,
                         "The photos, in the query's `order`. At most its `count`; fewer when fewer match."),
            payloadField("matched", &R::matched, "How many photos match the query, which can be more than `photos` has."),
            payloadField("problem", &R::problem,
                         "Why the list is empty although photos might match: the query is wrong, or no album has that "
                         "name (it names the albums there are). Draw it in small text where the photos would be, so "
                         "the user can pass it on to fix the page."),
            payloadField("start", &R::start,
                         "Only for a list that walks (`walk`): where its first photo is in the whole order (0 is the "
                         "oldest, or the newest). Photo `i` of the list is number `(start + i) % matched`; the next "
                         "step's start is `by` further on."));
    }

    QJsonObject toJson() const;
    static Result<PhotoList> fromJson(const QJsonValue& value);
    static const Schema& schema();
    friend bool operator==(const PhotoList&, const PhotoList&) = default;
};

// The whole photos entry. The four default lists are optional, so "not asked for" (absent) differs
// from "asked for, nothing found" (an empty list); `lists` has no such state and is just empty.
struct PhotosData {
    qint64 count = 0;
    // Starts empty, which is neither of the two words payload() declares, so code that builds a
    // payload has to set it.
    QString access;        // "full" or "limited"
    // The sample rounds this down to the full hour, in line with lists that are picked again
    // hourly.
    double shuffledAt = 0;  // milliseconds since 1970
    // Absent in a payload that was read normally; a value marks the lists as older ones.
    std::optional<double> asOf;
    std::optional<QList<Photo>> recent;
    std::optional<QList<Photo>> random;
    std::optional<QList<Photo>> favorites;
    std::optional<QList<Photo>> onThisDay;
    // Keyed by the manifest's name, so inserting a second list under the same name replaces the
    // first.
    QMap<QString, PhotoList> lists;
    // Positions of the payload's photos that have no town name yet; never written, empty after
    // reading.
    QList<PhotoQuery::Coordinate> unnamed;
    // The library could not be read (its index answered an error): the payload is empty and
    // only such a payload may be replaced by a stored one. Never written.
    bool couldNotRead = false;

    // The schema lists `lists` before the four default lists.
    static constexpr auto payload() {
        using R = PhotosData;
        // `unnamed` and `couldNotRead` have no entry here on purpose: they are working state for
        // the process. An entry would put them, photo positions included, into the JSON that is
        // also the cached form.
        return payloadRecord(
            "PhotosData",
            payloadField("count", &R::count, "Photos in the library the app can see (screenshots aren't counted)."),
            payloadField("access", &R::access, oneOfWords("full|limited"),
                         "`limited`: the user shared only some folders with the app, and every list comes from those."),
            payloadField("shuffledAt", &R::shuffledAt, timestampKind,
                         "When the `random` lists were picked. They're picked again every hour."),
            payloadField("asOf", &R::asOf, timestampKind,
                         "Only when the pictures couldn't be read: when these lists were read."),
            payloadField("lists", &R::lists,
                         "The lists the manifest asks for (`photos.lists`), by their names. Empty when it asks for "
                         "none."),
            payloadField("recent", &R::recent,
                         "Only when the manifest asks for no lists: the newest photos, newest first."),
            payloadField("random", &R::random,
                         "Only when the manifest asks for no lists: photos picked at random from the whole library, in "
                         "random order. The same for an hour."),
            payloadField("favorites", &R::favorites,
                         "Only when the manifest asks for no lists: favourites picked at random, in random order. The "
                         "same for an hour."),
            payloadField("onThisDay", &R::onThisDay,
                         "Only when the manifest asks for no lists: photos taken on today's date in earlier years: one "
                         "from each year in turn, the most recent year first."));
    }

    // The default lists that are present, in the order recent, random, favorites, onThisDay,
    // then the named lists by name in code-point order; a photo in several lists comes once for
    // each.
    QList<Photo> allPhotos() const;

    QJsonObject toJson() const;
    // Leaves `unnamed` empty and `couldNotRead` false whatever the written payload had, since
    // neither is in the JSON.
    static Result<PhotosData> fromJson(const QJsonValue& value);
    static const Schema& schema();
    // Compares all members, also the two that are never written. A payload with entries in
    // `unnamed` therefore differs from its own copy after writing and reading.
    friend bool operator==(const PhotosData&, const PhotosData&) = default;
};

// The payload in the data cache: its JSON form.
template <>
struct CacheValueCoding<PhotosData> : RecordCacheValueCoding<PhotosData> {};
