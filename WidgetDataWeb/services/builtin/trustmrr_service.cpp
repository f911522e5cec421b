// The startup-revenue service value: its three endpoints, sixteen list filters, the shared answer
// shape of 29 fields, the three styles, and the row rewrite that flattens revenue into numbers.
#include "WidgetDataWeb/services/builtin/trustmrr.h"

#include "WidgetDataWeb/answers/answer_rewrite.h"
#include "WidgetDataWeb/answers/answer_shape.h"
#include "WidgetDataWeb/answers/endpoint.h"
#include "WidgetDataWeb/answers/response_mapping.h"
#include "WidgetDataWeb/services/built_in_addresses.h"
#include "WidgetDataWeb/services/builtin/service_building.h"
#include "WidgetDataWeb/services/service.h"
#include "WidgetDataWeb/values/value_path.h"
#include "platform/foundation/text.h"

namespace web::trustmrr {

namespace {

using Kind = AnswerFieldKind;
using builtin::field;

// One spelling shared by the two places that must agree: answer() names this transform in its
// rewrites, and service() registers the function under the same key. With two separate literals, a
// typo in either would leave the rewrite naming a transform that was not registered.
const QString& transformName() {
    static const QString name = QStringLiteral("trustmrrMetrics");
    return name;
}

// Fixes the location to the query string for each list filter, so callers give just what differs.
// Texts are decoded as UTF-8, which the curly apostrophe in the X handle's name depends on.
Parameter filter(const char* key, const char* name, ParameterType type, std::optional<JSONValue> fallback = {},
                 QList<ParameterPreset> presets = {}, const char* documentation = "") {
    return builtin::parameter(QString::fromUtf8(key), QString::fromUtf8(name), ParameterLocation::query,
                              std::move(type), false, std::move(fallback), std::move(presets),
                              QString::fromUtf8(documentation));
}

// Assembled in a fixed order: the general filters, then the six money ranges, then the two growth
// bounds. Of these, just sort, limit and page carry a fallback; the rest start without a value.
QList<Parameter> listParameters() {
    const ParameterType sort = ParameterType::enumeration(
        {"revenue-desc", "revenue-asc", "price-desc", "price-asc", "multiple-asc", "multiple-desc", "growth-desc",
         "growth-asc", "listed-desc", "listed-asc", "best-deal"});
    const ParameterType category = ParameterType::enumeration(
        {"ai", "saas", "developer-tools", "fintech", "marketing", "ecommerce", "productivity", "design-tools",
         "no-code", "analytics", "crypto-web3", "education", "health-fitness", "social-media", "content-creation",
         "sales", "customer-support", "recruiting", "real-estate", "travel", "legal", "security", "iot-hardware",
         "green-tech", "entertainment", "games", "community", "news-magazines", "utilities", "marketplace",
         "mobile-apps"});
    // The ceiling of 10 equals the row limit in answer(), so a larger page would fetch rows beyond
    // what the shape takes. Raise both together.
    Parameter limit = filter("limit", "How many", ParameterType::integer(), 5);
    limit.minimum = 1;
    limit.maximum = 10;
    Parameter page = filter("page", "Page", ParameterType::integer(), 1);
    page.minimum = 1;
    // Growth bounds get no minimum, unlike the money ranges, because growth can be negative: -0.2
    // stands for revenue that shrank by 20%.
    Parameter minGrowth = filter("minGrowth", "Minimum growth", ParameterType::number(), {}, {},
                                 "Decimal: 0.1 means 10% growth");
    Parameter maxGrowth = filter("maxGrowth", "Maximum growth", ParameterType::number(), {}, {},
                                 "Decimal: 0.5 means 50% growth");
    QList<Parameter> made{
        filter("sort", "Sort by", sort, "revenue-desc"),
        limit,
        page,
        filter("onSale", "Sale status", ParameterType::string(), {},
               builtin::presets({{JSONValue(), "All"}, {"true", "For sale"}, {"false", "Not for sale"}})),
        filter("category", "Category", category),
        filter("xHandle", "Founder’s X handle", ParameterType::string(), {}, {}, "Without the @ symbol"),
        filter("teamSize", "Team size", ParameterType::enumeration({"1", "2-5", "6-10", "11-25", "26-50", "51+"})),
        filter("fundingStatus", "Funding", ParameterType::enumeration({"bootstrapped", "vc-funded"})),
    };
    // The shared ranges are copied in here, so changing a parameter in this list leaves the static
    // one untouched.
    made.append(moneyRanges());
    made.append(minGrowth);
    made.append(maxGrowth);
    return made;
}

// A path parameter holding one startup's slug.
Parameter slugParameter(const char* documentation, std::optional<JSONValue> fallback) {
    Parameter made = builtin::parameter(QStringLiteral("slug"), QStringLiteral("Startup"), ParameterLocation::path,
                                        ParameterType::string(), true, std::move(fallback), {},
                                        QString::fromUtf8(documentation));
    // Slugs are handled in lower case, the same form in which startupRow tests a slug before
    // building a link from it.
    made.lowercased = true;
    return made;
}

// Gives each endpoint of this service the same answer shape, differing just in whether one startup
// or many are expected. Parameters are not set here, so the caller adds them afterwards.
Endpoint endpoint(const char* id, const char* name, const char* summary, const char* symbol, const char* path,
                  bool single, JSONValue sample) {
    Endpoint made = builtin::getEndpoint(QString::fromUtf8(id), QString::fromUtf8(name), QString::fromUtf8(summary),
                                         QString::fromUtf8(symbol), QString::fromUtf8(path));
    made.answer = answer(single);
    made.sample = std::move(sample);
    return made;
}

// Ties each endpoint to its sample: browsing and comparing both use the leaders, while the single
// startup uses the featured one. The ids given here are what the styles refer to, so renaming one
// means changing styles() as well.
QList<Endpoint> endpoints(const Samples& samples) {
    Endpoint startups = endpoint("startups", "Browse startups",
                                 "Revenue leaders, growing startups and acquisition opportunities", "building.2",
                                 "/startups", false, samples.leaders);
    startups.parameters = listParameters();

    // The {slug} in the path is the key of the parameter below; the two spellings have to match
    // for the slug to land in the path.
    Endpoint startup = endpoint("startup", "One startup", "Full metrics, audience, tech stack and founder details",
                                "chart.bar.xaxis", "/startups/{slug}", true, samples.featuredStartup);
    startup.parameters = {
        slugParameter("Choose a startup or paste its TrustMRR page link", sampleSlug(samples.defaultStartup))};

    // Uses the same path as the single startup, but has no slug parameter of its own. The user
    // picks rows, and the fan-out below supplies a slug for each of them, one request per row.
    Endpoint compare = endpoint("compare", "Compare startups",
                                "Choose up to three startups for a head-to-head comparison", "rectangle.split.3x1",
                                "/startups/{slug}", false, samples.leaders);
    Parameter chosen = builtin::parameter(
        QStringLiteral("startups"), QStringLiteral("Startups"), ParameterLocation::rows, ParameterType::string(),
        false, std::nullopt, {},
        QStringLiteral("Choose one to three startups. Each selected startup uses one API call per refresh."));
    chosen.maximumCount = 3;
    compare.parameters = {chosen};
    // Builds the rows for the fan-out from the sample leaders, each reduced to an object holding
    // just its slug, such as {"slug": "acme"}.
    JSONValue::Array leaders;
    // A sample without a data array falls through to an empty list, so the loop below adds nothing
    // instead of dereferencing a missing value.
    const JSONValue::Array rows =
        ValuePath::parse(u"data")->resolve(samples.leaders).value_or(JSONValue()).arrayValue().value_or(JSONValue::Array());
    // QList::first needs a count no larger than the list, hence the minimum: five leaders give
    // three rows, two give two.
    for (const JSONValue& row : rows.first(std::min<qsizetype>(3, rows.size()))) {
        const JSONValue slug = ValuePath::parse(u"slug")->resolve(row).value_or(JSONValue());
        leaders.append(JSONValue::object({{QStringLiteral("slug"), slug}}));
    }
    // The first name has to equal the key of the rows parameter above. The 3 repeats its
    // maximumCount and the cap on the leaders, so all three change together. The slug parameter
    // has no fallback here, since each row brings its own slug.
    compare.fanOut = FanOut{QStringLiteral("startups"), QStringLiteral("startup"), {slugParameter("", std::nullopt)}, 3,
                            JSONValue(std::move(leaders))};
    return {startups, startup, compare};
}

// Built on first use and then shared. The last argument of each style is an endpoint id from
// endpoints(), and the field names are keys from fields(); neither is checked here, so a rename
// has to be carried through by hand.
const QList<StartingStyle>& styles() {
    using builtin::style;
    using StyleKind = StartingStyle::Kind;
    static const QList<StartingStyle> made = [] {
        StartingStyle revenue =
            style("revenue", "Revenue leaders", "Verified revenue in the last 30 days", StyleKind::list, "startups");
        revenue.titleField = QStringLiteral("name");
        // This is the flattened key written by startupRow, not the nested revenue.last30Days of
        // the raw answer.
        revenue.detail = QStringLiteral("revenue30d");
        revenue.rows = 5;

        StartingStyle comparison =
            style("comparison", "Revenue comparison", "Choose up to three startups", StyleKind::chart, "compare");
        comparison.titleField = QStringLiteral("name");
        comparison.number = QStringLiteral("revenue30d");
        comparison.heading = QStringLiteral("Revenue · last 30 days");
        // Matches the three startups that the compare endpoint accepts, so each chosen one has a
        // place in the chart.
        comparison.rows = 3;

        StartingStyle startup =
            style("startup", "Startup MRR", "One startup’s recurring revenue", StyleKind::value, "startup");
        startup.detail = QStringLiteral("name");
        startup.number = QStringLiteral("mrr");
        startup.heading = QStringLiteral("Monthly recurring revenue");
        startup.updated = true;
        return QList<StartingStyle>{revenue, comparison, startup};
    }();
    return made;
}

// A whole number as the same double, a double unchanged, anything else (or nothing) null.
JSONValue money(const JSONValue& startup, const char* path) {
    const std::optional<JSONValue> found = ValuePath::parse(QString::fromUtf8(path))->resolve(startup);
    // A missing path becomes an explicit null, so the flat key is present in each rewritten row
    // whether or not the figure was known.
    if (!found) return JSONValue();
    // Decided by kind and not by trying to convert: a text such as "1200" gives null and is not
    // parsed as an amount.
    switch (found->kind()) {
    case JSONValue::Case::integer:
    case JSONValue::Case::double_:
        return JSONValue(*found->doubleValue());
    default:
        return JSONValue();
    }
}

// The text itself when it has at most `most` graphemes, else its first `most` - 1 and "…".
QString shortened(const QString& text, qsizetype most) {
    // Counting graphemes keeps an emoji or an accented letter whole. With a limit of 16, a name of
    // 16 stays as it is, and one of 20 becomes its first 15 plus the ellipsis, again 16.
    if (graphemeCount(text) <= most) return text;
    return graphemePrefix(text, most - 1) + QStringLiteral("…");
}

}  // namespace

// The keys are those of a row after startupRow has run: revenue30d, mrr, totalRevenue, shortName,
// displayName and trustmrrURL are made there, and the others are read under the names the service
// uses. After the kind come the unit, the leading mark and the number of decimals, so a multiple
// of 3.5 carries "×" and two decimals.
const QList<AnswerField>& fields() {
    static const QList<AnswerField> made{
        field("name", "Startup", Kind::text),
        field("shortName", "Short startup name", Kind::text),
        field("displayName", "Compact startup name", Kind::text),
        field("slug", "Startup slug", Kind::text),
        field("icon", "Logo", Kind::image),
        field("revenue30d", "Revenue · last 30 days", Kind::money, {}, "$", 0),
        field("mrr", "Monthly recurring revenue", Kind::money, {}, "$", 0),
        field("totalRevenue", "Total revenue", Kind::money, {}, "$", 0),
        field("askingPrice", "Asking price", Kind::money, {}, "$", 0),
        field("growth30d", "Revenue growth · 30 days", Kind::percent, {}, {}, 1),
        field("growthMRR30d", "MRR growth · 30 days", Kind::percent, {}, {}, 1),
        field("profitMarginLast30Days", "Profit margin", Kind::percent, {}, {}, 1),
        field("customers", "Customers", Kind::number, {}, {}, 0),
        field("activeSubscriptions", "Active subscriptions", Kind::number, {}, {}, 0),
        field("visitorsLast30Days", "Visitors · 30 days", Kind::number, {}, {}, 0),
        field("googleSearchImpressionsLast30Days", "Search impressions · 30 days", Kind::number, {}, {}, 0),
        field("revenuePerVisitor", "Revenue per visitor", Kind::money, {}, "$", 2),
        field("multiple", "Revenue multiple", Kind::number, "×", {}, 2),
        field("rank", "Revenue rank", Kind::number, {}, "#", 0),
        field("domainRating", "Domain rating", Kind::number, {}, {}, 0),
        field("xFollowerCount", "X followers", Kind::number, {}, {}, 0),
        field("onSale", "For sale", Kind::bool_),
        field("website", "Website", Kind::link),
        field("trustmrrURL", "TrustMRR page", Kind::link),
        field("description", "Description", Kind::text),
        field("country", "Country", Kind::text),
        field("category", "Category", Kind::text),
        field("paymentProvider", "Payment provider", Kind::text),
        field("xHandle", "Founder on X", Kind::text),
    };
    return made;
}

// The shape is built once, since it is the same for each endpoint apart from one flag. A copy is
// changed and returned, so setting single for one endpoint cannot leak into another.
AnswerShape answer(bool single) {
    static const AnswerShape shared = [] {
        AnswerShape shape;
        shape.rows = QStringLiteral("data");
        shape.many = QStringLiteral("startups");
        shape.one = QStringLiteral("startup");
        shape.title = QStringLiteral("name");
        shape.number = QStringLiteral("revenue30d");
        shape.image = QStringLiteral("icon");
        shape.empty = QStringLiteral("No startups match these filters");
        shape.limit = 10;
        // This step has to run before the fields are read: the headline number revenue30d does not
        // exist until the rewrite has lifted it out of the nested revenue object.
        shape.rewrites = {AnswerRewrite::custom(transformName())};
        shape.fields = fields();
        return shape;
    }();
    AnswerShape shape = shared;
    shape.single = single;
    return shape;
}

// A table of keys and names drives the loop, so all six amounts get the same type, note and lower
// bound. The list is built once and handed out by reference.
const QList<Parameter>& moneyRanges() {
    static const QList<Parameter> made = [] {
        const struct {
            const char* key;
            const char* name;
        } table[] = {{"minRevenue", "Minimum revenue"},       {"maxRevenue", "Maximum revenue"},
                     {"minMrr", "Minimum MRR"},               {"maxMrr", "Maximum MRR"},
                     {"minPrice", "Minimum asking price"},    {"maxPrice", "Maximum asking price"}};
        QList<Parameter> ranges;
        for (const auto& row : table) {
            Parameter range = filter(row.key, "", ParameterType::number(), {}, {}, "Amount in US dollars");
            // The currency is joined on after filter() has made the parameter, turning "Minimum
            // revenue" into "Minimum revenue (USD)" without repeating the suffix in the table.
            range.name = QString::fromUtf8(row.name) + QStringLiteral(" (USD)");
            range.minimum = 0;
            ranges.append(std::move(range));
        }
        return ranges;
    }();
    return made;
}

// Joins the parts without encoding or checking them. The caller has to pass a bare host without a
// scheme and a slug that has already met the slug rule, as startupRow does.
QString startupPageLink(const QString& webHost, const QString& slug) {
    return QStringLiteral("https://") + webHost + QStringLiteral("/startup/") + slug;
}

// Serves both answer forms: data as an array of startups for the list, or as one object for a
// single startup. Works on a copy, and the members beside data are kept as they were.
JSONValue metrics(const JSONValue& answer, const QString& webHost) {
    std::optional<JSONValue::Object> object = answer.objectValue();
    const QString data = QStringLiteral("data");
    // An answer that is no object, or has no data member, such as an error body, passes through
    // unchanged.
    if (!object || !object->contains(data)) return answer;
    const JSONValue startups = object->value(data);
    if (std::optional<JSONValue::Array> rows = startups.arrayValue()) {
        for (JSONValue& row : *rows) row = startupRow(row, webHost);
        object->insert(data, JSONValue(std::move(*rows)));
    } else {
        // If data is neither an array nor an object, startupRow hands it back as it is, so a null
        // stays null.
        object->insert(data, startupRow(startups, webHost));
    }
    return JSONValue(std::move(*object));
}

// Adds flat keys beside the row's own members and then drops the nested revenue. It is meant to
// run once per row: a second pass would find no revenue object and overwrite the three figures
// with null.
JSONValue startupRow(const JSONValue& startup, const QString& webHost) {
    std::optional<JSONValue::Object> object = startup.objectValue();
    if (!object) return startup;
    // Amounts are read from the untouched argument and written to the copy. A last30Days of 1200
    // becomes revenue30d 1200.0, and askingPrice is replaced in place by its numeric form or null.
    object->insert(QStringLiteral("revenue30d"), money(startup, "revenue.last30Days"));
    object->insert(QStringLiteral("mrr"), money(startup, "revenue.mrr"));
    object->insert(QStringLiteral("totalRevenue"), money(startup, "revenue.total"));
    object->insert(QStringLiteral("askingPrice"), money(startup, "askingPrice"));
    // Both short forms derive from the full name, which stays in the row. A row whose name has no
    // scalar text gets neither.
    if (const std::optional<QString> name = object->value(QStringLiteral("name")).scalarText()) {
        object->insert(QStringLiteral("shortName"), shortened(*name, 16));
        object->insert(QStringLiteral("displayName"), shortened(*name, 24));
    }
    // A slug from the answer goes into a link that a tap opens: only one the slug rule accepts
    // (lower-cased) can name the page; any other would reshape its path or query.
    const std::optional<QString> slug = object->value(QStringLiteral("slug")).scalarText();
    // The test sees the lower-cased form, but the link keeps the original spelling: "Acme" is
    // tested as "acme" and linked as "Acme". A slug that fails adds no link, and the rest of the
    // row still goes through.
    if (slug && TrustMRRInput::isSlug(slug->toLower()))
        object->insert(QStringLiteral("trustmrrURL"), startupPageLink(webHost, *slug));
    object->remove(QStringLiteral("revenue"));
    return JSONValue(std::move(*object));
}

// The samples are made once per service and used twice, for the endpoints and for the sample hook,
// so both show the same startups.
Service service(const BuiltInAddresses& addresses) {
    const Samples made = samples(addresses);
    Service service;
    service.id = QStringLiteral("trustmrr");
    service.name = QStringLiteral("TrustMRR");
    service.title = QStringLiteral("TrustMRR");
    service.summary = QStringLiteral(
        "Verified startup revenue, recurring income, growth and businesses for sale. Connect your own API key.");
    service.tint = QStringLiteral("#39D98A");
    service.symbol = QStringLiteral("checkmark.seal.fill");
    service.documentationURL = addresses.trustmrrDocumentation;
    service.baseURL = addresses.trustmrrAPI;
    // The trailing space belongs to the prefix: it separates the scheme from the key in the header
    // value.
    service.auth = ServiceAuth::apiKeyHeader(QStringLiteral("Authorization"), QStringLiteral("Bearer "));
    service.credit = QStringLiteral("Data: TrustMRR");
    service.terms = QStringLiteral("Your own API key required. Standard keys allow 10 requests per minute. ") +
                    addresses.trustmrrTerms;
    service.endpoints = endpoints(made);
    service.words.styles = QStringLiteral("Verified startup metrics by TrustMRR");
    service.words.real = QStringLiteral("with verified startup data");
    service.words.search = QStringLiteral("SaaS MRR revenue founders startups acquisitions");
    service.styles = styles();
    // The samples are captured by value because the hook outlives this call. The time argument is
    // ignored, so these samples do not shift with the clock, and the hook always returns a value.
    service.hooks.sample = [made](const QString& endpointID, const QMap<QString, JSONValue>& values, Instant) {
        return std::optional(sample(made, endpointID, values));
    };
    // Copies just the web host into the function. A captured reference to addresses would dangle,
    // as the shared service below is built from a temporary.
    service.hooks.transforms.insert(transformName(), [host = addresses.trustmrrWebHost](const JSONValue& answer) {
        return metrics(answer, host);
    });
    return service;
}

// Built on the first call and kept for the life of the process. Use the overload with addresses to
// get a separate service for other hosts.
const Service& service() {
    static const Service shared = service(BuiltInAddresses::build());
    return shared;
}

}  // namespace web::trustmrr
