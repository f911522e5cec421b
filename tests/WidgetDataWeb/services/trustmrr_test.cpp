/*
 * Pins down the built-in TrustMRR service: its definition, the rewriting of its rows, its sample
 * answers and the parsing of pasted startup links. Most tests build the service or samples from
 * local(), whose fixed test addresses let expected links be written out as literals; a few repeat
 * the checks with the build's addresses. Definitions are compared through tables whose order is
 * the order the service must list things in. Samples are kept in the raw form of an answer, which
 * expectStartup checks against two member tables, while startupRow and metrics are tested apart on
 * small JSON texts.
 */
#include "WidgetDataWeb/services/builtin/trustmrr.h"

#include "WidgetDataWeb/answers/answer_shape.h"
#include "WidgetDataWeb/answers/response_mapping.h"
#include "WidgetDataWeb/model/parameter.h"
#include "WidgetDataWeb/services/built_in_addresses.h"
#include "WidgetDataWeb/services/service.h"
#include "platform/symbols/symbol_table.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QUrl>

namespace trustmrr_test {

namespace {

namespace trustmrr = web::trustmrr;
using Kind = JSONValue::Case;

web::BuiltInAddresses local() {
    return {.trustmrrAPI = "https://api.startups.test/api/v1",
            .trustmrrWebHost = "startups.test",
            .trustmrrDocumentation = "https://startups.test/docs",
            .trustmrrTerms = "https://startups.test/terms#api-acceptable-use"};
}

// The parse result is dereferenced without a check, so the text has to be valid JSON. Arrays and
// plain texts at the top level are used as well as objects.
JSONValue json(const char* text) { return *JSONValue::fromData(QByteArray(text)); }

// A value that is not an object is read as an empty one, and an absent key gives a default
// JSONValue, so calls can be nested without checks in between. An absent member therefore looks
// like one holding the default; where presence matters, expectStartup asks contains() instead.
JSONValue member(const JSONValue& value, const char* key) {
    return value.objectValue().value_or(JSONValue::Object{}).value(QString::fromUtf8(key));
}

// An answer whose "data" is not an array, such as that of a single startup, gives no rows. A loop
// over the result then checks nothing, so tests that loop need the row count checked as well.
JSONValue::Array rows(const JSONValue& answer) { return member(answer, "data").arrayValue().value_or(JSONValue::Array{}); }

// The "?" for a row without a slug keeps this list as long as rows(), so index 2 here is row 2
// there. Two such rows would also show up as duplicates in the uniqueness check on the samples.
QStringList slugs(const JSONValue& answer) {
    QStringList found;
    for (const JSONValue& row : rows(answer)) found.append(member(row, "slug").scalarText().value_or("?"));
    return found;
}

TEST(TrustMRRService, ValuesFieldByField) {
    // Built from local(), so the address fields below can be compared with literals and do not
    // change with the build's configuration.
    const web::Service service = trustmrr::service(local());
    EXPECT_EQ(service.id, "trustmrr");
    EXPECT_EQ(service.name, "TrustMRR");
    EXPECT_EQ(service.title, "TrustMRR");
    EXPECT_EQ(service.summary,
              "Verified startup revenue, recurring income, growth and businesses for sale. Connect your own API key.");
    EXPECT_EQ(service.tint, "#39D98A");
    EXPECT_EQ(service.symbol, "checkmark.seal.fill");
    EXPECT_EQ(service.documentationURL, "https://startups.test/docs");
    EXPECT_EQ(service.baseURL, "https://api.startups.test/api/v1");
    // The space after "Bearer" belongs to the prefix and is part of the comparison.
    EXPECT_EQ(service.auth, web::ServiceAuth::apiKeyHeader("Authorization", "Bearer "));
    EXPECT_TRUE(service.defaultHeaders.isEmpty());
    EXPECT_EQ(service.credit, "Data: TrustMRR");
    // The terms text ends with the trustmrrTerms address, so this literal has to change together
    // with local().
    EXPECT_EQ(service.terms, "Your own API key required. Standard keys allow 10 requests per minute. "
                             "https://startups.test/terms#api-acceptable-use");
    EXPECT_EQ(service.words.styles, "Verified startup metrics by TrustMRR");
    EXPECT_EQ(service.words.real, "with verified startup data");
    EXPECT_EQ(service.words.search, "SaaS MRR revenue founders startups acquisitions");
    // One expectation covers three settings that must all stay unset; a failure does not tell
    // which of them was set.
    EXPECT_FALSE(service.words.examples || service.words.chart || service.words.noPie);
    EXPECT_TRUE(service.hooks.sample);
    // This key has to equal the name in the answer shape's custom rewrite, which
    // EndpointsShareOneShapeThatDiffersInSingle checks. The two are tied by text alone, so rename
    // them together.
    EXPECT_EQ(service.hooks.transforms.keys(), QStringList{"trustmrrMetrics"});
    EXPECT_FALSE(service.hooks.imageURL || service.hooks.bundled || service.hooks.flag);

    // The build's addresses: the API under "/api/v1", the terms' acceptable-use section.
    const web::BuiltInAddresses build = web::BuiltInAddresses::build();
    // Just the form of the build's addresses is checked, so the host can change without touching
    // this test, while a lost scheme or path suffix still fails.
    EXPECT_TRUE(build.trustmrrAPI.startsWith("https://") && build.trustmrrAPI.endsWith("/api/v1"));
    EXPECT_TRUE(build.trustmrrTerms.endsWith("/terms#api-acceptable-use"));
    // A slash would mean that a scheme or path had slipped into what must be a bare host.
    EXPECT_FALSE(build.trustmrrWebHost.contains('/'));
    // Equal addresses show that service() without arguments hands out a reference to one lasting
    // object instead of building a new one per call. References and pointers into it therefore
    // stay usable between calls.
    EXPECT_EQ(&trustmrr::service(), &trustmrr::service());
    EXPECT_EQ(trustmrr::service().baseURL, build.trustmrrAPI);
}

// Walks the three endpoints in their listed order. "startup" and "compare" use the same path
// template; they differ in their parameters, in fan-out and in whether the answer is a single
// startup.
TEST(TrustMRRService, EndpointsShareOneShapeThatDiffersInSingle) {
    const web::Service service = trustmrr::service(local());
    const trustmrr::Samples samples = trustmrr::samples(local());
    const struct {
        const char* id;
        const char* name;
        const char* summary;
        const char* symbol;
        const char* path;
        QStringList parameters;
        bool fanOut;
        bool single;
        // The preview answer stored with the endpoint. "compare" shares the ranked list of
        // "startups", while "startup" has the full form of one startup.
        JSONValue sample;
    } cases[] = {
        {"startups", "Browse startups", "Revenue leaders, growing startups and acquisition opportunities", "building.2",
         "/startups",
         {"sort", "limit", "page", "onSale", "category", "xHandle", "teamSize", "fundingStatus", "minRevenue",
          "maxRevenue", "minMrr", "maxMrr", "minPrice", "maxPrice", "minGrowth", "maxGrowth"},
         false, false, samples.leaders},
        {"startup", "One startup", "Full metrics, audience, tech stack and founder details", "chart.bar.xaxis",
         "/startups/{slug}", {"slug"}, false, true, samples.featuredStartup},
        {"compare", "Compare startups", "Choose up to three startups for a head-to-head comparison",
         "rectangle.split.3x1", "/startups/{slug}", {"startups"}, true, false, samples.leaders},
    };
    // An assertion rather than an expectation, because the loop below indexes both lists up to 2
    // and must not run on a shorter one.
    ASSERT_EQ(service.endpoints.size(), 3);
    for (qsizetype index = 0; index < 3; ++index) {
        const auto& c = cases[index];
        const web::Endpoint& endpoint = service.endpoints[index];
        SCOPED_TRACE(c.id);
        EXPECT_EQ(endpoint.id, c.id);
        EXPECT_EQ(endpoint.name, c.name);
        EXPECT_EQ(endpoint.summary, c.summary);
        EXPECT_EQ(endpoint.symbol, c.symbol);
        EXPECT_EQ(endpoint.method, web::HTTPMethod::get);
        EXPECT_EQ(endpoint.path, c.path);
        // Collecting the keys first compares their order and number in one step and prints the
        // whole list on a mismatch. The details of the parameters are covered by the two parameter
        // tests.
        QStringList keys;
        for (const web::Parameter& parameter : endpoint.parameters) keys.append(parameter.key);
        EXPECT_EQ(keys, c.parameters);
        EXPECT_EQ(endpoint.fanOut.has_value(), c.fanOut);
        EXPECT_TRUE(endpoint.queryConstants.isEmpty());
        EXPECT_TRUE(endpoint.responseSchema.isEmpty());
        EXPECT_EQ(endpoint.responseMapping, web::ResponseMapping::standard());
        // The expected shape comes from the same function the service is expected to use, so this
        // shows which variant an endpoint has. What the shape holds is checked after the loop.
        EXPECT_EQ(endpoint.answer, trustmrr::answer(c.single));
        EXPECT_EQ(endpoint.sample, c.sample);
        EXPECT_TRUE(endpoint.offered);
        EXPECT_FALSE(endpoint.dayBeforeWhenEmpty);
    }

    // The list variant stands for both from here on; of the single variant, just the flag that
    // sets it apart is looked at.
    const web::AnswerShape shape = trustmrr::answer(false);
    EXPECT_EQ(shape.rows, "data");
    EXPECT_FALSE(shape.single);
    EXPECT_TRUE(trustmrr::answer(true).single);
    EXPECT_EQ(shape.many, "startups");
    EXPECT_EQ(shape.one, "startup");
    EXPECT_EQ(shape.title, "name");
    // "revenue30d" does not occur in a raw row. startupRow writes it, so the default number
    // depends on the rewrite checked further down being part of the shape.
    EXPECT_EQ(shape.number, "revenue30d");
    EXPECT_EQ(shape.image, "icon");
    EXPECT_FALSE(shape.date || shape.series || shape.orderedBy);
    EXPECT_FALSE(shape.partsOfWhole);
    EXPECT_EQ(shape.empty, "No startups match these filters");
    EXPECT_EQ(shape.limit, 10);
    EXPECT_EQ(shape.rewrites, QList<web::AnswerRewrite>{web::AnswerRewrite::custom("trustmrrMetrics")});
    EXPECT_EQ(shape.fields, trustmrr::fields());
    EXPECT_TRUE(shape.joins.isEmpty());
}

TEST(TrustMRRService, ListParametersInOrder) {
    // Copied by value because the service is a temporary that is gone at the end of this
    // statement; a pointer or reference to its endpoint would dangle.
    const web::Endpoint startups = *trustmrr::service(local()).endpoint("startups");
    const QStringList sorts{"revenue-desc", "revenue-asc", "price-desc", "price-asc", "multiple-asc", "multiple-desc",
                            "growth-desc", "growth-asc", "listed-desc", "listed-asc", "best-deal"};
    const QStringList categories{
        "ai", "saas", "developer-tools", "fintech", "marketing", "ecommerce", "productivity", "design-tools", "no-code",
        "analytics", "crypto-web3", "education", "health-fitness", "social-media", "content-creation", "sales",
        "customer-support", "recruiting", "real-estate", "travel", "legal", "security", "iot-hardware", "green-tech",
        "entertainment", "games", "community", "news-magazines", "utilities", "marketplace", "mobile-apps"};
    // Counts the test's own list before it serves as the expected value, so a category dropped
    // while editing the table is noticed here.
    ASSERT_EQ(categories.size(), 31);
    using Type = web::ParameterType;
    const QString usd = "Amount in US dollars";
    // An empty optional means that the parameter must have no such value, not that it goes
    // unchecked. "page", for example, has a minimum of 1 and no maximum, and the two growth
    // parameters have no minimum, so shrinking startups can be asked for with a negative number.
    const struct {
        const char* key;
        const char* name;
        Type type;
        std::optional<JSONValue> fallback;
        std::optional<double> minimum, maximum;
        QString documentation;
    } cases[] = {
        {"sort", "Sort by", Type::enumeration(sorts), "revenue-desc", {}, {}, ""},
        {"limit", "How many", Type::integer(), 5, 1, 10, ""},
        {"page", "Page", Type::integer(), 1, 1, {}, ""},
        {"onSale", "Sale status", Type::string(), {}, {}, {}, ""},
        {"category", "Category", Type::enumeration(categories), {}, {}, {}, ""},
        {"xHandle", "Founder’s X handle", Type::string(), {}, {}, {}, "Without the @ symbol"},
        {"teamSize", "Team size", Type::enumeration({"1", "2-5", "6-10", "11-25", "26-50", "51+"}), {}, {}, {}, ""},
        {"fundingStatus", "Funding", Type::enumeration({"bootstrapped", "vc-funded"}), {}, {}, {}, ""},
        {"minRevenue", "Minimum revenue (USD)", Type::number(), {}, 0, {}, usd},
        {"maxRevenue", "Maximum revenue (USD)", Type::number(), {}, 0, {}, usd},
        {"minMrr", "Minimum MRR (USD)", Type::number(), {}, 0, {}, usd},
        {"maxMrr", "Maximum MRR (USD)", Type::number(), {}, 0, {}, usd},
        {"minPrice", "Minimum asking price (USD)", Type::number(), {}, 0, {}, usd},
        {"maxPrice", "Maximum asking price (USD)", Type::number(), {}, 0, {}, usd},
        {"minGrowth", "Minimum growth", Type::number(), {}, {}, {}, "Decimal: 0.1 means 10% growth"},
        {"maxGrowth", "Maximum growth", Type::number(), {}, {}, {}, "Decimal: 0.5 means 50% growth"},
    };
    // The table is walked by index, so a parameter added to the service needs a row at the same
    // place here. The fixed indexes 1, 3 and 8 after the loop shift as well if it goes in before
    // them.
    ASSERT_EQ(startups.parameters.size(), std::size(cases));
    for (size_t index = 0; index < std::size(cases); ++index) {
        const auto& c = cases[index];
        const web::Parameter& parameter = startups.parameters[qsizetype(index)];
        SCOPED_TRACE(c.key);
        EXPECT_EQ(parameter.key, c.key);
        EXPECT_EQ(parameter.name, c.name);
        EXPECT_EQ(parameter.location, web::ParameterLocation::query);
        EXPECT_EQ(parameter.type, c.type);
        EXPECT_FALSE(parameter.isRequired);
        EXPECT_EQ(parameter.defaultValue, c.fallback);
        EXPECT_EQ(parameter.minimum, c.minimum);
        EXPECT_EQ(parameter.maximum, c.maximum);
        EXPECT_EQ(parameter.documentation, c.documentation);
        EXPECT_FALSE(parameter.lookup || parameter.maximumCount || parameter.match || parameter.lowercased);
        // "onSale" is the one parameter with presets; they are compared after the loop.
        if (parameter.key != "onSale") EXPECT_TRUE(parameter.presets.isEmpty());
    }
    // Whole numbers, not doubles, in the defaults.
    EXPECT_EQ(startups.parameters[1].defaultValue->kind(), Kind::integer);
    // "All" carries a JSONValue without content, while the other two choices carry the texts
    // "true" and "false" rather than booleans, in line with the parameter's string type.
    EXPECT_EQ(startups.parameters[3].presets,
              (QList<web::ParameterPreset>{{JSONValue(), "All"}, {"true", "For sale"}, {"false", "Not for sale"}}));
    // The money parameters are the six from index 8, minRevenue, to index 13, maxPrice. They must
    // stay next to each other and in this order, since moneyRanges() is compared with that slice
    // of the list.
    EXPECT_EQ(trustmrr::moneyRanges(), startups.parameters.mid(8, 6));
}

TEST(TrustMRRService, SlugParameterAndTheComparedStartups) {
    const web::Service service = trustmrr::service(local());
    const trustmrr::Samples samples = trustmrr::samples(local());
    // The parameter is copied, so it can be altered further down without touching the service it
    // came from.
    const web::Parameter slug = service.endpoint("startup")->parameters.first();
    EXPECT_EQ(slug.name, "Startup");
    EXPECT_EQ(slug.location, web::ParameterLocation::path);
    EXPECT_EQ(slug.type, web::ParameterType::string());
    EXPECT_TRUE(slug.isRequired);
    // The list endpoint's parameters leave this flag unset. A slug may be typed or pasted in mixed
    // case, and the link parser likewise turns "Demo" into "demo".
    EXPECT_TRUE(slug.lowercased);
    EXPECT_EQ(slug.documentation, "Choose a startup or paste its TrustMRR page link");
    // The default is taken from the sample rather than written out, so the starting value of the
    // field and the startup in its preview cannot drift apart.
    EXPECT_EQ(slug.defaultValue, JSONValue(trustmrr::sampleSlug(samples.defaultStartup)));
    EXPECT_FALSE(slug.lookup || slug.maximumCount || slug.match || slug.minimum || slug.maximum);
    EXPECT_TRUE(slug.presets.isEmpty());

    const web::Endpoint compare = *service.endpoint("compare");
    const web::Parameter chosen = compare.parameters.first();
    EXPECT_EQ(chosen.name, "Startups");
    // The value of this parameter is an array of elements like {"slug": "demo"}, not one text,
    // which is why it lives in rows instead of in the path as the single slug does.
    EXPECT_EQ(chosen.location, web::ParameterLocation::rows);
    EXPECT_EQ(chosen.type, web::ParameterType::string());
    EXPECT_FALSE(chosen.isRequired || chosen.defaultValue || chosen.lowercased || chosen.match || chosen.lookup);
    // The same limit of 3 appears in the fan-out below and in the sample hook, which uses the
    // first three elements. A change to one has to reach the others and the documentation text.
    EXPECT_EQ(chosen.maximumCount, 3);
    EXPECT_EQ(chosen.documentation, "Choose one to three startups. Each selected startup uses one API call per refresh.");

    // The parameter inside the fan-out is the slug parameter without documentation and default.
    // Deriving it from the original means that any other difference between the two, such as a
    // lost lowercased flag, fails the comparison.
    web::Parameter each = slug;
    each.documentation.clear();
    each.defaultValue.reset();
    const QStringList leaders = slugs(samples.leaders);
    const auto element = [](const QString& text) { return JSONValue::object({{"slug", text}}); };
    // The elements chosen at first are leaders 0, 1 and 2 by slug. leaders[2] is also the featured
    // startup, so its full sample is part of the initial comparison. The list is indexed without a
    // check and needs three rows at least.
    EXPECT_EQ(compare.fanOut, (web::FanOut{"startups", "startup", {each}, 3,
                                           JSONValue::array({element(leaders[0]), element(leaders[1]),
                                                             element(leaders[2])})}));
}

TEST(TrustMRRService, TwentyNineFieldsAndThreeStyles) {
    using F = web::AnswerFieldKind;
    // Several keys here are written by startupRow and are absent from raw rows: revenue30d, mrr,
    // totalRevenue, shortName, displayName and trustmrrURL. domainRating and xFollowerCount belong
    // to the full form of a startup in the samples and do not occur in their list rows.
    const struct {
        const char* key;
        const char* name;
        F kind;
        std::optional<QString> prefix, unit;
        std::optional<qint64> decimals;
    } cases[] = {
        {"name", "Startup", F::text, {}, {}, {}},
        {"shortName", "Short startup name", F::text, {}, {}, {}},
        {"displayName", "Compact startup name", F::text, {}, {}, {}},
        {"slug", "Startup slug", F::text, {}, {}, {}},
        {"icon", "Logo", F::image, {}, {}, {}},
        {"revenue30d", "Revenue \u00B7 last 30 days", F::money, "$", {}, 0},
        {"mrr", "Monthly recurring revenue", F::money, "$", {}, 0},
        {"totalRevenue", "Total revenue", F::money, "$", {}, 0},
        {"askingPrice", "Asking price", F::money, "$", {}, 0},
        {"growth30d", "Revenue growth \u00B7 30 days", F::percent, {}, {}, 1},
        {"growthMRR30d", "MRR growth \u00B7 30 days", F::percent, {}, {}, 1},
        {"profitMarginLast30Days", "Profit margin", F::percent, {}, {}, 1},
        {"customers", "Customers", F::number, {}, {}, 0},
        {"activeSubscriptions", "Active subscriptions", F::number, {}, {}, 0},
        {"visitorsLast30Days", "Visitors \u00B7 30 days", F::number, {}, {}, 0},
        {"googleSearchImpressionsLast30Days", "Search impressions \u00B7 30 days", F::number, {}, {}, 0},
        {"revenuePerVisitor", "Revenue per visitor", F::money, "$", {}, 2},
        {"multiple", "Revenue multiple", F::number, {}, "\u00D7", 2},
        {"rank", "Revenue rank", F::number, "#", {}, 0},
        {"domainRating", "Domain rating", F::number, {}, {}, 0},
        {"xFollowerCount", "X followers", F::number, {}, {}, 0},
        {"onSale", "For sale", F::bool_, {}, {}, {}},
        {"website", "Website", F::link, {}, {}, {}},
        {"trustmrrURL", "TrustMRR page", F::link, {}, {}, {}},
        {"description", "Description", F::text, {}, {}, {}},
        {"country", "Country", F::text, {}, {}, {}},
        {"category", "Category", F::text, {}, {}, {}},
        {"paymentProvider", "Payment provider", F::text, {}, {}, {}},
        {"xHandle", "Founder on X", F::text, {}, {}, {}},
    };
    // fields() returns a reference to a list that outlives the call, so no copy is needed.
    const QList<web::AnswerField>& fields = trustmrr::fields();
    ASSERT_EQ(fields.size(), 29);
    for (qsizetype index = 0; index < 29; ++index) {
        const auto& c = cases[index];
        // Starting from a default AnswerField and comparing whole objects also covers members the
        // table has no column for: if the service sets one of those, the comparison fails.
        web::AnswerField expected;
        expected.key = c.key;
        expected.name = QString::fromUtf8(c.name);
        expected.kind = c.kind;
        expected.prefix = c.prefix;
        expected.unit = c.unit;
        expected.decimals = c.decimals;
        EXPECT_EQ(fields[index], expected) << c.key;
    }

    const QList<web::StartingStyle> styles = trustmrr::service(local()).styles;
    ASSERT_EQ(styles.size(), 3);
    // An empty optional means that the style must leave the setting alone. The row counts agree
    // with the endpoints used: 5 is the default of "limit", and 3 is the most that "compare"
    // takes.
    const struct {
        const char* id;
        const char* title;
        const char* summary;
        web::StartingStyle::Kind kind;
        const char* endpoint;
        std::optional<QString> titleField, detail, number, heading;
        std::optional<qint64> rows;
        std::optional<bool> updated;
    } looks[] = {
        {"revenue", "Revenue leaders", "Verified revenue in the last 30 days", web::StartingStyle::Kind::list,
         "startups", "name", "revenue30d", {}, {}, 5, {}},
        {"comparison", "Revenue comparison", "Choose up to three startups", web::StartingStyle::Kind::chart, "compare",
         "name", {}, "revenue30d", "Revenue \u00B7 last 30 days", 3, {}},
        {"startup", "Startup MRR", "One startup’s recurring revenue", web::StartingStyle::Kind::value, "startup", {},
         "name", "mrr", "Monthly recurring revenue", {}, true},
    };
    for (qsizetype index = 0; index < 3; ++index) {
        const auto& c = looks[index];
        const web::StartingStyle& style = styles[index];
        SCOPED_TRACE(c.id);
        EXPECT_EQ(style.id, c.id);
        EXPECT_EQ(style.title, c.title);
        EXPECT_EQ(style.summary, QString::fromUtf8(c.summary));
        EXPECT_EQ(style.kind, c.kind);
        EXPECT_EQ(style.endpoint, c.endpoint);
        // The styles bring no parameter values of their own, so the parameters' defaults apply,
        // for example "revenue-desc" for the leaders.
        EXPECT_TRUE(style.values.isEmpty());
        EXPECT_EQ(style.titleField, c.titleField);
        EXPECT_EQ(style.detail, c.detail);
        EXPECT_EQ(style.number, c.number);
        EXPECT_EQ(style.heading, c.heading);
        EXPECT_EQ(style.rows, c.rows);
        EXPECT_EQ(style.updated, c.updated);
        // These settings have no column in the table because none of the three styles uses them. A
        // style that begins to use one needs a column and has to leave this expression.
        EXPECT_FALSE(style.image || style.lead || style.credit || style.rowStyle || style.symbol || style.decimals ||
                     style.change || style.color || style.moment);
    }
}

// The other tests compare symbol names as text, which a misspelling copied to both sides would
// pass. This one looks the names up in the symbol table itself.
TEST(TrustMRRService, EverySymbolIsInTheSymbolTable) {
    const web::Service service = trustmrr::service(local());
    EXPECT_TRUE(symbols::has(service.symbol)) << service.symbol.toStdString();
    for (const web::Endpoint& endpoint : service.endpoints)
        EXPECT_TRUE(symbols::has(endpoint.symbol)) << endpoint.symbol.toStdString();
}

// Gives startupRow one raw row at a time and compares the complete result, so a member left behind
// fails as much as one not written. The four money members appear in the result of any object,
// null if there is no number, whereas the short names need a name and the page link needs a valid
// slug.
TEST(TrustMRRMetrics, RowsGetNumbersNamesAndASafePageLink) {
    const QString host = "startups.test";
    // Both sides are JSON texts. In the first case revenue.last30Days 1200 becomes revenue30d,
    // revenue.mrr 99.5 becomes mrr, and the absent total becomes a null totalRevenue. The second
    // shows that the text "12" and the value true do not count as numbers, and the third that a
    // "revenue" which is no object acts like one without figures.
    const struct {
        const char* startup;
        const char* expected;
    } cases[] = {
        // Whole numbers become doubles; missing money is null; "revenue" goes.
        {R"({"name": "Tidy", "slug": "tidy", "revenue": {"last30Days": 1200, "mrr": 99.5}})",
         R"({"name": "Tidy", "slug": "tidy", "revenue30d": 1200, "mrr": 99.5, "totalRevenue": null,
             "askingPrice": null, "shortName": "Tidy", "displayName": "Tidy",
             "trustmrrURL": "https://startups.test/startup/tidy"})"},
        {R"({"askingPrice": 250000, "revenue": {"total": "12", "mrr": true, "last30Days": null}})",
         R"({"askingPrice": 250000, "revenue30d": null, "mrr": null, "totalRevenue": null})"},
        {R"({"askingPrice": null, "revenue": [1, 2]})",
         R"({"askingPrice": null, "revenue30d": null, "mrr": null, "totalRevenue": null})"},
        // 16 and 24 characters stay; one more is cut to 15 or 23 and "…".
        {R"({"name": "Sixteen letters!"})",
         R"({"name": "Sixteen letters!", "shortName": "Sixteen letters!", "displayName": "Sixteen letters!",
             "revenue30d": null, "mrr": null, "totalRevenue": null, "askingPrice": null})"},
        {R"({"name": "Seventeen letters", "slug": "Seventeen-Letters"})",
         R"({"name": "Seventeen letters", "slug": "Seventeen-Letters", "shortName": "Seventeen lette…",
             "displayName": "Seventeen letters", "revenue30d": null, "mrr": null, "totalRevenue": null,
             "askingPrice": null, "trustmrrURL": "https://startups.test/startup/Seventeen-Letters"})"},
        {R"({"name": "Twenty-four letters long"})",
         R"({"name": "Twenty-four letters long", "shortName": "Twenty-four let…",
             "displayName": "Twenty-four letters long", "revenue30d": null, "mrr": null, "totalRevenue": null,
             "askingPrice": null})"},
        {R"({"name": "Twenty-five letters long!"})",
         R"({"name": "Twenty-five letters long!", "shortName": "Twenty-five let…",
             "displayName": "Twenty-five letters lon…", "revenue30d": null, "mrr": null, "totalRevenue": null,
             "askingPrice": null})"},
        // Letters with combining accents count once each: 16 characters in 19 code units.
        {"{\"name\": \"Cafe\u0301 cre\u0300me bru\u0302le\u0301\"}",
         "{\"name\": \"Cafe\u0301 cre\u0300me bru\u0302le\u0301\", \"shortName\": \"Cafe\u0301 cre\u0300me bru\u0302le\u0301\","
         "\"displayName\": \"Cafe\u0301 cre\u0300me bru\u0302le\u0301\", \"revenue30d\": null, \"mrr\": null,"
         "\"totalRevenue\": null, \"askingPrice\": null}"},
        {R"({"name": 42, "slug": 7})",
         R"({"name": 42, "slug": 7, "shortName": "42", "displayName": "42", "revenue30d": null, "mrr": null,
             "totalRevenue": null, "askingPrice": null, "trustmrrURL": "https://startups.test/startup/7"})"},
        // A slug outside the slug rule names no page; the rest is rewritten as usual.
        {R"({"name": "Odd", "slug": "x/../../y?z#w", "revenue": {"mrr": 5}})",
         R"({"name": "Odd", "slug": "x/../../y?z#w", "shortName": "Odd", "displayName": "Odd", "revenue30d": null,
             "mrr": 5, "totalRevenue": null, "askingPrice": null})"},
        {R"({"slug": "-dash"})",
         R"({"slug": "-dash", "revenue30d": null, "mrr": null, "totalRevenue": null, "askingPrice": null})"},
        {R"({"slug": ""})", R"({"slug": "", "revenue30d": null, "mrr": null, "totalRevenue": null, "askingPrice": null})"},
        {R"({"slug": ["a"]})",
         R"({"slug": ["a"], "revenue30d": null, "mrr": null, "totalRevenue": null, "askingPrice": null})"},
        // Not an object: unchanged.
        {R"("text")", R"("text")"},
        {"[1]", "[1]"},
    };
    // "Seventeen letters" shows both limits at work: its 17 characters exceed 16, so shortName is
    // the first 15, "Seventeen lette", plus "…", while displayName may have 24 and keeps the whole
    // name.
    for (const auto& c : cases) {
        // The money members hold doubles, whole ones too.
        JSONValue expected = json(c.expected);
        // The cases that are a plain text or an array have no object and skip this step.
        if (std::optional<JSONValue::Object> object = expected.objectValue()) {
            // The expected text says 1200, which json() reads as an integer, while startupRow is
            // to store a double. Converting just the integers leaves 99.5 and null as they are.
            for (const char* key : {"revenue30d", "mrr", "totalRevenue", "askingPrice"})
                if (object->value(key).kind() == Kind::integer) object->insert(key, *object->value(key).doubleValue());
            // The loop changed a copy of the members, so the value has to be rebuilt from it.
            expected = JSONValue(*object);
        }
        const JSONValue row = trustmrr::startupRow(json(c.startup), host);
        EXPECT_EQ(row, expected) << c.startup << "\n" << row.compactText().toStdString();
    }
    // The doubles are doubles.
    const JSONValue row = trustmrr::startupRow(json(R"({"revenue": {"last30Days": 1200}, "askingPrice": 250000})"), host);
    // Asks for the kind as well as the value, so the result does not hang on how JSONValue
    // compares 1200 with 1200.0.
    EXPECT_EQ(member(row, "revenue30d"), JSONValue(1200.0));
    EXPECT_EQ(member(row, "revenue30d").kind(), Kind::double_);
    EXPECT_EQ(member(row, "askingPrice"), JSONValue(250000.0));
}

// Checks where metrics applies the row rewrite, not what the rewrite does: expected rows come from
// startupRow itself, so these cases stay valid when the row format changes.
TEST(TrustMRRMetrics, OnlyTheDataOfAnObjectIsRewritten) {
    const QString host = "startups.test";
    const JSONValue one = json(R"({"slug": "a"})");
    const JSONValue rewritten = trustmrr::startupRow(one, host);
    // "data" may be a list or one object, and both are rewritten. Elements that are not objects,
    // like "x", keep their place, and members beside "data", like "meta", pass through. Without a
    // usable "data" the answer comes back as it was.
    const struct {
        JSONValue answer;
        JSONValue expected;
    } cases[] = {
        {json(R"({"data": "text"})"), json(R"({"data": "text"})")},
        {json("[1, 2]"), json("[1, 2]")},
        {json(R"({"meta": 1})"), json(R"({"meta": 1})")},
        {json(R"({"data": [], "meta": {"page": 1}})"), json(R"({"data": [], "meta": {"page": 1}})")},
        {JSONValue::object({{"data", JSONValue::array({one, "x", one})}, {"meta", 2}}),
         JSONValue::object({{"data", JSONValue::array({rewritten, "x", rewritten})}, {"meta", 2}})},
        {JSONValue::object({{"data", one}}), JSONValue::object({{"data", rewritten}})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(trustmrr::metrics(c.answer, host), c.expected) << c.answer.compactText().toStdString();
    // The service's transform writes links on its own web host.
    const web::Service service = trustmrr::service(local());
    EXPECT_EQ(member(member(service.hooks.transforms.value("trustmrrMetrics")(JSONValue::object({{"data", one}})), "data"),
                     "trustmrrURL"),
              JSONValue("https://startups.test/startup/a"));
}

// Checks which sample the hook returns for an endpoint and its current parameter values. Expected
// answers are the samples themselves, or are put together from them by the small helpers, so the
// test does not depend on sample figures.
TEST(TrustMRRSamples, TheHookPicksBySortSaleAndSlugs) {
    const trustmrr::Samples samples = trustmrr::samples(local());
    const QString featured = trustmrr::sampleSlug(samples.featuredStartup);
    const QStringList leaders = slugs(samples.leaders);
    const auto chosen = [](std::initializer_list<JSONValue> elements) { return JSONValue::array(elements); };
    const auto element = [](const QString& slug) { return JSONValue::object({{"slug", slug}}); };
    // Takes a startup out of its {"data": ...} wrapper. The hook does the same for "compare",
    // whose answer holds the bare startups in one "data" list, as list() builds it.
    const auto data = [](const JSONValue& startup) { return member(startup, "data"); };
    const auto list = [](std::initializer_list<JSONValue> startups) {
        return JSONValue::object({{"data", JSONValue::array(startups)}});
    };
    // What "compare" must give for an element that has no slug, such as {"name": "x"} or the bare
    // number 5. Its exact content is compared once, after the loop.
    const JSONValue placeholder =
        data(trustmrr::startupSample(samples, ""));
    // Sale status outranks sorting: with "onSale" true and "growth-desc" together, the for-sale
    // list wins. The boolean true and the text "true" both count, but "TRUE" does not, and
    // "Growth-desc" likewise falls back to the leaders. An endpoint id the hook does not know is
    // treated like the list. In the long "compare" case four elements are chosen and the first
    // three used in the given order, so leaders[1] drops out; the unknown "nobody" still takes up
    // a place.
    const struct {
        const char* endpoint;
        QMap<QString, JSONValue> values;
        JSONValue expected;
    } cases[] = {
        {"startups", {}, samples.leaders},
        {"startups", {{"onSale", "false"}, {"sort", "growth-desc"}}, samples.growth},
        {"startups", {{"onSale", true}}, samples.forSale},
        {"startups", {{"onSale", "true"}, {"sort", "growth-desc"}}, samples.forSale},
        {"startups", {{"onSale", "TRUE"}}, samples.leaders},
        {"startups", {{"sort", "growth-asc"}}, samples.leaders},
        {"startups", {{"sort", "Growth-desc"}}, samples.leaders},
        {"anything", {{"sort", "growth-desc"}}, samples.growth},
        {"startup", {}, samples.defaultStartup},
        {"startup", {{"slug", JSONValue()}}, samples.defaultStartup},
        {"startup", {{"slug", JSONValue::array({"a"})}}, samples.defaultStartup},
        {"startup", {{"slug", featured}}, samples.featuredStartup},
        {"startup", {{"slug", featured.toUpper()}}, trustmrr::startupSample(samples, featured.toUpper())},
        {"compare", {}, list({})},
        {"compare", {{"startups", "text"}}, list({})},
        {"compare",
         {{"startups", chosen({element(leaders[0]), element(featured), element("nobody"), element(leaders[1])})}},
         list({data(trustmrr::startupSample(samples, leaders[0])), data(samples.featuredStartup),
               data(trustmrr::startupSample(samples, "nobody"))})},
        {"compare", {{"startups", chosen({JSONValue::object({{"name", "x"}}), 5})}}, list({placeholder, placeholder})},
    };
    // The values are turned into a JSONValue for the message, so a failing case can be found by
    // its endpoint and parameters.
    for (const auto& c : cases)
        EXPECT_EQ(trustmrr::sample(samples, c.endpoint, c.values), c.expected)
            << c.endpoint << " " << JSONValue(c.values).compactText().toStdString();
    EXPECT_EQ(placeholder, json(R"({"name": "", "slug": "",
        "description": "Connect TrustMRR to preview this startup’s live metrics."})"));
}

TEST(TrustMRRSamples, StartupSampleOrder) {
    const trustmrr::Samples samples = trustmrr::samples(local());
    const JSONValue::Array leaders = rows(samples.leaders);
    // Dereferences the slug without a check; the sample rows are known to have one from the checks
    // in expectStartup.
    const auto slugOf = [](const JSONValue& value) { return *member(value, "slug").scalarText(); };
    // This slug is in both the leaders and the full samples. Getting the full startup rather than
    // the short row shows that the full samples are searched first.
    EXPECT_EQ(trustmrr::startupSample(samples, slugOf(leaders[2])), samples.featuredStartup);
    EXPECT_EQ(trustmrr::startupSample(samples, trustmrr::sampleSlug(samples.forSaleStartup)), samples.forSaleStartup);
    EXPECT_EQ(trustmrr::startupSample(samples, trustmrr::sampleSlug(samples.defaultStartup)), samples.defaultStartup);
    // Index 2 is left out because the featured startup takes its place, as checked above; 9 is the
    // last of the ten rows. A row found this way is wrapped in "data" to match the form of a
    // single answer.
    for (qsizetype index : {0, 1, 3, 9})
        EXPECT_EQ(trustmrr::startupSample(samples, slugOf(leaders[index])), JSONValue::object({{"data", leaders[index]}}));
    EXPECT_EQ(trustmrr::startupSample(samples, "demo"),
              json(R"({"data": {"name": "demo", "slug": "demo",
                  "description": "Connect TrustMRR to preview this startup’s live metrics."}})"));
}

// Member → the JSON kinds it may hold.
using Kinds = QList<Kind>;
// Describes the raw form of a list row, before startupRow has run: the figures still sit under
// "revenue", and no short names or page link exist. The list is static, so the returned reference
// stays valid.
const QList<std::pair<const char*, Kinds>>& rowMembers() {
    // numberOrNull admits integers too, because a rate that happens to be whole is read from JSON
    // as an integer. The plain integer sets have no double, so a fractional count fails.
    static const Kinds text{Kind::string}, textOrNull{Kind::string, Kind::null}, integer{Kind::integer},
        integerOrNull{Kind::integer, Kind::null}, numberOrNull{Kind::integer, Kind::double_, Kind::null},
        boolean{Kind::bool_};
    static const QList<std::pair<const char*, Kinds>> members{
        {"name", text}, {"slug", text}, {"url", text}, {"markdownUrl", text}, {"icon", textOrNull},
        {"description", textOrNull}, {"website", textOrNull}, {"isMobileApp", boolean}, {"mobileApp", {Kind::null}},
        {"country", textOrNull}, {"foundedDate", textOrNull}, {"category", textOrNull}, {"paymentProvider", text},
        {"targetAudience", textOrNull}, {"revenue", {Kind::object}}, {"customers", integer},
        {"activeSubscriptions", integer}, {"askingPrice", integerOrNull}, {"previousAskingPrice", integerOrNull},
        {"profitMarginLast30Days", integerOrNull}, {"growth30d", numberOrNull}, {"growthMRR30d", numberOrNull},
        {"multiple", numberOrNull}, {"rank", integer}, {"visitorsLast30Days", integerOrNull},
        {"googleSearchImpressionsLast30Days", integerOrNull}, {"revenuePerVisitor", numberOrNull}, {"onSale", boolean},
        {"firstListedForSaleAt", textOrNull}, {"listingTier", text}, {"listingTierBgColor", textOrNull},
        {"listingTierBgColorDark", textOrNull}, {"brandingPrimaryColor", textOrNull},
        {"brandingSecondaryColor", textOrNull}, {"pageviewCount", integer}, {"offerCount", integer},
        {"stealthMode", boolean}, {"xHandle", textOrNull}, {"xFounderName", textOrNull},
        {"xProfilePicture", textOrNull}};
    return members;
}

// The members that the full form of a startup has on top of those of a list row. expectStartup
// joins the two tables, so a member belongs in one of them, not both.
const QList<std::pair<const char*, Kinds>>& startupMembers() {
    static const QList<std::pair<const char*, Kinds>> members{
        {"startupInsights", {Kind::object}}, {"domainRating", {Kind::integer}},
        {"founderMessage", {Kind::string, Kind::null}}, {"xFollowerCount", {Kind::integer}},
        {"isMerchantOfRecord", {Kind::bool_}}, {"techStack", {Kind::array}}, {"marketingChannels", {Kind::array}},
        {"cofounders", {Kind::array}}};
    return members;
}

// Every member there with its kind, and nothing else; the facts a row's texts must hold.
void expectStartup(const JSONValue& startup, const QString& webHost, bool startupForm) {
    // Something that is not an object becomes an empty one here, and the first look-up in the loop
    // then reports a failure.
    const JSONValue::Object object = startup.objectValue().value_or(JSONValue::Object{});
    // A copy, because the full form appends to it; the static table behind rowMembers() must keep
    // the members of a row.
    QList<std::pair<const char*, Kinds>> members = rowMembers();
    if (startupForm) members += startupMembers();
    QSet<QString> expected;
    for (const auto& [key, kinds] : members) {
        expected.insert(key);
        // A failed assertion leaves this function but not the test that called it, and it requires
        // the function to return void. The code after the loop can thus count on the members being
        // there.
        ASSERT_TRUE(object.contains(key)) << key;
        EXPECT_TRUE(kinds.contains(object.value(key).kind())) << key << " " << object.value(key).compactText().toStdString();
    }
    const QStringList keys = object.keys();
    // The loop shows that no expected member is absent; comparing the key sets shows that there is
    // no additional one. A member added to the samples therefore needs an entry in the right
    // table.
    EXPECT_EQ(QSet<QString>(keys.cbegin(), keys.cend()), expected);
    const QString slug = *member(startup, "slug").scalarText();
    EXPECT_TRUE(web::TrustMRRInput::isSlug(slug)) << slug.toStdString();
    // Links are rebuilt from the host passed in, so it has to be the host of the addresses the
    // samples were made from. The ".md" form of the link is one that the input parser accepts as
    // well.
    EXPECT_EQ(member(startup, "url"), JSONValue(trustmrr::startupPageLink(webHost, slug)));
    EXPECT_EQ(member(startup, "markdownUrl"), JSONValue(trustmrr::startupPageLink(webHost, slug) + ".md"));
    // startupRow copes with absent figures, but the samples must hold a real number for all three,
    // so previews do not show gaps in revenue.
    for (const char* key : {"last30Days", "mrr", "total"}) {
        const Kind kind = member(member(startup, "revenue"), key).kind();
        EXPECT_TRUE(kind == Kind::integer || kind == Kind::double_) << key;
    }
    // Names under ".invalid" are reserved and do not resolve, so a preview that tries to load a
    // sample picture cannot reach a real host.
    for (const char* key : {"icon", "xProfilePicture"})
        if (const std::optional<QString> link = member(startup, key).scalarText())
            EXPECT_TRUE(QUrl(*link).host().endsWith(".invalid")) << link->toStdString();
    // Names that startupRow writes. One of them in a sample would mean that it had been stored
    // after rewriting instead of in the raw form. askingPrice is not in this list because raw rows
    // have it too.
    for (const char* key : {"revenue30d", "shortName", "displayName", "trustmrrURL", "totalRevenue"})
        EXPECT_FALSE(object.contains(key)) << key;
    if (startupForm) {
        const JSONValue::Object insights = member(startup, "startupInsights").objectValue().value_or(JSONValue::Object{});
        // The expected names are in alphabetical order because that is how keys() returns them; a
        // new one has to be sorted in.
        EXPECT_EQ(insights.keys(), (QStringList{"businessType", "estimatedUserCount", "fundingStatus", "pricingModel",
                                                "problemSolved", "targetPersona", "teamSize", "valueProposition"}));
        // The sample startups list no cofounders, though the member itself must be there as an
        // array.
        EXPECT_TRUE(member(startup, "cofounders").arrayValue()->isEmpty());
        for (const char* list : {"techStack", "marketingChannels"})
            for (const JSONValue& entry : *member(startup, list).arrayValue())
                EXPECT_EQ(entry.objectValue().value_or(JSONValue::Object{}).keys(), (QStringList{"category", "slug"}));
    }
}

// Checks the samples against the rules that the hook, the parameter defaults and the previews
// build on, once per set of addresses.
TEST(TrustMRRSamples, FormsCountsOrdersAndRelations) {
    // Page links on the addresses' web host.
    for (const web::BuiltInAddresses& addresses : {local(), web::BuiltInAddresses::build()}) {
        const trustmrr::Samples samples = trustmrr::samples(addresses);
        SCOPED_TRACE(addresses.trustmrrWebHost.toStdString());
        // The "limit" in each "meta" equals the number of rows, and "hasMore" fits a total far
        // above it. The texts are compared whole, so a row added to a list needs changes in both
        // columns.
        const struct {
            const JSONValue* list;
            qsizetype rows;
            const char* meta;
        } lists[] = {
            {&samples.leaders, 10, R"({"total": 12249, "page": 1, "limit": 10, "hasMore": true})"},
            {&samples.growth, 5, R"({"total": 12250, "page": 1, "limit": 5, "hasMore": true})"},
            {&samples.forSale, 5, R"({"total": 2395, "page": 1, "limit": 5, "hasMore": true})"},
        };
        for (const auto& list : lists) {
            EXPECT_EQ(list.list->objectValue()->keys(), (QStringList{"data", "meta"}));
            EXPECT_EQ(member(*list.list, "meta"), json(list.meta));
            const JSONValue::Array found = rows(*list.list);
            EXPECT_EQ(found.size(), list.rows);
            const QStringList named = slugs(*list.list);
            // A set drops repeats, so equal sizes mean that no slug occurs twice within the list.
            // Look-up by slug relies on this to find one definite row.
            EXPECT_EQ(QSet<QString>(named.cbegin(), named.cend()).size(), named.size());
            for (const JSONValue& row : found) expectStartup(row, addresses.trustmrrWebHost, false);
        }
        // Any path with a dot is read as revenue.last30Days, the one nested figure needed here;
        // another nested path would need its own handling. A row without the number reads as
        // -1e300, far below real figures, so it cannot pass as ranking above a later row that has
        // one.
        const auto number = [](const JSONValue& row, const char* path) {
            const JSONValue inside = QString(path).contains('.') ? member(member(row, "revenue"), "last30Days")
                                                                 : member(row, path);
            return inside.doubleValue().value_or(-1e300);
        };
        // The order has to fall strictly, so two equal figures fail too. It matches
        // "revenue-desc", the default of the "sort" parameter.
        const JSONValue::Array leaders = rows(samples.leaders);
        for (qsizetype index = 1; index < leaders.size(); ++index)
            EXPECT_GT(number(leaders[index - 1], "revenue.last30Days"), number(leaders[index], "revenue.last30Days"));
        // The same strict order by growth30d, which fits the "growth-desc" value that makes the
        // hook pick this list.
        const JSONValue::Array growth = rows(samples.growth);
        for (qsizetype index = 1; index < growth.size(); ++index)
            EXPECT_GT(number(growth[index - 1], "growth30d"), number(growth[index], "growth30d"));
        for (const JSONValue& row : rows(samples.forSale)) {
            EXPECT_EQ(member(row, "onSale"), JSONValue(true));
            // The member table lets askingPrice be null; a startup offered for sale in this list
            // must have a price.
            EXPECT_EQ(member(row, "askingPrice").kind(), Kind::integer);
        }

        for (const JSONValue* startup : {&samples.featuredStartup, &samples.defaultStartup, &samples.forSaleStartup}) {
            // A single answer consists of "data" alone, without the "meta" that the lists carry.
            EXPECT_EQ(startup->objectValue()->keys(), QStringList{"data"});
            expectStartup(member(*startup, "data"), addresses.trustmrrWebHost, true);
        }
        // Compares name and slug, the two members that identify a startup. Whole objects could not
        // be equal, since the full form has more members than a row.
        const auto sameStartup = [](const JSONValue& startup, const JSONValue& row) {
            EXPECT_EQ(member(member(startup, "data"), "name"), member(row, "name"));
            EXPECT_EQ(member(member(startup, "data"), "slug"), member(row, "slug"));
        };
        // StartupSampleOrder and the initial choice of the "compare" fan-out rely on the featured
        // startup being row 2 of the leaders. Reordering the leaders means choosing another
        // featured startup.
        sameStartup(samples.featuredStartup, leaders[2]);
        sameStartup(samples.forSaleStartup, rows(samples.forSale).first());
        EXPECT_EQ(member(member(samples.featuredStartup, "data"), "onSale"), JSONValue(false));
        EXPECT_EQ(member(member(samples.defaultStartup, "data"), "onSale"), JSONValue(false));
        EXPECT_EQ(member(member(samples.forSaleStartup, "data"), "onSale"), JSONValue(true));
        // The default startup stands in none of the lists, so its full sample is the one place
        // where its slug can be found.
        const QString defaultSlug = trustmrr::sampleSlug(samples.defaultStartup);
        for (const JSONValue* list : {&samples.leaders, &samples.growth, &samples.forSale})
            EXPECT_FALSE(slugs(*list).contains(defaultSlug));
    }
    // As with service(), one shared object is handed out, and it holds what the build's addresses
    // give.
    EXPECT_EQ(&trustmrr::samples(), &trustmrr::samples());
    EXPECT_EQ(trustmrr::samples().leaders, trustmrr::samples(web::BuiltInAddresses::build()).leaders);
}

// Covers both kinds of input that parse takes: a bare slug, or a link to a startup page on the
// given web host. Either way the result is the slug in lower case, or nothing if the text does not
// fit.
TEST(TrustMRRInput, PastedLinksAndSlugs) {
    // 1 + 119 = 120 characters, the longest slug accepted. The same text with one more "c" is
    // refused, and with ".md" in a link it passes because the ending is removed before the length
    // counts.
    const QString slug120 = "a" + QString(119, 'b');
    const struct {
        QString text;
        std::optional<QString> expected;
    } cases[] = {
        {" My-Startup ", "my-startup"},
        {"\n\tdemo\r\n", "demo"},
        {"startups.test/startup/demo", "demo"},
        {"www.startups.test/startup/demo", "demo"},
        {"https://startups.test/startup/demo", "demo"},
        {"http://startups.test/startup/demo", "demo"},
        {"HTTPS://WWW.STARTUPS.TEST/startup/Demo.md", "demo"},
        {"https://startups.test/startup/demo.md", "demo"},
        {"https://startups.test/startup/demo/", "demo"},
        {"https://startups.test//startup//demo?x=1#y", "demo"},
        {"https://startups.test/startup/demo%2Dtwo", "demo-two"},
        {"https://startups.test/startups/demo", std::nullopt},
        {"https://startups.test/startup", std::nullopt},
        {"https://startups.test/startup/demo/more", std::nullopt},
        {"https://startups.test/startup/demo%2Fmore", std::nullopt},
        {"https://startups.test/startup/..", std::nullopt},
        {"ftp://startups.test/startup/demo", std::nullopt},
        {"https://elsewhere.test/startup/demo", std::nullopt},
        {"https://api.startups.test/startup/demo", std::nullopt},
        {"https://startups.test.evil.test/startup/demo", std::nullopt},
        {"https:///startup/demo", std::nullopt},
        {"https://startups.test/startup/de mo", std::nullopt},
        {"startups.test", std::nullopt},
        {"elsewhere.test/startup/demo", std::nullopt},
        {"demo.md", std::nullopt},
        {"_demo", std::nullopt},
        {"-demo", std::nullopt},
        {"9lives", "9lives"},
        {"under_score-ok", "under_score-ok"},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"demo\nmore", std::nullopt},
        {"démo", std::nullopt},
        {slug120, slug120},
        {slug120 + "c", std::nullopt},
        {"https://startups.test/startup/" + slug120 + ".md", slug120},
    };
    for (const auto& c : cases)
        EXPECT_EQ(web::TrustMRRInput::parse(c.text, "startups.test"), c.expected) << c.text.toStdString();

    // The build's own web host.
    const QString host = web::BuiltInAddresses::build().trustmrrWebHost;
    EXPECT_EQ(web::TrustMRRInput::parse(" https://www." + host + "/startup/Demo.md "), "demo");
    EXPECT_EQ(web::TrustMRRInput::parse(host + "/startup/demo"), "demo");
    EXPECT_EQ(web::TrustMRRInput::parse("https://startups.test/startup/demo"), std::nullopt);
}

}  // namespace

}  // namespace trustmrr_test
