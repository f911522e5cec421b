/*
 * Checks what is read from the manifest block embedded in a widget page. pageWith() wraps a JSON
 * text in the double-quoted script block that Manifest::read() looks for, and the tests compare
 * the resulting fields. A wrong shape in sources or variants makes the whole manifest unreadable,
 * while trouble in timeline, places, health or web leaves the rest readable. The calendar,
 * reminder, photo, web and health sections go through exchangeable readers, which some tests
 * replace.
 */
#include "widget/pages/widget_manifest.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace widget_manifest_test {

using Manifest = WidgetPage::Manifest;

QString pageWith(const QString& json) {
    return QStringLiteral("<html><body><script type=\"application/json\" id=\"widget-manifest\">") + json +
           QStringLiteral("</script><script>window.renderWidget=()=>{}</script></body></html>");
}

TEST(WidgetManifest, ReadsSourcesAndVariants) {
    struct Case {
        const char* name;
        QString page;
        bool hasManifest;
        QStringList sources;
        QStringList variantIDs;
    };
    // Taken from the code so the table follows it; the literal list and its order are pinned in
    // the next test.
    const QStringList hub = WidgetPages::hubSourceKeys();
    // Absent or null sources mean all hub sources, while an empty list means none. Names aren't
    // checked: tides and the second web stay. For variants, an id of the wrong form, such as "two
    // words", an empty one or one of 41 characters, drops that variant alone, but a missing title
    // or an id that isn't text loses the whole manifest.
    const Case cases[] = {
        {"empty object asks for every hub source", pageWith("{}"), true, hub, {}},
        {"null sources count as absent", pageWith(R"({"sources":null,"variants":null})"), true, hub, {}},
        {"empty sources ask for none", pageWith(R"({"sources":[]})"), true, {}, {}},
        {"sources kept as written", pageWith(R"({"sources":["web","tides","web"]})"), true,
         {"web", "tides", "web"}, {}},
        {"other keys ignored", pageWith(R"({"sources":["device"],"extra":{"a":1}})"), true, {"device"}, {}},
        {"variants in order, bad ids dropped",
         pageWith(R"({"variants":[{"id":"week","title":"Week"},{"id":"two words","title":"X"},)"
                  R"({"id":"","title":"Empty"},{"id":"month_2-b","title":"Month","extra":1}]})"),
         true, hub, {"week", "month_2-b"}},
        {"a 41-character variant id is dropped",
         pageWith(QStringLiteral(R"({"variants":[{"id":"%1","title":"T"},{"id":"%2","title":"T"}]})")
                      .arg(QString(41, u'a'), QString(40, u'b'))),
         true, hub, {QString(40, u'b')}},
        {"sources as a single text", pageWith(R"({"sources":"calendar"})"), false, {}, {}},
        {"a source that is not a text", pageWith(R"({"sources":["calendar",3]})"), false, {}, {}},
        {"variant without a title", pageWith(R"({"variants":[{"id":"week"}]})"), false, {}, {}},
        {"variant with a numeric id", pageWith(R"({"variants":[{"id":1,"title":"One"}]})"), false, {}, {}},
        {"variant that is not an object", pageWith(R"({"variants":["week"]})"), false, {}, {}},
        {"JSON array", pageWith("[]"), false, {}, {}},
        {"broken JSON", pageWith("{\"sources\":["), false, {}, {}},
        {"single-quoted id", QStringLiteral("<script id='widget-manifest'>{}</script>"), false, {}, {}},
        {"block never closed", QStringLiteral("<script id=\"widget-manifest\">{}"), false, {}, {}},
        {"no block", QStringLiteral("<html></html>"), false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Manifest> manifest = Manifest::read(c.page);
        // ASSERT ends the test at the first row that disagrees, which also guards the dereferences
        // below. A row that rightly has no manifest has nothing more to compare.
        ASSERT_EQ(manifest.has_value(), c.hasManifest);
        if (!manifest) continue;
        EXPECT_EQ(manifest->sources, c.sources);
        QStringList ids;
        for (const Manifest::Variant& variant : manifest->variants) ids.append(variant.id);
        EXPECT_EQ(ids, c.variantIDs);
    }
}

TEST(WidgetManifest, EmptyObjectIsTheDefaultManifest) {
    const std::optional<Manifest> manifest = Manifest::read(pageWith("{}"));
    ASSERT_TRUE(manifest.has_value());
    EXPECT_EQ(*manifest, Manifest::defaultManifest());
    EXPECT_EQ(WidgetPages::hubSourceKeys(), (QStringList{"calendar", "reminders", "weather", "location", "health",
                                                         "photos", "device", "specialDays", "web"}));
}

TEST(WidgetManifest, HourlyAtKeepsFourSortedDistinctMinutes) {
    struct Case {
        const char* json;
        QList<int> hourlyAt;
    };
    // In the first row 60 and -5 lie outside 0 to 59 and the second 15 is a repeat. That leaves
    // 45, 15, 30, 0 and 50, of which four are kept and sorted: 0, 15, 30, 45. In the second row
    // only whole numbers stay, so 10.5 goes but 20.0 counts as 20. A wrong shape gives an empty
    // list, not a failed read.
    const Case cases[] = {
        {R"({"timeline":{"hourlyAt":[45,15,15,60,-5,30,0,50]}})", {0, 15, 30, 45}},
        {R"({"timeline":{"hourlyAt":[59,"10",10.5,true,null,20.0]}})", {20, 59}},
        {R"({"timeline":{"hourlyAt":5}})", {}},
        {R"({"timeline":[5]})", {}},
        {R"({})", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const std::optional<Manifest> manifest = Manifest::read(pageWith(c.json));
        ASSERT_TRUE(manifest.has_value());
        EXPECT_EQ(manifest->hourlyAt, c.hourlyAt);
    }
}

TEST(WidgetManifest, PlacesFollowTheirRules) {
    struct Case {
        const char* name;
        QString places;
        QList<Manifest::Place> expected;
    };
    using Set = QSet<QString>;
    // Nine places at latitudes 0 to 8, joined by commas; the limit keeps the eight written first,
    // 0 to 7.
    QString nine;
    for (int i = 0; i < 9; ++i)
        nine += QStringLiteral(R"(%1{"latitude":%2,"longitude":0})").arg(i ? "," : "").arg(i);
    QList<Manifest::Place> firstEight;
    for (int i = 0; i < 8; ++i) firstEight.append({QString(), double(i), 0, Set{"weather"}});
    // Of the listed sources only weather and location stay. A list left with neither, such as
    // device alone, drops the place, but a list that isn't all texts falls back to weather.
    // Repeats are judged by thousandths: 1.0004 and 1.0001 both round to 1.000, so the second
    // place goes, and the first keeps its name and unrounded latitude.
    const Case cases[] = {
        {"only coordinates: weather, no name", R"([{"latitude":48.2,"longitude":16.37}])",
         {{QString(), 48.2, 16.37, Set{"weather"}}}},
        {"name and both sources",
         R"([{"latitude":-33.9,"longitude":151.2,"name":"Sydney","sources":["location","weather","device"]}])",
         {{"Sydney", -33.9, 151.2, Set{"weather", "location"}}}},
        {"only device: dropped", R"([{"latitude":48.2,"longitude":16.37,"sources":["device"]}])", {}},
        {"sources not all texts: weather", R"([{"latitude":1,"longitude":2,"sources":["location",1],"name":7}])",
         {{QString(), 1, 2, Set{"weather"}}}},
        {"latitude 91 dropped, bounds kept",
         R"([{"latitude":91,"longitude":0},{"latitude":90,"longitude":-180},{"latitude":-90,"longitude":180.01}])",
         {{QString(), 90, -180, Set{"weather"}}}},
        {"missing longitude or text coordinates",
         R"([{"latitude":10},{"latitude":"10","longitude":"20"},5,null])", {}},
        {"same thousandth counts once",
         R"([{"latitude":1.0004,"longitude":2,"name":"a"},{"latitude":1.0001,"longitude":2.0004,"name":"b"}])",
         {{"a", 1.0004, 2, Set{"weather"}}}},
        {"ninth distinct place dropped", QStringLiteral("[") + nine + QStringLiteral("]"), firstEight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Manifest> manifest =
            Manifest::read(pageWith(QStringLiteral(R"({"weather":{"places":%1}})").arg(c.places)));
        ASSERT_TRUE(manifest.has_value());
        EXPECT_EQ(manifest->places, c.expected);
    }
    // The suffix fits thousandths of a degree counted from -90 and -180, which avoids minus signs:
    // (48.2 + 90) × 1000 = 138200 and (16.37 + 180) × 1000 = 196370.
    EXPECT_EQ((Manifest::Place{QString(), 48.2, 16.37, {"weather"}}).sourceSuffix(), QStringLiteral("At138200x196370"));
}

// Readers that record the section they were given and answer from it.
ManifestQueries echoSection(const QString& section, const QJsonValue& value) {
    ManifestQueries read;
    // toObject() gives an empty object for an absent or mistyped section, so no queries result and
    // only the problem text below tells absent from given.
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) read.queries.insert(it.key(), it.value().toObject());
    read.problems.append(section + (value.isUndefined() ? QStringLiteral(" absent") : QStringLiteral(" given")));
    return read;
}

TEST(WidgetManifest, SectionsGoToTheirReaders) {
    ManifestSectionReaders readers;
    // The two calendar readers each receive the whole calendar section and pick out their own
    // part; the other readers receive their section itself.
    readers.calendarLists = [](const QJsonValue& v) { return echoSection("lists", v.toObject().value("lists")); };
    readers.calendarDays = [](const QJsonValue& v) { return echoSection("days", v.toObject().value("days")); };
    readers.reminderLists = [](const QJsonValue& v) { return echoSection("reminders", v); };
    readers.photoLists = [](const QJsonValue& v) { return echoSection("photos", v); };
    readers.webRequests = [](const QJsonValue& v) { return echoSection("web", v); };
    readers.healthOptions = [](const QJsonValue& v) {
        ManifestHealth health;
        health.options.profile = v.toObject().value("profile").toBool();
        health.problems.append(v.isUndefined() ? "health absent" : "health given");
        return health;
    };
    // Has to stay alive until the page is read. The health and web tests install no readers, so
    // they depend on the usual ones being back once this object is gone.
    const ScopedManifestSectionReaders installed(readers);

    const std::optional<Manifest> manifest = Manifest::read(pageWith(
        R"({"sources":["web"],"calendar":{"lists":{"next":{"range":"today"}},"days":{"month":{"months":1}}},)"
        R"("photos":{"a":{"count":3}},"health":{"profile":true}})"));
    ASSERT_TRUE(manifest.has_value());
    EXPECT_EQ(manifest->calendarLists.keys(), QStringList{"next"});
    EXPECT_EQ(manifest->calendarLists.value("next"), (QJsonObject{{"range", "today"}}));
    EXPECT_EQ(manifest->calendarDays.keys(), QStringList{"month"});
    EXPECT_EQ(manifest->calendarProblems, (QStringList{"lists given", "days given"}));
    // A reader is called even when its section is absent, with an undefined value.
    EXPECT_EQ(manifest->reminderProblems, QStringList{"reminders absent"});
    EXPECT_EQ(manifest->photoLists.keys(), QStringList{"a"});
    EXPECT_TRUE(manifest->healthOptions.profile);
    EXPECT_EQ(manifest->healthProblems, QStringList{"health given"});
    // The name web in sources only asks for a source; the page has no web section, so the reader
    // sees it as absent.
    EXPECT_EQ(manifest->webProblems, QStringList{"web absent"});
}

TEST(WidgetManifest, HealthIsReadByTheHealthOptions) {
    const std::optional<Manifest> manifest = Manifest::read(pageWith(
        R"({"health":{"series":{"odd":{"metric":"stepCount","samples":"many"},"steps":{"metric":"stepz"},"2x":{}},)"
        R"("workoutLists":{"runs":{"limit":3}},"profile":true,"ringDays":3661}})"));
    ASSERT_TRUE(manifest.has_value());
    const ManifestHealthOptions& options = manifest->healthOptions;
    // 2x starts with a digit and is dropped, while odd and steps stay although both have problems.
    EXPECT_EQ(options.series.keys(), (QStringList{"odd", "steps"}));
    // A query that could not be read keeps its problems in its coded form; a checked one does not.
    EXPECT_EQ(options.series.value("odd").value("metric").toString(), QStringLiteral("stepCount"));
    EXPECT_EQ(options.series.value("odd").value("problems").toArray().size(), 1);
    EXPECT_EQ(options.series.value("steps"), (QJsonObject{{"metric", "stepz"}}));
    EXPECT_EQ(options.workoutLists.value("runs"), (QJsonObject{{"limit", 3}}));
    EXPECT_TRUE(options.profile);
    // 3661 is one over the upper bound; the value is left unset, not cut down to 3660.
    EXPECT_EQ(options.ringDays, std::nullopt);
    // Asserted first so the at() calls below stay in range. The ringDays problem leads although it
    // comes last in the JSON; the series follow in key order: 2x, odd, steps.
    ASSERT_EQ(manifest->healthProblems.size(), 4);
    EXPECT_EQ(manifest->healthProblems.at(0), QStringLiteral("health.ringDays must be 1\u20133660."));
    EXPECT_EQ(manifest->healthProblems.at(1),
              QStringLiteral("health.series: \u201C2x\u201D isn't a usable name: use letters, digits and _, starting with a letter."));
    EXPECT_TRUE(manifest->healthProblems.at(2).startsWith(QLatin1String("health.series.odd: samples: ")));
    EXPECT_EQ(manifest->healthProblems.at(3),
              QStringLiteral("health.series.steps: no metric called \u201Cstepz\u201D. See the metric table."));
}

TEST(WidgetManifest, WebIsReadByTheWebRequests) {
    const std::optional<Manifest> manifest = Manifest::read(pageWith(
        R"({"web":{"requests":{"rates":{"service":"frankfurter","endpoint":"rates","values":{"base":"EUR"},"extra":1},)"
        R"("news":{"service":"wikipedia","endpoint":"news","values":5,"images":[{"field":"thumb","pixels":200,"row":0}]},)"
        R"("1a":{"service":"s","endpoint":"e"},"lost":{"service":"s"}}}})"));
    ASSERT_TRUE(manifest.has_value());
    EXPECT_EQ(manifest->webRequests.keys(), (QStringList{"news", "rates"}));
    // Compared as compact text, whose keys come out sorted. The unknown key extra is gone, and in
    // news the number given for values has turned into an empty object.
    EXPECT_EQ(QJsonDocument(manifest->webRequests.value("rates")).toJson(QJsonDocument::Compact),
              QByteArray(R"({"endpoint":"rates","service":"frankfurter","values":{"base":"EUR"}})"));
    EXPECT_EQ(QJsonDocument(manifest->webRequests.value("news")).toJson(QJsonDocument::Compact),
              QByteArray(R"({"endpoint":"news","images":[{"field":"thumb","pixels":200,"row":0}],"service":"wikipedia",)"
                         R"("values":{}})"));
    EXPECT_EQ(manifest->webProblems, (QStringList{"`1a`: names are letters and digits.",
                                                  "`lost`: needs `service` and `endpoint` (and `values`)."}));

    // A section of the wrong type costs only its own content: the manifest still reads, with no
    // requests and one problem.
    const std::optional<Manifest> listed = Manifest::read(pageWith(R"({"web":[]})"));
    ASSERT_TRUE(listed.has_value());
    EXPECT_TRUE(listed->webRequests.isEmpty());
    EXPECT_EQ(listed->webProblems, QStringList{"`web` must be an object with `requests`."});
}

TEST(WidgetManifest, SectionsWithoutReadersReadAsEmpty) {
    // An empty set of readers switches these sections off: the page below asks for a health
    // profile, yet the result equals the default manifest.
    const ScopedManifestSectionReaders none{ManifestSectionReaders{}};
    const std::optional<Manifest> manifest =
        Manifest::read(pageWith(R"({"calendar":{"lists":{"a":{}}},"health":{"profile":true},"web":{"requests":{}}})"));
    ASSERT_TRUE(manifest.has_value());
    EXPECT_EQ(*manifest, Manifest::defaultManifest());
    EXPECT_TRUE(manifest->healthOptions.isEmpty());
}

}  // namespace widget_manifest_test
