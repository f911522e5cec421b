// A row's text of one field of an evaluated list, inside and outside the texts, and the list
// preview script's object read strictly.
#include "widget/lists/visual_list_info.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

TEST(VisualListInfo, RowTextsOfAField) {
    VisualListInfo info;
    // Two rows, the second with an empty text, so 0 and 1 are the valid rows.
    info.values.insert(QStringLiteral("event.title"), {QStringLiteral("Standup"), QString()});
    const struct {
        const char* field;
        qint64 row;
        std::optional<QString> value;
    } cases[] = {
        {"event.title", 0, QStringLiteral("Standup")},
        {"event.title", 1, QString()},
        {"event.title", -1, std::nullopt},
        {"event.title", 2, std::nullopt},
        {"event.place", 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // value() keeps an empty text apart from no text: row 1 gives an empty one, while rows -1
        // and 2 and the unknown field give none.
        EXPECT_EQ(info.value(QString::fromUtf8(c.field), c.row), c.value);
        // text() drops that difference and answers an empty text for both.
        EXPECT_EQ(info.text(QString::fromUtf8(c.field), c.row), c.value.value_or(QString()));
    }
}

TEST(VisualListInfo, ReadFromThePreviewScriptsObject) {
    // Text that is not valid JSON would arrive as an empty object, which reads as a default info.
    const auto read = [](const char* json) {
        return VisualListInfo::fromJson(QJsonDocument::fromJson(QByteArray(json)).object());
    };
    const std::optional<VisualListInfo> full = read(
        R"({"fail":null,"count":5,"items":2,"values":{"event.title":["A","B"]},"progress":{"v":[0.5,null]},"days":[0,-1]})");
    ASSERT_TRUE(full);
    EXPECT_FALSE(full->fail);
    EXPECT_EQ(full->count, 5);
    EXPECT_EQ(full->items, 2);
    EXPECT_EQ(full->values.value("event.title"), QStringList({"A", "B"}));
    // A null stays in the list as an entry without a value, so the positions still match the rows.
    EXPECT_EQ(full->progress.value("v"), (QList<std::optional<double>>{0.5, std::nullopt}));
    EXPECT_EQ(full->days, (QList<qint64>{0, -1}));
    EXPECT_EQ(read(R"({"fail":"No access"})")->fail, QStringLiteral("No access"));
    // Missing members keep their defaults and are no error.
    EXPECT_EQ(read("{}"), VisualListInfo{});

    // One member of the wrong type refuses the whole object, even a fraction for a whole number or
    // a number written as text.
    for (const char* refused : {R"({"count":1.5})", R"({"items":"2"})", R"({"values":{"a":[1]}})",
                                R"({"progress":{"a":["x"]}})", R"({"days":[0.5]})", R"({"fail":3})",
                                R"({"values":[]})"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(read(refused));
    }
}
