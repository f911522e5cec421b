// The six schemas of the photo options: names, field order, optionality, allowed values and texts.
#include "WidgetDataKit/schema.h"
#include "WidgetDataPhotos/query/photo_query.h"

#include <QJsonDocument>
#include <QtConcurrent>
#include <gtest/gtest.h>

namespace photo_query_schemas_test {

namespace {

// Throws std::bad_variant_access when the schema isn't an object, so a schema of the wrong kind
// fails the calling test at once. The result refers into the argument, which must outlive it.
const Schema::Object& objectOf(const Schema& schema) { return std::get<Schema::Object>(schema.kind); }

QStringList fieldNames(const Schema& schema) {
    QStringList names;
    for (const Schema::Field& field : objectOf(schema).fields) names.append(field.name);
    return names;
}

}  // namespace

// Field lists are compared as ordered lists, so moving a field in a schema fails here just as
// renaming one does.
TEST(PhotoQuerySchemas, NamesFieldsAndOptionality) {
    struct Case {
        const Schema* schema;
        QString name;
        QStringList fields;
        bool optional;
    };
    const Case cases[] = {
        {&PhotoQuery::optionsSchema(), "PhotosOptions", {"lists"}, true},
        {&PhotoQuery::schema(), "PhotoQuery",
         {"album",    "smartAlbum", "favorite",    "from",     "to",         "lastDays",  "year",    "month",
          "day",      "mostRecent", "onThisDay",   "minRating", "keyword",   "caption",   "orientation",
          "edited",   "near",       "place",       "radiusKm", "order",      "count",     "ids",     "exclude",
          "years",    "months",     "seasons",     "weekdays", "hours",      "aroundToday", "yearsAgo",
          "specialDay", "countries", "awayFrom",   "awayKm",   "located",    "shuffle",   "walk"},
         true},
        {&PhotoQuery::Coordinate::schema(), "Coordinate", {"lat", "lon"}, false},
        {&PhotoQuery::YearRange::schema(), "YearRange", {"from", "to"}, false},
        {&PhotoQuery::HourRange::schema(), "HourRange", {"from", "to"}, false},
        {&PhotoQuery::Walk::schema(), "PhotoWalk", {"every", "by"}, false},
    };
    // The schema's name goes into the trace, because a failure inside the loop would otherwise not
    // tell which row it came from.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(objectOf(*c.schema).name, c.name);
        EXPECT_EQ(fieldNames(*c.schema), c.fields);
        // One flag serves a whole schema: every field of the two option objects may be absent,
        // while the four nested objects need all of theirs. A `near` with only `lat` is therefore
        // refused.
        for (const Schema::Field& field : objectOf(*c.schema).fields) {
            EXPECT_EQ(field.isOptional, c.optional) << field.name.toStdString();
            EXPECT_FALSE(field.summary.isEmpty()) << field.name.toStdString();
        }
    }
    // The table above lists the same 37 fields. The JSON round trip in photo_query_test.cpp counts
    // its keys against this number too, so a new option changes all three places.
    EXPECT_EQ(objectOf(PhotoQuery::schema()).fields.size(), 37);
}

TEST(PhotoQuerySchemas, OneOfValuesInDeclaredOrder) {
    // Returns a copy of the list. That matters because most calls pass the temporary schema that
    // `field` returns, which is gone after the statement.
    const auto values = [](const Schema& schema) { return std::get<Schema::OneOf>(schema.kind).values; };
    const auto field = [](const Schema& object, const QString& name) {
        for (const Schema::Field& f : std::get<Schema::Object>(object.kind).fields)
            if (f.name == name) return f.schema;
        // Both returns must have the type Schema for the lambda's return type to be deduced. An
        // unknown name yields the any schema, and the check at the call has to notice the
        // difference.
        return Schema::any();
    };
    const Schema& query = PhotoQuery::schema();
    EXPECT_EQ(values(field(query, "smartAlbum")),
              (QStringList{"favorites", "recentlyAdded", "selfies", "portraits", "livePhotos", "panoramas",
                           "longExposures", "bursts", "animated", "raw", "spatial", "screenshots"}));
    EXPECT_EQ(values(field(query, "orientation")), (QStringList{"portrait", "landscape", "square"}));
    EXPECT_EQ(values(field(query, "order")), (QStringList{"newest", "oldest", "random", "spread", "byYear"}));
    // `seasons` is an array, so its allowed values sit one level deeper, in the element schema.
    // The temporary from `field` lives until the end of the full expression, long enough for the
    // dereferenced element to be read.
    EXPECT_EQ(values(*std::get<Schema::Array>(field(query, "seasons").kind).element),
              (QStringList{"spring", "summer", "autumn", "winter"}));
    EXPECT_EQ(values(field(query, "shuffle")), (QStringList{"hour", "day", "week", "never"}));
    EXPECT_EQ(values(field(PhotoQuery::Walk::schema(), "every")), (QStringList{"update", "hour", "day", "week"}));
    EXPECT_EQ(field(query, "near"), PhotoQuery::Coordinate::schema());
    EXPECT_EQ(field(query, "awayFrom"), PhotoQuery::Coordinate::schema());
    EXPECT_EQ(field(query, "from"), Schema::day());
    // The dictionary schema says nothing about its keys, so the rules for list names are not
    // enforced here but when parseLists reads the lists.
    EXPECT_EQ(field(PhotoQuery::optionsSchema(), "lists"), Schema::dictionary(PhotoQuery::schema()));
}

TEST(PhotoQuerySchemas, TextsKeepTheirTypography) {
    const auto summary = [](const Schema& object, const QString& name) {
        for (const Schema::Field& f : std::get<Schema::Object>(object.kind).fields)
            if (f.name == name) return f.summary;
        // A name that isn't found gives a null string, which equals none of the expected texts.
        return QString();
    };
    EXPECT_EQ(summary(PhotoQuery::Coordinate::schema(), "lat"), QStringLiteral("Latitude in degrees, \u221290 to 90 (north is positive)."));
    EXPECT_EQ(summary(PhotoQuery::schema(), "count"), QStringLiteral("Most photos in the list, 1\u201324. Default 9."));
    EXPECT_EQ(summary(PhotoQuery::schema(), "years"),
              QStringLiteral("Taken in any of these ranges of years: `[{ \"from\": 2019, \"to\": 2023 }]` is 2019 to 2023."));
    EXPECT_EQ(summary(PhotoQuery::optionsSchema(), "lists"),
              QStringLiteral("The photo lists the page shows, by a name you choose (letters, digits and `_`, starting "
                             "with a letter), up to 16. Each arrives as `W.data.photos.lists[name]`. Without any, the "
                             "page gets the standard lists (`recent`, `random`, `favorites`, `onThisDay`) instead."));
    // Nothing here names the original platform or its maps.
    for (const Schema::Field& f : std::get<Schema::Object>(PhotoQuery::schema().kind).fields) {
        for (const char* word : {"iOS", "Apple", "phone", "in Photos", "Photos keeps"})
            EXPECT_FALSE(f.summary.contains(QLatin1String(word))) << f.name.toStdString() << ": " << word;
    }
}

TEST(PhotoQuerySchemas, RefusedValuesNameTheObjects) {
    const QJsonValue value = QJsonDocument::fromJson(
        R"({"lists":{"a":{"walk":{"every":"Week","by":1,"x":1},"hours":{},"years":[{"from":1,"to":2,"z":0}]}}})")
        .object();
    // Problems come in the order of the schema's fields (years, hours, walk), neither in that of
    // the JSON text (walk, hours, years) nor in that of sorted keys (hours, walk, years). `by` is
    // valid and adds nothing.
    EXPECT_EQ(PhotoQuery::optionsSchema().validate(value),
              (QStringList{"$.lists.a.years[0].z: not in the schema of YearRange",
                           "$.lists.a.hours.from: missing (required)", "$.lists.a.hours.to: missing (required)",
                           "$.lists.a.walk.every: expected one of [\"update\", \"hour\", \"day\", \"week\"], got string",
                           "$.lists.a.walk.x: not in the schema of PhotoWalk"}));
}

TEST(PhotoQuerySchemas, BuiltOnceFromAnyThread) {
    // The sixteen zeros only set the number of calls; the lambda ignores their value.
    const QList<int> starts(16, 0);
    // blockingMapped runs the calls on pool threads and waits for all of them. Equal addresses
    // show that every caller got the same object and not an equal copy.
    const QList<const Schema*> seen = QtConcurrent::blockingMapped(starts, [](int) { return &PhotoQuery::optionsSchema(); });
    for (const Schema* schema : seen) EXPECT_EQ(schema, &PhotoQuery::optionsSchema());
}

}  // namespace photo_query_schemas_test
