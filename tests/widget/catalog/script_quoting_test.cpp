// jsString, jsNumber and scriptJSON: how texts, numbers and JSON go into page scripts.
#include "widget/catalog/script_quoting.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace script_quoting_test {

TEST(ScriptQuoting, JsStringWritesSafeLiterals) {
    struct Case {
        std::optional<QString> text;
        QString literal;
    };
    const Case cases[] = {
        {std::nullopt, QStringLiteral("null")},
        {QString(), QStringLiteral("\"\"")},
        {QStringLiteral("health.stepCount"), QStringLiteral("\"health.stepCount\"")},
        {QStringLiteral("a/b"), QStringLiteral("\"a/b\"")},
        {QStringLiteral("</script><b>"), QStringLiteral("\"\\u003c/script>\\u003cb>\"")},
        {QStringLiteral("say \"hi\"\\\n"), QStringLiteral("\"say \\\"hi\\\"\\\\\\n\"")},
        {QStringLiteral("Zürich 🌤"), QStringLiteral("\"Zürich 🌤\"")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(catalog::jsString(c.text), c.literal) << c.literal.toStdString();
}

TEST(ScriptQuoting, JsNumberWritesWholeNumbersAsDigitsAndOthersShortest) {
    const std::pair<double, const char*> cases[] = {
        {10000, "10000"},
        {4.6, "4.6"},
        {-0.5, "-0.5"},
        {0, "0"},
        {-0.0, "0"},
        {-42, "-42"},
        {999999999999999, "999999999999999"},
        {1e15, "1e+15"},
        {-1e15, "-1e+15"},
        {1e16, "1e+16"},
        {0.1 + 0.2, "0.30000000000000004"},
        {2880, "2880"},
        {1e-7, "1e-07"},
    };
    for (const auto& [number, text] : cases)
        EXPECT_EQ(catalog::jsNumber(number), QLatin1String(text)) << text;
}

// A value that is neither object nor array gives {}, and so does an object holding infinity, which
// JSON cannot express.
TEST(ScriptQuoting, ScriptJSONSortsKeysAndKeepsScriptsClosed) {
    struct Case {
        QJsonValue value;
        const char* text;
    };
    const Case cases[] = {
        {QJsonObject{{"b", 1}, {"a", "x/y"}}, R"({"a":"x/y","b":1})"},
        {QJsonArray{"</script>", 2.5}, R"(["\u003c/script>",2.5])"},
        {QJsonObject{{"n", std::numeric_limits<double>::infinity()}}, "{}"},
        {QJsonValue(QStringLiteral("bare")), "{}"},
        {QJsonValue(3), "{}"},
        {QJsonObject{}, "{}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(catalog::scriptJSON(c.value), QLatin1String(c.text)) << c.text;
}

}  // namespace script_quoting_test
