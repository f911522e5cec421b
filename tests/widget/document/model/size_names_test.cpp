/*
 * Checks how widget sizes are ordered, titled and matched when they arrive as plain text keys. The
 * sorting and title tests feed tables of keys, including unknown and misspelled ones, through
 * sortSizeKeys, sizeTitle and sizesTitle, with the offered sizes deciding how the two extra large
 * sizes are told apart. The last tests cover the two ready-made data bindings with their reading
 * keys, and the choice of the size look that applies to one size.
 */
#include "widget/document/looks/readings.h"
#include "widget/document/model/html_widget_size.h"
#include "widget/document/model/layer.h"
#include "widget/document/model/look.h"

#include <gtest/gtest.h>

namespace size_names_test {

namespace {

using document::DataBinding;
using document::Layer;
using document::SizeLook;

const QStringList desktop{"small", "medium", "large", "extraLarge"};
const QStringList every{"small", "medium", "large", "extraLarge", "extraLargePortrait"};
// Offers the tall extra large size without the wide one, to show that one of the pair alone needs
// no "wide" or "tall".
const QStringList portraitOnly{"small", "extraLargePortrait"};

// Known keys come first in size order and unknown ones follow in the order they were given. So
// zeta, large, alpha, small, Small becomes small, large, zeta, alpha, Small, where the capitalised
// key counts as unknown.
TEST(SizeNames, SortingIsStableBySizeOrder) {
    struct Case {
        const char* name;
        QStringList keys;
        QStringList expected;
    };
    const Case cases[] = {
        {"empty", {}, {}},
        {"reversed", {"extraLargePortrait", "extraLarge", "large", "medium", "small"}, every},
        {"other keys last in their own order",
         {"zeta", "large", "alpha", "small", "Small"},
         {"small", "large", "zeta", "alpha", "Small"}},
        {"a key given twice keeps both places", {"large", "small", "large", "small"},
         {"small", "small", "large", "large"}},
        {"matching is exact", {"Large", "large ", "large"}, {"large", "Large", "large "}},
    };
    for (const Case& c : cases) {
        QStringList keys = c.keys;
        sortSizeKeys(keys);
        EXPECT_EQ(keys, c.expected) << c.name;
    }
}

TEST(SizeNames, TitleOfOneSize) {
    struct Case {
        const char* key;
        // A reference is enough, since the lists it is bound to live at namespace scope and
        // outlast the table.
        const QStringList& offered;
        const char* expected;
    };
    // The words "wide" and "tall" appear only when the offered list holds both extra large sizes,
    // even if the key itself isn't offered. A key that matches no size comes back unchanged, which
    // is why "Small" gives "Small" and "medium " keeps its space.
    const Case cases[] = {
        {"small", desktop, "Small"},
        {"medium", desktop, "Medium"},
        {"large", every, "Large"},
        {"extraLarge", desktop, "Extra Large"},
        {"extraLargePortrait", desktop, "Extra Large"},
        {"extraLarge", every, "Extra Large wide"},
        {"extraLargePortrait", every, "Extra Large tall"},
        {"extraLarge", portraitOnly, "Extra Large"},
        {"extraLargePortrait", portraitOnly, "Extra Large"},
        {"huge", every, "huge"},
        {"Small", desktop, "Small"},
        {"medium ", desktop, "medium "},
        {"", desktop, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sizeTitle(QString::fromLatin1(c.key), c.offered), QString::fromLatin1(c.expected)) << c.key;
}

TEST(SizeNames, TitleOfASizeLooksSizes) {
    struct Case {
        QStringList sizes;
        const QStringList& offered;
        const char* expected;
    };
    // Sizes are sorted before they are joined, so large, small reads "Small and Large", and commas
    // are used up to the last pair. Duplicates are not merged, and an unknown size goes last under
    // its own key.
    const Case cases[] = {
        {{}, desktop, "no size"},
        {{"medium"}, desktop, "Medium"},
        {{"large", "small"}, desktop, "Small and Large"},
        {{"extraLarge", "medium", "small"}, desktop, "Small, Medium and Extra Large"},
        {{"extraLargePortrait", "extraLarge"}, every, "Extra Large wide and Extra Large tall"},
        {{"extraLargePortrait", "extraLarge"}, desktop, "Extra Large and Extra Large"},
        {{"extraLargePortrait", "extraLarge"}, portraitOnly, "Extra Large and Extra Large"},
        {{"tiny", "large"}, desktop, "Large and tiny"},
        {{"small", "small"}, desktop, "Small and Small"},
        {{"large", "medium", "small", "extraLarge"}, desktop, "Small, Medium, Large and Extra Large"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(document::sizesTitle(c.sizes, c.offered), QString::fromLatin1(c.expected)) << c.expected;
}

TEST(SizeNames, TheTwoPresetBindings) {
    struct Case {
        const DataBinding& (*preset)();
        const char* field;
        const char* readingKey;
    };
    const Case cases[] = {
        {&DataBinding::timeOfDay, "time.time", "time.time|||1|0|"},
        {&DataBinding::weekday, "date.weekday", "date.weekday|||1|0|"},
    };
    for (const Case& c : cases) {
        // Equality with an otherwise default binding means that a preset may set its field and
        // nothing else.
        DataBinding expected;
        expected.field = QString::fromLatin1(c.field);
        EXPECT_EQ(c.preset(), expected) << c.field;
        EXPECT_FALSE(c.preset().range || c.preset().decimals || c.preset().goal || c.preset().scope ||
                     c.preset().web || c.preset().place || c.preset().photo)
            << c.field;
        EXPECT_TRUE(c.preset().showUnit);
        EXPECT_FALSE(c.preset().showTime);
        // Comparing addresses shows that repeated calls return one shared object, so a caller may
        // hold on to the reference.
        EXPECT_EQ(&c.preset(), &c.preset()) << "made once";
        EXPECT_EQ(document::Reading::key(c.preset()), QString::fromLatin1(c.readingKey));
    }
}

// Each look gets the same change, so only the id and the sizes tell the looks of a test apart.
SizeLook sizeLookOf(const char* id, QStringList sizes) {
    document::LookChange change;
    change.hidden = true;
    return SizeLook::make(QString::fromLatin1(id), sizes, change);
}

TEST(SizeNames, ASizeLookForOneSize) {
    Layer layer;
    // Sizes overlap on purpose. The first look that lists the exact text wins: "medium" is in a
    // and b and gives a, while "large" skips a, whose entry is "Large", and gives b.
    layer.sizeLooks = {sizeLookOf("a", {"medium", "Large"}), sizeLookOf("b", {"large", "medium"}),
                       sizeLookOf("c", {"small"}), sizeLookOf("d", {"small", "extraLarge"})};
    struct Case {
        const char* size;
        qsizetype expected;  // index of the size look, or -1 for none
    };
    const Case cases[] = {
        {"medium", 0}, {"large", 1}, {"small", 2}, {"extraLarge", 3},
        {"Large", 0},  {"extraLargePortrait", -1}, {"", -1}, {"small ", -1},
    };
    for (const Case& c : cases) {
        const std::optional<SizeLook> found = document::sizeLook(layer, QString::fromLatin1(c.size));
        if (c.expected < 0)
            EXPECT_FALSE(found.has_value()) << c.size;
        else
            EXPECT_EQ(found, layer.sizeLooks.at(c.expected)) << c.size;
    }
    EXPECT_FALSE(document::sizeLook(Layer{}, QStringLiteral("small")).has_value());
}

}  // namespace

}  // namespace size_names_test
