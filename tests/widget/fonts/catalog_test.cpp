// The catalog: strict decoding (one bad family empties it), the family rules (italic and
// upright, variant weights, nearest weight, filters, lookup) and the shared one-time read.
#include "fixture_catalog.h"

#include "widget/document/coding/style_coding.h"
#include "widget/fonts/google_font_catalog.h"

#include <QJsonDocument>
#include <QJsonArray>
#include <QTemporaryDir>

#include <atomic>
#include <thread>
#include <vector>

namespace catalog_test {

namespace {

// The tests feed the catalog code from two sides: small JSON texts made here, each spoiled in one
// place, and the fixture catalog, which is read from disk once and shared. Fixture families are
// handed out as const references, and a test that needs a changed family works on a copy, so the
// tests do not depend on their order. A family name missing from the fixture file aborts the whole
// run, so the names in the tables must exist there. The last test leaves the fixture aside and
// looks at the catalog that main() holds for the process.
const char* const minimalFamily =
    R"({"family":"A","category":"serif","variants":["regular"],"subsets":["latin"],"axes":[],"tags":{},)"
    R"("color":false,"licenseURL":"https://l.test/a","version":"v1"})";

// Takes the family objects already joined by commas, without the brackets around them, and does
// not check them, so a spoiled family goes through unchanged.
QByteArray catalogWith(const QByteArray& families) {
    return R"({"generatedAt":"x","sources":[],"groups":[],"families":[)" + families + "]}";
}

}  // namespace

TEST(GoogleFontCatalog, FixtureDecodesInFileOrder) {
    const GoogleFontCatalog& catalog = fixtureCatalog();
    // The size is asserted first because at() and first() below need the entries to exist.
    ASSERT_EQ(catalog.families.size(), 9);
    EXPECT_EQ(catalog.families.first().family, u"Static Four");
    EXPECT_EQ(catalog.families.first().licenseNotice, QStringLiteral("Copyright 2020 The Static Four Authors"));
    EXPECT_EQ(catalog.families.at(1).licenseNotice, std::nullopt);
    const GoogleFontFamily& flex = fixtureFamily("Flex Sans");
    ASSERT_EQ(flex.axes.size(), 3);
    // Three states must stay apart: no precision given, a precision of 0, and a negative one.
    // Reading a missing value as 0 would make the first two alike.
    EXPECT_EQ(flex.axes.at(0).precision, std::nullopt);
    EXPECT_EQ(flex.axes.at(1).precision, 0);
    EXPECT_EQ(fixtureFamily("Wide Grid").axes.at(0).precision, -1);
    EXPECT_EQ(catalog.groups.size(), 2);
}

TEST(GoogleFontCatalog, OneBadValueFailsTheWholeCatalog) {
    // replace() leaves the text as it is when it finds no match, so each snippet must equal the
    // spelling in minimalFamily byte for byte. Otherwise the text stays valid and the case fails
    // at ASSERT_FALSE.
    QByteArray withoutVersion(minimalFamily);
    withoutVersion.replace(R"(,"version":"v1")", "");
    QByteArray wrongColor(minimalFamily);
    wrongColor.replace(R"("color":false)", R"("color":"no")");
    QByteArray fractionalPrecision(minimalFamily);
    fractionalPrecision.replace(R"("axes":[])",
                                R"("axes":[{"tag":"wght","min":1,"max":2,"defaultValue":1,"name":"W","precision":0.5}])");
    QByteArray tagText(minimalFamily);
    tagText.replace(R"("tags":{})", R"("tags":{"/Script/latin":"100"})");
    const struct {
        const char* name;
        QByteArray json;
        // The path joins object keys and array positions with dots. In the first case the good
        // family is number 0 and the spoiled one number 1, hence "families.1.version". A tag key
        // is used as it stands, slashes included.
        const char* keyPath;
    } cases[] = {
        {"missing version", catalogWith(QByteArray(minimalFamily) + "," + withoutVersion), "families.1.version"},
        {"wrong colour type", catalogWith(wrongColor), "families.0.color"},
        {"fractional precision", catalogWith(fractionalPrecision), "families.0.axes.0.precision"},
        {"tag score as text", catalogWith(tagText), "families.0.tags./Script/latin"},
        {"missing groups", R"({"generatedAt":"x","sources":[],"families":[]})", "groups"},
    };
    QTemporaryDir folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<GoogleFontCatalog> decoded = GoogleFontCatalog::decode(c.json);
        ASSERT_FALSE(decoded.has_value());
        EXPECT_EQ(decoded.error().keyPath, QString::fromUtf8(c.keyPath));
        // All rounds write to the same file, so the earlier text must be gone first, and the file
        // must be closed before load() opens it, or buffered bytes could be missing.
        QFile file(folder.filePath(QStringLiteral("catalog.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.json);
        file.close();
        // decode() tells where the fault is, while load() turns the same fault into an empty
        // catalog. The good family in the first case must not survive either.
        EXPECT_EQ(GoogleFontCatalog::load(file.fileName()), GoogleFontCatalog{});
    }
    // The unspoiled text decodes, so the failures above come from the one change made in each
    // case.
    EXPECT_TRUE(GoogleFontCatalog::decode(catalogWith(minimalFamily)).has_value());
    EXPECT_EQ(GoogleFontCatalog::load(folder.filePath(QStringLiteral("missing.json"))), GoogleFontCatalog{});
}

TEST(GoogleFontCatalog, EncodingRoundTripsAndOmitsAbsentOptionals) {
    const GoogleFontCatalog& catalog = fixtureCatalog();
    const QByteArray json = QJsonDocument(catalog.encode()).toJson(QJsonDocument::Compact);
    // The left side is a result, so this holds only if decoding succeeded and gave an equal
    // catalog.
    EXPECT_EQ(GoogleFontCatalog::decode(json), catalog);
    const QJsonObject upright = fixtureFamily("Upright Pair").encode();
    // An absent value must leave out its key altogether. A key written with null would still count
    // as contained.
    EXPECT_FALSE(upright.contains(u"licenseNotice"));
    const QJsonObject opsz = fixtureFamily("Flex Sans").encode().value(u"axes").toArray().at(0).toObject();
    EXPECT_FALSE(opsz.contains(u"precision"));
}

TEST(GoogleFontCatalog, LookupIsByExactName) {
    // Neither letter case nor a doubled space is forgiven, and an empty name finds nothing. A null
    // pointer is the answer for "not found".
    const struct {
        const char* name;
        const char* found;
    } cases[] = {
        {"Flex Sans", "Flex Sans"},
        {"flex sans", nullptr},
        {"Flex  Sans", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const GoogleFontFamily* family = GoogleFontCatalog::family(QString::fromUtf8(c.name), fixtureFamilies());
        if (c.found) {
            ASSERT_NE(family, nullptr);
            EXPECT_EQ(family->family, QString::fromUtf8(c.found));
        } else {
            EXPECT_EQ(family, nullptr);
        }
    }
    // Canonically equivalent names are the same name.
    GoogleFontFamily composed;
    // This name uses the single character U+00E9. The lookup below spells it as "e" followed by
    // the combining accent U+0301, so comparing the code units alone would miss it.
    composed.family = QStringLiteral("Caf\u00E9");
    const QList<GoogleFontFamily> families{composed};
    // The result points into the list that was passed in, so it is valid only as long as that list
    // lives and is not changed.
    EXPECT_EQ(GoogleFontCatalog::family(QStringLiteral("Cafe\u0301"), families), &families.first());
}

TEST(GoogleFontFamily, ItalicAndUprightStyles) {
    // The two answers are independent: a family without variants has neither style.
    const struct {
        const char* family;
        bool italic;
        bool upright;
    } cases[] = {
        {"Static Four", true, true},
        {"Upright Pair", false, true},
        {"Only Italic", true, false},
        {"No Variants", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        EXPECT_EQ(fixtureFamily(c.family).hasItalic(), c.italic);
        EXPECT_EQ(fixtureFamily(c.family).hasUpright(), c.upright);
    }
    GoogleFontFamily capitalised;
    // The variant text is matched with its letter case, so a capital letter hides the style.
    capitalised.variants = {QStringLiteral("Italic")};
    EXPECT_FALSE(capitalised.hasItalic());
}

TEST(GoogleFontFamily, VariantWeights) {
    // Every "italic" is taken out and the rest must be a whole number, else the weight is 400. So
    // "7italic00" becomes "700", "italicitalic" becomes empty and gives 400, and the trailing
    // space in "700 " spoils the number. A sign is accepted and no range is applied: "-5" stays
    // -5. 2147483647 still fits an int, while 99999999999 does not and falls back to 400.
    const struct {
        const char* variant;
        int weight;
    } cases[] = {
        {"700italic", 700}, {"300", 300},   {"regular", 400},     {"italic", 400},        {"+500", 500},
        {"-5", -5},         {"", 400},      {"italicitalic", 400}, {"7italic00", 700},    {"700 ", 400},
        {"1e3", 400},       {"+", 400},     {"99999999999", 400},  {"2147483647", 2147483647},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variant);
        EXPECT_EQ(GoogleFontFamily::variantWeight(QString::fromUtf8(c.variant)), c.weight);
    }
}

TEST(GoogleFontFamily, NearestWeight) {
    // With a "wght" axis the wish is clamped to the axis range, so 950 gives 900 and 350 stays.
    // Otherwise the closest variant of the wanted style wins: for 650, 700 is 50 away and 400 is
    // 250 away. For 400, both 300 and 500 are 100 away and the order in the file decides. The two
    // extreme wishes need care with the distance: 300 minus the smallest int does not fit an int.
    const struct {
        const char* family;
        int wanted;
        bool italic;
        int nearest;
    } cases[] = {
        {"Only Italic", 700, true, 400},   // the only candidate
        {"Only Italic", 700, false, 400},  // no candidate
        {"Three Five", 400, false, 300},   // a tie keeps the earlier
        {"Five Three", 400, false, 500},
        {"Three Five", 450, false, 500},
        {"Flex Sans", 950, false, 900},
        {"Flex Sans", 50, true, 100},
        {"Flex Sans", 350, true, 350},
        {"Static Four", 650, true, 700},
        {"Static Four", 500, false, 400},
        {"Upright Pair", 900, true, 400},
        {"Wide Grid", 900, false, 400},    // axes, but no "wght"
        {"Three Five", std::numeric_limits<int>::min(), false, 300},
        {"Three Five", std::numeric_limits<int>::max(), false, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.family) + " " + std::to_string(c.wanted));
        EXPECT_EQ(fixtureFamily(c.family).nearestWeight(c.wanted, c.italic), c.nearest);
    }
}

TEST(GoogleFontFamily, FilterMatches) {
    // A copy, because the fixture families are shared and const. It joins colour and axes in one
    // family.
    GoogleFontFamily colorVariable = fixtureFamily("Flex Sans");
    colorVariable.color = true;
    const auto filter = [](const char* id, QStringList tags = {}) {
        return GoogleFontCatalog::Group::Filter{QString::fromUtf8(id), QStringLiteral("label"), tags, QString()};
    };
    // The three Technology ids are decided by axes and colour alone, whatever tags the filter
    // lists. "None" needs both to be missing, so colour or axes alone is enough to fail it.
    const struct {
        const char* name;
        // The table keeps references, so a family put here must outlive it: the fixture's do, and
        // colorVariable is a local of this test.
        const GoogleFontFamily& family;
        // For other ids one matching tag is enough. A star at the end makes the text before it a
        // prefix, so "*" alone fits any tag, and a star elsewhere is an ordinary character. The
        // tag found must also score at least 50: 49.5 fails and is not rounded up.
        GoogleFontCatalog::Group::Filter filter;
        bool matches;
    } cases[] = {
        {"variable: axes", fixtureFamily("Flex Sans"), filter("Technology/Variable"), true},
        {"variable: static", fixtureFamily("Static Four"), filter("Technology/Variable"), false},
        {"color", fixtureFamily("Color Glyphs"), filter("Technology/Color"), true},
        {"color: plain", fixtureFamily("Static Four"), filter("Technology/Color"), false},
        {"none: colour font without axes", fixtureFamily("Color Glyphs"), filter("Technology/None"), false},
        {"none: static", fixtureFamily("Static Four"), filter("Technology/None"), true},
        {"none: colour and variable", colorVariable, filter("Technology/None"), false},
        {"fixed ids ignore tags", fixtureFamily("Static Four"), filter("Technology/Variable", {"/Script/*"}), false},
        {"exact tag at 50", fixtureFamily("Flex Sans"), filter("Script/latin", {"/Script/latin"}), true},
        {"exact tag at 49.5", fixtureFamily("Flex Sans"), filter("Script/greek", {"/Script/greek"}), false},
        {"prefix at 50", fixtureFamily("Flex Sans"), filter("S", {"/Script/lat*"}), true},
        {"prefix at 49.5", fixtureFamily("Flex Sans"), filter("S", {"/Script/gr*"}), false},
        {"star alone", fixtureFamily("Static Four"), filter("S", {"*"}), true},
        {"star alone, scores below 50", fixtureFamily("No Variants"), filter("S", {"*"}), false},
        {"star alone, no tags", fixtureFamily("Only Italic"), filter("S", {"*"}), false},
        {"later tag matches", fixtureFamily("Static Four"), filter("S", {"/Script/greek", "/Category/serif"}), true},
        {"no tags", fixtureFamily("Static Four"), filter("S"), false},
        {"star is literal elsewhere", fixtureFamily("Static Four"), filter("S", {"/Script/*latin"}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.family.matches(c.filter), c.matches);
    }
}

TEST(GoogleFontSelection, CodingReadsDefaultsAndWritesAllKeys) {
    const Result<GoogleFontSelection> read = document::decodeGoogleFontSelection(jsonObject(R"({"family":"Flex Sans"})"));
    ASSERT_TRUE(read.has_value());
    EXPECT_FALSE(read->italic);
    EXPECT_TRUE(read->axes.isEmpty());
    // Reading fills in the missing keys, and writing puts all of them down, so the text written is
    // longer than the one read.
    const QJsonObject written = document::encodeGoogleFontSelection(*read);
    EXPECT_EQ(written, jsonObject(R"({"family":"Flex Sans","italic":false,"axes":{}})"));
    // A key may be left out only if it has a default, which the family has not. A key that is
    // present must have the right type: 1 does not pass for true, nor an array for the object of
    // axes.
    for (const char* bad : {R"({"italic":true})", R"({"family":"A","italic":1})", R"({"family":"A","axes":[]})"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(document::decodeGoogleFontSelection(jsonObject(bad)).has_value());
    }
}

TEST(GoogleFontCatalog, MainIsReadOnceForAllThreads) {
    std::vector<std::thread> threads;
    // The vector has its full size before the first thread starts and is not resized afterwards.
    // Each thread writes only its own element, so no lock is needed.
    std::vector<const GoogleFontCatalog*> seen(8, nullptr);
    std::atomic<bool> go = false;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] {
            while (!go) std::this_thread::yield();
            // The index is captured by value because the loop goes on changing its counter while
            // the threads run.
            seen[i] = &GoogleFontCatalog::main();
        });
    // The threads spin until this point, so that their calls to main() overlap as much as possible
    // instead of following one another as the threads are created.
    go = true;
    // Joining comes before the reads below: it makes the pointers written by the threads visible
    // here.
    for (std::thread& thread : threads) thread.join();
    for (const GoogleFontCatalog* catalog : seen) EXPECT_EQ(catalog, &GoogleFontCatalog::main());
    // Comparing addresses, not contents, shows that there is one object and not two equal copies.
    EXPECT_EQ(&GoogleFontCatalog::shared(), &GoogleFontCatalog::main());
}

}  // namespace catalog_test
