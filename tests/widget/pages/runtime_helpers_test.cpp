// The assembled runtime helpers script: its make-up, that it runs, what it puts on window, and
// the place suffix that veAt shares with placeKey.
#include "tests/support/web_page_harness.h"
#include "tests/widget/pages/runtime_page.h"
#include "platform/foundation/json_writer.h"
#include "widget/document/model/binding.h"
#include "widget/pages/runtime_helpers.h"

#include <QJsonArray>
#include <QJsonObject>

namespace runtime_helpers_test {

// Five ids go in, with web twice and one unknown. Three entries come out, sorted by id, and the
// unknown one is left out without an error.
TEST(RuntimeHelpersScript, KnownIdsOnceInAscendingOrder) {
    const FixtureFieldCatalog fields;
    const QString script = pages::runtimeHelpersScript(
        {QStringLiteral("web"), QStringLiteral("unknown.field"), QStringLiteral("device.name"),
         QStringLiteral("web"), QStringLiteral("device.batteryLevel")},
        fields);
    // The fixed text ends inside the open field table, so the entries follow it directly and the
    // script itself supplies the closing brace.
    const QString& fixed = pages::runtimeHelpersFixedText();
    ASSERT_TRUE(fixed.endsWith(QStringLiteral("const veFields = {\n")));
    ASSERT_TRUE(script.startsWith(fixed));
    EXPECT_EQ(script.mid(fixed.size()),
              QStringLiteral("\"device.batteryLevel\":") + *fields.pageEntry(QStringLiteral("device.batteryLevel")) +
                  QStringLiteral(",\n\"device.name\":") + *fields.pageEntry(QStringLiteral("device.name")) +
                  QStringLiteral(",\n\"web\":") + *fields.pageEntry(QStringLiteral("web")) + QStringLiteral("\n};"));
    // With no known id the table is opened and closed again at once, which is still a complete
    // script.
    EXPECT_EQ(pages::runtimeHelpersScript({QStringLiteral("nothing.known")}, fields), fixed + QStringLiteral("\n};"));
}

TEST_F(WebPageTest, AssembledScriptRunsAndExportsTheHelpers) {
    ASSERT_TRUE(page.load(runtimePage()));
    // Every helper of the values, Health, conditions, photo and web families, and nothing else.
    const QStringList functions = {
        "veLocale", "veFin", "veOff", "veOk", "veAt", "veNum", "veUnit", "veCount", "veDuration", "veClock",
        "veDate", "veWhen", "veMidnight", "veOpts", "veText", "veProgress", "veHealthBuiltIn", "veHealthRead",
        "veHealthValue", "veHealthText", "veNumber", "veRead", "veTest", "veMatches", "veAll", "vePhotoDoc",
        "vePhotoSet", "vePhotoOk", "vePhotoIndex", "vePhotoTurn", "vePhotoPick", "vePhotoLayer", "vePhotoCountry",
        "vePhotoWhen", "vePhotoText", "veWebGet", "veWebImageSrc", "veWebImage", "veWebImageCell", "veWebField",
        "veWebRaw", "veWebNum", "veWebNumeric", "veWebDay", "veWebWhen", "veWebDecimals", "veWebNumText",
        "veWebWorked", "veWebShow", "veWebRows", "veWebMoment", "veWebEnd", "veWebAgo", "veWebSummary",
        "veWebPick", "veWebText", "veWebValue", "veWebCell", "veWebBar"};
    // Collects the window properties that begin with "ve" and names the kind of each. Arrays and
    // patterns are tested before typeof, which would call both of them an object.
    const Result<QJsonValue> kinds = page.probe(QStringLiteral(
        "Object.fromEntries(Object.keys(window).filter((k) => k.startsWith('ve')).sort()"
        ".map((k) => [k, Array.isArray(window[k]) ? 'array' : window[k] instanceof RegExp ? 'pattern' : typeof window[k]]))"));
    ASSERT_TRUE(kinds) << kinds.error().message.toStdString();
    // The whole object is compared, so a helper missing from window and one exported without being
    // listed here both fail.
    QJsonObject expected;
    for (const QString& name : functions)
        expected.insert(name, QStringLiteral("function"));
    expected.insert(QStringLiteral("veNoData"), QStringLiteral("pattern"));
    expected.insert(QStringLiteral("vePhotoSouth"), QStringLiteral("array"));
    EXPECT_EQ(kinds->toObject(), expected);
    // The field table stays inside the runtime's function.
    EXPECT_EQ(page.probe(QStringLiteral("typeof veFields")), QJsonValue(QStringLiteral("undefined")));
    // The field's entry is reached through veText even though the table itself cannot be seen from
    // outside.
    EXPECT_EQ(page.probe(QStringLiteral("veText({field: 'device.name'}, {data: {device: {status: 'ok', name: 'Desk'}}}, 'x')")),
              QJsonValue(QStringLiteral("Desk")));
}

// The suffix a place's data is loaded under (placeKey) is the one the page looks it up by (veAt).
TEST_F(WebPageTest, PlaceSuffixMatchesPlaceKey) {
    struct Case {
        double latitude;
        double longitude;
        const char* key;
    };
    // Each coordinate is taken in thousandths and shifted to be positive: 52.52 gives 52520 +
    // 90000 = 142520, and 13.405 gives 13405 + 180000 = 193405. The small values test halves,
    // which go up and not away from zero: -0.0015 is -1.5 thousandths, becomes -1 and gives 89999.
    // The last two rows are the ends of the range.
    const Case cases[] = {
        {0, 0, "At90000x180000"},
        {52.5200, 13.4050, "At142520x193405"},
        {-33.8688, 151.2093, "At56131x331209"},
        {0.0005, -0.0005, "At90001x180000"},
        {-0.0015, 0.0015, "At89999x180002"},
        {0.0025, -0.0025, "At90003x179998"},
        {-12.3456, -45.6785, "At77654x134322"},
        {90, 180, "At180000x360000"},
        {-90, -180, "At0x0"},
    };
    ASSERT_TRUE(page.load(runtimePage()));
    QJsonArray places;
    for (const Case& c : cases) {
        // The C++ side is held to the literal key here and the page to the same literal below, so
        // a failure shows which of the two moved.
        EXPECT_EQ(document::placeKey(c.latitude, c.longitude), QLatin1String(c.key)) << c.key;
        places.append(QJsonObject{{"latitude", c.latitude}, {"longitude", c.longitude}, {"key", c.key}});
    }
    // Each place gets a draw object with its weather and location under the suffixed names. veAt
    // must return them under the plain names, keep the other properties such as family, and leave
    // the W it was given unchanged.
    const Result<QJsonValue> found = page.probe(QStringLiteral(
        "%1.map((p) => { const W = {family: 'systemSmall', data: {weather: 'device', ['weather' + p.key]: p.key,"
        " ['location' + p.key]: 'there'}}; const at = veAt(W, p);"
        " return at.data.weather === p.key && at.data.location === 'there' && at.family === 'systemSmall'"
        " && W.data.weather === 'device'; })")
                                                    .arg(QString::fromUtf8(JsonWriter::compact(places).value())));
    ASSERT_TRUE(found) << found.error().message.toStdString();
    // The script's map keeps the order of the places, so result i belongs to case i.
    const QJsonArray results = found->toArray();
    for (qsizetype i = 0; i < results.size(); ++i)
        EXPECT_TRUE(results.at(i).toBool()) << cases[i].key;
}

}  // namespace runtime_helpers_test
