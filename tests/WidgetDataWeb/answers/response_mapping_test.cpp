/*
 * Checks how a ResponseMapping reads a service's answer: which statuses count as success or call
 * for a retry, how an error message is turned into a sentence, and how the mapping travels to JSON
 * and back. The status tests start from the shared standard mapping and change one field of a
 * copy, so each expectation rests on that field alone. The explanation and JSON tests run tables
 * of cases, where the printed name or JSON text tells which row failed.
 */
#include "WidgetDataWeb/answers/response_mapping.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

namespace response_mapping_test {

namespace {

using web::ResponseMapping;

// Text that doesn't parse gives an empty object here and no error, so a typo in a literal shows up
// as a failed comparison or as the wrong key path.
QJsonObject object(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

// The fields are filled by position: success codes, error message paths, explanations, retry
// codes. Reordering them in the struct means changing this line and the full mapping in the Json
// test.
ResponseMapping explaining(QList<ResponseMapping::Explanation> explanations) {
    return ResponseMapping{std::nullopt, {}, std::move(explanations), std::nullopt};
}

TEST(ResponseMapping, Statuses) {
    const ResponseMapping standard = ResponseMapping::standard();
    for (int status : {200, 204, 299}) EXPECT_TRUE(standard.isSuccess(status)) << status;
    for (int status : {199, 300, 304, 429}) EXPECT_FALSE(standard.isSuccess(status)) << status;
    ResponseMapping only200 = standard;
    // A set replaces the 200 to 299 range and doesn't add to it, so 204 stops being a success. An
    // empty set is not the same as no set: it leaves no successful status at all.
    only200.successStatusCodes = QSet<qint64>{200};
    EXPECT_TRUE(only200.isSuccess(200));
    EXPECT_FALSE(only200.isSuccess(204));
    ResponseMapping none = standard;
    none.successStatusCodes = QSet<qint64>{};
    EXPECT_FALSE(none.isSuccess(200));

    EXPECT_TRUE(standard.shouldRetry(429));
    EXPECT_FALSE(standard.shouldRetry(503));
    ResponseMapping retrying = standard;
    // Retry codes work the other way round from success codes: they add to the built-in 429, which
    // is still retried after 503 is named.
    retrying.retryStatusCodes = QSet<qint64>{503};
    EXPECT_TRUE(retrying.shouldRetry(503));
    EXPECT_TRUE(retrying.shouldRetry(429));
    EXPECT_FALSE(retrying.shouldRetry(500));
}

TEST(ResponseMapping, Standard) {
    const ResponseMapping& standard = ResponseMapping::standard();
    // Comparing addresses pins that standard() hands out one shared object, so a reference to it
    // can be kept.
    EXPECT_EQ(&standard, &ResponseMapping::standard());
    EXPECT_EQ(standard.errorMessagePaths, (QStringList{"error.message", "message", "error"}));
    EXPECT_TRUE(standard.explanations.isEmpty());
    EXPECT_EQ(standard.successStatusCodes, std::nullopt);
    EXPECT_EQ(standard.retryStatusCodes, std::nullopt);
    EXPECT_EQ(standard.explain("anything"), "anything");
}

TEST(ResponseMapping, Explain) {
    // In "$12" a two-digit group doesn't exist, so the longest run that names a group is "1" and
    // the 2 stays as text: "a2". "$21" gives "b1" the same way, "$3" names nothing and is kept,
    // and "$02" is group 2.
    struct Case {
        const char* name;
        QList<ResponseMapping::Explanation> explanations;
        QString message;
        QString expected;
    } cases[] = {
        {"group of a match in another case",
         {{"invalid currency: ?(.+)", "The service doesn't know $1."}},
         "Invalid Currency: XYZ",
         "The service doesn't know XYZ."},
        {"the first of two matching", {{"bad", "first"}, {"b.d", "second"}}, "so bad", "first"},
        {"a pattern that does not compile is passed over", {{"(unclosed", "broken"}, {"closed", "next"}},
         "(unclosed closed", "next"},
        {"no match", {{"nothing", "x"}}, "message", "message"},
        {"whole match and unicode classes", {{"\\d+", "[$0]"}}, QString::fromUtf16(u"code \u0663\u0664"),
         QString::fromUtf16(u"[\u0663\u0664]")},
        {"longest run naming a group", {{"(a)(b)", "$12|$21|$3|$02"}}, "ab", "a2|b1|$3|b"},
        {"group that took no part", {{"(x)?(y)", "<$1><$2>"}}, "y", "<><y>"},
        {"dollar before other text", {{"a", "$ $x $"}}, "a", "$ $x $"},
        {"backslash escapes", {{"(a)", "\\$1 \\\\ \\n $1\\"}}, "a", "$1 \\ n a"},
        {"the result is the sentence alone", {{"b", "B"}}, "abc", "B"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(explaining(test.explanations).explain(test.message), test.expected) << test.name;
    EXPECT_EQ(explaining({}).explain("unchanged"), "unchanged");
}

TEST(ResponseMapping, Json) {
    const ResponseMapping full{QSet<qint64>{204, 200, 200}, {"a", "b.c"}, {{"p", "s"}}, QSet<qint64>{503, 502}};
    const QJsonObject written = full.toJson();
    // A QSet has no order of its own, so the codes must be sorted when written: {204, 200, 200}
    // comes out as [200,204].
    EXPECT_EQ(written, object(R"({"successStatusCodes":[200,204],"errorMessagePaths":["a","b.c"],
        "explanations":[{"pattern":"p","say":"s"}],"retryStatusCodes":[502,503]})"));
    EXPECT_EQ(ResponseMapping::fromJson(written), full);
    // Unset code sets leave their keys out, while an empty list of explanations is still written
    // as [].
    EXPECT_EQ(ResponseMapping::standard().toJson(),
              object(R"({"errorMessagePaths":["error.message","message","error"],"explanations":[]})"));
    const auto repeated = ResponseMapping::fromJson(
        object(R"({"successStatusCodes":[201,200,201],"errorMessagePaths":[],"explanations":[]})"));
    ASSERT_TRUE(repeated);
    EXPECT_EQ(repeated->successStatusCodes, std::optional<QSet<qint64>>(QSet<qint64>{200, 201}));
    EXPECT_EQ(repeated->toJson().value("successStatusCodes").toArray().size(), 2);

    // The paths and explanations are required, the two code sets optional. A key path counts array
    // elements from 0, so the string "504" after 503 is reported at retryStatusCodes.1.
    struct Failure {
        const char* json;
        const char* keyPath;
    } failures[] = {
        {R"({"explanations":[]})", "errorMessagePaths"},
        {R"({"errorMessagePaths":[]})", "explanations"},
        {R"({"errorMessagePaths":[],"explanations":[{"pattern":"p"}]})", "explanations.0.say"},
        {R"({"errorMessagePaths":[],"explanations":[],"retryStatusCodes":[503,"504"]})", "retryStatusCodes.1"},
        {R"({"errorMessagePaths":[],"explanations":[],"successStatusCodes":[200.5]})", "successStatusCodes.0"},
    };
    for (const Failure& failure : failures) {
        const auto result = ResponseMapping::fromJson(object(failure.json));
        ASSERT_FALSE(result) << failure.json;
        EXPECT_EQ(result.error().keyPath, QString(failure.keyPath)) << failure.json;
    }
}

}  // namespace

}  // namespace response_mapping_test
