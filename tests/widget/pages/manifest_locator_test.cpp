/*
 * Feeds short page strings to findWidgetManifest and checks the two things a caller takes from a
 * ManifestLocation: the JSON text and the span of the whole script element. The location holds
 * offsets, not text, so json() and the cut by elementStart and elementEnd must be given the same
 * page string that was searched. The first test fixes what counts as a manifest block and where it
 * ends, misses included. The second fixes which block wins when a page has two.
 */
#include "widget/pages/manifest_locator.h"

#include <gtest/gtest.h>

namespace manifest_locator_test {

struct Case {
    const char* name;
    QString page;
    // The JSON text and the whole element; both empty when no manifest is found.
    QString json;
    QString element;
};

TEST(ManifestLocator, FindsTheBlockByItsDoubleQuotedId) {
    const QString standard = QStringLiteral(
        "<html><body><script type=\"application/json\" id=\"widget-manifest\">{\"sources\":[]}</script></body>");
    const Case cases[] = {
        {"standard", standard, QStringLiteral("{\"sources\":[]}"),
         QStringLiteral("<script type=\"application/json\" id=\"widget-manifest\">{\"sources\":[]}</script>")},
        {"tags in any case", QStringLiteral("<SCRIPT id=\"widget-manifest\">{}</Script >"), QStringLiteral("{}"),
         QStringLiteral("<SCRIPT id=\"widget-manifest\">{}</Script >")},
        {"JSON ends at the next closing tag", QStringLiteral("<script id=\"widget-manifest\">{\"a\":\"</script\"}</script>"),
         QStringLiteral("{\"a\":\""), QStringLiteral("<script id=\"widget-manifest\">{\"a\":\"</script\"}</script>")},
        {"closing tag cut off", QStringLiteral("<script id=\"widget-manifest\">{}</script"), QStringLiteral("{}"),
         QStringLiteral("<script id=\"widget-manifest\">{}</script")},
        {"single quotes are not the manifest", QStringLiteral("<script id='widget-manifest'>{}</script>"), {}, {}},
        {"id in another case", QStringLiteral("<script ID=\"widget-manifest\">{}</script>"), {}, {}},
        {"no script before the id", QStringLiteral("<div id=\"widget-manifest\">{}</div></script>"), {}, {}},
        {"opening tag never closes", QStringLiteral("<script id=\"widget-manifest\""), {}, {}},
        {"no closing tag", QStringLiteral("<script id=\"widget-manifest\">{}"), {}, {}},
        {"no manifest", QStringLiteral("<html></html>"), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ManifestLocation> found = findWidgetManifest(c.page);
        // An empty expected element marks a miss. The loop moves on here because the checks below
        // dereference the optional.
        if (c.element.isEmpty()) {
            EXPECT_FALSE(found.has_value());
            continue;
        }
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->json(c.page).toString(), c.json);
        // elementEnd lies one past the last character, so end minus start is the length to cut.
        EXPECT_EQ(c.page.mid(found->elementStart, found->elementEnd - found->elementStart), c.element);
    }
}

TEST(ManifestLocator, TheFirstManifestCounts) {
    // The blocks hold different JSON, so picking the later one would yield {} and fail.
    const QString page = QStringLiteral(
        "<script id=\"widget-manifest\">{\"first\":1}</script><script id=\"widget-manifest\">{}</script>");
    const std::optional<ManifestLocation> found = findWidgetManifest(page);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->json(page).toString(), QStringLiteral("{\"first\":1}"));
}

}  // namespace manifest_locator_test
