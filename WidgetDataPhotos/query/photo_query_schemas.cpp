// The photo options as schemas: the whole "photos" value, one list and its four nested objects.
// Each is built once, on first use (function-local statics), and then only read.
#include "WidgetDataKit/schema.h"
#include "WidgetDataPhotos/query/photo_query.h"

namespace {

// Builds a closed choice from an enumeration's own cases, each spelled by `rawValue`, so a
// schema's choices follow the enumeration with no list to keep here. `Season` gives "spring",
// "summer", "autumn" and "winter". The summaries beside the calls are written by hand: a case
// added to the enumeration becomes a choice at once, but stays undescribed until its summary is
// edited too.
template <typename Enum>
Schema caseNames() {
    QStringList names;
    // `SmartAlbum` is an alias of the photo library's `PhotoSmartAlbum`, so adding or renaming a
    // case there changes what the manifest's schema offers.
    for (Enum value : allCases<Enum>()) names.append(rawValue(value));
    return Schema::oneOf(names);
}

// A field that may be left out, matching the `std::optional` members of `PhotoQuery`. The schema
// comes by value: a temporary from `caseNames` is moved along, while a shared one such as
// `Coordinate::schema()` is copied first, so the move never empties the static that other callers
// read.
Schema::Field option(const char* name, Schema schema, const char* summary) {
    // The two texts are decoded differently on purpose. Keys are plain ASCII, for which Latin-1 is
    // enough. Summaries hold characters such as the en dash, three bytes in UTF-8 (E2 80 93),
    // which `fromLatin1` would turn into three wrong characters.
    return Schema::Field::optional(QString::fromLatin1(name), std::move(schema), QString::fromUtf8(summary));
}

// A field that must be there, used for the nested objects. Their structs hold plain values, not
// optionals, so they have no way to record that half of a pair was missing: a `Coordinate` without
// `lon` would look like one on the zero meridian.
Schema::Field member(const char* name, Schema schema, const char* summary) {
    return Schema::Field::required(QString::fromLatin1(name), std::move(schema), QString::fromUtf8(summary));
}

}  // namespace

// Serves both `near` and `awayFrom`. The degree ranges are stated in the summaries alone; the type
// given for each value is a plain number, so the schema's structure doesn't express them.
const Schema& PhotoQuery::Coordinate::schema() {
    // A function-local static is initialised when control first reaches it, once even with several
    // threads calling. That lets `PhotoQuery::schema()` use this one while building itself,
    // whatever order the source files are initialised in. The nested schemas must not call back
    // into `PhotoQuery::schema()`: entering a static's initialiser again while it is still running
    // is undefined behaviour.
    static const Schema shared = Schema::object(
        QStringLiteral("Coordinate"),
        {member("lat", Schema::number(), "Latitude in degrees, \u221290 to 90 (north is positive)."),
         member("lon", Schema::number(), "Longitude in degrees, \u2212180 to 180 (east is positive).")});
    return shared;
}

// Both ends count, unlike the hours below: 2019 to 2023 covers five years, and 2019 to 2019 covers
// one.
const Schema& PhotoQuery::YearRange::schema() {
    static const Schema shared = Schema::object(
        QStringLiteral("YearRange"),
        {member("from", Schema::integer(), "The first year, e.g. `2019`."),
         member("to", Schema::integer(), "The last year, e.g. `2023` (the same as `from` for one year).")});
    return shared;
}

// The end is left out, which is why the two ranges differ: `from` stops at 23, while `to` reaches
// 24 so that a range can run up to midnight. 17 to 20 covers three hours, 17:00 to 19:59; 22 to 6
// goes over midnight and covers eight, 22:00 to 5:59.
const Schema& PhotoQuery::HourRange::schema() {
    static const Schema shared = Schema::object(
        QStringLiteral("HourRange"),
        {member("from", Schema::integer(), "From this hour, 0\u201323 (`6` is 6:00)."),
         member("to", Schema::integer(),
                "Up to this hour, 1\u201324, not included (`10` ends at 9:59). Before `from`: over midnight.")});
    return shared;
}

// Both keys are required here even though the struct starts out with `update` and 1. `by` is best
// matched to the number of photos shown: a page with three photos and `by` 3 gets three others at
// each step, while `by` 1 moves the window along by one and keeps two of them. The schema's name
// is "PhotoWalk", not the name of the C++ type.
const Schema& PhotoQuery::Walk::schema() {
    static const Schema shared = Schema::object(
        QStringLiteral("PhotoWalk"),
        {member("every", caseNames<Every>(),
                "How often it moves on: `update` (every minute), `hour`, `day`, `week` (on Mondays)."),
         member("by", Schema::integer(),
                "How many photos further it moves each time, 1\u201324: one for each photo the page shows.")});
    return shared;
}

// Has one field for each option of the struct, in the same order; `problems` has none, being a
// result of the checks and not something a manifest writes. Each field is described alone, so
// rules between options, such as `day` needing `month` or `near` excluding `place`, appear just as
// text here. A new option needs its field here as well as its member in the struct.
const Schema& PhotoQuery::schema() {
    // The numbers in the summaries repeat the header's constants by hand: 15 km is
    // `defaultRadiusKm` (used for both `radiusKm` and `awayKm`), 9 is `defaultCount`, 24 is
    // `maxCount` and 500 is `maxIDs`. Change a constant and its texts must change with it.
    static const Schema shared = Schema::object(
        QStringLiteral("PhotoQuery"),
        {
            option("album", Schema::string(),
                   "Photos in the user's album (a folder of their pictures) of this name. Case and accents don't "
                   "matter. If no album has exactly this name, every album whose name contains it; failing that, the "
                   "album the app keeps itself with this name (\"Screenshots\", \"Selfies\"). When there's none, the "
                   "list's `problem` names the albums there are."),
            option("smartAlbum", caseNames<SmartAlbum>(),
                   "Photos in one of the albums the app keeps by itself: `animated` are GIFs; `selfies`, "
                   "`portraits`, `livePhotos`, `longExposures`, `bursts`, `raw` and `spatial` stay empty on this "
                   "computer. Not with `album`."),
            option("favorite", Schema::boolean(), "`true`: only favourites. `false`: no favourites."),
            option("from", Schema::day(), "Taken on or after this day."),
            option("to", Schema::day(), "Taken on or before this day."),
            option("lastDays", Schema::integer(),
                   "Taken in the last this many days, today included: `1` is today, `7` the last week."),
            option("year", Schema::integer(), "Taken in this year, e.g. `2024`."),
            option("month", Schema::integer(),
                   "Taken in this month, 1\u201312. On its own, that month of every year (all the Decembers); with "
                   "`year`, that one month."),
            option("day", Schema::integer(),
                   "Taken on this day of `month`, 1\u201331. Needs `month`; without `year`, that date in every year."),
            option("mostRecent", Schema::boolean(),
                   "With `month` (and `day`): only the latest one that has begun. In September, `month: 12` with "
                   "`mostRecent` is last December; from 1 December on, this one. Not with `year`."),
            option("onThisDay", Schema::boolean(),
                   "Taken on today's date in earlier years (not this year). Moves with the date. Not with `year`, "
                   "`month` or `day`."),
            option("minRating", Schema::integer(), "Rated at least this many stars in the picture's metadata, 1\u20135."),
            option("keyword", Schema::string(),
                   "Tagged with this keyword in the picture's metadata (case and accents don't matter)."),
            option("caption", Schema::string(),
                   "The caption the user wrote in the picture's metadata contains this text (case and accents don't "
                   "matter)."),
            option("orientation", caseNames<Orientation>(), "The shape of the original photo."),
            option("edited", Schema::boolean(),
                   "`true`: only photos whose own metadata says they were edited. `false`: only unedited ones."),
            option("near", Coordinate::schema(),
                   "Taken within `radiusKm` of this point (from the photo's GPS position; photos without one are left "
                   "out). Write the coordinates yourself when you know them for sure, e.g. Tbilisi is `{ \"lat\": "
                   "41.7151, \"lon\": 44.8271 }`. Not with `place`."),
            option("place", Schema::string(),
                   "Taken within `radiusKm` of this place: a city, town or landmark by name, as specific as needed "
                   "(\"Tbilisi\", \"Paris, France\", \"Eiffel Tower\"). The app looks it up once with OpenStreetMap's "
                   "place search (only the name is sent) and remembers it. If it can't be found, the list's `problem` "
                   "says so. Not with `near`."),
            option("radiusKm", Schema::number(),
                   "How far from `near` or `place` counts, in km, 0.05\u20132000. Default 15, about a city. About 1 "
                   "for a landmark or neighbourhood, 100\u2013500 for a region or country. It's a circle, so borders "
                   "are approximate."),
            option("order", caseNames<Order>(),
                   "Which photos, in what order. `newest` (the default) and `oldest` by when they were taken; "
                   "`random`: a random pick, the same for an hour; `spread`: evenly across the whole time range, "
                   "newest first; `byYear`: one from each year in turn, the most recent year first."),
            option("count", Schema::integer(), "Most photos in the list, 1\u201324. Default 9."),
            option("ids", Schema::array(Schema::string()),
                   "Only these photos, by their `id` (the photos the user picked by hand), up to 500. The other "
                   "filters still apply."),
            option("exclude", Schema::array(Schema::string()), "Never these photos, by their `id`, up to 500."),
            option("years", Schema::array(YearRange::schema()),
                   "Taken in any of these ranges of years: `[{ \"from\": 2019, \"to\": 2023 }]` is 2019 to 2023."),
            option("months", Schema::array(Schema::integer()),
                   "Taken in any of these months (1\u201312), any year: `[6, 7, 8]`."),
            option("seasons", Schema::array(caseNames<Season>()),
                   "Taken in any of these seasons, where it was taken: summer is June\u2013August in the north, "
                   "December\u2013February in the south. A photo without a place takes this computer's half of the "
                   "world."),
            option("weekdays", Schema::array(Schema::integer()),
                   "Taken on any of these days of the week, 0 Sunday to 6 Saturday: `[0, 6]` is weekends."),
            option("hours", HourRange::schema(),
                   "Taken at this time of day, in this computer's time zone: `{ \"from\": 17, \"to\": 20 }` is "
                   "evenings; `from` after `to` goes over midnight."),
            option("aroundToday", Schema::integer(),
                   "Taken within this many days of today's date (1\u201345), in earlier years: `3` is this week in "
                   "years before. Moves with the date."),
            option("yearsAgo", Schema::integer(),
                   "Taken in this month, this many years ago (1\u2013100): `2` in October 2026 is October 2024. Moves "
                   "with the date."),
            option("specialDay", Schema::string(),
                   "One of the user's special days (`W.data.specialDays`), by `id`: taken on its date, that date "
                   "every year when the day repeats (a birthday, an anniversary), else that one day (a wedding, the "
                   "day a trip began). It follows the day when the user changes it. Not with `onThisDay`, "
                   "`aroundToday`, `yearsAgo`, `year`, `month`, `day`, `from` or `to`."),
            option("countries", Schema::array(Schema::string()),
                   "Taken in any of these countries, by ISO code (`\"CN\"`, `\"GE\"`): told from the photo's GPS "
                   "position on this computer, with the countries' borders kept on it (nothing is looked up). Photos "
                   "without one are left out."),
            option("awayFrom", Coordinate::schema(),
                   "Taken farther than `awayKm` from this point (\"anywhere but home\"). Photos without a GPS "
                   "position are left out."),
            option("awayKm", Schema::number(),
                   "How far from `awayFrom` counts as away, in km, 0.05\u20132000. Default 15."),
            option("located", Schema::boolean(),
                   "`true`: only photos with a GPS position. `false`: only photos without one."),
            option("shuffle", caseNames<Shuffle>(),
                   "With `order: \"random\"`: how long the pick stays the same. `hour` (the default), `day`, `week`, "
                   "or `never` (the same photos until the library changes)."),
            option("walk", Walk::schema(),
                   "With `order` `oldest` or `newest`: go through all the matching photos in that order, `by` photos "
                   "further on every `every`, starting over after the last. The list's `start` says where its photos "
                   "start in the order."),
        });
    return shared;
}

// The keys under `lists` are names the page chooses, hence a dictionary whose values each take the
// one-list schema, as in `{ "lists": { "trip": { "year": 2024, "count": 4 } } }`. The form of the
// names and the limit of 16, `maxLists` in the header, are given in the summary text.
const Schema& PhotoQuery::optionsSchema() {
    // Unqualified, `schema()` means `PhotoQuery::schema()` here, so the first call also builds the
    // one-list schema and, through it, the nested ones.
    static const Schema shared = Schema::object(
        QStringLiteral("PhotosOptions"),
        {option("lists", Schema::dictionary(schema()),
                "The photo lists the page shows, by a name you choose (letters, digits and `_`, starting with a "
                "letter), up to 16. Each arrives as `W.data.photos.lists[name]`. Without any, the page gets the "
                "standard lists (`recent`, `random`, `favorites`, `onThisDay`) instead.")});
    return shared;
}
