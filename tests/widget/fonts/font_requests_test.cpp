// CSS2 request addresses (tag order, number texts, axis steps, weights, encoding) and the
// check of a document's fonts against the catalog, with its three sentences.
#include "fixture_catalog.h"

#include "widget/fonts/font_requests.h"
#include "widget/fonts/google_font_failure.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace font_requests_test {

namespace {

// The tests follow a font request from its smallest part to the whole: a number becomes text, tags
// get their order, both are joined into an address, and a document yields the addresses it needs.
// Each stage relies on the one before, so a change in number text or tag order also shows in the
// address tables further down. The families come from the shared fixture catalog, and their
// variants, axis ranges and steps explain the expected addresses. Document checks end either in a
// map from address to family or in one failure with a sentence for the user.
constexpr double inf_ = std::numeric_limits<double>::infinity();

// The address is taken from the standard service and not spelled out, so the expectations follow
// it if it changes.
QString cssPrefix() {
    return GoogleFontsService::standard().cssAddress + QLatin1String("/css2?family=");
}

}  // namespace

TEST(FontRequests, NumberText) {
    // Values are written without an exponent, with at most 17 decimals and no zeros at the end. So
    // 0.1 shows its rounding error in the 17th decimal, 1e-18 is too small to leave a digit and
    // gives "0", and minus zero loses its sign. 9007199254740993 has no double of its own: the
    // literal already is ...992 before the call. 1e20 and -9.3e18 do not fit a 64-bit integer.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {400, "400"},
        {-0.0, "0"},
        {0.25, "0.25"},
        {100.5, "100.5"},
        {-3, "-3"},
        {0.1, "0.10000000000000001"},
        {123456.789, "123456.78900000000430737"},
        {1e-18, "0"},
        {-2.5, "-2.5"},
        {1e20, "100000000000000000000"},
        {-9.3e18, "-9300000000000000000"},
        {9007199254740993.0, "9007199254740992"},
        {inf_, "inf"},
        {-inf_, "-inf"},
        {std::nan(""), "nan"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GoogleFontHTML::numberText(c.value), QString::fromUtf8(c.text));
    }
    // Beyond every integer type: the exact digits that "%.0f" prints.
    char expected[400];
    std::snprintf(expected, sizeof expected, "%.0f", 1e300);
    EXPECT_EQ(GoogleFontHTML::numberText(1e300), QString::fromLatin1(expected));
}

TEST(FontRequests, AxisValueText) {
    // The precision is a power of ten for the step: -1 means steps of 0.1, and 2 means steps of
    // 100, so 1234 becomes 1200. Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. Unlike
    // numberText, a negative precision keeps its decimals, as in "14.00", and a small negative
    // value keeps its sign, as in "-0".
    const struct {
        double value;
        int precision;
        const char* text;
    } cases[] = {
        {12.345, -1, "12.3"}, {12.345, 0, "12"},  {12.345, 1, "10"},   {2.5, 0, "3"},        {-2.5, 0, "-3"},
        {0.05, -1, "0.1"},    {14, -2, "14.00"},  {1234, 2, "1200"},   {650.5, 0, "651"},    {-0.4, 0, "-0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " at " + std::to_string(c.precision));
        EXPECT_EQ(GoogleFontHTML::axisValueText(c.value, c.precision), QString::fromUtf8(c.text));
    }
    // Steps beyond the range of a double give no number, and no undefined conversion.
    for (int precision : {400, -400, std::numeric_limits<int>::max(), std::numeric_limits<int>::min() + 1})
        EXPECT_TRUE(GoogleFontHTML::axisValueText(1.0, precision).endsWith(u"nan")) << precision;
}

TEST(FontRequests, AxisOrder) {
    // Lower-case tags come before upper-case ones, the reverse of plain character order, and each
    // group is alphabetical. An empty tag counts with the upper-case group and leads it. A tag is
    // not before itself, as a sort needs from its comparison.
    const struct {
        const char* a;
        const char* b;
        bool before;
    } cases[] = {
        {"ital", "wght", true}, {"wght", "ital", false}, {"wght", "GRAD", true}, {"GRAD", "wght", false},
        {"GRAD", "XTRA", true}, {"opsz", "wght", true},  {"ital", "ital", false}, {"", "wght", false},
        {"", "GRAD", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " " + c.b);
        EXPECT_EQ(GoogleFontHTML::axisOrder(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.before);
    }
}

TEST(FontRequests, RequestAddresses) {
    // Left unset, which asks for every weight of the style. An empty list is a different request
    // and leads to weight 400.
    const std::optional<QList<int>> all;
    // The "ital" tag appears only if the family has an italic style: Static Four upright starts
    // its tuples with 0, while Upright Pair has no such part. If the wanted style is missing the
    // other one is used, so Only Italic gives 1 for an upright wish.
    const struct {
        const char* name;
        const char* family;
        bool italic;
        // Values for "wght" and "ital" are dropped here, since the weights and the italic flag
        // supply those two. Other values are rounded to the step of the axis: 1234 becomes 1230
        // for XTRA. An axis the family lacks has no step and keeps its full number text.
        QMap<QString, double> axes;
        // For a static family each wish moves to the nearest weight, and the results are sorted
        // with repeats removed: 700, 400, 700 gives 400;700. A family with a "wght" axis asks for
        // its whole range, 100..900, whatever is listed.
        std::optional<QList<int>> weights;
        // Tuples are separated by semicolons, and each repeats all axis values in the order of the
        // tags before the "@".
        const char* parameter;
    } cases[] = {
        {"static upright", "Static Four", false, {}, QList<int>{400, 700}, "Static%20Four:ital,wght@0,400;0,700"},
        {"static italic, repeats", "Static Four", true, {}, QList<int>{700, 400, 700}, "Static%20Four:ital,wght@1,400;1,700"},
        {"nearest weight", "Upright Pair", false, {}, QList<int>{500}, "Upright%20Pair:wght@400"},
        {"no upright style", "Only Italic", false, {}, QList<int>{700}, "Only%20Italic:ital,wght@1,400"},
        {"variable range", "Flex Sans", false, {}, QList<int>{300, 700}, "Flex%20Sans:ital,wght@0,100..900"},
        {"variable axes in tag order", "Flex Sans", false, {{"opsz", 14}, {"GRAD", 50}}, QList<int>{400},
         "Flex%20Sans:ital,opsz,wght,GRAD@0,14,100..900,50"},
        {"selection wght and ital never show", "Flex Sans", true, {{"wght", 650.5}, {"ital", 0}}, QList<int>{400},
         "Flex%20Sans:ital,wght@1,100..900"},
        {"every weight of the style", "Static Four", false, {}, all, "Static%20Four:ital,wght@0,400;0,700"},
        {"empty weight list asks for 400", "No Variants", false, {}, QList<int>{}, "No%20Variants:wght@400"},
        {"no variants of the style asks for 400", "No Variants", true, {}, all, "No%20Variants:wght@400"},
        {"axis steps without a weight axis", "Wide Grid", false, {{"wdth", 12.345}, {"XTRA", 1234}}, QList<int>{900},
         "Wide%20Grid:wdth,wght,XTRA@12.3,400,1230"},
        {"an axis the family lacks", "Static Four", false, {{"opsz", 0.1}}, QList<int>{400, 700},
         "Static%20Four:ital,opsz,wght@0,0.10000000000000001,400;0,0.10000000000000001,700"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString url = GoogleFontHTML::requestURL(c.italic, c.axes, fixtureFamily(c.family), c.weights);
        EXPECT_EQ(url, cssPrefix() + QString::fromUtf8(c.parameter) + QLatin1String("&display=block"));
        // For a valid address both functions must agree. They part only when the address is
        // broken, as the next test shows.
        EXPECT_EQ(GoogleFontHTML::cssRequest(c.italic, c.axes, fixtureFamily(c.family), c.weights), url);
    }
}

TEST(FontRequests, EncodingAndServiceAddress) {
    GoogleFontFamily family = fixtureFamily("Upright Pair");
    // Each of these characters would change the meaning of the query if it stayed as it is: "&"
    // would end the family and "+" can be read as a space. The accented letter becomes its two
    // UTF-8 bytes, C3 and A9.
    family.family = QStringLiteral("A+B&C=D/\u00E9");
    // Three different ports show which address the request uses: only the first may appear.
    const GoogleFontsService local{QStringLiteral("http://127.0.0.1:8080"), QStringLiteral("http://127.0.0.1:8081"),
                                   QStringLiteral("http://127.0.0.1:8082")};
    EXPECT_EQ(GoogleFontHTML::requestURL(false, {}, family, QList<int>{700}, local),
              u"http://127.0.0.1:8080/css2?family=A%2BB%26C%3DD%2F%C3%A9:wght@700&display=block");
    // The space makes the host invalid, so there is no request at all instead of an address that
    // cannot be loaded.
    const GoogleFontsService broken{QStringLiteral("https://bad host"), {}, {}};
    EXPECT_EQ(GoogleFontHTML::cssRequest(false, {}, family, QList<int>{700}, broken), std::nullopt);
}

TEST(FontRequests, ResolveFailures) {
    // The check covers more than the address would show: "wght" never appears as a chosen value,
    // yet 950 is refused because the axis ends at 900. "ital" is refused as an axis even for a
    // family with an italic style. In the first case the good layer before it must not hide the
    // unknown family.
    const struct {
        const char* name;
        const char* document;
        const char* message;
    } cases[] = {
        {"unknown family after a good one",
         R"({"layers":[{"style":{"googleFont":{"family":"Flex Sans"}}},{"style":{"googleFont":{"family":"Nowhere"}}}]})",
         "Unknown Google font: Nowhere. Refresh the font catalog."},
        {"letter case matters", R"({"layers":[{"style":{"googleFont":{"family":"flex sans"}}}]})",
         "Unknown Google font: flex sans. Refresh the font catalog."},
        {"italic without italic variants", R"({"layers":[{"style":{"googleFont":{"family":"Upright Pair","italic":true}}}]})",
         "Upright Pair has no italic style."},
        {"axis of a static family", R"({"layers":[{"style":{"googleFont":{"family":"Static Four","axes":{"opsz":14}}}}]})",
         "Unsupported opsz axis for Static Four."},
        {"axis above its range", R"({"layers":[{"style":{"googleFont":{"family":"Flex Sans","axes":{"opsz":144.5}}}}]})",
         "Unsupported opsz axis for Flex Sans."},
        {"wght is checked too", R"({"layers":[{"style":{"googleFont":{"family":"Flex Sans","axes":{"wght":950}}}}]})",
         "Unsupported wght axis for Flex Sans."},
        {"ital is not an axis", R"({"layers":[{"style":{"googleFont":{"family":"Flex Sans","axes":{"ital":1}}}}]})",
         "Unsupported ital axis for Flex Sans."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto resolved = GoogleFontHTML::resolve(jsonObject(c.document), fixtureFamilies());
        // This must stop the test before error() is called, which is not allowed on a result that
        // holds a value.
        ASSERT_FALSE(resolved.has_value());
        EXPECT_TRUE(GoogleFontFailure::is(resolved.error()));
        EXPECT_EQ(resolved.error().description(), QString::fromUtf8(c.message));
        // The sentence names the family and the axis itself, so no place in the document is
        // reported.
        EXPECT_TRUE(resolved.error().keyPath.isEmpty());
    }
}

TEST(FontRequests, ResolveMapsEachDistinctRequestOnce) {
    // Four layers lead to three addresses. The first two differ in "wght" and in weight, but both
    // ask for the range 100..900 and fall together. The static family has no range, so its bold
    // style asks for 700 alone.
    const QJsonObject document = jsonObject(R"({"layers":[
        {"style":{"googleFont":{"family":"Flex Sans","axes":{"wght":650.5}},"weight":"bold"}},
        {"style":{"googleFont":{"family":"Flex Sans"}}},
        {"style":{"googleFont":{"family":"Flex Sans","axes":{"opsz":8}}}},
        {"style":{"googleFont":{"family":"Static Four","italic":true},"weight":"bold"}}]})");
    const auto resolved = GoogleFontHTML::resolve(document, fixtureFamilies());
    ASSERT_TRUE(resolved.has_value()) << resolved.error().message.toStdString();
    // The keys are sorted by address and do not follow the layers: the third layer comes first,
    // because "opsz" sorts before "wght".
    EXPECT_EQ(resolved->keys(), (QStringList{
                                    cssPrefix() + QLatin1String("Flex%20Sans:ital,opsz,wght@0,8,100..900&display=block"),
                                    cssPrefix() + QLatin1String("Flex%20Sans:ital,wght@0,100..900&display=block"),
                                    cssPrefix() + QLatin1String("Static%20Four:ital,wght@1,700&display=block"),
                                }));
    EXPECT_EQ(resolved->first().family, u"Flex Sans");
    EXPECT_EQ(resolved->last().family, u"Static Four");
    // A document without fonts is a success with nothing to load, not a failure.
    const auto empty = GoogleFontHTML::resolve(jsonObject(R"({"layers":[]})"), fixtureFamilies());
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->isEmpty());
}

}  // namespace font_requests_test
