/*
 * Checks two coding helpers: integer sets written as sorted lists, and objects whose single known
 * member names a case.
 */
#include "WidgetDataWeb/values/web_coding.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

namespace web_coding_test {

namespace {

// The text is wrapped in a list and taken out again, so a bare value such as null can be parsed as
// well.
QJsonValue json(const char* text) { return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().at(0); }

TEST(WebCoding, SetsOfIntegersAreWrittenAscending) {
    using Coding = PayloadValueCoding<QSet<qint64>>;
    EXPECT_EQ(Coding::write({30, -2, 7}), json("[-2, 7, 30]"));
    // Duplicates collapse rather than fail.
    EXPECT_EQ(Coding::read(json("[3, 1, 3]")), (QSet<qint64>{1, 3}));
    const struct {
        const char* text;
        // Position of the first bad element, or empty when the value itself is no list.
        const char* keyPath;
    } failures[] = {{"[1, 2.5]", "1"}, {R"([1, "2"])", "1"}, {"[null]", "0"}, {"{}", ""}};
    for (const auto& c : failures) {
        const auto read = Coding::read(json(c.text));
        ASSERT_FALSE(read) << c.text;
        EXPECT_EQ(read.error().keyPath, QString::fromUtf8(c.keyPath)) << c.text;
    }
}

TEST(WebCoding, CaseMembers) {
    const struct {
        const char* text;
        qsizetype index;  // -1 when it fails
    } cases[] = {
        {R"({"b": 1})", 1}, {R"({"a": [], "x": 1})", 0}, {R"({})", -1}, {R"({"a": 1, "b": 1})", -1}, {R"({"x": 1})", -1},
    };
    for (const auto& c : cases) {
        // The index is the place in this name list. Unknown members do not count, so {"a": [],
        // "x": 1} gives 0.
        const auto member = web::readCaseMember(json(c.text), {u"a", u"b"});
        if (c.index < 0) {
            ASSERT_FALSE(member) << c.text;
            EXPECT_EQ(member.error().message, QStringLiteral("Invalid number of keys found, expected one."));
        } else {
            ASSERT_TRUE(member) << c.text;
            EXPECT_EQ(member->index, c.index);
        }
    }
    // The member is found, but a list is not the object required.
    EXPECT_EQ(web::readCaseObject(json(R"({"a": []})"), {u"a"}).error().keyPath, QStringLiteral("a"));
}

}  // namespace

}  // namespace web_coding_test
