/*
 * Checks the JSON forms of web requests and of the picks, rows, filters, sums, charts and lists
 * that use their data. Request ids are tested against the accepted pattern first, then round trips
 * compare written JSON with the expected text, nullptr meaning a refusal. Requests mend wrong
 * types with empty values, while the other records are refused whole when a part is unreadable.
 * The last test compares decoded requests directly.
 */
#include "widget/document/coding/web_coding.h"

#include "coding_test_support.h"

#include <gtest/gtest.h>

namespace web_coding_test {

using namespace document;
using namespace coding_test;

namespace {
const RoundTrip kRequest = through<WebRequest>(decodeWebRequest, encodeWebRequest);
const RoundTrip kPick = through<WebPick>(decodeWebPick, encodeWebPick);
// One unknown filter test, such as "like", refuses the rows and the good filter with them, so no
// filter is silently lost.
const RoundTrip kRows = through<WebRows>(decodeWebRows, encodeWebRows);
const RoundTrip kFilter = through<WebFilter>(decodeWebFilter, encodeWebFilter);
// Reading checks that "by" is present and keeps its value as it stands, so a division by 0
// survives the round trip.
const RoundTrip kMath = through<WebMath>(decodeWebMath, encodeWebMath);
// A negative row is carried through unchanged, but a limit of 2.5 is refused since a limit has to
// be whole.
const RoundTrip kChart = through<WebChart>(decodeWebChart, encodeWebChart);
const RoundTrip kList = through<WebList>(decodeWebList, encodeWebList);
}  // namespace

TEST(WebCoding, RequestIdsFollowTheRule) {
    // One letter and 39 digits make 40 characters, the longest id accepted; one digit more is
    // refused. The two strings pin the limit from both sides.
    const std::string forty = "a" + std::string(39, '1');
    const std::string fortyOne = "a" + std::string(40, '1');
    for (const std::string& id : {std::string("a"), std::string("a1"), forty}) {
        const std::string input = R"({"id":")" + id + R"("})";
        EXPECT_TRUE(decodeWebRequest(json(input.c_str())).has_value()) << id;
    }
    // The last id holds a backslash and an n, which the JSON parser turns into a real line break.
    // It guards against a pattern whose end anchor tolerates a final newline. The accented letter
    // shows that letters beyond plain a to z do not count.
    for (const std::string& id : {std::string(""), std::string("1a"), std::string("a_b"), std::string("a-b"),
                                  std::string("a b"), std::string("é"), fortyOne, std::string("abc\\n")}) {
        const std::string input = R"({"id":")" + id + R"("})";
        SCOPED_TRACE(id);
        expectRefusal(decodeWebRequest(json(input.c_str())), "id", "A web request needs an id of letters and digits");
    }
    expectRefusal(decodeWebRequest(json("{}")), "id", "A web request needs an id of letters and digits");
}

// A request name made of spaces and tabs counts as none and is left out, yet a lone line break is
// kept as a name, and a kept name is not trimmed. In picks an explicit false is written back, so
// it stays distinct from a missing key, while null is treated as missing.
TEST(WebCoding, RequestsReadTolerantlyAndPicksStrictly) {
    const ReadWriteCase cases[] = {
        {"bare request", kRequest, R"({"id":"w1"})", R"({"id":"w1","service":"","endpoint":"","values":{}})"},
        {"wrong types fall back", kRequest, R"({"id":"w1","service":3,"values":[1],"name":"   "})",
         R"({"id":"w1","service":"","endpoint":"","values":{}})"},
        {"name kept untrimmed", kRequest, R"({"id":"w1","name":" My rates ","values":{"a":1,"b":[true,null]}})",
         R"({"id":"w1","name":" My rates ","service":"","endpoint":"","values":{"a":1,"b":[true,null]}})"},
        {"a line break is a name", kRequest, "{\"id\":\"w1\",\"name\":\"\\n\"}",
         "{\"id\":\"w1\",\"name\":\"\\n\",\"service\":\"\",\"endpoint\":\"\",\"values\":{}}"},
        {"tab-only name", kRequest, "{\"id\":\"w1\",\"name\":\"\\t \"}",
         R"({"id":"w1","service":"","endpoint":"","values":{}})"},
        {"pick with only a request", kPick, R"({"request":"w1","row":null})", R"({"request":"w1"})"},
        {"pick keeps false", kPick, R"({"request":"w1","flip":false,"short":true,"moment":"relative"})",
         R"({"request":"w1","flip":false,"short":true,"moment":"relative"})"},
        {"pick with an unknown summary", kPick, R"({"request":"w1","summary":"median"})", nullptr},
        {"pick with a bad math", kPick, R"({"request":"w1","math":{"op":"times"}})", nullptr},
        {"pick without request", kPick, R"({"field":"x"})", nullptr},
        {"empty rows", kRows, "{}", "{}"},
        {"rows with a bad filter", kRows, R"({"filters":[{"field":"a","test":"is"},{"field":"b","test":"like"}]})",
         nullptr},
        {"filter", kFilter, R"({"field":"a","test":"contains","text":"x","number":null})",
         R"({"field":"a","test":"contains","text":"x"})"},
        {"math", kMath, R"({"op":"divide","by":0})", R"({"op":"divide","by":0})"},
        {"math without by", kMath, R"({"op":"plus"})", nullptr},
        {"chart", kChart, R"({"request":"w1","more":[{"request":"w2","value":"v"}],"colorsByRow":true,"row":-1})",
         R"({"request":"w1","more":[{"request":"w2","value":"v"}],"colorsByRow":true,"row":-1})"},
        {"chart with a fractional limit", kChart, R"({"request":"w1","limit":2.5})", nullptr},
        {"list", kList, R"({"request":"w1","sort":"price","descending":false})",
         R"({"request":"w1","sort":"price","descending":false})"},
    };
    for (const ReadWriteCase& row : cases) checkReadWrite(row);
}

// The same values in another key order must give equal requests.
TEST(WebCoding, RequestValuesCompareAsMaps) {
    const Result<WebRequest> a = decodeWebRequest(json(R"({"id":"w","values":{"x":1,"y":"2"}})"));
    const Result<WebRequest> b = decodeWebRequest(json(R"({"id":"w","values":{"y":"2","x":1}})"));
    // Both reads must succeed before either result is dereferenced.
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a, *b);
}

}  // namespace web_coding_test
