// The photos payload: JSON presence, strict reading, allPhotos, the cache coding and the schema.
#include "WidgetDataPhotos/payload/photos_data.h"

#include "WidgetDataKit/memory_cache.h"
#include "WidgetDataKit/schema.h"
#include "WidgetDataKit/widget_data_source.h"
#include "platform/foundation/json_writer.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace photos_data_test {

namespace {

// Builds payloads by hand, writes them as JSON, reads them back and compares both the keys and the
// values. photo makes a record with only the basic fields, its addresses derived from the id, so
// tests can set optional fields one by one. object parses raw text for the strict-reading test,
// which damages one good payload a piece at a time. fieldNames lists the fields of a schema in
// their declared order, for comparison with literal lists.
Photo photo(const char* id) {
    Photo p;
    p.id = QString::fromLatin1(id);
    p.url = QStringLiteral("file:///p/") + p.id + QStringLiteral(".jpg");
    p.thumbnail = QStringLiteral("file:///p/") + p.id + QStringLiteral("-t.jpg");
    p.width = 4032;
    p.height = 3024;
    return p;
}

// Text that isn't a JSON object gives an empty object here and not an error, so a typing mistake
// in a literal looks like missing fields.
QJsonObject object(const QByteArray& text) { return QJsonDocument::fromJson(text).object(); }

// Works only for object schemas; std::get throws for any other kind.
QStringList fieldNames(const Schema& schema) {
    QStringList names;
    for (const Schema::Field& field : std::get<Schema::Object>(schema.kind).fields) names.append(field.name);
    return names;
}

}  // namespace

TEST(PhotosData, DefaultListsOrNamedListsAreWritten) {
    PhotosData defaults;
    defaults.count = 2;
    defaults.access = QStringLiteral("full");
    defaults.shuffledAt = 1'700'000'000'000;
    defaults.recent = QList<Photo>{photo("a")};
    // Set but empty, which is not the same as unset: this is written as an empty array, while an
    // unset list leaves its key out.
    defaults.random = QList<Photo>{};
    defaults.favorites = QList<Photo>{};
    defaults.onThisDay = QList<Photo>{};
    const QJsonObject written = defaults.toJson();
    // QJsonObject gives its keys in sorted order, so this list is alphabetical and says nothing
    // about the schema's order. asOf was never set and is missing.
    EXPECT_EQ(written.keys(), (QStringList{"access", "count", "favorites", "lists", "onThisDay", "random", "recent",
                                           "shuffledAt"}));
    // The named lists are written even when there are none, as an empty object.
    EXPECT_EQ(written.value("lists"), QJsonObject{});
    EXPECT_EQ(written.value("random"), QJsonArray{});

    PhotosData named;
    named.access = QStringLiteral("limited");
    named.asOf = 5;
    named.lists.insert("trip", PhotoList{{photo("b")}, 64, std::nullopt, std::nullopt});
    // A start of 0 is a real position and must be written. "trip" has no start, and its key is
    // left out.
    named.lists.insert("walk", PhotoList{{}, 3, std::nullopt, 0});
    // A list with a problem still writes its empty photos and its matched count beside the problem
    // text.
    named.lists.insert("bad", PhotoList{{}, 0, QStringLiteral("`count` must be 1\u201324."), std::nullopt});
    named.unnamed = {PhotoQuery::Coordinate{41.7, 44.8}};
    const QJsonObject namedJSON = named.toJson();
    // The default lists were never set, so their keys are gone, while count and shuffledAt are
    // written although this test doesn't set them.
    EXPECT_EQ(namedJSON.keys(), (QStringList{"access", "asOf", "count", "lists", "shuffledAt"}));
    const QJsonObject lists = namedJSON.value("lists").toObject();
    EXPECT_EQ(lists.value("trip").toObject().keys(), (QStringList{"matched", "photos"}));
    EXPECT_EQ(lists.value("walk").toObject().value("start"), QJsonValue(0));
    EXPECT_EQ(lists.value("bad").toObject().keys(), (QStringList{"matched", "photos", "problem"}));

    // `unnamed` is never written, so it reads back empty and the values differ.
    const Result<PhotosData> read = PhotosData::fromJson(namedJSON);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->unnamed.isEmpty());
    EXPECT_NE(*read, named);
    // Clearing this one member makes the values equal, which shows that nothing else was lost on
    // the way through JSON.
    named.unnamed.clear();
    EXPECT_EQ(*read, named);
    EXPECT_EQ(PhotosData::fromJson(written).value(), defaults);
}

TEST(PhotosData, PhotoFieldsOnlyWhenSet) {
    Photo full = photo("x");
    // A negative time is valid and has to survive the round trip.
    full.takenAt = -63;
    full.favorite = true;
    full.rating = 5;
    full.caption = QStringLiteral("c");
    full.keywords = QStringList{"k"};
    full.place = QStringLiteral("Tbilisi");
    full.country = QStringLiteral("GE");
    // Six keys are there for any photo, as the bare one below shows, and the six optional fields
    // set here make 12. favorite is one of the fixed six and is written even when false.
    EXPECT_EQ(full.toJson().size(), 12);
    EXPECT_EQ(Photo::fromJson(full.toJson()).value(), full);
    const Photo bare = photo("y");
    EXPECT_EQ(bare.toJson().keys(), (QStringList{"favorite", "height", "id", "thumbnail", "url", "width"}));
    EXPECT_EQ(Photo::fromJson(bare.toJson()).value(), bare);
}

TEST(PhotosData, MissingOrWrongValuesFailTheWholePayload) {
    const QByteArray good =
        R"({"count":1,"access":"full","shuffledAt":0,"lists":{"a":{"photos":[{"id":"i","url":"u","thumbnail":"t",)"
        R"("width":1,"height":2,"favorite":false}],"matched":1}}})";
    // The undamaged text must be readable, or the refusals below would prove nothing about the
    // damage.
    ASSERT_TRUE(PhotosData::fromJson(object(good)));
    // Each pair is a piece of the good text and its replacement, chosen so that the result stays
    // well-formed JSON. Nothing is converted: 1.5 is no whole number, "0" is no number and 0 is no
    // boolean. Optional fields are strict too: a start of "2" or an object for recent fails the
    // payload and doesn't count as absent.
    const std::pair<QByteArray, QByteArray> broken[] = {
        {R"("count":1,)", ""},
        {R"("lists":{)", R"("lists":[],"x":{)"},
        {R"("shuffledAt":0)", R"("shuffledAt":"0")"},
        {R"("matched":1)", R"("matched":1.5)"},
        {R"("matched":1)", R"("matched":1,"start":"2")"},
        {R"("favorite":false)", R"("favorite":0)"},
        {R"("width":1,)", ""},
        {R"("access":"full",)", R"("access":"full","recent":{},)"},
    };
    for (const auto& [from, to] : broken) {
        QByteArray text = good;
        // If a piece no longer occurs in the good text, nothing is replaced and the expectation
        // below fails, so an outdated row is noticed.
        text.replace(from, to);
        EXPECT_FALSE(PhotosData::fromJson(object(text))) << text.constData();
    }
}

TEST(PhotosData, AllPhotosInPayloadOrder) {
    PhotosData data;
    // Set before recent, and "zeta" before "Alpha", so the result can't simply follow the order in
    // which the lists were filled.
    data.favorites = QList<Photo>{photo("f")};
    data.recent = QList<Photo>{photo("r1"), photo("r2")};
    data.lists.insert("zeta", PhotoList{{photo("z")}, 1, {}, {}});
    data.lists.insert("Alpha", PhotoList{{photo("A"), photo("f")}, 2, {}, {}});
    data.lists.insert("alpha", PhotoList{{photo("a")}, 1, {}, {}});
    QStringList ids;
    for (const Photo& p : data.allPhotos()) ids.append(p.id);
    // Recent photos come first, then favorites, then the named lists by key, where capitals sort
    // before small letters: "Alpha", "alpha", "zeta". The photo "f" is in two lists and appears
    // twice, so duplicates are kept.
    EXPECT_EQ(ids, (QStringList{"r1", "r2", "f", "A", "f", "a", "z"}));
}

// Breaks the build rather than a test run if the payload stops meeting the requirements of a data
// source.
static_assert(WidgetDataPayload<PhotosData>);

TEST(PhotosData, TheCacheKeepsTheWholePayload) {
    PhotosData data;
    data.count = 7;
    data.access = QStringLiteral("full");
    data.shuffledAt = 3'600'000;
    data.lists.insert("trip", PhotoList{{photo("b")}, 64, std::nullopt, 2});
    const MemoryCache cache;
    // The entry is written and read with the same payload type and key. The named list with its
    // start is included so that a loss inside a nested value would show in the comparison.
    cache.setEntry(std::optional(CacheEntry<PhotosData>{Instant::fromSecondsSince1970(10), std::nullopt, data}),
                   QStringLiteral("photos-photos"));
    const std::optional<CacheEntry<PhotosData>> entry = cache.entry<PhotosData>(QStringLiteral("photos-photos"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->value, data);
}

TEST(PhotosData, SchemaFieldsAndTexts) {
    // This is the declared order, unlike the sorted keys of written JSON. unnamed is missing here
    // just as it is never written.
    EXPECT_EQ(fieldNames(PhotosData::schema()), (QStringList{"count", "access", "shuffledAt", "asOf", "lists", "recent",
                                                              "random", "favorites", "onThisDay"}));
    EXPECT_EQ(fieldNames(PhotoList::schema()), (QStringList{"photos", "matched", "problem", "start"}));
    EXPECT_EQ(fieldNames(Photo::schema()), (QStringList{"id", "url", "thumbnail", "width", "height", "takenAt",
                                                         "favorite", "rating", "caption", "keywords", "place", "country"}));
    // Gives back a copy of the field. An unknown name yields a default-made field, so the test
    // goes on and reports a mismatch.
    const auto field = [](const Schema& schema, const QString& name) {
        for (const Schema::Field& f : std::get<Schema::Object>(schema.kind).fields)
            if (f.name == name) return f;
        return Schema::Field{};
    };
    EXPECT_EQ(field(PhotosData::schema(), "access").schema, Schema::oneOf({"full", "limited"}));
    EXPECT_EQ(field(PhotosData::schema(), "shuffledAt").schema, Schema::timestamp());
    // Required because it is written even when empty, whereas recent is optional because an unset
    // list leaves no key.
    EXPECT_FALSE(field(PhotosData::schema(), "lists").isOptional);
    EXPECT_EQ(field(PhotosData::schema(), "lists").schema, Schema::dictionary(PhotoList::schema()));
    EXPECT_TRUE(field(PhotosData::schema(), "recent").isOptional);
    EXPECT_EQ(field(Photo::schema(), "url").schema, Schema::url());
    EXPECT_EQ(field(Photo::schema(), "keywords").schema, Schema::array(Schema::string()));
    // The formula in this text wraps around the end of the order: with start 62 and matched 64,
    // photo 3 is number (62 + 3) % 64 = 1.
    EXPECT_EQ(field(PhotoList::schema(), "start").summary,
              QStringLiteral("Only for a list that walks (`walk`): where its first photo is in the whole order (0 is "
                             "the oldest, or the newest). Photo `i` of the list is number `(start + i) % matched`; the "
                             "next step's start is `by` further on."));
    EXPECT_EQ(field(Photo::schema(), "place").summary,
              QStringLiteral("The town or city it was taken in (\"Tbilisi\"), in this computer's language. Absent "
                             "without a GPS position, and until the app has looked the place up (it does, a few at a "
                             "time, while it's open)."));
    // Taking these addresses works because each schema() returns a reference to a lasting object;
    // a schema returned by value would not compile here.
    for (const Schema* schema : {&PhotosData::schema(), &PhotoList::schema(), &Photo::schema()}) {
        for (const Schema::Field& f : std::get<Schema::Object>(schema->kind).fields) {
            // The search is case-sensitive and covers the summaries of the fields directly in
            // these three schemas.
            for (const char* word : {"iOS", "phone", "in Photos"})
                EXPECT_FALSE(f.summary.contains(QLatin1String(word))) << f.name.toStdString() << ": " << word;
        }
    }
}

}  // namespace photos_data_test
