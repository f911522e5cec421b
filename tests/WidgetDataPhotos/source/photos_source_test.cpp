#include "WidgetDataKit/memory_cache.h"
#include "WidgetDataKit/special_day.h"
#include "WidgetDataPhotos/reading/photo_kit_reader.h"
#include "WidgetDataKit/named_queries.h"
#include "WidgetDataPhotos/source/application_photos_source.h"
#include "WidgetDataPhotos/source/photos_source.h"
#include "platform/foundation/hashes.h"
#include "tests/support/run_task.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

using Coordinate = PhotoQuery::Coordinate;

// A fixed instant, 2026-05-10 08:00 UTC, so ages and stored times can be computed exactly.
const Instant now = Instant::fromSecondsSince1970(1778400000);

WidgetDataContext context(Instant at = now) {
    return WidgetDataContext(at, WidgetCalendar(), QStringLiteral("en-US"));
}

// The place is set directly, without parsing or checking, so the query starts with no problems and
// no coordinate.
PhotoQuery placeQuery(const QString& place) {
    PhotoQuery query;
    query.place = place;
    return query;
}

// A source over a memory cache whose read and locate count their calls and keep what they got.
struct Fixture {
    // These four are shared with the source and its lambdas, so a test can read the counts, the
    // seen configuration and the cache after a load.
    std::shared_ptr<MemoryCache> cache = std::make_shared<MemoryCache>();
    std::shared_ptr<std::atomic<int>> reads = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<PhotosSource::Configuration> seen = std::make_shared<PhotosSource::Configuration>();
    std::shared_ptr<QStringList> located = std::make_shared<QStringList>();
    // These plain values are copied into the lambdas by source(); changing them afterwards does
    // not affect a source already made.
    PhotosData answer;
    std::optional<Error> readError;
    std::optional<Error> locateError;
    std::optional<Coordinate> place = Coordinate{41.69, 44.80};

    PhotosSource source(bool withCache = true) {
        PhotosSource::Read read = [reads = reads, seen = seen, answer = answer, readError = readError](
                                      WidgetDataContext, PhotosSource::Configuration configuration, PhotoFiles,
                                      CancellationToken) -> QCoro::Task<Result<PhotosData>> {
            ++*reads;
            *seen = configuration;
            // The call is counted and the configuration kept before failing, so a test can inspect
            // both even when the read returns an error.
            if (readError) co_return failure(*readError);
            co_return answer;
        };
        PhotosSource::Locate locate = [located = located, place = place, locateError = locateError](
                                          QString text, QString, CancellationToken)
            -> QCoro::Task<Result<std::optional<Coordinate>>> {
            located->append(text);
            // The text is logged first, so a failing lookup still counts as asked.
            if (locateError) co_return failure(*locateError);
            co_return place;
        };
        return PhotosSource(QStringLiteral("photos"), QUrl(QStringLiteral("file:///tmp/c/Photos")),
                            withCache ? std::shared_ptr<const WidgetDataCache>(cache) : nullptr, {}, read, locate, {});
    }
};

// A count of 0 and `couldNotRead` are separate on purpose: an empty library that was read and one
// that could not be read are answered differently.
PhotosData library(qint64 count, bool couldNotRead = false) {
    PhotosData data;
    data.count = count;
    data.access = QStringLiteral("full");
    data.couldNotRead = couldNotRead;
    return data;
}

TEST(PhotosSourceTest, TheApplicationConfiguration) {
    const PhotosSource::Configuration application;
    EXPECT_TRUE(application.lists.isEmpty());
    EXPECT_EQ(application.limit, 9);
    EXPECT_EQ(application.fillPixels, 1080);
    EXPECT_EQ(application.thumbnailPixels, 360);
    EXPECT_EQ(application.maxLongSide, 2160);
    EXPECT_EQ(application.shuffleInterval, 3600);
    EXPECT_FALSE(application.includesScreenshots);
    EXPECT_EQ(application.onThisDayYears, 30);
    EXPECT_TRUE(application.allowsNetwork);
    EXPECT_EQ(application.imageBudget, std::chrono::seconds(5));
    EXPECT_FALSE(application.placeName.has_value());
    // The arguments are positional and several are plain integers, so swapped ones would still
    // compile. The checks on 4 and 60 pin the second and sixth places.
    const PhotosSource::Configuration made({}, 4, 500, 100, 900, 60, true, 2, false, std::chrono::seconds(1));
    EXPECT_FALSE(made.placeName.has_value());
    EXPECT_EQ(made.limit, 4);
    EXPECT_EQ(made.shuffleInterval, 60);
}

TEST(PhotosSourceTest, FolderExtensionAndError) {
    // A missing folder is accepted when the source is built; the error appears when it is loaded.
    const PhotosSource withoutFolder(QStringLiteral("photos"), std::nullopt, nullptr, {}, PhotoKitReader::libraryRead, {}, {});
    EXPECT_FALSE(withoutFolder.files.has_value());
    EXPECT_TRUE(withoutFolder.namesPlaces);
    EXPECT_FALSE(withoutFolder.specialDays.has_value());
    EXPECT_EQ(PhotosError::noImageDirectory().message, QStringLiteral("No directory for photo images was configured"));

    // The last argument marks an extension and turns `namesPlaces` off, which is on by default as
    // shown above.
    const PhotosSource inExtension(QStringLiteral("photos"), QUrl(QStringLiteral("file:///tmp/c/Photos")), nullptr, {},
                                   PhotoKitReader::libraryRead, {}, {}, true);
    EXPECT_FALSE(inExtension.namesPlaces);
    ASSERT_TRUE(inExtension.files.has_value());
    // The folder gains a trailing slash. Without it, resolving a relative file name against the
    // URL would replace `Photos` instead of going inside it.
    EXPECT_EQ(inExtension.files->directory, QUrl(QStringLiteral("file:///tmp/c/Photos/")));
}

TEST(PhotosSourceTest, ProtocolSlots) {
    Fixture fixture;
    fixture.answer = library(3);
    PhotosSource source = fixture.source();
    EXPECT_EQ(source.key(), QStringLiteral("photos"));
    EXPECT_EQ(source.changeNotifications(), QStringList{QStringLiteral("WidgetDataPhotosDidChange")});
    EXPECT_FALSE(source.loadsParts());
    EXPECT_EQ(source.sample(context()), source.configuredSample(context()));
    EXPECT_TRUE(source.moments(library(3), context()).isEmpty());
    // Merging takes the second payload whole, whatever part names are given, in keeping with
    // loadsParts() being false.
    EXPECT_EQ(source.merging(library(1), library(2), {QStringLiteral("x")}), library(2));
    const auto action = WidgetAction::parse(QStringLiteral("photos.shuffle"));
    ASSERT_TRUE(action);
    // The action parses correctly, so the failure comes from the source, which must name the
    // refused action in its error.
    const Result<void> performed = runTask(source.perform(*action, context(), {}));
    ASSERT_FALSE(performed);
    EXPECT_EQ(performed.error(), WidgetDataError::unsupportedAction(QStringLiteral("photos.shuffle")).error());
    // Asking for one part still gives the whole payload, since this source does not load parts.
    const Result<PhotosData> parts = runTask(source.load({QStringLiteral("recent")}, context(), {}));
    ASSERT_TRUE(parts);
    EXPECT_EQ(*parts, library(3));

    // Two sources made separately must describe themselves equally, so the descriptor may not
    // depend on the instance.
    EXPECT_EQ(source.descriptor(), fixture.source().descriptor());
    EXPECT_EQ(source.descriptor().title, QStringLiteral("Photos"));
    EXPECT_EQ(source.descriptor().requirements.size(), 3);
    EXPECT_EQ(source.descriptor().notes.size(), 11);
}

TEST(PhotosSourceTest, AccessStates) {
    // Limited access counts as authorized, since there are photos to show. The value 42 is outside
    // the named states and must fall to denied, so an unknown state does not open the library.
    const struct {
        PhotoLibraryAccess library;
        WidgetDataAuthorization reported;
    } cases[] = {
        {PhotoLibraryAccess::notDetermined, WidgetDataAuthorization::notDetermined},
        {PhotoLibraryAccess::restricted, WidgetDataAuthorization::restricted},
        {PhotoLibraryAccess::denied, WidgetDataAuthorization::denied},
        {PhotoLibraryAccess::authorized, WidgetDataAuthorization::authorized},
        {PhotoLibraryAccess::limited, WidgetDataAuthorization::authorized},
        {PhotoLibraryAccess(42), WidgetDataAuthorization::denied},
    };
    for (const auto& c : cases) EXPECT_EQ(PhotosSource::authorizationOf(c.library), c.reported) << int(c.library);
}

TEST(PhotosSourceTest, CacheKeysAndFingerprint) {
    Fixture fixture;
    PhotosSource source = fixture.source();
    // Without lists the key has no fingerprint at all, just the fixed prefix and the source's key.
    EXPECT_EQ(source.cacheKey(), QStringLiteral("photos-photos"));

    PhotoQuery trip;
    trip.album = QStringLiteral("Tbilisi");
    PhotoQuery december;
    december.month = 12;
    // The same two queries are inserted in opposite orders. QMap keeps its keys sorted, and the
    // fingerprint must come out the same for both.
    QMap<QString, PhotoQuery> one;
    one.insert(QStringLiteral("trip"), trip);
    one.insert(QStringLiteral("december"), december);
    QMap<QString, PhotoQuery> other;
    other.insert(QStringLiteral("december"), december);
    other.insert(QStringLiteral("trip"), trip);
    // The expected fingerprint is built by hand from each list name and its query's JSON, so a
    // change to the encoding changes cache keys and fails here.
    QJsonObject encoded{{QStringLiteral("december"), december.toJson()}, {QStringLiteral("trip"), trip.toJson()}};
    EXPECT_EQ(PhotosSource::listsFingerprint(one), stableJSONKey(encoded));
    EXPECT_EQ(PhotosSource::listsFingerprint(one), PhotosSource::listsFingerprint(other));
    // The lists are part of the key, so a payload gathered for one set of lists is not served for
    // another.
    source.configuration.lists = one;
    EXPECT_EQ(source.cacheKey(), QStringLiteral("photos-photos-") + stableJSONKey(encoded));

    fixture.answer = library(5);
    // This is a fresh source without lists, so its payload lands under the plain key and not under
    // the fingerprinted one above.
    ASSERT_TRUE(runTask(fixture.source().load(context(), {})));
    EXPECT_TRUE(fixture.cache->data(QStringLiteral("photos-photos")));
}

TEST(PhotosSourceTest, NoFolderFailsWithoutReading) {
    Fixture fixture;
    PhotosSource source = fixture.source();
    // The folder is taken away after construction, which shows that load looks at `files` when it
    // is called.
    source.files.reset();
    const Result<PhotosData> loaded = runTask(source.load(context(), {}));
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error(), PhotosError::noImageDirectory());
    // The folder is checked before the library is touched, so a source that cannot keep images
    // does no reading.
    EXPECT_EQ(*fixture.reads, 0);
}

// Only a library that could not be read is answered from the cache; an empty library that was
// read replaces the stored payload.
TEST(PhotosSourceTest, StoredPayloadServesOnlyAnUnreadableLibrary) {
    // Three days before `now`, or 259200 seconds, so a stored payload's date cannot be mistaken
    // for the time of the load.
    const Instant stored = Instant::fromSecondsSince1970(now.secondsSince1970 - 3 * 86400.0);
    // `asOf` is expected just where the answer comes from the cache: the first case, with twelve
    // photos stored and an unreadable library, gives the entry's time in milliseconds. A stored
    // payload that is itself empty is not worth dating, so it gives 0 and no date.
    const struct {
        const char* name;
        std::optional<PhotosData> cached;
        PhotosData fresh;
        qint64 answeredCount;
        std::optional<double> asOf;
        qint64 storedCount;
    } cases[] = {
        {"unreadable, twelve stored", library(12), library(0, true), 12, stored.millisecondsSince1970(), 12},
        {"readable and empty, twelve stored", library(12), library(0), 0, std::nullopt, 0},
        {"unreadable, empty stored", library(0), library(0, true), 0, std::nullopt, 0},
        {"unreadable, nothing stored", std::nullopt, library(0, true), 0, std::nullopt, 0},
        {"read, twelve stored", library(12), library(4), 4, std::nullopt, 4},
    };
    for (const auto& c : cases) {
        Fixture fixture;
        fixture.answer = c.fresh;
        // The entry is written under the plain key because the fixture's source has no lists.
        if (c.cached)
            fixture.cache->setEntry(std::optional(CacheEntry<PhotosData>{stored, std::nullopt, *c.cached}),
                                    QStringLiteral("photos-photos"));
        const Result<PhotosData> loaded = runTask(fixture.source().load(context(), {}));
        ASSERT_TRUE(loaded) << c.name;
        EXPECT_EQ(loaded->count, c.answeredCount) << c.name;
        EXPECT_EQ(loaded->asOf, c.asOf) << c.name;
        const auto entry = fixture.cache->entry<PhotosData>(QStringLiteral("photos-photos"));
        // An entry is required in each case, also where nothing was stored and the library could
        // not be read: that empty payload is kept with a count of 0. Where twelve were stored, the
        // unreadable result must not overwrite them.
        ASSERT_TRUE(entry) << c.name;
        EXPECT_EQ(entry->value.count, c.storedCount) << c.name;
    }

    // A stored payload's own asOf is kept.
    Fixture fixture;
    PhotosData old = library(7);
    // This date differs from the entry's own time. A payload that already carries a date must keep
    // it, or old photos would look newer each time they are stored again.
    old.asOf = 1000;
    fixture.cache->setEntry(std::optional(CacheEntry<PhotosData>{stored, std::nullopt, old}),
                            QStringLiteral("photos-photos"));
    fixture.answer = library(0, true);
    EXPECT_EQ(runTask(fixture.source().load(context(), {}))->asOf, 1000);
}

TEST(PhotosSourceTest, ReaderFailureLeavesTheCache) {
    Fixture fixture;
    // A reader that returns an error is not the same as a payload marked `couldNotRead`. The error
    // goes to the caller even though a stored payload with three photos exists, and that entry
    // stays as it was.
    fixture.readError = Error(QStringLiteral("x"), QStringLiteral("broken"));
    fixture.cache->setEntry(std::optional(CacheEntry<PhotosData>{now, std::nullopt, library(3)}),
                            QStringLiteral("photos-photos"));
    const Result<PhotosData> loaded = runTask(fixture.source().load(context(), {}));
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().message, QStringLiteral("broken"));
    EXPECT_EQ(fixture.cache->entry<PhotosData>(QStringLiteral("photos-photos"))->value.count, 3);
}

TEST(PhotosSourceTest, SpecialDaysAreResolvedFromTheStore) {
    QTemporaryDir folder;
    SpecialDay birthday;
    birthday.id = QStringLiteral("b");
    birthday.name = QStringLiteral("Birthday");
    // With a yearly repeat the date stands for every June 14, so the resolved query must carry
    // month 6.
    birthday.date = QStringLiteral("2020-06-14");
    birthday.repeats = SpecialDayRepeats::year;
    const SpecialDayStore store(folder.filePath(QStringLiteral("days.json")));
    ASSERT_TRUE(store.save({birthday}));

    Fixture fixture;
    PhotosSource source = fixture.source();
    PhotoQuery follows;
    follows.specialDay = QStringLiteral("b");
    PhotoQuery gone;
    gone.specialDay = QStringLiteral("missing");
    PhotoQuery plain;
    plain.month = 3;
    // List `a` follows a stored day, `b` names a day the store lacks, and `c` has none. The list
    // name `b` and the day id `b` are unrelated.
    source.configuration.lists = {{QStringLiteral("a"), follows}, {QStringLiteral("b"), gone}, {QStringLiteral("c"), plain}};
    source.specialDays = store;
    ASSERT_TRUE(runTask(source.load(context(), {})));
    EXPECT_EQ(fixture.seen->lists.value(QStringLiteral("a")), follows.resolvingSpecialDay({birthday}));
    // The month is also checked as a number, since the comparison above uses the same resolving
    // method on both sides of the test.
    EXPECT_EQ(fixture.seen->lists.value(QStringLiteral("a")).month, 6);
    // A missing day becomes a problem on its own list; the load as a whole still succeeds.
    EXPECT_EQ(fixture.seen->lists.value(QStringLiteral("b")).problems.size(), 1);
    EXPECT_EQ(fixture.seen->lists.value(QStringLiteral("c")), plain);

    // Without a store every special day is gone.
    source.specialDays.reset();
    // The second load starts again from the unresolved query. The first load therefore must have
    // resolved a copy and left `configuration` alone.
    ASSERT_TRUE(runTask(source.load(context(), {})));
    EXPECT_EQ(fixture.seen->lists.value(QStringLiteral("a")), follows.resolvingSpecialDay({}));
}

TEST(PhotosSourceTest, PlacesAreLookedUpOncePerFoldedText) {
    Fixture fixture;
    PhotosSource source = fixture.source();
    // A query that already has a problem is passed on unchanged and costs no lookup.
    PhotoQuery withProblem = placeQuery(QStringLiteral("Paris"));
    withProblem.problems = {QStringLiteral("earlier")};
    PhotoQuery nearOnly;
    nearOnly.near = Coordinate{1, 2};
    // Lists `a` and `b` both fold to `tbilisi` once spaces and case are removed, so one request
    // serves both. List `d` has a coordinate and no place, so there is nothing to look up.
    source.configuration.lists = {{QStringLiteral("a"), placeQuery(QStringLiteral("Tbilisi"))},
                                  {QStringLiteral("b"), placeQuery(QStringLiteral("  TBILISI "))},
                                  {QStringLiteral("c"), withProblem},
                                  {QStringLiteral("d"), nearOnly}};
    ASSERT_TRUE(runTask(source.load(context(), {})));
    EXPECT_EQ(*fixture.located, QStringList{QStringLiteral("Tbilisi")});
    EXPECT_EQ(fixture.seen->lists.value(QStringLiteral("a")).near, fixture.place);
    EXPECT_EQ(fixture.seen->lists.value(QStringLiteral("b")).near, fixture.place);
    // Folding applies to the key alone; the query keeps the text as it was typed.
    EXPECT_EQ(fixture.seen->lists.value(QStringLiteral("b")).place, QStringLiteral("  TBILISI "));
    EXPECT_EQ(fixture.seen->lists.value(QStringLiteral("c")), withProblem);
    EXPECT_EQ(fixture.seen->lists.value(QStringLiteral("d")), nearOnly);
    EXPECT_TRUE(fixture.cache->data(QStringLiteral("photos-place-tbilisi")));
}

TEST(PhotosSourceTest, PlaceLookupAnswersAndTheirAges) {
    // The two sentences differ because the cases do: an unknown place asks the user for a better
    // name, while a failed lookup promises another try.
    const QString unknown = QStringLiteral(
        "OpenStreetMap knows no place called \u201CAtlantis\u201D. Try a fuller name (\u201CTbilisi, Georgia\u201D), or "
        "`near` with coordinates.");
    const QString failed = QStringLiteral(
        "couldn't look up \u201CAtlantis\u201D (down). It's tried again in a couple of minutes.");
    const Coordinate stored{10, 20};
    // A failure is reused below 120 s and an unknown place below 86400 s (one day); at exactly
    // those ages the place is asked again. A coordinate has no age limit. An unknown place dated
    // in the future is asked again, but a coordinate dated in the future is still used.
    const struct {
        const char* name;
        std::optional<PhotosSource::PlaceLookup> cached;
        double age;
        bool asks;
        std::optional<QString> problem;
    } cases[] = {
        {"failure 119 s old", PhotosSource::PlaceLookup{std::nullopt, QStringLiteral("down")}, 119, false, failed},
        {"failure 120 s old", PhotosSource::PlaceLookup{std::nullopt, QStringLiteral("down")}, 120, true, unknown},
        {"unknown 86399 s old", PhotosSource::PlaceLookup{}, 86399, false, unknown},
        {"unknown 86400 s old", PhotosSource::PlaceLookup{}, 86400, true, unknown},
        {"unknown dated ahead", PhotosSource::PlaceLookup{}, -60, true, unknown},
        {"coordinate a year old", PhotosSource::PlaceLookup{stored, std::nullopt}, 365 * 86400.0, false, std::nullopt},
        {"coordinate dated ahead", PhotosSource::PlaceLookup{stored, std::nullopt}, -60, false, std::nullopt},
        {"nothing stored", std::nullopt, 0, true, unknown},
    };
    for (const auto& c : cases) {
        Fixture fixture;
        // A new lookup now finds nothing. So when the 120 s old failure is asked again, its
        // sentence changes from the failed one to the unknown one. This must come before source(),
        // which copies the value.
        fixture.place.reset();
        // The entry's time is `now` minus the age, so an age of -60 puts it one minute ahead of
        // the load.
        if (c.cached)
            fixture.cache->setEntry(std::optional(CacheEntry<PhotosSource::PlaceLookup>{Instant::fromSecondsSince1970(now.secondsSince1970 - c.age), std::nullopt, *c.cached}),
                                    QStringLiteral("photos-place-atlantis"));
        const PhotoQuery answered = runTask(fixture.source().lookUpPlace(placeQuery(QStringLiteral("Atlantis")), context()));
        // The lookup log tells a reused entry from a repeated request, which the answer alone
        // cannot do when both say unknown.
        EXPECT_EQ(fixture.located->size(), c.asks ? 1 : 0) << c.name;
        if (c.problem) {
            EXPECT_EQ(answered.problems, QStringList{*c.problem}) << c.name;
            EXPECT_FALSE(answered.near) << c.name;
        } else {
            EXPECT_TRUE(answered.problems.isEmpty()) << c.name;
            // The replaced lookup has no coordinate to give, so 10, 20 can come from the stored
            // entry alone.
            EXPECT_EQ(answered.near, stored) << c.name;
        }
    }
}

TEST(PhotosSourceTest, FailedLookupIsRememberedWithItsSentence) {
    Fixture fixture;
    // The sentence quotes the error's message and not its code, and the message's own full stop
    // stays inside the brackets.
    fixture.locateError = Error(QStringLiteral("placeServiceBusy"), QStringLiteral("The place service is busy."));
    const PhotoQuery answered = runTask(fixture.source().lookUpPlace(placeQuery(QStringLiteral("Kutaisi")), context()));
    EXPECT_EQ(answered.problems,
              QStringList{QStringLiteral("couldn't look up \u201CKutaisi\u201D (The place service is busy.). It's tried "
                                         "again in a couple of minutes.")});
    const auto entry = fixture.cache->entry<PhotosSource::PlaceLookup>(QStringLiteral("photos-place-kutaisi"));
    ASSERT_TRUE(entry);
    // The entry is dated with the context's time and not the system clock. The age limits are
    // measured against that same time.
    EXPECT_EQ(entry->storedAt, now);
    EXPECT_EQ(entry->value.error, QStringLiteral("The place service is busy."));
}

TEST(PhotosSourceTest, WithoutCacheNothingIsKept) {
    Fixture fixture;
    fixture.answer = library(2);
    // The payload reports a point without a town name, so both loads also pass through a result
    // that has places still to be named.
    fixture.answer.unnamed = {Coordinate{1, 2}};
    PhotosSource source = fixture.source(false);
    source.configuration.lists = {{QStringLiteral("a"), placeQuery(QStringLiteral("Tbilisi"))}};
    // With no cache to remember the first answer, each of the two loads asks for the place, giving
    // two lookups.
    for (int draw = 0; draw < 2; ++draw) ASSERT_TRUE(runTask(source.load(context(), {})));
    EXPECT_EQ(fixture.located->size(), 2);
    // The reader gets a name function even without a cache; it just answers nothing, so the reader
    // need not treat this case apart.
    ASSERT_TRUE(fixture.seen->placeName);
    EXPECT_FALSE((*fixture.seen->placeName)(Coordinate{1, 2}));
    EXPECT_FALSE(PhotosSource::cachedTownName(nullptr, 1, 2));
}

TEST(PhotosSourceTest, CachedTownNames) {
    Fixture fixture;
    // Town keys round both numbers to two decimals: 41.8461 becomes 41.85 and 44.7204 becomes
    // 44.72. Nearby photos therefore share one entry.
    fixture.cache->setEntry(std::optional(CacheEntry<PhotosSource::TownLookup>{now, std::nullopt, {QStringLiteral("Mtskheta")}}),
                            QStringLiteral("photos-town-41.85,44.72"));
    // An entry without a name means the town was asked for and has none. The double hyphen is the
    // separator followed by the minus sign, and 100.00 keeps its zeros.
    fixture.cache->setEntry(std::optional(CacheEntry<PhotosSource::TownLookup>{now, std::nullopt, {}}),
                            QStringLiteral("photos-town--12.35,100.00"));
    EXPECT_EQ(PhotosSource::townKey(Coordinate{41.8461, 44.7204}), QStringLiteral("photos-town-41.85,44.72"));
    EXPECT_EQ(PhotosSource::cachedTownName(fixture.cache, 41.8461, 44.7204), QStringLiteral("Mtskheta"));
    // Here -12.351 and 99.999 round to the entry without a name. The result looks the same as for
    // 0, 0, which has no entry, so this method cannot tell the two apart.
    EXPECT_FALSE(PhotosSource::cachedTownName(fixture.cache, -12.351, 99.999));
    EXPECT_FALSE(PhotosSource::cachedTownName(fixture.cache, 0, 0));

    Fixture loading;
    // The filled cache replaces the new fixture's own before source() hands it on, so the name
    // function given to the reader looks in it.
    loading.cache = fixture.cache;
    ASSERT_TRUE(runTask(loading.source().load(context(), {})));
    ASSERT_TRUE(loading.seen->placeName);
    EXPECT_EQ((*loading.seen->placeName)(Coordinate{41.8461, 44.7204}), QStringLiteral("Mtskheta"));
}

TEST(PhotosSourceTest, PageCopiesCarryTheirCodedLists) {
    Fixture fixture;
    const PhotosSource source = fixture.source();
    PhotoQuery album;
    album.album = QStringLiteral("Tbilisi");
    PhotoQuery month;
    month.month = 13;
    // `carried` is coded with a problem noted earlier, `checked` is plain JSON with an invalid
    // month, and `trip` is plain and valid.
    const QJsonObject lists{
        {QStringLiteral("carried"), codedNamedQuery(album.toJson(), {QStringLiteral("given earlier")})},
        {QStringLiteral("checked"), month.toJson()},
        {QStringLiteral("trip"), album.toJson()},
    };
    const PhotosSource copy = withCodedLists(source, QJsonObject{{QStringLiteral("lists"), lists}});
    // The earlier problem must survive the coding: the album query itself is valid, so checking it
    // again would not bring the sentence back.
    EXPECT_EQ(copy.configuration.lists.value(QStringLiteral("carried")).problems, QStringList{QStringLiteral("given earlier")});
    // Plain JSON carries no problems, so they have to be found again when the copy is made.
    EXPECT_EQ(copy.configuration.lists.value(QStringLiteral("checked")).problems, PhotoQuery::findProblems(month));
    EXPECT_FALSE(copy.configuration.lists.value(QStringLiteral("checked")).problems.isEmpty());
    EXPECT_TRUE(copy.configuration.lists.value(QStringLiteral("trip")).problems.isEmpty());
    EXPECT_TRUE(source.configuration.lists.isEmpty());
    // The copy keeps the source's key but gets its own cache key through its lists, so the two do
    // not overwrite each other's payloads.
    EXPECT_NE(copy.cacheKey(), source.cacheKey());
    EXPECT_EQ(copy.key(), source.key());
}

}  // namespace
