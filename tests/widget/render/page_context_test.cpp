// The page context of a draw (fields, JSON text, locale and week), whether a page is already
// loaded for a draw, and the refresh-log line of failed data sources.
#include "WidgetDataKit/data_snapshot.h"
#include "platform/foundation/widget_calendar.h"
#include "tests/support/temporary_container.h"
#include "widget/pages/widget_page.h"
#include "widget/render/bridge/page_context.h"
#include "widget/renderstore/device_metrics.h"
#include "widget/renderstore/refresh_log.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <cmath>

namespace page_context_test {

using PageContext = HTMLWidgetRenderer::PageContext;

// The locale and calendar of the process, put back afterwards.
class PageContextTest : public ::testing::Test {
protected:
    // A fixed default locale keeps the expected "en-US" independent of the machine the tests run
    // on.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override {
        QLocale::setDefault(saved_);
        WidgetCalendar::setCurrentForTesting(std::nullopt);
    }

    static DeviceMetrics lightDevice() {
        DeviceMetrics metrics;
        metrics.scale = 3;
        metrics.appearance = QStringLiteral("light");
        return metrics;
    }
    static PageContext context(HTMLWidgetSize size = HTMLWidgetSize::small,
                               std::optional<QString> appearance = std::nullopt,
                               std::optional<QString> action = std::nullopt,
                               std::optional<QString> variant = std::nullopt) {
        // The width is whole and the height is not, so both ways of printing a number are covered.
        // An appearance left out falls back to the device's "light".
        return PageContext::forJob(Instant::fromSecondsSince1970(1767225600), action, appearance, size, 170,
                                   170.5, lightDevice(), RenderReason::tap, variant);
    }
    // A context that can't be encoded is recorded as a failure and then read as an empty object,
    // so the checks after it fail on missing keys instead of crashing.
    static QJsonObject json(const PageContext& context) {
        const Result<QString> text = context.json();
        EXPECT_TRUE(text);
        return QJsonDocument::fromJson(text.value_or(QString()).toUtf8()).object();
    }

private:
    // Initialised when the fixture is constructed, which is before SetUp replaces the default
    // locale; that is why it still holds the value TearDown has to put back.
    const QLocale saved_;
};

TEST_F(PageContextTest, ForJobFillsEveryField) {
    const PageContext made = context(HTMLWidgetSize::extraLargePortrait, std::nullopt, QStringLiteral("next"),
                                     QStringLiteral("v1"));
    // The page is told the bare family name, without the "system" prefix that the widget registry
    // uses.
    EXPECT_EQ(made.family, "extraLargePortrait");
    EXPECT_EQ(made.width, 170);
    EXPECT_EQ(made.height, 170.5);
    EXPECT_EQ(made.scale, 3);
    EXPECT_EQ(made.appearance, "light");
    EXPECT_EQ(made.locale, "en-US");
    EXPECT_EQ(made.reason, "tap");
    EXPECT_EQ(made.action, QStringLiteral("next"));
    EXPECT_EQ(made.variant, QStringLiteral("v1"));
    EXPECT_EQ(context(HTMLWidgetSize::extraLarge).family, "extraLarge");
    // An explicit appearance wins over the device's.
    EXPECT_EQ(context(HTMLWidgetSize::small, QStringLiteral("dark")).appearance, "dark");
}

TEST_F(PageContextTest, ReasonTextsInTheirOrder) {
    // Each text is looked up by the numeric value of its reason, so this list must keep the order
    // of the enum. A new reason needs its text at the same position.
    const QStringList texts{"app",         "manual",        "bg-refresh", "tap",      "silent push",
                            "data change", "widget reload", "preview",    "page edit"};
    // Checked with ASSERT because the loop indexes the list by reason and would run past its end
    // if a text were missing.
    ASSERT_EQ(allCases<RenderReason>().size(), texts.size());
    for (const RenderReason reason : allCases<RenderReason>())
        EXPECT_EQ(renderReasonText(reason), texts[qsizetype(reason)]);
}

TEST_F(PageContextTest, JsonHasNineKeysWithoutActionAndVariantAndElevenWithThem) {
    const QJsonObject bare = json(context());
    EXPECT_EQ(bare.size(), 9);
    // An absent action or variant leaves its key out altogether; it isn't sent as null.
    EXPECT_FALSE(bare.contains("action"));
    EXPECT_FALSE(bare.contains("variant"));
    const QJsonObject full = json(context(HTMLWidgetSize::small, std::nullopt, QStringLiteral("a"), QStringLiteral("v")));
    EXPECT_EQ(full.size(), 11);
    EXPECT_EQ(full.value("action").toString(), "a");
    EXPECT_EQ(full.value("variant").toString(), "v");
}

TEST_F(PageContextTest, JsonNumbersPrintAsJavaScriptDoes) {
    // The first weekday comes from the process's calendar, so it is pinned before the whole text
    // is compared.
    WidgetCalendar::setCurrentForTesting(WidgetCalendar(QCalendar(), QTimeZone::utc(), 1));
    // Compared as text because the form matters: keys in alphabetical order, 170 without a decimal
    // point, 170.5 with one, and the time as whole milliseconds, 1767225600 s times 1000, without
    // an exponent.
    EXPECT_EQ(context().json().value_or(QString()),
              QString(R"({"appearance":"light","family":"small","firstWeekday":1,"height":170.5,"locale":"en-US",)"
                      R"("reason":"tap","renderedAt":1767225600000,"scale":3,"width":170})"));
    PageContext fraction = context();
    fraction.renderedAt = Instant::fromSecondsSince1970(1767225600.25);
    // Fractions of a second survive as milliseconds: 1767225600.25 s becomes 1767225600250.
    EXPECT_EQ(json(fraction).value("renderedAt").toDouble(), 1767225600250.0);
    PageContext broken = context();
    // JSON has no way to write NaN, so the encoding must fail; a null or a zero in its place would
    // reach the page as a wrong size.
    broken.width = std::nan("");
    EXPECT_FALSE(broken.json());
}

TEST_F(PageContextTest, LocaleKeepsItsRegionAndWeekStartsAsTheCalendarSays) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(context().locale, "de-DE");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    EXPECT_EQ(context().locale, "en-GB");
    // The locale stays at en-GB for the whole loop while the weekday changes, which shows that the
    // week start follows the calendar and not the locale.
    for (const int weekday : {1, 2, 7}) {
        WidgetCalendar::setCurrentForTesting(WidgetCalendar(QCalendar(), QTimeZone::utc(), weekday));
        EXPECT_EQ(context().firstWeekday, weekday);
        EXPECT_EQ(json(context()).value("firstWeekday").toInt(), weekday);
    }
}

TEST(IsLoaded, ComparesUrlKeyAndSizeExactly) {
    WidgetPage page;
    page.fileURL = QStringLiteral("/container/Pages/p-1.html");
    const HTMLWidgetRenderer::RenderLoaded loaded{QUrl::fromLocalFile(page.fileURL), "key", QSizeF(170, 170)};
    WidgetPage other = page;
    other.fileURL = QStringLiteral("/container/Pages/p-2.html");
    // Each case after the first changes one thing, so a failure names the part that was not
    // compared. Sizes have no tolerance: half a point more already means the page must be loaded
    // again.
    const struct {
        const char* name;
        std::optional<HTMLWidgetRenderer::RenderLoaded> loaded;
        WidgetPage page;
        QString key;
        QSizeF size;
        bool expected;
    } cases[] = {
        {"same", loaded, page, "key", QSizeF(170, 170), true},
        {"nothing loaded", std::nullopt, page, "key", QSizeF(170, 170), false},
        {"other page", loaded, other, "key", QSizeF(170, 170), false},
        {"other key", loaded, page, "key2", QSizeF(170, 170), false},
        {"half a point higher", loaded, page, "key", QSizeF(170, 170.5), false},
        {"other width", loaded, page, "key", QSizeF(169, 170), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HTMLWidgetRenderer::isLoaded(c.loaded, c.page, c.key, c.size), c.expected) << c.name;
}

TEST(LogFailedSources, OneLineSortedByKey) {
    TemporaryContainer container;
    WidgetDataSnapshot snapshot;
    // A snapshot without errors must not leave an empty line in the log.
    logFailedSources(snapshot);
    EXPECT_TRUE(readRefreshLog().isEmpty());

    snapshot.errors.insert(QStringLiteral("weather"), QStringLiteral("A"));
    // Inserted after "weather" but expected before it, so the order comes from sorting. The "%1"
    // in the message must come out unchanged, which filling in the line with repeated arg() calls
    // would not ensure.
    snapshot.errors.insert(QStringLiteral("calendar"), QStringLiteral("B %1"));
    logFailedSources(snapshot);
    const QStringList lines = readRefreshLog();
    ASSERT_EQ(lines.size(), 1);
    // Only the end is compared, since the log puts text of its own in front of the message.
    EXPECT_TRUE(lines[0].endsWith("  data: calendar failed (B %1), weather failed (A)")) << lines[0];
}

}  // namespace page_context_test
