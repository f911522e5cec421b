// The optional-member readers of query options: types, whole numbers within 64 bits and the
// two meanings of `null`.
#include "WidgetDataKit/query_json.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace query_json_test {

enum class Shade { light, dark };
// The texts stand in the same order as the enumerators, light then dark. Keep the two lists in
// step when adding a shade.
constexpr auto rawTable(Shade) { return std::to_array<std::string_view>({"light", "dark"}); }

TEST(QueryJson, OptionalMembersByTypeAndNullRule) {
    // The value of "big" is 2^53 + 1, the first whole number a double cannot hold; read through a
    // double it would become 9007199254740992. The value of "huge" is a whole number too, but far
    // beyond 64 bits, so the integer reader has to refuse it.
    const QJsonObject object = QJsonDocument::fromJson(R"({"whole": 5, "big": 9007199254740993, "half": 2.5,
        "huge": 1e300, "text": "x", "flag": true, "texts": ["a", "b"], "mixed": ["a", 1], "shade": "dark",
        "Shade": "Dark", "none": null})").object();
    const struct {
        const char* key;
        bool readsInteger;
        bool readsBool;
        bool readsTexts;
        bool readsShade;
    } cases[] = {
        {"whole", true, false, false, false}, {"big", true, false, false, false},
        {"half", false, false, false, false}, {"huge", false, false, false, false},
        {"text", false, false, false, false}, {"flag", false, true, false, false},
        {"texts", false, false, true, false}, {"mixed", false, false, false, false},
        {"shade", false, false, false, true}, {"Shade", false, false, false, false},
        {"missing", true, true, true, true},
    };
    // Each key goes through all four readers, so a row also proves which types are refused. A
    // missing key succeeds everywhere, because absence is no error for an optional member.
    for (const auto& c : cases) {
        const QString key = QString::fromLatin1(c.key);
        // Fresh optionals for every row keep a value read for one key from showing up in the next.
        std::optional<qint64> integer;
        std::optional<bool> flag;
        std::optional<QStringList> texts;
        std::optional<Shade> shade;
        EXPECT_EQ(readOptionalInteger(object, key, integer), c.readsInteger) << c.key;
        EXPECT_EQ(readOptionalBool(object, key, flag), c.readsBool) << c.key;
        EXPECT_EQ(readOptionalTexts(object, key, texts), c.readsTexts) << c.key;
        EXPECT_EQ(readOptionalRaw(object, key, shade), c.readsShade) << c.key;
    }
    std::optional<qint64> big;
    ASSERT_TRUE(readOptionalInteger(object, QStringLiteral("big"), big));
    // The exact comparison catches a loss of precision that the success flag alone would not show.
    EXPECT_EQ(big, 9007199254740993LL);

    // `null` is refused unless the reader takes it as absent, which stores nothing.
    std::optional<qint64> integer;
    std::optional<QString> text;
    std::optional<Shade> shade;
    EXPECT_FALSE(readOptionalInteger(object, QStringLiteral("none"), integer));
    EXPECT_FALSE(readOptionalText(object, QStringLiteral("none"), text));
    EXPECT_TRUE(readOptionalInteger(object, QStringLiteral("none"), integer, JsonNull::absent));
    EXPECT_TRUE(readOptionalText(object, QStringLiteral("none"), text, JsonNull::absent));
    EXPECT_TRUE(readOptionalRaw(object, QStringLiteral("none"), shade, JsonNull::absent));
    // The accepted nulls report success yet leave the optionals empty, so a caller sees the same
    // outcome as for a missing key.
    EXPECT_FALSE(integer || text || shade);
}

}  // namespace query_json_test
