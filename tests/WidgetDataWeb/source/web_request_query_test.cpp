/*
 * Checks how web requests are read, written and identified. A manifest's `web` value goes through
 * fromManifest, which sorts entries into accepted requests and messages; a single entry goes
 * through fromJson, which is lenient about values and images but strict inside each image need.
 * The later tests write requests back with toJson and compare them, then pin the fingerprint, a
 * canonical JSON text built from service, endpoint and values. The last one checks the schema and
 * the TypeScript declarations made from it.
 */
#include "WidgetDataWeb/source/web_request_query.h"

#include "WidgetDataKit/schema.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace web_request_query_test {

namespace {

using web::WebImageNeed;
using web::WebRequestQuery;
using web::WebRowRule;

// The brackets let one helper read texts, numbers and null as well as objects, since a document's
// top is expected to be an array or object. Malformed text leaves the array empty, and at(0) then
// gives Undefined instead of failing.
QJsonValue parsed(const QString& text) {
    return QJsonDocument::fromJson(QStringLiteral("[%1]").arg(text).toUtf8()).array().at(0);
}

QJsonObject object(const QString& text) { return parsed(text).toObject(); }

const QString rates = QStringLiteral(R"({"service":"frankfurter","endpoint":"rates"})");

// Gives the same entry to every name, so a case can vary the names alone. QJsonObject keeps its
// keys sorted and unique: the order of the names is lost and duplicates collapse into one.
QJsonObject requestsOf(const QStringList& names, const QString& entry = rates) {
    QJsonObject requests;
    for (const QString& name : names) requests.insert(name, parsed(entry));
    return QJsonObject{{"requests", requests}};
}

// The messages are compared as whole strings, so any change to the wording in the reader must be
// made here too.
const QString webMessage = QStringLiteral("`web` must be an object with `requests`.");
QString nameMessage(const QString& name) { return "`" + name + "`: names are letters and digits."; }
QString needsMessage(const QString& name) { return "`" + name + "`: needs `service` and `endpoint` (and `values`)."; }

TEST(WebRequestQuery, ManifestTable) {
    struct Case {
        const char* name;
        QJsonValue web;
        QStringList accepted;
        QStringList messages;
    };
    QStringList thirteen;
    // Padded to two digits so that text order equals number order: r01 to r13. Without the zero,
    // r10 would sort before r2 and the first twelve would be different names.
    for (int n = 1; n <= 13; ++n) thirteen.append(QStringLiteral("r%1").arg(n, 2, 10, QLatin1Char('0')));
    // Forty characters is the longest name accepted; the next constant is one over and is refused.
    const QString fortyLetters(40, QLatin1Char('a'));
    const QString fortyOne(41, QLatin1Char('b'));
    // In sorted order the keys are 1a, Bad-name, q, r01 to r13 and zz. The first three are refused
    // with a message each, r01 to r12 fill the twelve places, r13 brings the limit message, and
    // zz, though no object, is not reported.
    QJsonObject mixed = requestsOf(thirteen);
    QJsonObject mixedRequests = mixed.value("requests").toObject();
    mixedRequests.insert("1a", parsed(rates));
    mixedRequests.insert("zz", "text");
    mixedRequests.insert("Bad-name", parsed(rates));
    mixedRequests.insert("q", parsed(R"({"service":"x"})"));
    // value() returned a copy of the inner object, so the additions reach mixed only when it is
    // put back.
    mixed.insert("requests", mixedRequests);

    // An absent key (Undefined) is fine and silent, while an explicit null is an error like any
    // other wrong type. An empty requests object is valid too. For service and endpoint the type
    // is what counts, so an empty service text is accepted. Messages come in the sorted order of
    // the names, which is why the empty name is first and "a b" precedes "a-b": a space is U+0020,
    // a hyphen U+002D.
    const QList<Case> cases = {
        {"no web key", QJsonValue(QJsonValue::Undefined), {}, {}},
        {"empty web object", QJsonObject{}, {}, {webMessage}},
        {"web a list", QJsonArray{}, {}, {webMessage}},
        {"web a text", "x", {}, {webMessage}},
        {"web null", QJsonValue(QJsonValue::Null), {}, {webMessage}},
        {"requests a list", object(R"({"requests":[]})"), {}, {webMessage}},
        {"empty requests", object(R"({"requests":{}})"), {}, {}},
        {"good names", requestsOf({"a", "A_1", fortyLetters}), {"A_1", "a", fortyLetters}, {}},
        {"bad names",
         requestsOf({fortyOne, "1a", "_a", "a-b", "a b", ""}),
         {},
         {nameMessage(""), nameMessage("1a"), nameMessage("_a"), nameMessage("a b"), nameMessage("a-b"), nameMessage(fortyOne)}},
        {"not an object", object(R"({"requests":{"a":"text","b":5,"c":[],"d":null}})"), {},
         {needsMessage("a"), needsMessage("b"), needsMessage("c"), needsMessage("d")}},
        {"no endpoint", object(R"({"requests":{"a":{"service":"s"}}})"), {}, {needsMessage("a")}},
        {"endpoint not a text", object(R"({"requests":{"a":{"service":"s","endpoint":3}}})"), {}, {needsMessage("a")}},
        {"empty service", object(R"({"requests":{"a":{"service":"","endpoint":"e"}}})"), {"a"}, {}},
        {"thirteen", requestsOf(thirteen), thirteen.mid(0, 12), {"At most 12 requests."}},
        // Invalid entries before the thirteenth valid one each speak; after it reading stopped.
        {"stops at the thirteenth",
         mixed,
         thirteen.mid(0, 12),
         {nameMessage("1a"), nameMessage("Bad-name"), needsMessage("q"), "At most 12 requests."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WebRequestQuery::ManifestRequests read = WebRequestQuery::fromManifest(c.web);
        // The accepted names are listed in sorted order, so A_1 comes before a.
        EXPECT_EQ(read.requests.keys(), c.accepted);
        EXPECT_EQ(read.messages, c.messages);
    }
}

TEST(WebRequestQuery, NamesInCodePointOrder) {
    // Digits, upper case, "_", lower case; the first twelve valid ones are kept.
    QStringList names;
    // Thirteen valid names, given unsorted. Sorted they are A, B9, Z, a, a1, aZ, a_, b, c, d, e,
    // f, g, so g is the one over the limit although it breaks no naming rule.
    for (const char* name : {"b", "a_", "aZ", "a1", "Z", "A", "a", "B9", "c", "d", "e", "f", "g"}) names.append(name);
    const WebRequestQuery::ManifestRequests read = WebRequestQuery::fromManifest(requestsOf(names));
    EXPECT_EQ(read.requests.size(), 12);
    EXPECT_FALSE(read.requests.contains("g"));
    EXPECT_TRUE(read.requests.contains("a_"));
    EXPECT_EQ(read.messages, QStringList{"At most 12 requests."});
}

// Wrong values or images do not make an entry unreadable: values fall back to an empty map and
// images to none, while the request itself is still returned.
TEST(WebRequestQuery, LenientValuesAndImages) {
    struct Case {
        const char* name;
        const char* entry;
        QMap<QString, JSONValue> values;
        std::optional<QList<WebImageNeed>> images;
    };
    // The arguments are field, row, count, rows and pixels, so three of the optional parts are
    // left out here.
    const WebImageNeed every("thumb", std::nullopt, std::nullopt, std::nullopt, 120);
    // One invalid need discards the whole list: thumb is complete, but the need for x beside it
    // has no pixels, so images becomes none. An empty list also reads as none. A null inside
    // values is kept as a JSON null, whereas a null row counts as left out.
    const QList<Case> cases = {
        {"no values", R"({"service":"s","endpoint":"e"})", {}, std::nullopt},
        {"values 5", R"({"service":"s","endpoint":"e","values":5})", {}, std::nullopt},
        {"values null", R"({"service":"s","endpoint":"e","values":null})", {}, std::nullopt},
        {"values kept", R"({"service":"s","endpoint":"e","values":{"a":1,"b":1.5,"c":["x"],"d":null}})",
         {{"a", 1}, {"b", 1.5}, {"c", JSONValue::array({"x"})}, {"d", JSONValue::null()}}, std::nullopt},
        {"images empty", R"({"service":"s","endpoint":"e","images":[]})", {}, std::nullopt},
        {"images not a list", R"({"service":"s","endpoint":"e","images":{"field":"x","pixels":1}})", {}, std::nullopt},
        {"one need without pixels", R"({"service":"s","endpoint":"e","images":[{"field":"thumb","pixels":120},{"field":"x"}]})",
         {}, std::nullopt},
        {"need without row and count", R"({"service":"s","endpoint":"e","images":[{"field":"thumb","pixels":120,"row":null}]})",
         {}, QList<WebImageNeed>{every}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<WebRequestQuery> read = WebRequestQuery::fromJson(parsed(c.entry));
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->values, c.values);
        EXPECT_EQ(read->images, c.images);
    }
}

TEST(WebRequestQuery, NeedsAndRulesOfTheWrongType) {
    struct Case {
        const char* need;
        bool valid;
    };
    // Numbers must be whole and fit the integer type, so 100.5 and 1e20 fail, and a number written
    // as text is not converted. Null stands for an absent optional part, as with rows and text,
    // and unknown keys are ignored. A wrong type anywhere in the nested rule or its filters
    // invalidates the whole need.
    const QList<Case> cases = {
        {R"({"field":"f","pixels":100})", true},
        {R"({"field":"f","pixels":100,"row":2,"count":3,"other":"x"})", true},
        {R"({"field":"f","pixels":"100"})", false},
        {R"({"field":"f","pixels":100.5})", false},
        {R"({"field":"f","pixels":1e20})", false},
        {R"({"field":"f","pixels":100,"row":"2"})", false},
        {R"({"field":"f","pixels":100,"count":2.5})", false},
        {R"({"field":3,"pixels":100})", false},
        {R"({"pixels":100})", false},
        {R"({"field":"f","pixels":100,"rows":{}})", true},
        {R"({"field":"f","pixels":100,"rows":null})", true},
        {R"({"field":"f","pixels":100,"rows":5})", false},
        {R"({"field":"f","pixels":100,"rows":{"sort":3}})", false},
        {R"({"field":"f","pixels":100,"rows":{"descending":"yes"}})", false},
        {R"({"field":"f","pixels":100,"rows":{"limit":1.5}})", false},
        {R"({"field":"f","pixels":100,"rows":{"filters":{}}})", false},
        {R"({"field":"f","pixels":100,"rows":{"filters":[{"field":"a"}]}})", false},
        {R"({"field":"f","pixels":100,"rows":{"filters":[{"field":"a","test":"is","text":1}]}})", false},
        {R"({"field":"f","pixels":100,"rows":{"filters":[{"field":"a","test":"above","number":"1"}]}})", false},
        {R"({"field":"f","pixels":100,"rows":{"filters":[{"field":"a","test":"startsWith","text":null}]}})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.need);
        EXPECT_EQ(WebImageNeed::fromJson(parsed(c.need)).has_value(), c.valid);
    }
    const std::optional<WebImageNeed> kept =
        WebImageNeed::fromJson(parsed(R"({"field":"f","pixels":100,"rows":{"filters":[{"field":"a","test":"startsWith"}]}})"));
    ASSERT_TRUE(kept.has_value());
    // The name of a test is kept as written even when it is not a known one; reading checks just
    // that it is a text.
    EXPECT_EQ(kept->rows->filters->first().test, QStringLiteral("startsWith"));
}

TEST(WebRequestQuery, WritingAndRoundTrips) {
    // Filters take field, test, text and number. One uses the number and the other the text, so
    // the written form shows that the unset part is left out of each.
    const WebRowRule rule("name", true, QList<WebRowRule::Filter>{{"kind", "above", std::nullopt, 2.5}, {"x", "is", "a", std::nullopt}}, 3);
    // Row 0 is a real row, distinct from none, so it must be written as "row":0 and not dropped as
    // an empty value.
    const WebRequestQuery request("wikipedia", "news", {{"lang", "en"}, {"n", 2}},
                                  QList<WebImageNeed>{{"thumb", 0, std::nullopt, rule, 300}, {"logo", std::nullopt, 4, std::nullopt, 64}});
    const QJsonObject written = request.toJson();
    // QJsonObject comparison ignores key order, so the literal may list its keys in reading order;
    // the order of images and filters does count.
    EXPECT_EQ(written, object(R"({"service":"wikipedia","endpoint":"news","values":{"lang":"en","n":2},"images":[)"
                              R"({"field":"thumb","row":0,"pixels":300,"rows":{"sort":"name","descending":true,)"
                              R"("filters":[{"field":"kind","test":"above","number":2.5},{"field":"x","test":"is","text":"a"}],"limit":3}},)"
                              R"({"field":"logo","count":4,"pixels":64}]})"));
    EXPECT_EQ(WebRequestQuery::fromJson(written), request);
    // Equal requests must have equal hashes, or a hash container would miss a request that was
    // written and read back.
    EXPECT_EQ(qHash(*WebRequestQuery::fromJson(written)), qHash(request));

    const WebRequestQuery bare("s", "e", {}, std::nullopt);
    // values is written even when empty, while absent images leave no key. A rule with nothing set
    // writes an empty object.
    EXPECT_EQ(bare.toJson(), object(R"({"service":"s","endpoint":"e","values":{}})"));
    EXPECT_EQ(WebRowRule().toJson(), QJsonObject{});
}

// Equality is stricter than the fingerprint: the type of a number, the order of the needs and the
// presence of a need list all make two requests different.
TEST(WebRequestQuery, EqualityKeepsIntegersAndDoublesApart) {
    const WebRequestQuery one("s", "e", {{"n", 1}}, std::nullopt);
    const WebRequestQuery oneDouble("s", "e", {{"n", 1.0}}, std::nullopt);
    EXPECT_NE(one, oneDouble);
    const WebImageNeed a("f", std::nullopt, std::nullopt, std::nullopt, 10);
    const WebImageNeed b("g", std::nullopt, std::nullopt, std::nullopt, 10);
    const WebRequestQuery ab("s", "e", {}, QList<WebImageNeed>{a, b});
    const WebRequestQuery ba("s", "e", {}, QList<WebImageNeed>{b, a});
    EXPECT_NE(ab, ba);
    EXPECT_NE(ab, WebRequestQuery("s", "e", {}, std::nullopt));
    // Requests that differ only in their needs share the fingerprint.
    EXPECT_EQ(ab.fingerprint(), ba.fingerprint());
}

TEST(WebRequestQuery, FingerprintsExactly) {
    // The same visible word in two spellings: one with é as a single unit, U+00E9, the other with
    // a plain e followed by the combining accent U+0301.
    const QString cafeNFC = QStringLiteral("caf\u00E9");
    const QString cafeNFD = QStringLiteral("cafe\u0301");
    struct Case {
        const char* name;
        QMap<QString, JSONValue> values;
        QString expected;
    };
    // The expected texts are compact JSON with the keys sorted at every depth, while the elements
    // of a list stay in place. In the accent case the combining spelling comes first, because its
    // fourth unit is e, U+0065, below U+00E9; ü starts with U+00FC and so follows both words that
    // start with c.
    const QList<Case> cases = {
        {"no values", {}, R"({"endpoint":"rates","service":"frankfurter","values":{}})"},
        {"nested objects sorted",
         {{"z", JSONValue::object({{"b", 1}, {"a", JSONValue::array({JSONValue::object({{"y", true}, {"x", JSONValue::null()}})})}})},
          {"a", "30 days ago"}},
         R"({"endpoint":"rates","service":"frankfurter","values":{"a":"30 days ago","z":{"a":[{"x":null,"y":true}],"b":1}}})"},
        {"slash unescaped", {{"path", "a/b"}}, R"({"endpoint":"rates","service":"frankfurter","values":{"path":"a/b"}})"},
        // Canonically equal keys stay apart as written, in the order of their UTF-16 units.
        {"non-ASCII keys as written",
         {{cafeNFD, 2}, {cafeNFC, 1}, {"\u00FC", 3}},
         QStringLiteral("{\"endpoint\":\"rates\",\"service\":\"frankfurter\",\"values\":{\"cafe\u0301\":2,\"caf\u00E9\":1,\"\u00FC\":3}}")},
        {"a double", {{"x", 2.5}}, R"({"endpoint":"rates","service":"frankfurter","values":{"x":2.5}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WebRequestQuery request("frankfurter", "rates", c.values, std::nullopt);
        EXPECT_EQ(request.fingerprint(), c.expected);
        // The static function takes the same parts without a request and must give the same text,
        // or requests identified by the two ways would not match.
        EXPECT_EQ(WebRequestQuery::canonicalJSON("frankfurter", "rates", c.values), c.expected);
    }
}

TEST(WebRequestQuery, UnwritableRequestsHaveNoFingerprint) {
    for (const double number : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        // JSON has no form for NaN or infinity. The number sits inside a list to show that one
        // unwritable value at depth leaves the whole request without a fingerprint.
        const WebRequestQuery request("s", "e", {{"x", JSONValue::array({number})}}, std::nullopt);
        EXPECT_EQ(request.fingerprint(), std::nullopt);
    }
}

// The fingerprint does not depend on the order the values and needs were given in.
TEST(WebRequestQuery, FingerprintIgnoresOrder) {
    // The fixed seed repeats the same random sequence on every run, so a failure can be
    // reproduced.
    std::mt19937 random(7);
    QList<std::pair<QString, JSONValue>> values;
    // Since 7 and 12 share no factor, n * 7 % 12 reaches each of 0 to 11 once, starting 0, 7, 2,
    // 9, so the twelve keys are distinct.
    for (int n = 0; n < 12; ++n)
        values.append({QStringLiteral("k%1").arg(n * 7 % 12), JSONValue::object({{QStringLiteral("v%1").arg(n), n}, {"a", "/"}})});
    QList<WebImageNeed> needs;
    for (int n = 0; n < 5; ++n) needs.append(WebImageNeed(QStringLiteral("f%1").arg(n), n, std::nullopt, std::nullopt, 10 * n));
    std::optional<QString> first;
    for (int round = 0; round < 50; ++round) {
        std::shuffle(values.begin(), values.end(), random);
        std::shuffle(needs.begin(), needs.end(), random);
        QJsonObject written;
        for (const auto& [key, value] : values) written.insert(key, value.toJson());
        QJsonArray images;
        // Takes 0 to 5 needs, depending on the round. Rounds 0, 6, 12 and so on have none and
        // leave the images key out.
        for (const WebImageNeed& need : needs.mid(0, round % 6)) images.append(need.toJson());
        QJsonObject entry{{"service", "s"}, {"endpoint", "e"}, {"values", written}};
        if (!images.isEmpty()) entry.insert("images", images);
        const std::optional<WebRequestQuery> read = WebRequestQuery::fromJson(entry);
        ASSERT_TRUE(read.has_value());
        // Round 0 has no needs, so the later rounds are compared with the fingerprint of a request
        // without images.
        if (!first) first = read->fingerprint();
        EXPECT_EQ(read->fingerprint(), first);
    }
}

TEST(WebRequestQuery, SchemasCarryTheReferenceTexts) {
    const QJsonObject good = object(R"({"requests":{"a":{"service":"s","endpoint":"e","values":{"x":[1]},)"
                                    R"("images":[{"field":"f","pixels":3,"rows":{"limit":2}}]}}})");
    EXPECT_EQ(WebRequestQuery::optionsSchema().validate(good), QStringList{});
    // The entry lacks its endpoint. Any message will do here; the exact wording is left open.
    EXPECT_FALSE(WebRequestQuery::optionsSchema().validate(object(R"({"requests":{"a":{"service":"s"}}})")).isEmpty());
    const QString declarations = WebRequestQuery::optionsSchema().typeScriptDeclarations();
    // Checks for pieces of the text and not the whole, so other declarations can change without
    // breaking the test.
    for (const char* text : {"interface WebOptions", "interface WebRequest", "interface WebImageNeed",
                             "By name (letters and digits): what `W.data.web.requests` has under the same names.",
                             "About how many pixels its longest side is drawn at."})
        EXPECT_TRUE(declarations.contains(QString::fromUtf8(text))) << text;
}

}  // namespace

}  // namespace web_request_query_test
