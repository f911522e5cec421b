// A row's text of one field of an evaluated list, inside and outside the texts.
#include "widget/lists/visual_list_info.h"

#include <gtest/gtest.h>

TEST(VisualListInfo, RowTextsOfAField) {
    VisualListInfo info;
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
        EXPECT_EQ(info.value(QString::fromUtf8(c.field), c.row), c.value);
        EXPECT_EQ(info.text(QString::fromUtf8(c.field), c.row), c.value.value_or(QString()));
    }
}
