/*
 * Checks three parts of a service: the JSON form of ServiceAuth, the optional texts in
 * ServiceWords, and the replaceable functions in ServiceHooks. The first two are read from JSON,
 * compared and written back, with errors located by key path. The hooks are plain functions in
 * memory, so they are instead copied and called on a second thread.
 */
#include "WidgetDataWeb/model/service_parts.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

namespace service_parts_test {

namespace {

using namespace web;

QJsonValue json(const char* text) { return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().at(0); }

// Exactly one known case must be present, and other keys such as "note" are ignored. The payload
// of none is not looked at, so 7 passes, while apiKeyHeader needs an object. A null valuePrefix
// reads as unset.
TEST(ServiceAuth, Coding) {
    const struct {
        const char* text;
        std::optional<ServiceAuth> auth;
        const char* keyPath;  // of the failure
    } cases[] = {
        {R"({"apiKeyHeader": {"name": "Authorization"}})", ServiceAuth::apiKeyHeader("Authorization"), ""},
        {R"({"apiKeyHeader": {"name": "Authorization", "valuePrefix": "Bearer "}})",
         ServiceAuth::apiKeyHeader("Authorization", QStringLiteral("Bearer ")), ""},
        {R"({"apiKeyHeader": {"name": "A", "valuePrefix": null}})", ServiceAuth::apiKeyHeader("A"), ""},
        {R"({"apiKeyQuery": {"name": "key"}})", ServiceAuth::apiKeyQuery("key"), ""},
        {R"({"none": {}, "note": 1})", ServiceAuth::none(), ""},
        {R"({"none": 7})", ServiceAuth::none(), ""},
        {R"({"none": {}, "apiKeyQuery": {"name": "key"}})", std::nullopt, ""},
        {R"({"note": 1})", std::nullopt, ""},
        {R"({"apiKeyQuery": {}})", std::nullopt, "apiKeyQuery.name"},
        {R"({"apiKeyHeader": []})", std::nullopt, "apiKeyHeader"},
        {R"({"apiKeyHeader": {"name": "A", "valuePrefix": 1}})", std::nullopt, "apiKeyHeader.valuePrefix"},
    };
    for (const auto& c : cases) {
        const auto read = ServiceAuth::fromJson(json(c.text));
        if (c.auth) {
            ASSERT_TRUE(read) << c.text;
            EXPECT_EQ(*read, *c.auth) << c.text;
            EXPECT_EQ(ServiceAuth::fromJson(read->toJson()), read) << c.text;
        } else {
            ASSERT_FALSE(read) << c.text;
            EXPECT_EQ(read.error().keyPath, QString::fromUtf8(c.keyPath)) << c.text;
            // An empty path marks the failures found at the object itself, which in this table are
            // all a wrong number of cases.
            if (!*c.keyPath) {
                EXPECT_EQ(read.error().message, QStringLiteral("Invalid number of keys found, expected one."));
            }
        }
    }
    EXPECT_EQ(QJsonValue(ServiceAuth::none().toJson()), json(R"({"none": {}})"));
    EXPECT_EQ(QJsonValue(ServiceAuth::apiKeyHeader("A").toJson()), json(R"({"apiKeyHeader": {"name": "A"}})"));
    // No prefix and an empty prefix are different values, although both add no text.
    EXPECT_NE(ServiceAuth::apiKeyHeader("A"), ServiceAuth::apiKeyHeader("A", QString()));
    EXPECT_NE(ServiceAuth::apiKeyHeader("A"), ServiceAuth::apiKeyQuery("A"));
}

// Every text is optional, so an empty object reads as the default and the default writes an empty
// object. A text set to nothing is still written as "" and stays distinct from an unset one.
TEST(ServiceWords, Coding) {
    EXPECT_EQ(ServiceWords::fromJson(QJsonObject()), ServiceWords());
    EXPECT_EQ(ServiceWords().toJson(), QJsonObject());
    ServiceWords words;
    words.examples = QString();
    words.noPie = QStringLiteral("No pie.");
    EXPECT_EQ(QJsonValue(words.toJson()), json(R"({"examples": "", "noPie": "No pie."})"));
    EXPECT_EQ(ServiceWords::fromJson(words.toJson()), words);
    EXPECT_NE(words, ServiceWords());
    EXPECT_EQ(ServiceWords::fromJson(json(R"({"chart": 1})")).error().keyPath, QStringLiteral("chart"));
}

// The functions are optional and must be tested before they are called through *, while transforms
// is a map that starts empty.
TEST(ServiceHooks, DefaultHasNoneAndHooksRunOnAnyThread) {
    const ServiceHooks none;
    EXPECT_FALSE(none.sample || none.imageURL || none.bundled || none.flag);
    EXPECT_TRUE(none.transforms.isEmpty());

    ServiceHooks hooks;
    // The answer repeats all three arguments, so the check below shows that each arrived: the id,
    // one value, and the date as 5.0.
    hooks.sample = [](const QString& id, const QMap<QString, JSONValue>& values, Instant date) -> std::optional<JSONValue> {
        return JSONValue::array({id, JSONValue(values.size()), date.secondsSince1970});
    };
    hooks.transforms.insert(QStringLiteral("wrap"), [](const JSONValue& v) { return JSONValue::array({v}); });
    hooks.imageURL = [](const QUrl& url, qint64 width) -> std::optional<QUrl> {
        return QUrl(url.toString() + QStringLiteral("?w=") + QString::number(width));
    };
    hooks.bundled = [](const QString&) -> std::optional<JSONValue> { return std::nullopt; };
    hooks.flag = [](const QString& text) -> std::optional<QString> { return text; };
    std::optional<JSONValue> sampled;
    std::optional<QUrl> sized;
    // The lambda holds references to hooks, sampled and sized, so these must outlive the thread
    // and stay untouched here until it has finished. Copying hooks inside it shows that a copy
    // made on another thread can be called.
    QThread* thread = QThread::create([&] {
        const ServiceHooks copy = hooks;
        sampled = (*copy.sample)(QStringLiteral("feed"), {{"a", 1}}, Instant::fromSecondsSince1970(5));
        sized = (*copy.imageURL)(QUrl(QStringLiteral("https://p/x.png")), 300);
    });
    thread->start();
    // The results may only be read after the wait, and a QThread must not be deleted while it
    // still runs.
    ASSERT_TRUE(thread->wait());
    delete thread;
    EXPECT_EQ(sampled, JSONValue::array({"feed", 1, 5.0}));
    EXPECT_EQ(sized, QUrl(QStringLiteral("https://p/x.png?w=300")));
    EXPECT_EQ(hooks.transforms.value(QStringLiteral("wrap"))(JSONValue(2)), JSONValue::array({2}));
    // A hook that is set may still answer with nothing, which is different from having no hook.
    EXPECT_EQ((*hooks.bundled)(QStringLiteral("x")), std::nullopt);
}

}  // namespace

}  // namespace service_parts_test
