// The data picker's purpose reads back from its raw text, and an item section starts showing
// one row, offering every field (no `only`) and with nothing to pick into.
#include "widget/editor/model/visual_item_section.h"

#include <gtest/gtest.h>

TEST(ItemSection, PurposeRawTexts) {
    const struct {
        const char* raw;
        std::optional<VisualDataPickerPurpose> purpose;
    } cases[] = {
        {"text", VisualDataPickerPurpose::text},
        {"progress", VisualDataPickerPurpose::progress},
        {"condition", VisualDataPickerPurpose::condition},
        {"Text", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.raw);
        EXPECT_EQ(fromRawValue<VisualDataPickerPurpose>(QString::fromLatin1(item.raw)), item.purpose);
        if (item.purpose) {
            EXPECT_EQ(rawValue(*item.purpose), QString::fromLatin1(item.raw));
        }
    }
}

TEST(ItemSection, StartsWithOneRowAndEveryField) {
    VisualItemSection section;
    EXPECT_EQ(section.shown, 1);
    EXPECT_FALSE(section.only.has_value());
    EXPECT_FALSE(section.info.has_value());
    EXPECT_FALSE(section.pick);
    section.only = QSet<QString>{};
    EXPECT_TRUE(section.only.has_value());  // an empty set offers nothing, unlike no set
}
