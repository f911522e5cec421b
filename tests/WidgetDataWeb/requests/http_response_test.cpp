/*
 * Checks the helpers around a web response: header lookup, the delay before a retry, reading a
 * JSON body and the stub used in place of a real answer. The delay takes the current time as an
 * argument, so the table counts from one fixed instant and needs no clock.
 */
#include "WidgetDataWeb/requests/http_response.h"

#include "WidgetDataWeb/values/api_error.h"
#include "widget/document/model/json_value.h"

#include <gtest/gtest.h>

namespace http_response_test {

using web::HTTPResponse;

namespace {

// Sat, 07 Mar 2026 10:00:00 GMT
const Instant then = Instant::fromSecondsSince1970(1772877600);

// Names are kept with their case, so two spellings of one header can stand side by side in the
// map; a name repeated exactly keeps its last value.
QMap<QString, QString> headers(std::initializer_list<std::pair<const char*, const char*>> fields) {
    QMap<QString, QString> map;
    for (const auto& [name, value] : fields) map.insert(QString::fromUtf8(name), QString::fromUtf8(value));
    return map;
}

}  // namespace

// Lookup works in both directions of case, and an absent header gives no value instead of an empty
// text.
TEST(HTTPResponseTest, HeaderIgnoresCase) {
    const HTTPResponse response{200, headers({{"content-TYPE", "text/plain"}, {"ETag", "\"a\""}}), {}};
    EXPECT_EQ(response.header(QStringLiteral("Content-Type")), QStringLiteral("text/plain"));
    EXPECT_EQ(response.header(QStringLiteral("etag")), QStringLiteral("\"a\""));
    EXPECT_EQ(response.header(QStringLiteral("Last-Modified")), std::nullopt);
}

TEST(HTTPResponseTest, RetryDelay) {
    struct Case {
        qint64 status;
        QMap<QString, QString> headers;
        std::optional<double> expected;
    };
    // Retry-After is read whatever the status, as the 200 row shows, while the reset header counts
    // only with 429. A moment becomes its distance from the fixed instant, as in 1772877610 -
    // 1772877600 = 10, and one already past gives 0. From 10^12 on, a reset counts milliseconds,
    // so 1772877610000 also gives 10. A reset that is zero, negative, infinite or no number gives
    // no delay.
    const Case cases[] = {
        {503, headers({{"Retry-After", "120"}}), 120},
        {200, headers({{"retry-after", "1.5"}}), 1.5},
        {429, headers({{"Retry-After", "Sat, 07 Mar 2026 10:00:30 GMT"}}), 30},
        {429, headers({{"Retry-After", "Sun, 06 Nov 1994 08:49:37 GMT"}}), 0},
        {429, headers({{"Retry-After", "Sat, 07 Mar 2026 10:00:30 +0100"}}), std::nullopt},
        // Neither a number nor a date: none, and the reset header is not read.
        {429, headers({{"Retry-After", "soon"}, {"X-RateLimit-Reset", "1772877610"}}), std::nullopt},
        {429, headers({{"X-RateLimit-Reset", "1772877610"}}), 10},
        {429, headers({{"x-ratelimit-reset", "1772877610000"}}), 10},
        // Below 10^12 a reset counts seconds.
        {429, headers({{"X-RateLimit-Reset", "999999999999"}}), 999999999999.0 - 1772877600},
        {429, headers({{"X-RateLimit-Reset", "1772877000"}}), 0},
        {503, headers({{"X-RateLimit-Reset", "1772877610"}}), std::nullopt},
        {429, headers({{"X-RateLimit-Reset", "0"}}), std::nullopt},
        {429, headers({{"X-RateLimit-Reset", "-5"}}), std::nullopt},
        {429, headers({{"X-RateLimit-Reset", "inf"}}), std::nullopt},
        {429, headers({{"X-RateLimit-Reset", "later"}}), std::nullopt},
        {429, {}, std::nullopt},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(web::retryDelay(test.status, test.headers, then), test.expected)
            << test.status << " " << test.headers.firstKey().toStdString();
    }
}

TEST(HTTPResponseTest, JSONBody) {
    // An empty body is a success without a value, not an error; value() would throw if it were
    // one.
    EXPECT_EQ(web::responseJSON({}).value(), std::nullopt);
    EXPECT_EQ(web::responseJSON("42").value(), JSONValue(qint64(42)));
    // Numbers read from their literals: a 16-digit id stays an integer.
    EXPECT_EQ(web::responseJSON(R"({"id":1234567890123456})").value(),
              JSONValue(JSONValue::Object{{QStringLiteral("id"), JSONValue(qint64(1234567890123456))}}));
    const auto broken = web::responseJSON("{nope");
    // The assertion ends the test here if the text parsed, since error() may only be read on a
    // failure.
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error().description(), QStringLiteral("The service's answer couldn't be read"));
}

TEST(HTTPResponseTest, Stub) {
    // The text becomes the body in UTF-8, so the "ü" is the two bytes C3 BC. Status 200 and the
    // JSON content type are the defaults.
    const HTTPResponse plain = HTTPResponse::stub(QStringLiteral("{\"ü\":1}"));
    EXPECT_EQ(plain.status, 200);
    EXPECT_EQ(plain.headers, headers({{"Content-Type", "application/json"}}));
    EXPECT_EQ(plain.body, QByteArray("{\"\xC3\xBC\":1}"));
    // A content type given under the exact name replaces the default one.
    EXPECT_EQ(HTTPResponse::stub(QString(), 500, headers({{"Content-Type", "text/html"}})).headers,
              headers({{"Content-Type", "text/html"}}));
    // Another spelling stays beside the exact name.
    EXPECT_EQ(HTTPResponse::stub(QString(), 204, headers({{"content-type", "text/html"}})).headers,
              headers({{"content-type", "text/html"}, {"Content-Type", "application/json"}}));
}

}  // namespace http_response_test
