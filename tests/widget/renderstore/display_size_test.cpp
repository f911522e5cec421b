/*
 * Checks how widget sizes are named and how large they are shown. A stored pair of numbers takes
 * precedence when it is usable, and a built-in size stands in for it otherwise. The stored cases
 * share one defaults key, which every case overwrites and the test removes at the end.
 */
#include "widget/renderstore/display_size.h"

#include "platform/defaults/defaults_store.h"
#include "platform/foundation/shared_container.h"
#include "tests/support/temporary_container.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace display_size_test {

// Raw texts must match exactly: a different capital or a leading space gives no size. The desktop
// offers four of the five sizes, without extraLargePortrait.
TEST(WidgetSizes, RawTextsOrderAndDesktopSizes) {
    const struct {
        const char* text;
        std::optional<HTMLWidgetSize> size;
    } cases[] = {{"small", HTMLWidgetSize::small},
                 {"extraLargePortrait", HTMLWidgetSize::extraLargePortrait},
                 {"Small", std::nullopt},
                 {"extralarge", std::nullopt},
                 {" small", std::nullopt},
                 {"", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(fromRawValue<HTMLWidgetSize>(QString::fromLatin1(c.text)), c.size) << c.text;
    EXPECT_EQ(allCases<HTMLWidgetSize>().size(), 5);
    EXPECT_EQ(desktopSizes(), (QList{HTMLWidgetSize::small, HTMLWidgetSize::medium, HTMLWidgetSize::large,
                                     HTMLWidgetSize::extraLarge}));
    EXPECT_EQ(defaultDisplaySize(HTMLWidgetSize::extraLargePortrait), QSizeF(344, 524));
    // A size hashes like its raw text under the same seed.
    EXPECT_EQ(qHash(HTMLWidgetSize::extraLarge, 7), qHash(QStringLiteral("extraLarge"), 7));
}

// A usable pair is two positive numbers, not texts, with 2048 still accepted and 2049 refused. One
// bad number discards the pair, so [344, 2049] shows as 344 × 164.
TEST(WidgetSizes, StoredDisplaySizeCountsOnlyTwoUsableNumbers) {
    TemporaryContainer container;
    const DefaultsStore suite = DefaultsStore::shared();
    const QString key = QStringLiteral("displaySize.medium");
    const struct {
        const char* json;
        std::optional<QSizeF> stored;
    } cases[] = {{"[344, 164]", QSizeF(344, 164)},
                 {"[300.5, 2048]", QSizeF(300.5, 2048)},
                 {"[344, 164, 2]", std::nullopt},
                 {"[\"344\", 164]", std::nullopt},
                 {"344", std::nullopt},
                 {"[344]", std::nullopt},
                 {"[0, 164]", std::nullopt},
                 {"[-344, 164]", std::nullopt},
                 {"[344, 2049]", std::nullopt},
                 {"{\"w\": 1}", std::nullopt}};
    for (const auto& c : cases) {
        // A JSON document must be an array or an object, so the text is wrapped in an array; the
        // bare 344 could not be parsed by itself.
        const QJsonDocument document = QJsonDocument::fromJson(QByteArray("[") + c.json + "]");
        suite.setValue(key, document.array().at(0));
        EXPECT_EQ(storedDisplaySize(HTMLWidgetSize::medium), c.stored) << c.json;
        EXPECT_EQ(displaySize(HTMLWidgetSize::medium), c.stored.value_or(QSizeF(344, 164))) << c.json;
    }
    suite.remove(key);
    EXPECT_EQ(displaySize(HTMLWidgetSize::medium), QSizeF(344, 164));
    // Without the shared container the built-in size is still returned.
    SharedContainer::setUnavailableForTesting();
    EXPECT_EQ(displaySize(HTMLWidgetSize::large), QSizeF(344, 344));
}

}  // namespace display_size_test
