// The catalog's field scripts run in the web engine through `bindingTextsScript`: date and time
// texts at fixed moments (the harness runs in Europe/Berlin), Health texts from payload readings
// and from series, the rings, the profile and a photo text without a photo set; the readings the
// runtime takes from the health payload are the catalog's; a compiled page carries its fields'
// entries and needs and draws them.
#include "tests/support/web_page_harness.h"
#include "tests/widget/pages/binding_texts_page.h"
#include "widget/catalog/visual_data_catalog.h"
#include "widget/document/model/visual_widget_document.h"
#include "widget/pages/page_compiler.h"
#include "widget/pages/runtime_helpers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace catalog_scripts_test {

using document::DataBinding;
using document::DataRange;

// Makes a binding with just these three members set; the others keep their defaults. The unit is
// shown unless a case turns it off.
DataBinding binding(const char* field, std::optional<DataRange> range = std::nullopt, bool showUnit = true) {
    DataBinding made;
    made.field = QString::fromUtf8(field);
    made.range = range;
    made.showUnit = showUnit;
    return made;
}

// Builds a JavaScript expression and not JSON, so the names stand without quotes. The data is
// filled in last, so a percent sign inside it is not taken for a place marker. The locale is
// fixed, which keeps number and date texts the same on each machine.
QString drawAt(qint64 renderedAt, const QString& data = QStringLiteral("{}")) {
    return QStringLiteral("{locale: 'en-US', renderedAt: %1, data: %2}").arg(renderedAt).arg(data);
}

// Each moment is an instant in milliseconds since 1970 in UTC; the expected texts are what the
// clock in Berlin shows then. The first case therefore reads 9:05 although the instant is 08:05 in
// UTC.
TEST_F(WebPageTest, DateAndTimeTexts) {
    struct Case {
        const char* moment;
        qint64 renderedAt;
        QList<DataBinding> bindings;
        QStringList texts;
    };
    // The order here is the order of the expected texts in the first case, since the answer has
    // one text per binding in the same position.
    const QList<DataBinding> dates{binding("date.weekdayDay"), binding("date.weekday"), binding("date.weekdayShort"),
                                   binding("date.monthDay"),   binding("date.weekdayMonthDay"), binding("date.long"),
                                   binding("date.day"),        binding("date.month"),   binding("date.year"),
                                   binding("time.time")};
    // The greeting cases sit on both sides of noon and at 18:00 to pin where it changes. For 2
    // July 12:00, 182 days and 11 hours have passed since 1 January, an hour having gone to summer
    // time; of 365 days that is 49.99 percent, shown as 50%.
    const Case cases[] = {
        {"Tue 13 Jan 2026 09:05", 1768291500000, dates,
         {"Tue 13", "Tuesday", "Tue", "Jan 13", "Tue, Jan 13", "Tuesday, January 13", "13", "January", "2026",
          "9:05\u202fAM"}},
        {"00:00", 1772578800000, {binding("time.greeting"), binding("time.dayProgress")}, {"Good morning", "0%"}},
        {"11:59", 1772621940000, {binding("time.greeting")}, {"Good morning"}},
        {"12:00", 1772622000000, {binding("time.greeting"), binding("time.dayProgress")}, {"Good afternoon", "50%"}},
        {"18:00", 1772643600000, {binding("time.greeting")}, {"Good evening"}},
        {"1 January 00:00", 1767222000000, {binding("time.yearProgress")}, {"0%"}},
        {"2 July 12:00", 1782986400000, {binding("time.yearProgress")}, {"50%"}},
        // 23:30 on the 25-hour day that ends summer time: 24.5 of 25 hours.
        {"25 October 23:30", 1792967400000, {binding("time.dayProgress")}, {"98%"}},
        // 23:30 on the 23-hour day that starts it: 22.5 of 23 hours.
        {"29 March 23:30", 1774819800000, {binding("time.dayProgress")}, {"98%"}},
    };
    for (const Case& c : cases) {
        // The bindings are part of the page's script, so each case needs its own page.
        ASSERT_TRUE(page.load(bindingTextsPage(c.bindings)));
        EXPECT_EQ(bindingTexts(page, drawAt(c.renderedAt)), c.texts) << c.moment;
    }
    // The day's value stays within 0 to 100 on the long day.
    ASSERT_TRUE(page.load(bindingTextsPage({binding("time.dayProgress")})));
    // The comma expression first calls texts() and drops its answer. The catalog's script stands
    // inside that function, so it has to run before veProgress() is asked about one of its fields.
    const Result<QJsonValue> value = page.probe(
        QStringLiteral("(window.texts({}), veProgress({field: 'time.dayProgress'}, {renderedAt: 1792967400000}))"));
    ASSERT_TRUE(value) << value.error().message.toStdString();
    // The tolerance matters: 23.5 of 24 hours would be 97.92, which also shows as 98%, so the text
    // alone cannot prove that the length of the day is respected. The number can.
    EXPECT_NEAR(value->toDouble(), 98, 0.01);
}

// Draws one page twice, once with readings and once without access, and then asks for the progress
// values behind some of the same fields.
TEST_F(WebPageTest, HealthTexts) {
    // 4 March 09:00; the resting heart rate was read eight days earlier.
    const qint64 at = 1772611200000;
    // The times are relative to the draw: the resting heart rate is eight days old, yesterday's
    // steps start 30 hours before, which is 03:00 on 3 March, and the latest heart rate is one
    // hour old. There is no stand ring, no weekly step series and no move mode, the blood type is
    // empty and today's heart rate has no points, so each kind of gap is present.
    const QString ok = QStringLiteral(
        "{health: {status: 'ok', steps: 6410, distance: 4.62, distanceUnit: 'km', activeEnergy: 342,"
        " restingHeartRate: 58, restingHeartRateAt: %1, workouts: [{}, {}],"
        " rings: {move: {value: 342, goal: 500, unit: 'kcal'}, exercise: {value: 24, goal: 30, unit: 'min'}},"
        " series: {ve_stepCount_yesterday: {unit: 'count', total: 8000, points: [{start: %2, value: 8000}]},"
        "  ve_heartRate_latest: {unit: 'bpm', latest: {start: %3, value: 71}},"
        "  ve_heartRate_today: {points: []}},"
        " profile: {age: 32, bloodType: '', wheelchairUse: true, biologicalSex: 'female'}}}")
                           .arg(at - 8 * 24 * 3600000LL)
                           .arg(at - 30 * 3600000LL)
                           .arg(at - 3600000LL);
    // One binding with the text for each of the two draws.
    struct Case {
        DataBinding binding;
        const char* okText;
        const char* deniedText;
    };
    // Rounding and gaps are both in here: 4.62 km shows as 4.6 km, and the resting heart rate of
    // 58 is not shown because it is too old. A profile value that is empty or missing gives a
    // short dash, a field the catalog does not know a long one. The unknown field keeps its long
    // dash without access too, since it has nothing to do with Health.
    const Case cases[] = {
        {binding("health.stepCount", DataRange::today), "6,410 steps", "Allow Health access"},
        {binding("health.stepCount", DataRange::today, false), "6,410", "Allow Health access"},
        {binding("health.stepCount", DataRange::yesterday), "8,000 steps", "Allow Health access"},
        {binding("health.stepCount", DataRange::thisWeek), "No steps yet", "Allow Health access"},
        {binding("health.distanceWalkingRunning", DataRange::today), "4.6 km", "Allow Health access"},
        {binding("health.restingHeartRate", DataRange::latest), "No recent resting heart rate", "Allow Health access"},
        {binding("health.heartRate", DataRange::latest), "71 bpm", "Allow Health access"},
        {binding("health.heartRate", DataRange::today), "No heart rate today", "Allow Health access"},
        {binding("health.moveRing"), "342/500 kcal", "Allow Health access"},
        {binding("health.exerciseRing", std::nullopt, false), "24/30", "Allow Health access"},
        {binding("health.standRing"), "No Activity rings yet", "Allow Health access"},
        {binding("health.workouts"), "2 workouts", "Allow Health access"},
        {binding("health.profile.age"), "32 years", "Allow Health access"},
        {binding("health.profile.age", std::nullopt, false), "32", "Allow Health access"},
        {binding("health.profile.bloodType"), "–", "Allow Health access"},
        {binding("health.profile.wheelchairUse"), "Yes", "Allow Health access"},
        {binding("health.profile.biologicalSex"), "female", "Allow Health access"},
        {binding("health.profile.moveMode"), "–", "Allow Health access"},
        {binding("unknown.field"), "—", "—"},
    };
    // The three lists are filled in step, so a position in the answer leads back to its case.
    QList<DataBinding> bindings;
    QStringList okTexts;
    QStringList deniedTexts;
    for (const Case& c : cases) {
        bindings << c.binding;
        okTexts << QString::fromUtf8(c.okText);
        deniedTexts << QString::fromUtf8(c.deniedText);
    }
    // All bindings share one page, and the draw comes in as an argument, so the same page serves
    // both statuses.
    ASSERT_TRUE(page.load(bindingTextsPage(bindings)));
    EXPECT_EQ(bindingTexts(page, drawAt(at, ok)), okTexts);
    // Without access the payload has no readings at all, and each Health field must give the
    // request for access instead of its own text for missing data.
    EXPECT_EQ(bindingTexts(page, drawAt(at, QStringLiteral("{health: {status: 'notDetermined'}}"))), deniedTexts);

    // Values: the rings' own goals, the profile's numbers, nothing without data.
    const Result<QJsonValue> values = page.probe(QStringLiteral(
        "(() => { const W = %1; const p = (f, g) => veProgress(Object.assign({field: f}, g || {}), W);"
        " return [p('health.moveRing'), p('health.standRing'), p('health.stepCount', {range: 'today'}),"
        " p('health.workouts'), p('health.profile.wheelchairUse', {goal: 1})]; })()")
                                                  .arg(drawAt(at, ok)));
    ASSERT_TRUE(values) << values.error().message.toStdString();
    // The move ring uses its own goal: 342 of 500 is 68.4. The steps and the workouts get no goal
    // here, and 6410 giving 64.1 and 2 giving 40 correspond to goals of 10,000 and 5. The missing
    // stand ring gives null and not 0, and a yes counts as 1, so with a goal of 1 it is 100.
    EXPECT_EQ(*values, QJsonValue(QJsonArray{68.4, QJsonValue(), 64.1, 40, 100}));
}

// Keeps a false value apart from a missing one: false is an answer and reads "No", while a payload
// without a profile gives the dash. A plain truth test in the script would mix them up.
TEST_F(WebPageTest, WheelchairFalseAndAbsent) {
    ASSERT_TRUE(page.load(bindingTextsPage({binding("health.profile.wheelchairUse")})));
    EXPECT_EQ(bindingTexts(page, drawAt(0, QStringLiteral("{health: {status: 'ok', profile: {wheelchairUse: false}}}"))),
              QStringList{QStringLiteral("No")});
    EXPECT_EQ(bindingTexts(page, drawAt(0, QStringLiteral("{health: {status: 'ok'}}"))), QStringList{QStringLiteral("–")});
}

// A pick without a set gives the runtime's reason; a text without a pick gives "—".
TEST_F(WebPageTest, PhotoTextWithoutAPhotoSet) {
    DataBinding taken = binding("photos.taken");
    // An empty pick still counts as a pick; having one at all is what separates the two bindings
    // below.
    taken.photo = document::PhotoPick{};
    ASSERT_TRUE(page.load(bindingTextsPage({taken, binding("photos.count")})));
    // The status is ok and the lists are empty, so the first text is about the missing set and not
    // about access to photos.
    EXPECT_EQ(bindingTexts(page, drawAt(1772611200000, QStringLiteral("{photos: {status: 'ok', lists: {}}}"))),
              (QStringList{"No photo set", "—"}));
}

TEST_F(WebPageTest, NoBindingsGiveAnEmptyList) {
    ASSERT_TRUE(page.load(bindingTextsPage({})));
    // The function answers JSON as a text, so the expected value is the text of an empty array and
    // not an array. Other tests get theirs parsed by bindingTexts().
    EXPECT_EQ(page.probe(QStringLiteral("window.texts({})")), QJsonValue(QStringLiteral("[]")));
}

// The pairs the runtime reads from the health payload itself are the catalog's five.
TEST_F(WebPageTest, PayloadReadingsAreTheRuntimes) {
    // No bindings are needed, because the test asks the runtime's own function and not the texts.
    ASSERT_TRUE(page.load(bindingTextsPage({})));
    // Collects the keys of those metric fields that have a Health part; the others have no key to
    // ask about.
    QJsonArray keys;
    for (const VisualDataField& field : VisualDataCatalog::healthMetricFields()) {
        if (field.health)
            keys.append(field.health->key);
    }
    // Tries each key with each of the seven ranges against an empty payload. A pair counts as
    // built in unless the answer is undefined, so a reading the runtime knows but cannot find here
    // must not answer undefined. Both markers are filled in by one call, so text put in for the
    // first is not searched for the second.
    const Result<QJsonValue> pairs = page.probe(
        QStringLiteral("(window.texts({}), %1.flatMap(k => %2.filter(r => veHealthBuiltIn({}, k, r) !== undefined)"
                       ".map(r => k + '/' + r)))")
            .arg(QString::fromUtf8(QJsonDocument(keys).toJson(QJsonDocument::Compact)),
                 QStringLiteral("['latest','today','yesterday','thisWeek','last7Days','thisMonth','lastNight']")));
    ASSERT_TRUE(pairs) << pairs.error().message.toStdString();
    // A set, because the order of the pairs has no meaning.
    QSet<QString> found;
    for (const QJsonValue& pair : pairs->toArray())
        found.insert(pair.toString());
    // Equality works both ways: a pair the runtime reads but the catalog does not list fails, and
    // so does the reverse.
    EXPECT_EQ(found, VisualDataCatalog::payloadHealthReadings());
}

// A page compiled with the application's contributors carries the catalog's entries and needs.
TEST_F(WebPageTest, CompiledPageCarriesTheFieldsAndDrawsThem) {
    // Compiles a real page and checks it in two steps: first what its manifest asks for, then what
    // it draws from data that fits those needs.
    VisualWidgetDocument document = VisualWidgetDocument::makeEmpty();
    // One field without a data source, one that needs a series and one that needs the profile, so
    // the manifest checks can tell the needs apart.
    const QList<DataBinding> bindings{binding("time.greeting"), binding("health.stepCount", DataRange::yesterday),
                                      binding("health.profile.age")};
    for (qsizetype i = 0; i < bindings.size(); ++i) {
        document::Layer text = document::makeLayer(document::LayerKind::text);
        text.id = QStringLiteral("text-%1").arg(i);
        text.binding = bindings.at(i);
        // The second value grows by 28 per layer, giving 8, 36 and 64, so no two texts get the
        // same placement.
        text.placement = document::Placement{8, 8 + 28.0 * static_cast<double>(i), 84, 22};
        document.layers.append(text);
    }
    const QString html = pages::pageHTML(document, QStringLiteral("Fields"), std::nullopt, pages::PageContributors{});
    ASSERT_TRUE(page.load(html.toUtf8()));
    const Result<QJsonValue> manifest =
        page.probe(QStringLiteral("JSON.parse(document.getElementById('widget-manifest').textContent)"));
    ASSERT_TRUE(manifest) << manifest.error().message.toStdString();
    const QJsonObject health = manifest->toObject().value("health").toObject();
    // Health is the one source, so the greeting, which comes from the draw's time, must not add
    // another.
    EXPECT_EQ(manifest->toObject().value("sources"), QJsonValue(QJsonArray{"health"}));
    // The full list of keys is compared, so a series no layer uses would fail here.
    EXPECT_EQ(health.value("series").toObject().keys(), QStringList{"ve_stepCount_yesterday"});
    EXPECT_EQ(health.value("profile"), QJsonValue(true));
    // The quotes, the colon and the brace make this match a field's entry in the script and not
    // just a mention of its name.
    for (const char* id : {"\"time.greeting\":{", "\"health.stepCount\":{", "\"health.profile.age\":{"})
        EXPECT_TRUE(html.contains(QString::fromUtf8(id))) << id;

    // Today's 5000 steps and yesterday's 8123 differ on purpose of proof: a page reading the wrong
    // range would show the wrong number.
    const QString data = QStringLiteral(
        "{health: {status: 'ok', steps: 5000, series: {ve_stepCount_yesterday: {total: 8123, points: [{value: 8123}]}},"
        " profile: {age: 32}}}");
    // Drawing is asynchronous, so the text is read after the draw has been awaited; reading
    // earlier could catch layers that are not filled yet.
    const Result<QJsonValue> shown = page.probe(
        QStringLiteral("(async () => { await window.renderWidget({family: 'medium', width: 360, height: 240,"
                       " appearance: 'light', locale: 'en-US', renderedAt: 1772611200000, data: %1});"
                       " return document.getElementById('ve-layers').innerText; })()")
            .arg(data));
    ASSERT_TRUE(shown) << shown.error().message.toStdString();
    const QString text = shown->toString();
    // The moment is 09:00 in Berlin, as in the Health test, hence the morning greeting.
    EXPECT_TRUE(text.contains(QStringLiteral("Good morning"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("8,123 steps"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("32 years"))) << text.toStdString();
    EXPECT_TRUE(page.grab(QStringLiteral("catalog-fields-at-nine")));
}

}  // namespace catalog_scripts_test
