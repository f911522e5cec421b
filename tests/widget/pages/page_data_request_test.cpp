/*
 * Tests how a page's manifest is turned into the data hub that serves the page. A fake hub stands
 * in for the application's, with sources titled "shared". The options registered per key answer
 * with copies whose title holds the coded queries, so a title shows both whether a source was
 * replaced and what it was asked for. Pages are saved into a temporary container and then passed
 * to dataRequest or gathered by combinedNeeds. One fixture installs plain section readers and the
 * other keeps the built-in ones; for both, the guards must outlive the calls under test.
 */
#include "widget/pages/page_data_request.h"

#include "WidgetDataKit/page_source_options.h"
#include "platform/foundation/hashes.h"
#include "platform/foundation/json_writer.h"
#include "tests/WidgetDataKit/fake_data_sources.h"
#include "tests/support/temporary_container.h"
#include "widget/data/application_data_hub.h"
#include "widget/pages/page_store.h"

#include <QJsonArray>
#include <QMutex>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace page_data_request_test {

using Manifest = WidgetPage::Manifest;

// The title is the mark the tests read back. The default "shared" stands for an untouched hub
// source, while copies made from a page's options get a title starting with "page".
AnyWidgetDataSource fakeSource(const QString& key, const QString& title = QStringLiteral("shared")) {
    FakeOptions options;
    options.key = key;
    options.title = title;
    return makeFake(options).source;
}

WidgetDataHub fakeHub(const QStringList& keys) {
    QList<AnyWidgetDataSource> sources;
    for (const QString& key : keys) sources.append(fakeSource(key));
    // The application timeline and the eight seconds are what a page's hub is later expected to
    // carry over unchanged.
    return WidgetDataHub(sources, TimelinePolicy::application(), std::chrono::seconds(8));
}

QString titleOf(const WidgetDataHub& hub, const QString& key) {
    // A key without a source yields "(none)", so a comparison fails with a readable value and an
    // empty optional is never dereferenced.
    const std::optional<AnyWidgetDataSource> source = hub.source(key);
    return source ? source->descriptor().title : QStringLiteral("(none)");
}

// A missing section or a value that isn't an object becomes an empty object here and so gives no
// queries. Inner values that aren't objects are kept as empty queries under their name.
QMap<QString, QJsonObject> objectsIn(const QJsonValue& value) {
    QMap<QString, QJsonObject> queries;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) queries.insert(it.key(), it.value().toObject());
    return queries;
}

// Section readers that keep each named query as written.
ManifestSectionReaders plainReaders() {
    ManifestSectionReaders readers;
    // The second, empty brace is the list of problems: these readers accept whatever is written,
    // so the tests see the queries without any validation.
    readers.calendarLists = [](const QJsonValue& v) { return ManifestQueries{objectsIn(v.toObject().value("lists")), {}}; };
    readers.calendarDays = [](const QJsonValue& v) { return ManifestQueries{objectsIn(v.toObject().value("days")), {}}; };
    readers.reminderLists = [](const QJsonValue& v) { return ManifestQueries{objectsIn(v.toObject().value("lists")), {}}; };
    readers.photoLists = [](const QJsonValue& v) { return ManifestQueries{objectsIn(v.toObject().value("lists")), {}}; };
    readers.webRequests = [](const QJsonValue& v) { return ManifestQueries{objectsIn(v.toObject().value("requests")), {}}; };
    readers.healthOptions = [](const QJsonValue& v) {
        ManifestHealth health;
        health.options.series = objectsIn(v.toObject().value("series"));
        health.options.profile = v.toObject().value("profile").toBool();
        return health;
    };
    return readers;
}

// Page options whose copies carry the coded queries in their titles, with call counters.
struct CountingOptions {
    // The lambdas built by make() hold copies of these pointers, so the calls for all keys land in
    // the same counter and lists, and the fixture can read them after the options have been handed
    // over.
    std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<QList<FixedPlaceSource>> places = std::make_shared<QList<FixedPlaceSource>>();
    std::shared_ptr<QList<QList<QJsonObject>>> merged = std::make_shared<QList<QList<QJsonObject>>>();

    PageSourceOptions make(const QString& key) const {
        PageSourceOptions options;
        // The key is captured by value because the function outlives the call to make().
        options.withQueries = [key, calls = calls](const QJsonObject& queries) {
            ++*calls;
            return fakeSource(key, QStringLiteral("page ") + jsonText(queries));
        };
        options.fixedPlace = [places = places](const FixedPlaceSource& place) {
            places->append(place);
            return fakeSource(place.key);
        };
        // Answers with the number of inputs and keeps the inputs themselves. The combined request
        // can thus be recognised by its title, and the number of merges by the length of the list.
        options.merging = [merged = merged](const QList<QJsonObject>& all) {
            merged->append(all);
            return QJsonObject{{"merged", static_cast<int>(all.size())}};
        };
        // The part of the key for web requests comes from this function instead of a hash, which
        // makes it easy to spot: two requests give W2.
        options.requestsKey = [](const QJsonObject& requests) { return QStringLiteral("W") + QString::number(requests.size()); };
        return options;
    }
};

// Collects the "pages" log lines.
class PagesLog {
public:
    // The message handler belongs to the whole process, so the previous one is kept and put back
    // at the end. A test that checks the log must create this object before the call that may
    // write to it.
    PagesLog() { previous_ = qInstallMessageHandler(&PagesLog::handle); }
    ~PagesLog() { qInstallMessageHandler(previous_); }
    static QStringList lines() {
        // A message may arrive on another thread while the lines are read, so the copy is made
        // under the lock.
        const QMutexLocker locker(&mutex());
        return collected();
    }
    static void clear() {
        const QMutexLocker locker(&mutex());
        collected().clear();
    }

private:
    // Qt takes a plain function as handler, which can't carry an object, so the mutex and the
    // lines are static. The lines therefore outlive each PagesLog, and the fixture has to clear
    // them before a test.
    static QMutex& mutex() {
        static QMutex m;
        return m;
    }
    static QStringList& collected() {
        static QStringList l;
        return l;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        // Wrapping the category in a QByteArray compares its characters instead of the pointer.
        // Messages of another category or level are dropped, not passed to the previous handler.
        if (QByteArray(context.category) != "com.pellavin.widget.pages" || type != QtCriticalMsg) return;
        const QMutexLocker locker(&mutex());
        collected().append(message);
    }
    QtMessageHandler previous_ = nullptr;
};

QString pageWith(const QString& json) {
    return QStringLiteral("<script type=\"application/json\" id=\"widget-manifest\">") + json +
           QStringLiteral("</script><script>window.renderWidget=()=>{}</script>");
}

WidgetPage savedPage(const QString& name, const QString& html) {
    const Result<WidgetPage> page = WidgetPages::save(std::nullopt, name, html);
    // A fatal assertion can't be used in a function that returns a value. A failed save is
    // recorded and an empty page is returned, so the test goes on and its own checks report the
    // rest.
    EXPECT_TRUE(page.has_value());
    return page.value_or(WidgetPage{});
}

class PageDataRequest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the container exists before the
    // hub and the options are set up and is removed after they are gone.
    TemporaryContainer container;
    ScopedApplicationDataHub hub{fakeHub(WidgetPages::hubSourceKeys())};
    ScopedManifestSectionReaders readers{plainReaders()};
    CountingOptions counting;
    // The guards are made in a loop and must live as long as the test. Holding them by pointer
    // lets the vector grow without moving a guard.
    std::vector<std::unique_ptr<ScopedPageSourceOptions>> options;

    void SetUp() override {
        // Every hub key gets options, so a source that stays "shared" in a test was left alone by
        // choice and not for want of options.
        for (const QString& key : WidgetPages::hubSourceKeys())
            options.push_back(std::make_unique<ScopedPageSourceOptions>(key, counting.make(key)));
        PagesLog::clear();
    }
};

// The application's own section readers, as pages use them.
class PageDataRequestDefaultReaders : public ::testing::Test {
protected:
    // This fixture has no member for section readers, which leaves the built-in ones in force.
    TemporaryContainer container;
    ScopedApplicationDataHub hub{fakeHub(WidgetPages::hubSourceKeys())};
    CountingOptions counting;
    std::vector<std::unique_ptr<ScopedPageSourceOptions>> options;

    void SetUp() override {
        for (const QString& key : WidgetPages::hubSourceKeys())
            options.push_back(std::make_unique<ScopedPageSourceOptions>(key, counting.make(key)));
    }
};

TEST_F(PageDataRequestDefaultReaders, PhotoListsArriveCodedWithTheirProblems) {
    const WidgetPage page = savedPage(
        "Photos", pageWith(R"({"sources":["photos"],"photos":{"lists":{"big":{"count":30},"ok":{"album":"Trip"}}}})"));
    // A list with a problem is not dropped: the count of 30 is passed on with its problem beside
    // it, so the source itself can report it. The valid list arrives without a problems entry.
    const WidgetDataHub pageHub = WidgetPages::dataRequest(page);
    EXPECT_EQ(titleOf(pageHub, "photos"),
              QStringLiteral("page {\"lists\":{\"big\":{\"count\":30,\"problems\":[\"`count` must be 1\u201324.\"]},"
                             "\"ok\":{\"album\":\"Trip\"}}}"));
}

TEST_F(PageDataRequestDefaultReaders, HealthOptionsArriveCodedWithTheirParseProblems) {
    const WidgetPage page = savedPage(
        "Health", pageWith(R"({"sources":["health"],"health":{"series":{"odd":{"metric":"stepCount","bucket":"fortnight"},)"
                           R"("steps":{"metric":"stepCount","days":3}},"ringDays":7}})"));
    const WidgetDataHub pageHub = WidgetPages::dataRequest(page);
    const QString title = titleOf(pageHub, "health");
    // Checking the start and the end leaves the wording of the bucket problem open. The keys
    // appear in sorted order because QJsonObject keeps them so, whatever the order in the
    // manifest.
    EXPECT_TRUE(title.startsWith(QStringLiteral("page {\"profile\":false,\"ringDays\":7,\"series\":{\"odd\":{\"metric\":"
                                                "\"stepCount\",\"problems\":[\"bucket: ")))
        << title.toStdString();
    EXPECT_TRUE(title.endsWith(QStringLiteral("\"]},\"steps\":{\"days\":3,\"metric\":\"stepCount\"}},\"workoutLists\":{}}")))
        << title.toStdString();
}

TEST_F(PageDataRequest, AMissingPageFileGetsEverySourceAndTheDefaultTimeline) {
    const PagesLog log;
    // The page is built by hand and its file is never written, so reading the manifest has to
    // fail. The outcome is the full hub, with no copied source and no log line.
    const WidgetPage gone{"gone", "Gone", container.path("Pages/gone.html"), {}};
    const WidgetDataHub pageHub = WidgetPages::dataRequest(gone);
    EXPECT_EQ(pageHub.keys(), WidgetPages::hubSourceKeys());
    EXPECT_EQ(pageHub.timeline, TimelinePolicy::application());
    EXPECT_EQ(pageHub.timeline.cadences.size(), 2);
    EXPECT_EQ(pageHub.timeline.limit, 18);
    EXPECT_EQ(pageHub.loadTimeout, std::chrono::seconds(8));
    EXPECT_EQ(*counting.calls, 0);
    EXPECT_TRUE(PagesLog::lines().isEmpty());
}

TEST_F(PageDataRequest, UnknownSourcesAreLoggedOnceSortedAndIgnored) {
    const PagesLog log;
    // The manifest lists web before calendar and names tides twice. The resulting keys follow the
    // hub's order, and the log names each unknown source once, sorted.
    const WidgetPage page = savedPage("Tides", pageWith(R"({"sources":["web","tides","calendar","alpha","tides"]})"));
    const WidgetDataHub pageHub = WidgetPages::dataRequest(page);
    EXPECT_EQ(pageHub.keys(), (QStringList{"calendar", "web"}));
    EXPECT_EQ(PagesLog::lines(),
              QStringList{QStringLiteral("page %1 asks for unknown sources: [\"alpha\", \"tides\"]").arg(page.id)});
}

TEST_F(PageDataRequest, AHubKeyWithoutASourceYetIsAbsentNotUnknown) {
    const PagesLog log;
    // Takes the place of the fixture's hub until the end of this test. The health key is still one
    // the hub may have, so its absence is not worth a log line.
    const ScopedApplicationDataHub partial(fakeHub({"calendar", "device"}));
    const WidgetPage page = savedPage("Health", pageWith(R"({"sources":["health","device"],"health":{"profile":true}})"));
    const WidgetDataHub pageHub = WidgetPages::dataRequest(page);
    EXPECT_EQ(pageHub.keys(), QStringList{"device"});
    EXPECT_TRUE(PagesLog::lines().isEmpty());
    // The manifest has health options, yet without a shared health source no copy may be made from
    // them.
    EXPECT_EQ(*counting.calls, 0);
}

TEST_F(PageDataRequest, OptionsReplaceOnlyListedSources) {
    struct Case {
        const char* name;
        QString manifest;
        QStringList keys;
        QMap<QString, QString> titles;
        // The number of copies made through withQueries. Lists and days of the calendar end up in
        // one copy and count once, while options that are empty or belong to an unlisted source
        // count as none.
        int calls;
    };
    const Case cases[] = {
        {"calendar lists and days",
         R"({"sources":["device","calendar"],"calendar":{"lists":{"a":{"n":1}},"days":{"d":{"k":2}}}})",
         {"calendar", "device"},
         {{"calendar", R"(page {"days":{"d":{"k":2}},"lists":{"a":{"n":1}}})"}, {"device", "shared"}},
         1},
        {"calendar days alone",
         R"({"sources":["calendar"],"calendar":{"days":{"d":{}}}})",
         {"calendar"},
         {{"calendar", R"(page {"days":{"d":{}},"lists":{}})"}},
         1},
        {"reminders and photos",
         R"({"sources":["photos","reminders"],"reminders":{"lists":{"r":{}}},"photos":{"lists":{"p":{"x":1}}}})",
         {"reminders", "photos"},
         {{"reminders", R"(page {"lists":{"r":{}}})"}, {"photos", R"(page {"lists":{"p":{"x":1}}})"}},
         2},
        {"health and web",
         R"({"sources":["health","web"],"health":{"series":{"s":{"m":"steps"}}},"web":{"requests":{"q":{"u":1}}}})",
         {"health", "web"},
         {{"health", R"(page {"profile":false,"series":{"s":{"m":"steps"}},"workoutLists":{}})"},
          {"web", R"(page {"requests":{"q":{"u":1}}})"}},
         2},
        {"options of unlisted sources have no effect",
         R"({"sources":["device"],"reminders":{"lists":{"r":{}}},"health":{"profile":true},"web":{"requests":{"q":{}}}})",
         {"device"},
         {{"device", "shared"}},
         0},
        {"empty options keep the shared source",
         R"({"sources":["calendar","health"],"calendar":{"lists":{}},"health":{"profile":false}})",
         {"calendar", "health"},
         {{"calendar", "shared"}, {"health", "shared"}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        *counting.calls = 0;
        const WidgetDataHub pageHub = WidgetPages::dataRequest(savedPage(c.name, pageWith(c.manifest)));
        EXPECT_EQ(pageHub.keys(), c.keys);
        for (auto it = c.titles.begin(); it != c.titles.end(); ++it) EXPECT_EQ(titleOf(pageHub, it.key()), it.value()) << it.key().toStdString();
        EXPECT_EQ(*counting.calls, c.calls);
    }
    // The shared hub itself never changes.
    EXPECT_EQ(titleOf(WidgetPages::dataHub(), "calendar"), "shared");
}

TEST_F(PageDataRequest, FixedPlacesAreAppendedWeatherFirst) {
    // The numbers in the keys are the coordinates shifted to be positive, in thousandths of a
    // degree. For London, (51.5 + 90) × 1000 is 141500 and (-0.12 + 180) × 1000 is 179880; for
    // Sea, -10.25 and 20 give 79750 and 200000. Weather comes first although the manifest names
    // location first.
    const WidgetPage page = savedPage("Places", pageWith(R"({"sources":["device"],"weather":{"places":[
        {"name":"London","latitude":51.5,"longitude":-0.12,"sources":["location","weather"]},
        {"name":"Sea","latitude":-10.25,"longitude":20,"sources":["location"]}]}})"));
    const WidgetDataHub pageHub = WidgetPages::dataRequest(page);
    EXPECT_EQ(pageHub.keys(), (QStringList{"device", "weatherAt141500x179880", "locationAt141500x179880",
                                           "locationAt79750x200000"}));
    EXPECT_EQ(pageHub.timeline, TimelinePolicy::application());
    EXPECT_EQ(pageHub.loadTimeout, std::chrono::seconds(8));
    // Both London sources share one cache name, written with three decimals. The location source
    // is given the place's name, while the weather source gets none.
    const QList<FixedPlaceSource> expected = {
        {"weatherAt141500x179880", 51.5, -0.12, "place-51.500,-0.120", std::nullopt},
        {"locationAt141500x179880", 51.5, -0.12, "place-51.500,-0.120", QString("London")},
        {"locationAt79750x200000", -10.25, 20, "place--10.250,20.000", QString("Sea")},
    };
    EXPECT_EQ(*counting.places, expected);
}

TEST_F(PageDataRequest, HourlyMomentsAddCadencesAndRaiseTheLimit) {
    const WidgetPage page = savedPage("Hourly", pageWith(R"({"sources":["device"],"timeline":{"hourlyAt":[30,0]}})"));
    const WidgetDataHub pageHub = WidgetPages::dataRequest(page);
    QList<TimelinePolicy::Cadence> cadences = TimelinePolicy::application().cadences;
    // The manifest gives the minutes as 30 and 0, but the cadences are expected in ascending order
    // after the default ones. The last number is the minute in seconds, so 30 becomes 1800.
    cadences.append(TimelinePolicy::Cadence(3600, 86400, 0));
    cadences.append(TimelinePolicy::Cadence(3600, 86400, 1800));
    EXPECT_EQ(pageHub.timeline.cadences, cadences);
    EXPECT_EQ(pageHub.timeline.limit, 24);
    EXPECT_EQ(pageHub.timeline.horizon, 86400);
    EXPECT_TRUE(pageHub.timeline.includesMidnight);
}

TEST_F(PageDataRequest, PlaceCacheNamesIgnoreTheLocale) {
    // A default-constructed QLocale is a copy of the current default, which is put back at the
    // end. The check in between doesn't end the test on failure, so the restore still runs.
    const QLocale previous;
    // German writes a decimal comma, which would turn 48.137 into 48,137 and change the name with
    // the user's settings.
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(WidgetPages::placeCacheName(48.1374, 11.25), "place-48.137,11.250");
    QLocale::setDefault(previous);
}

TEST_F(PageDataRequest, DataRequestKeysKeepThePartOrder) {
    Manifest plain = Manifest::make({"web", "calendar", "device"}, {});
    Manifest full = plain;
    full.calendarLists = {{"a", QJsonObject{{"n", 1}}}};
    full.calendarDays = {{"d", QJsonObject{{"k", 2}}}};
    full.reminderLists = {{"r", QJsonObject{}}};
    full.photoLists = {{"p", QJsonObject{{"x", 1}}}};
    full.healthOptions.profile = true;
    full.hourlyAt = {5, 30};
    full.webRequests = {{"q", QJsonObject{}}, {"z", QJsonObject{}}};
    // The place's sources are given as weather, location and appear in the key as
    // location,weather, so their order in the manifest doesn't matter.
    full.places = {Manifest::Place{"London", 51.5, -0.12, {"weather", "location"}}};

    // Builds the expected hash the same way for each group of queries. The test thus fixes the
    // parts, their prefixes and their order, and not the hash values themselves.
    const auto key = [](const QMap<QString, QJsonObject>& queries) {
        QJsonObject object;
        for (auto it = queries.begin(); it != queries.end(); ++it) object.insert(it.key(), it.value());
        return stableJSONKey(object);
    };
    // Parts without content leave no trace in the key, not even a separator.
    EXPECT_EQ(WidgetPages::dataRequestKey(plain), "calendar,device,web");
    EXPECT_EQ(WidgetPages::dataRequestKey(full),
              "calendar,device,web|calendar-" + key(full.calendarLists) + "|calendarDays-" + key(full.calendarDays) +
                  "|reminders-" + key(full.reminderLists) + "|photos-" + key(full.photoLists) + "|health-" +
                  stableJSONKey(WidgetPages::codedHealthOptions(full.healthOptions)) +
                  "|hourly-5,30|web-W2|placeAt141500x179880-location,weather");

    // Variants, problems and place names are not part of the key.
    Manifest renamed = full;
    // If these entered the key, renaming a place or adding a variant would make an equal data
    // request look like a new one.
    renamed.variants = {{"v", "V"}};
    renamed.calendarProblems = {"bad"};
    renamed.places.first().name = "Elsewhere";
    EXPECT_EQ(WidgetPages::dataRequestKey(renamed), WidgetPages::dataRequestKey(full));
    // Different queries give different keys.
    Manifest other = full;
    other.calendarLists = {{"a", QJsonObject{{"n", 2}}}};
    EXPECT_NE(WidgetPages::dataRequestKey(other), WidgetPages::dataRequestKey(full));
}

TEST_F(PageDataRequest, CombinedNeedsMergeTheHealthOptionsOfAllPages) {
    // With no pages saved there is nothing to merge, and the hub's own health source is used.
    EXPECT_EQ(titleOf(WidgetPages::combinedNeeds(), "health"), "shared");
    // Listing health without any options adds nothing to merge, and neither does a page without a
    // manifest.
    savedPage("Plain", pageWith(R"({"sources":["health"]})"));
    savedPage("No manifest", "<html>renderWidget</html>");
    EXPECT_EQ(titleOf(WidgetPages::combinedNeeds(), "health"), "shared");
    EXPECT_TRUE(counting.merged->isEmpty());

    // Neither this page nor the next lists health among its sources, yet both count: the combined
    // needs go by the health options alone.
    savedPage("Steps", pageWith(R"({"health":{"series":{"s":{"m":"steps"}}}})"));
    savedPage("Profile", pageWith(R"({"sources":[],"health":{"profile":true}})"));
    const WidgetDataHub combined = WidgetPages::combinedNeeds();
    EXPECT_EQ(combined.keys(), WidgetPages::hubSourceKeys());
    EXPECT_EQ(titleOf(combined, "health"), R"(page {"merged":2})");
    // Both pages must go into a single merge. Merging them one after the other would give the
    // wrong number of calls.
    ASSERT_EQ(counting.merged->size(), 1);
    EXPECT_EQ(counting.merged->first().size(), 2);
}

}  // namespace page_data_request_test
