// Library thumbnails drawn in the real engine: keys, one draw at a time in request order, merged
// requests, the size and variant of a draw, and failures that are final.
#include "tests/support/event_wait.h"
#include "tests/support/temporary_container.h"
#include "widget/app/library/mac_thumbnails.h"
#include "widget/app/library/mac_widget_thumbnail.h"
#include "widget/pages/page_store.h"
#include "widget/render/bridge/html_widget_renderer.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

namespace mac_thumbnails_test {

// A hand-written page (no editor document) in one colour, with the manifest's variants.
QString colourPage(const QString& colour, const QString& variants = QStringLiteral("[]")) {
    // The variants go in as raw JSON, so a caller passes a complete array. Both values are filled
    // in by one arg call, which does not search inserted text for markers again.
    return QStringLiteral(R"HTML(<!doctype html>
<html><head><meta charset="utf-8"><style>html, body { margin: 0; height: 100%; background: %1; }</style></head><body>
<script type="application/json" id="widget-manifest">{"sources":[],"variants":%2}</script>
<script>
window.__vePrepareFonts = async function (W) {};
window.renderWidget = function (W) {};
</script></body></html>
)HTML")
        .arg(colour, variants);
}

// The caller picks the id, which also serves as the name. Keys can then be told apart by eye, and
// saving under the same id again replaces the page instead of adding one.
WidgetPage saved(const QString& id, const QString& html) {
    const Result<WidgetPage> page = WidgetPages::save(id, id, html);
    EXPECT_TRUE(page.has_value());
    return page.value_or(WidgetPage{});
}

TEST(MacThumbnailsTest, KeysJoinIdSecondsAndAppearance) {
    // The seconds are written in full, without an exponent, and with a fraction only where there
    // is one: 1800000000.25 keeps its quarter and 12 gets no decimals. In these cases an
    // appearance other than dark, be it empty or unknown, counts as light.
    const struct {
        double seconds;
        const char* appearance;
        const char* key;
        const char* identity;
    } cases[] = {
        {1'800'000'000, "light", "p-1|1800000000|light", "p-1 1800000000 light"},
        {1'800'000'000.25, "dark", "p-1|1800000000.25|dark", "p-1 1800000000.25 dark"},
        {0.1, "", "p-1|0.1|light", "p-1 0.1 light"},
        {12, "unspecified", "p-1|12|light", "p-1 12 light"},
    };
    for (const auto& c : cases) {
        const WidgetPage page{QStringLiteral("p-1"), {}, {}, Instant::fromSecondsSince1970(c.seconds)};
        EXPECT_EQ(MacThumbnails::key(page, QString::fromLatin1(c.appearance)), QString::fromLatin1(c.key));
        EXPECT_EQ(MacThumbnails::taskIdentity(page, QString::fromLatin1(c.appearance)), QString::fromLatin1(c.identity));
    }
}

TEST(MacThumbnailsTest, DrawsOneAtATimeInRequestOrderAndFailuresAreFinal) {
    const TemporaryContainer container;
    HTMLWidgetRenderer renderer;
    MacThumbnails thumbnails(renderer);

    const WidgetPage red = saved(QStringLiteral("p-red"), colourPage(QStringLiteral("#FF0000")));
    const WidgetPage green = saved(QStringLiteral("p-green"),
                                   colourPage(QStringLiteral("#00FF00"), QStringLiteral(R"([{"id":"v1","title":"One"},{"id":"v2","title":"Two"}])")));
    const WidgetPage gone = saved(QStringLiteral("p-gone"), colourPage(QStringLiteral("#0000FF")));
    const WidgetPage blue = saved(QStringLiteral("p-blue"), colourPage(QStringLiteral("#0000FF")));

    // Pictures and failures go into one list, so their common order can be checked. Each signal
    // offers the whole collection, and keys already seen are skipped; as one draw ends at a time,
    // the new key is the one that has just finished.
    QStringList arrived;
    QObject::connect(&thumbnails, &MacThumbnails::imagesChanged, [&] {
        for (const QString& key : thumbnails.images().keys())
            if (!arrived.contains(key)) arrived.append(key);
    });
    QObject::connect(&thumbnails, &MacThumbnails::failuresChanged, [&] {
        for (const QString& key : thumbnails.failures())
            if (!arrived.contains(key)) arrived.append(key);
    });

    const QString light = QStringLiteral("light");
    thumbnails.request(red, light);
    thumbnails.request(green, light);
    thumbnails.request(red, light);  // merged with the first
    thumbnails.request(gone, light);
    thumbnails.request(blue, QStringLiteral("dark"));
    EXPECT_TRUE(thumbnails.drawing());
    // Of the five requests the first red one is being drawn and the second is merged into it,
    // which leaves green, gone and blue waiting.
    ASSERT_EQ(thumbnails.queue().size(), 3);
    // Deleted after it was queued, so the page is missing when its turn comes and the draw has to
    // fail.
    ASSERT_TRUE(WidgetPages::delete_(gone.id));

    EXPECT_TRUE(QTest::qWaitFor([&] { return arrived.size() == 4 && !thumbnails.drawing(); }, 4 * kEventWaitMs));
    // Blue arrives after the failed page: a failure takes its place in the order and does not hold
    // up the queue.
    EXPECT_EQ(arrived, (QStringList{MacThumbnails::key(red, light), MacThumbnails::key(green, light),
                                    MacThumbnails::key(gone, light), MacThumbnails::key(blue, QStringLiteral("dark"))}));
    EXPECT_FALSE(thumbnails.drawing());
    EXPECT_TRUE(thumbnails.queue().isEmpty());

    // Medium at the page's scale, the page's own colour.
    const std::optional<QImage> picture = thumbnails.image(red, light);
    ASSERT_TRUE(picture.has_value());
    // The picture is stored in device pixels; dividing by its ratio gives the size in points, and
    // the tolerance of 1 allows for rounding.
    EXPECT_NEAR(picture->width() / picture->devicePixelRatio(), 344, 1);
    EXPECT_NEAR(picture->height() / picture->devicePixelRatio(), 164, 1);
    EXPECT_EQ(QColor(picture->pixel(picture->width() / 2, picture->height() / 2)), QColor(0xFF0000));
    EXPECT_TRUE(thumbnails.image(green, light).has_value());
    EXPECT_TRUE(thumbnails.failed(gone, light));
    // Blue was asked for in dark only, and a picture in one appearance does not stand in for the
    // other.
    EXPECT_FALSE(thumbnails.image(blue, light).has_value());

    // Drawn and failed keys queue nothing again.
    thumbnails.request(gone, light);
    thumbnails.request(red, light);
    // Nothing starts for either key: red has its picture and gone is not tried a second time,
    // although both were asked for again.
    EXPECT_FALSE(thumbnails.drawing());
    EXPECT_TRUE(thumbnails.queue().isEmpty());
}

TEST(MacThumbnailsTest, PagesWithoutADocumentAreDrawnMedium) {
    const TemporaryContainer container;
    const WidgetPage page = saved(QStringLiteral("p-plain"), colourPage(QStringLiteral("#FF0000")));
    EXPECT_EQ(MacThumbnails::drawSize(page), HTMLWidgetSize::medium);
    // Even a page whose file does not exist gets a size and not an error.
    EXPECT_EQ(MacThumbnails::drawSize(WidgetPage{QStringLiteral("p-none"), {}, container.path(QStringLiteral("none.html")), {}}),
              HTMLWidgetSize::medium);
}

TEST(MacThumbnailsTest, TwoViewsOfOnePageShareOneDrawing) {
    const TemporaryContainer container;
    HTMLWidgetRenderer renderer;
    MacThumbnails thumbnails(renderer);
    const WidgetPage page = saved(QStringLiteral("p-two"), colourPage(QStringLiteral("#3D7FFF")));

    MacWidgetThumbnail first(page, thumbnails);
    MacWidgetThumbnail second(page, thumbnails);
    first.resize(300, 180);
    second.resize(300, 180);
    // Before any picture is there the view reports progress, not a failure.
    EXPECT_EQ(first.shown(), MacWidgetThumbnail::Shown::progress);
    first.show();
    second.show();
    EXPECT_TRUE(thumbnails.drawing());
    // One drawing runs and nothing waits, so the second view's request was merged into the
    // first's.
    EXPECT_TRUE(thumbnails.queue().isEmpty());

    EXPECT_TRUE(QTest::qWaitFor([&] { return second.shown() == MacWidgetThumbnail::Shown::picture; }, kEventWaitMs));
    EXPECT_EQ(first.shown(), MacWidgetThumbnail::Shown::picture);
    EXPECT_EQ(thumbnails.images().size(), 1);
    QDir().mkpath(QStringLiteral(WIDGET_TEST_PICTURES_DIR));
    first.grab().save(QStringLiteral(WIDGET_TEST_PICTURES_DIR "/library-thumbnail.png"));

    // A later save makes a new key: the view waits for the new picture.
    const WidgetPage resaved = saved(QStringLiteral("p-two"), colourPage(QStringLiteral("#FF3D7F")));
    first.setPage(resaved);
    EXPECT_EQ(first.shown(), MacWidgetThumbnail::Shown::progress);
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.shown() == MacWidgetThumbnail::Shown::picture; }, kEventWaitMs));
    EXPECT_EQ(thumbnails.images().size(), 2);
}

}  // namespace mac_thumbnails_test
