// jsString: the literal every text goes into a page script as.
#include "widget/catalog/script_quoting.h"

#include <gtest/gtest.h>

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

}  // namespace script_quoting_test
