// Merging a document's needs into a hand-written manifest and taking them out on the next save.
#include "widget/pages/page_manifest_merge.h"

#include "widget/pages/manifest_locator.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace page_manifest_merge_test {

using pages::ManifestAdditions;
using pages::mergeWidgetManifest;

// The manifest goes in verbatim between CRLF line ends, which lets tests compare the saved page
// with the original character by character.
QString pageWith(const QString& manifest) {
    return QStringLiteral("<html><head>\r\n<script type=\"application/json\" id=\"widget-manifest\">") + manifest +
           QStringLiteral("</script>\r\n</head><body></body></html>");
}

// A page without a manifest, one with unreadable JSON and one holding {} all give an empty object
// here. Tests that need to tell these apart compare the page text instead.
QJsonObject manifestOf(const QString& page) {
    const auto found = findWidgetManifest(page);
    if (!found)
        return {};
    return QJsonDocument::fromJson(found->json(page).toUtf8()).object();
}

// Text that doesn't parse gives an empty object without any error, so a typo in an expected value
// shows up as a mismatch with {}.
QJsonObject json(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

VisualDataNeeds sourcesOnly(const QStringList& sources) {
    VisualDataNeeds needs;
    needs.sources = QSet<QString>(sources.cbegin(), sources.cend());
    return needs;
}

// A calendar list is a need that carries content for the manifest, beyond a source name, which is
// what makes the merge create a manifest where there is none.
VisualDataNeeds calendarListNeeds(const QString& name = QStringLiteral("ve_list_a")) {
    VisualDataNeeds needs = sourcesOnly({QStringLiteral("calendar")});
    needs.calendarLists.insert(name, json(R"({"kind":"events"})"));
    return needs;
}

// Saves with `needs` after `earlier`, as two saves in a row do.
struct Save {
    QString page;
    // Empty when the save changed nothing. Otherwise it is the record the next save needs to take
    // this save's changes out again.
    std::optional<ManifestAdditions> additions;
};
// Passing on both the page and the additions of the earlier save matters: with the page alone, the
// merge could not tell its own entries from those the author wrote.
Save save(const VisualDataNeeds& needs, const Save& before) {
    auto [page, additions] = mergeWidgetManifest(needs, before.page, before.additions);
    return {page, additions};
}

// Needing a source is no reason to create a manifest; the page must come back unchanged and with
// nothing recorded.
TEST(ManifestMerge, PlainSourcesLeaveAPageWithoutManifestAlone) {
    const QString page = QStringLiteral("<html><head></head><body></body></html>");
    const Save saved = save(sourcesOnly({QStringLiteral("health")}), {page, std::nullopt});
    EXPECT_EQ(saved.page, page);
    EXPECT_FALSE(saved.additions);
}

TEST(ManifestMerge, InsertedManifestListsNineSourcesAndGoesAwayCompletely) {
    // The upper-case tag checks that the end of the head is found whatever its case, and that its
    // spelling is kept.
    const QString page = QStringLiteral("<html><HEAD><title>x</title></HEAD><body></body></html>");
    const Save first = save(calendarListNeeds(), {page, std::nullopt});
    // The new manifest goes directly before the closing head tag. It lists nine sources although
    // the needs name just calendar, and its object keys come out in alphabetical order, as
    // QJsonObject keeps them.
    EXPECT_EQ(first.page,
              QStringLiteral("<html><HEAD><title>x</title><script type=\"application/json\" id=\"widget-manifest\">"
                             "{\"calendar\":{\"lists\":{\"ve_list_a\":{\"kind\":\"events\"}}},\"sources\":[\"calendar\","
                             "\"reminders\",\"weather\",\"location\",\"health\",\"photos\",\"device\",\"specialDays\","
                             "\"web\"]}</script></HEAD><body></body></html>"));
    ASSERT_TRUE(first.additions);
    EXPECT_TRUE(first.additions->created);
    // With created set, the whole manifest is taken out later, so its sources and lists are not
    // recorded one by one.
    EXPECT_TRUE(first.additions->sources.isEmpty());
    EXPECT_FALSE(first.additions->calendarLists);

    // Calendar is still needed but the list is gone, so this is a plain source again and the
    // manifest is removed. The page must match the original text exactly, with no leftover
    // whitespace.
    const Save second = save(sourcesOnly({QStringLiteral("calendar")}), first);
    EXPECT_EQ(second.page, page);
    EXPECT_FALSE(second.additions);
}

// Without a head to insert into, the manifest goes in front of everything else, and the page's own
// markup follows it untouched.
TEST(ManifestMerge, PageWithoutHeadGetsTheManifestAtTheStart) {
    const Save saved = save(calendarListNeeds(), {QStringLiteral("<p>hi</p>"), std::nullopt});
    EXPECT_TRUE(saved.page.startsWith(QStringLiteral("<script type=\"application/json\" id=\"widget-manifest\">{")));
    EXPECT_TRUE(saved.page.endsWith(QStringLiteral("</script><p>hi</p>")));
}

// Each row is saved twice: once with its needs, then with none. The second save must bring back
// what the author had, including values the first save replaced.
TEST(ManifestMerge, MergesAndTakesOutByTable) {
    struct Case {
        const char* name;
        const char* manifest;
        VisualDataNeeds needs;
        // The manifest after the save, and after a second save that needs nothing.
        const char* merged;
        const char* restored;
    };
    VisualDataNeeds ring7;
    ring7.ringDays = 7;
    VisualDataNeeds ring30;
    ring30.ringDays = 30;
    VisualDataNeeds profile;
    profile.healthProfile = true;
    VisualDataNeeds minutes;
    minutes.hourlyAt = {15};
    VisualDataNeeds series;
    series.series.insert(QStringLiteral("steps"), json(R"({"metric":"stepCount","days":7})"));
    VisualDataNeeds place;
    // The place maps to the sources that use it, and these become the "sources" array of its
    // manifest entry. The empty second field leaves no key in the JSON.
    place.places.insert(document::Place{QStringLiteral("Oslo"), std::nullopt, 59.9139, 10.7522},
                        {QStringLiteral("weather")});
    // Ring days take the larger value: 14 against 7 stays 14 and nothing is recorded, while 14
    // against 30 becomes 30 and later returns to 14. Minutes are joined and sorted: 30, 0 plus 15
    // gives 0, 15, 30, and taking 15 out leaves 0, 30 rather than the author's order. Lists,
    // series and places of the author's that the needs replace come back whole, and objects
    // created just to hold an addition disappear with it.
    const Case cases[] = {
        {"source appended", R"({"sources":["weather"]})", sourcesOnly({QStringLiteral("health")}),
         R"({"sources":["weather","health"]})", R"({"sources":["weather"]})"},
        {"ring days kept", R"({"health":{"ringDays":14}})", ring7, R"({"health":{"ringDays":14}})",
         R"({"health":{"ringDays":14}})"},
        {"ring days raised", R"({"health":{"ringDays":14}})", ring30, R"({"health":{"ringDays":30}})",
         R"({"health":{"ringDays":14}})"},
        {"ring days added", R"({})", ring30, R"({"health":{"ringDays":30}})", R"({})"},
        {"profile from false", R"({"health":{"profile":false}})", profile, R"({"health":{"profile":true}})",
         R"({"health":{"profile":false}})"},
        {"profile already true", R"({"health":{"profile":true}})", profile, R"({"health":{"profile":true}})",
         R"({"health":{"profile":true}})"},
        {"minutes", R"({"timeline":{"hourlyAt":[30,0]}})", minutes, R"({"timeline":{"hourlyAt":[0,15,30]}})",
         R"({"timeline":{"hourlyAt":[0,30]}})"},
        {"minutes into nothing", R"({})", minutes, R"({"timeline":{"hourlyAt":[15]}})", R"({})"},
        {"author's list entry", R"({"calendar":{"lists":{"ve_list_a":{"kind":"author"},"mine":{}}}})",
         calendarListNeeds(), R"({"calendar":{"lists":{"ve_list_a":{"kind":"events"},"mine":{}}}})",
         R"({"calendar":{"lists":{"ve_list_a":{"kind":"author"},"mine":{}}}})"},
        {"author's series", R"({"health":{"series":{"steps":{"metric":"author"}}}})", series,
         R"({"health":{"series":{"steps":{"metric":"stepCount","days":7}}}})",
         R"({"health":{"series":{"steps":{"metric":"author"}}}})"},
        {"series added", R"({"health":{"profile":false}})", series,
         R"({"health":{"profile":false,"series":{"steps":{"metric":"stepCount","days":7}}}})",
         R"({"health":{"profile":false}})"},
        {"author's places", R"({"weather":{"places":[{"name":"Home"}],"units":"c"}})", place,
         R"({"weather":{"places":[{"latitude":59.9139,"longitude":10.7522,"name":"Oslo","sources":["weather"]}],"units":"c"}})",
         R"({"weather":{"places":[{"name":"Home"}],"units":"c"}})"},
        {"places added", R"({"sources":[]})", place,
         R"({"sources":[],"weather":{"places":[{"latitude":59.9139,"longitude":10.7522,"name":"Oslo","sources":["weather"]}]}})",
         R"({"sources":[]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Save first = save(c.needs, {pageWith(QString::fromUtf8(c.manifest)), std::nullopt});
        // Parsed objects are compared, so spacing and key order don't count, but the order inside
        // arrays does.
        EXPECT_EQ(manifestOf(first.page), json(c.merged));
        // The additions survive their own encoding.
        if (first.additions) {
            // The next save may work from additions read back from JSON, so a field lost in
            // encoding would leave its change in the manifest for good. A failed decode gives an
            // empty optional and fails the comparison too.
            EXPECT_EQ(pages::decodeManifestAdditions(QJsonDocument(pages::encodeManifestAdditions(*first.additions)).toJson()),
                      first.additions);
        }
        // Needs that are empty still take out what the earlier save recorded, and with nothing
        // added in its place no new record remains.
        const Save second = save(VisualDataNeeds{}, first);
        EXPECT_EQ(manifestOf(second.page), json(c.restored));
        EXPECT_FALSE(second.additions);
    }
}

TEST(ManifestMerge, RecordsWhatItChanged) {
    VisualDataNeeds needs = sourcesOnly({QStringLiteral("health"), QStringLiteral("device")});
    needs.ringDays = 30;
    needs.healthProfile = true;
    needs.hourlyAt = {15};
    const Save saved = save(needs, {pageWith(QStringLiteral(
                                        R"({"sources":["weather"],"health":{"ringDays":14,"profile":false},"timeline":{"hourlyAt":[30,0]}})")),
                                    std::nullopt});
    ManifestAdditions expected;
    // The needs hold a set without a fixed order, so the recorded sources are expected in
    // alphabetical order. Weather is missing because the page already listed it.
    expected.sources = {QStringLiteral("device"), QStringLiteral("health")};
    expected.ringDays = 30;
    // The old value is kept next to the new one, so that taking out 30 can put 14 back instead of
    // dropping the key.
    expected.ringDaysWas = 14;
    expected.healthProfileAdded = true;
    // An explicit false is recorded, so the next save can write it back rather than remove the
    // key.
    expected.healthProfileWas = false;
    // Just the minute that was added is recorded; 30 and 0 belong to the author and must survive
    // the next save.
    expected.hourlyAt = QList<int>{15};
    EXPECT_EQ(saved.additions, expected);
}

TEST(ManifestMerge, UnchangedManifestKeepsItsBytes) {
    // The odd spacing and the 30.0 would both be lost if the manifest were written out again. As
    // 30.0 equals the needed 30 and health is already listed, the merge finds no change and must
    // return the page as it was.
    const QString page = pageWith(QStringLiteral(" { \"sources\" : [ \"health\" ],\r\n \"health\": {\"ringDays\": 30.0} } "));
    VisualDataNeeds needs = sourcesOnly({QStringLiteral("health")});
    needs.ringDays = 30;
    const Save saved = save(needs, {page, std::nullopt});
    EXPECT_EQ(saved.page, page);
    EXPECT_FALSE(saved.additions);
}

// One manifest is valid JSON but an array, the other doesn't parse. In both cases even a need that
// would normally create a manifest must neither overwrite the text nor add a second one.
TEST(ManifestMerge, ManifestThatIsNotAnObjectIsLeftAlone) {
    for (const QString& manifest : {QStringLiteral("[1,2]"), QStringLiteral("{broken")}) {
        const QString page = pageWith(manifest);
        const Save saved = save(calendarListNeeds(), {page, std::nullopt});
        EXPECT_EQ(saved.page, page);
        EXPECT_FALSE(saved.additions);
    }
}

TEST(ManifestMerge, NamesThatCloseScriptsStayInsideTheManifest) {
    const Save saved = save(calendarListNeeds(QStringLiteral("</script><b>")), {pageWith(QStringLiteral("{}")), std::nullopt});
    // The single match is the manifest's own end tag. An unescaped name would end the script early
    // and spill the rest of the JSON into the page.
    EXPECT_EQ(saved.page.count(QStringLiteral("</script")), 1);
    EXPECT_TRUE(saved.page.contains(QStringLiteral("\\u003c/script>\\u003cb>")));
}

// Numbers match by value at any depth, so 2.0 equals 2. Arrays of different lengths, a string
// against a number, and a null under another key are all unequal; the last pair has equal sizes,
// so comparing counts alone would not tell them apart.
TEST(ManifestMerge, JsonEqualityComparesNumbersByValue) {
    EXPECT_TRUE(pages::jsonValuesEqual(json(R"({"a":[1,{"b":2.0}]})"), json(R"({"a":[1.0,{"b":2}]})")));
    EXPECT_FALSE(pages::jsonValuesEqual(json(R"({"a":[1]})"), json(R"({"a":[1,1]})")));
    EXPECT_FALSE(pages::jsonValuesEqual(json(R"({"a":"1"})"), json(R"({"a":1})")));
    EXPECT_FALSE(pages::jsonValuesEqual(json(R"({"a":null})"), json(R"({"b":null})")));
}

TEST(ManifestAdditionsCoding, RequiredFieldsAndTypes) {
    struct Case {
        const char* json;
        bool decodes;
    };
    // The fields created, sources and series are required. Others may be absent or null, but one
    // that is present with the wrong type, such as a place of 1, fails the whole record. Whole
    // numbers may be written as 30.0, while 1.5 ring days or a minute given as a string are
    // refused.
    const Case cases[] = {
        {R"({"created":false,"sources":[],"series":[]})", true},
        {R"({"created":false,"sources":[],"series":[],"ringDays":null})", true},
        {R"({"created":true,"sources":["a"],"series":[],"hourlyAt":[15],"ringDays":30.0})", true},
        {R"({"sources":[],"series":[]})", false},
        {R"({"created":false,"series":[]})", false},
        {R"({"created":"yes","sources":[],"series":[]})", false},
        {R"({"created":false,"sources":[1],"series":[]})", false},
        {R"({"created":false,"sources":[],"series":[],"ringDays":1.5})", false},
        {R"({"created":false,"sources":[],"series":[],"hourlyAt":["15"]})", false},
        {R"({"created":false,"sources":[],"series":[],"place":1})", false},
        {R"([])", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pages::decodeManifestAdditions(QByteArray(c.json)).has_value(), c.decodes) << c.json;
}

TEST(ManifestAdditionsCoding, ReadFromTheEditorBlockOnly) {
    const QString block = QStringLiteral(
        "<!-- VISUAL-EDITOR-BEGIN -->\n<script id=\"visual-editor-manifest\" type=\"application/json\">"
        "{\"created\":true,\"series\":[],\"sources\":[]}</script>\n<!-- VISUAL-EDITOR-END -->");
    // Fatal, because the next line dereferences the result.
    ASSERT_TRUE(pages::readEditorManifest(block));
    EXPECT_TRUE(pages::readEditorManifest(block)->created);
    // A manifest block after the first editor block's end is not read.
    const QString after = QStringLiteral("<!-- VISUAL-EDITOR-BEGIN --><!-- VISUAL-EDITOR-END -->") +
                          block.mid(QStringLiteral("<!-- VISUAL-EDITOR-BEGIN -->").size());
    // Here the first block is empty and the manifest script follows its end marker. A second end
    // marker after the script must not stretch the block to include it.
    EXPECT_FALSE(pages::readEditorManifest(after));
    // The copy is needed because replace() changes the string it is called on. A created of 1 is a
    // number, not a boolean, so the block gives no record at all.
    EXPECT_FALSE(pages::readEditorManifest(QString(block).replace(QStringLiteral("\"created\":true"), QStringLiteral("\"created\":1"))));
}

}  // namespace page_manifest_merge_test
