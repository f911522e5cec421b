// The catalog the build generates and compiles in: it decodes whole, is large, every family
// has a licence address on the licence host, and every filter shows a catalog family.
#include "widget/fonts/google_font_catalog.h"
#include "widget/fonts/google_fonts_service.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace generated_catalog_test {

TEST(GeneratedCatalog, DecodesWithAllFamilies) {
    const GoogleFontCatalog& catalog = GoogleFontCatalog::main();
    // A lower bound instead of an exact count, so the catalog can gain or lose some families
    // without failing the test, while a catalog cut short still does.
    EXPECT_GT(catalog.families.size(), 1500);
    EXPECT_FALSE(catalog.generatedAt.isEmpty());
    // Has to stop the test, because taking the first element of an empty list is not allowed.
    ASSERT_FALSE(catalog.sources.isEmpty());
    EXPECT_TRUE(catalog.sources.first().contains(u"google-font-metadata"));
    // The set drops repeats, so equal sizes mean that each family name occurs once. Lookups go by
    // name and need that.
    QSet<QString> names;
    for (const GoogleFontFamily& family : catalog.families) names.insert(family.family);
    EXPECT_EQ(names.size(), catalog.families.size());
}

TEST(GeneratedCatalog, EveryFamilyHasALicenceAddress) {
    // The expected scheme and host come from the standard service, so the check follows a change
    // of the licence address there.
    const QUrl host(GoogleFontsService::standard().licenseAddress);
    for (const GoogleFontFamily& family : GoogleFontCatalog::main().families) {
        // Strict mode refuses malformed addresses instead of quietly correcting them.
        const QUrl url(family.licenseURL, QUrl::StrictMode);
        ASSERT_TRUE(url.isValid()) << family.family.toStdString();
        EXPECT_EQ(url.scheme(), host.scheme()) << family.family.toStdString();
        EXPECT_EQ(url.host(), host.host()) << family.family.toStdString();
        EXPECT_TRUE(url.path().endsWith(u".txt")) << family.family.toStdString();
        // Italic is a flag of the selection and not an axis value, so the catalog must not offer
        // it as an axis as well.
        EXPECT_FALSE(family.axis(QStringLiteral("ital"))) << family.family.toStdString();
    }
}

TEST(GeneratedCatalog, EveryFilterSampleIsAFamilyItMatches) {
    const GoogleFontCatalog& catalog = GoogleFontCatalog::main();
    QStringList groupIDs;
    for (const GoogleFontCatalog::Group& group : catalog.groups) {
        groupIDs << group.id;
        EXPECT_FALSE(group.items.isEmpty()) << group.id.toStdString();
        for (const GoogleFontCatalog::Group::Filter& filter : group.items) {
            // The sample is stored as a family name and must be found in this same catalog; an
            // unknown name gives a null pointer.
            const GoogleFontFamily* sample = GoogleFontCatalog::family(filter.sample, catalog.families);
            ASSERT_NE(sample, nullptr) << filter.id.toStdString();
            // Finding the sample is not enough: it must also pass the filter it stands for.
            EXPECT_TRUE(sample->matches(filter)) << filter.id.toStdString();
            EXPECT_FALSE(filter.label.isEmpty()) << filter.id.toStdString();
        }
    }
    ASSERT_FALSE(groupIDs.isEmpty());
    EXPECT_EQ(groupIDs.first(), u"Technology");
    QStringList technology;
    for (const auto& filter : catalog.groups.first().items) technology << filter.id;
    // Compares the whole list, so a filter added, dropped or moved in the first group fails here.
    EXPECT_EQ(technology, (QStringList{QStringLiteral("Technology/Variable"), QStringLiteral("Technology/Color"),
                                       QStringLiteral("Technology/None")}));
}

TEST(GeneratedCatalog, WellKnownFamilies) {
    const QList<GoogleFontFamily>& families = GoogleFontCatalog::main().families;
    const GoogleFontFamily* flex = GoogleFontCatalog::family(QStringLiteral("Roboto Flex"), families);
    // Stops the test before the pointer is used, as do the other null checks below.
    ASSERT_NE(flex, nullptr);
    const GoogleFontFamily::Axis* weight = flex->axis(QStringLiteral("wght"));
    ASSERT_NE(weight, nullptr);
    EXPECT_EQ(weight->name, u"Weight");
    EXPECT_LT(weight->min, weight->max);
    const GoogleFontFamily::Axis* width = flex->axis(QStringLiteral("wdth"));
    ASSERT_NE(width, nullptr);
    EXPECT_EQ(width->precision, -1);
    // A missing tag would read as a default value, so this also proves that the tag is there.
    EXPECT_EQ(flex->tags.value(QStringLiteral("/Category/sans-serif")), 100);
    EXPECT_TRUE(flex->licenseNotice.has_value());

    const GoogleFontFamily* emoji = GoogleFontCatalog::family(QStringLiteral("Noto Color Emoji"), families);
    ASSERT_NE(emoji, nullptr);
    EXPECT_TRUE(emoji->color);
    // A family the licence data lacks: the supplement's kind, no notice.
    const GoogleFontFamily* tinos = GoogleFontCatalog::family(QStringLiteral("Tinos"), families);
    ASSERT_NE(tinos, nullptr);
    EXPECT_FALSE(tinos->licenseNotice.has_value());
    EXPECT_TRUE(tinos->licenseURL.endsWith(u"/apache/tinos/LICENSE.txt"));
}

}  // namespace generated_catalog_test
