// The weather credit on screens: the shared mark's fresh, fetching and loaded states with one
// fetch however many marks appear, the mark's picture per appearance with the text in its
// place until it arrives, and the attribution row's sizes and links, drawn to PNG pictures.
#include "platform/appearance/system_appearance.h"
#include "platform/weather/open_meteo.h"
#include "platform/weather/weather_report.h"
#include "tests/support/event_wait.h"
#include "tests/support/loopback_server.h"
#include "widget/weatherattribution/weather_attribution_view.h"
#include "widget/weatherattribution/weather_mark.h"
#include "widget/weatherattribution/weather_mark_images.h"
#include "widget/weatherattribution/weather_mark_view.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QCoroTimer>
#include <QDesktopServices>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace weather_attribution_test {

// Waits until the shared picture loader has ended the download of the address, with a picture
// or without.
bool waitForDownload(QSignalSpy& finished, const QUrl& address) {
    const auto ended = [&] {
        return std::any_of(finished.cbegin(), finished.cend(),
                           [&](const QList<QVariant>& arguments) { return arguments.at(0).toUrl() == address; });
    };
    while (!ended())
        if (!finished.wait(kEventWaitMs)) return false;
    return true;
}

using namespace std::chrono_literals;

// An attribution fetch that counts its calls and answers, after a short wait, from a script.
struct ScriptedAttribution {
    struct State {
        int calls = 0;
        QList<Result<WeatherReportAttribution>> answers;
    };
    std::shared_ptr<State> state = std::make_shared<State>();

    WeatherMark::AttributionFetch function() const {
        return [state = state] { return answer(state); };
    }
    static QCoro::Task<Result<WeatherReportAttribution>> answer(std::shared_ptr<State> state) {
        ++state->calls;
        Result<WeatherReportAttribution> next =
            state->answers.isEmpty() ? failure(Error(QStringLiteral("offline"))) : state->answers.takeFirst();
        QTimer wait;
        wait.setSingleShot(true);
        wait.start(20ms);
        co_await wait;
        co_return next;
    }
};

WeatherReportAttribution creditWithMarks(const QString& light, const QString& dark) {
    WeatherReportAttribution credit = openMeteoAttribution();
    credit.combinedMarkLightURL = light;
    credit.combinedMarkDarkURL = dark;
    credit.legalPageURL = QStringLiteral("https://example.org/attribution");
    return credit;
}

// Shows `count` marks at once inside one window.
std::unique_ptr<QWidget> showMarks(WeatherMark* mark, int count) {
    auto window = std::make_unique<QWidget>();
    auto* row = new QHBoxLayout(window.get());
    for (int index = 0; index < count; ++index) row->addWidget(new WeatherMarkView(12, nullptr, mark));
    window->show();
    return window;
}

class AppearanceOverride {
public:
    explicit AppearanceOverride(const QString& appearance) { SystemAppearance::setOverrideForTesting(appearance); }
    ~AppearanceOverride() { SystemAppearance::setOverrideForTesting(std::nullopt); }
};

TEST(WeatherMark, FetchesOnceForAllMarksAndFallsBackToFreshOnFailure) {
    // The marks on screen ask the shared picture loader for the addresses: they are local, and
    // the test ends after their downloads, so that no lookup or transfer runs on at exit.
    LoopbackServer server;
    const QString lightAddress = server.url(QStringLiteral("/light.png"));
    const QString darkAddress = server.url(QStringLiteral("/dark.png"));
    QSignalSpy downloads(&WeatherMarkImages::shared(), &WeatherMarkImages::finished);
    ScriptedAttribution script;
    WeatherMark mark(script.function());
    // Fresh: no marks, the build's legal page.
    EXPECT_FALSE(mark.loaded());
    EXPECT_FALSE(mark.lightURL() || mark.darkURL());
    EXPECT_EQ(mark.legalURL(), QUrl(openMeteoAttribution().legalPageURL));
    EXPECT_EQ(mark.serviceName(), QStringLiteral("Open-Meteo"));

    // A failing fetch: fetching while it waits, fresh again after it.
    auto first = showMarks(&mark, 5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return mark.loaded(); }, kEventWaitMs));
    EXPECT_EQ(script.state->calls, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !mark.loaded(); }, kEventWaitMs));
    EXPECT_EQ(script.state->calls, 1);
    EXPECT_FALSE(mark.lightURL().has_value());

    // The next marks on screen fetch once more, however many come at once.
    script.state->answers = {creditWithMarks(lightAddress, darkAddress)};
    QSignalSpy lightChanges(&mark, &WeatherMark::lightURLChanged);
    QSignalSpy legalChanges(&mark, &WeatherMark::legalURLChanged);
    auto second = showMarks(&mark, 4);
    EXPECT_TRUE(QTest::qWaitFor([&] { return mark.lightURL().has_value(); }, kEventWaitMs));
    EXPECT_EQ(script.state->calls, 2);
    EXPECT_TRUE(mark.loaded());
    EXPECT_EQ(mark.darkURL(), QUrl(darkAddress));
    EXPECT_EQ(mark.legalURL(), QUrl(QStringLiteral("https://example.org/attribution")));
    EXPECT_EQ(lightChanges.count(), 1);
    EXPECT_EQ(legalChanges.count(), 1);

    // Loaded: later marks start no fetch.
    auto third = showMarks(&mark, 3);
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_EQ(script.state->calls, 2);
    const bool dark = systemAppearance() == QLatin1String("dark");
    EXPECT_TRUE(waitForDownload(downloads, QUrl(dark ? darkAddress : lightAddress)));
}

QByteArray pngOf(const QColor& color, QSize size) {
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

TEST(WeatherMarkView, ShowsThePictureOfTheAppearanceOnceItArrives) {
    LoopbackServer server;
    server.setRoute(QStringLiteral("/light.png"), {.body = pngOf(Qt::red, QSize(40, 10)), .delayMs = 100});
    server.setRoute(QStringLiteral("/dark.png"), {.body = pngOf(Qt::blue, QSize(40, 10))});
    server.setRoute(QStringLiteral("/broken.png"), {.body = "not a picture"});
    ScriptedAttribution script;
    script.state->answers = {creditWithMarks(server.url(QStringLiteral("/light.png")), server.url(QStringLiteral("/dark.png")))};
    WeatherMark mark(script.function());
    const AppearanceOverride light(QStringLiteral("light"));

    QSignalSpy downloads(&WeatherMarkImages::shared(), &WeatherMarkImages::finished);
    WeatherMarkView view(13, nullptr, &mark);
    EXPECT_EQ(view.accessibleName(), QStringLiteral("Open-Meteo"));
    view.show();
    // The text stands in while the picture loads.
    EXPECT_TRUE(QTest::qWaitFor([&] { return mark.lightURL().has_value(); }, kEventWaitMs));
    EXPECT_FALSE(view.shownImage().has_value());
    ASSERT_TRUE(waitForDownload(downloads, server.url(QStringLiteral("/light.png"))));
    ASSERT_TRUE(view.shownImage().has_value());
    EXPECT_EQ(view.shownImage()->pixelColor(0, 0), QColor(Qt::red));
    // Fitted to the height, the width following the picture's ratio.
    EXPECT_EQ(view.sizeHint(), QSize(52, 13));

    // Dark appearance: the dark picture, without another fetch of the credit.
    SystemAppearance::setOverrideForTesting(QStringLiteral("dark"));
    ASSERT_TRUE(waitForDownload(downloads, server.url(QStringLiteral("/dark.png"))));
    ASSERT_TRUE(view.shownImage().has_value());
    EXPECT_EQ(view.shownImage()->pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(script.state->calls, 1);

    // A picture that cannot be read leaves the text mark.
    script.state->answers = {creditWithMarks(server.url(QStringLiteral("/broken.png")), server.url(QStringLiteral("/broken.png")))};
    WeatherMark broken(script.function());
    WeatherMarkView brokenView(13, nullptr, &broken);
    brokenView.show();
    ASSERT_TRUE(waitForDownload(downloads, server.url(QStringLiteral("/broken.png"))));
    EXPECT_FALSE(brokenView.shownImage().has_value());
    EXPECT_GT(brokenView.sizeHint().width(), 40);
}

TEST(WeatherMarkImages, ASlowOrOversizedPictureStaysMissing) {
    constexpr qint64 cap = 4 * 1024 * 1024;
    const QByteArray picture = pngOf(Qt::red, QSize(40, 10));
    // Bytes after a PNG's end are never read: the padded file is still the picture.
    const auto padded = [&](qint64 size) { return picture + QByteArray(size - picture.size(), '\0'); };
    LoopbackServer server;
    const struct {
        const char* what;
        LoopbackServer::Route route;
        std::chrono::milliseconds limit;
        bool arrives;
    } cases[] = {
        // A byte every 30 ms never pauses long, yet takes seconds.
        {"trickled past the time limit", {.body = picture, .trickleMs = 30}, 500ms, false},
        // Whole megabytes: a time limit a busy machine never reaches.
        {"exactly the cap", {.body = padded(cap), .sendsLength = false}, 60s, true},
        {"a byte over the cap", {.body = padded(cap + 1), .sendsLength = false}, 60s, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WeatherMarkImages images(TransferLimits{c.limit, std::nullopt, cap});
        const QString target = QStringLiteral("/") + QString::fromUtf8(c.what).replace(QLatin1Char(' '), QLatin1Char('-'));
        server.setRoute(target, c.route);
        const QUrl address(server.url(target));
        QSignalSpy ended(&images, &WeatherMarkImages::finished);
        EXPECT_FALSE(images.image(address).has_value());
        ASSERT_TRUE(ended.wait(kEventWaitMs * 4));
        EXPECT_EQ(images.image(address).has_value(), c.arrives);
    }
}

// Records the addresses the desktop would open.
class OpenedPages : public QObject {
    Q_OBJECT
public:
    QList<QUrl> pages;
public Q_SLOTS:
    void open(const QUrl& page) { pages.append(page); }
};

TEST(WeatherAttributionView, SizesLinksAndPictures) {
    ScriptedAttribution script;
    WeatherMark mark(script.function());
    OpenedPages opened;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &opened, "open");

    const QString pictures = QStringLiteral(WIDGET_TEST_PICTURES_DIR);
    QDir().mkpath(pictures);
    for (const bool compact : {true, false}) {
        for (const QString& appearance : {QStringLiteral("light"), QStringLiteral("dark")}) {
            SCOPED_TRACE((compact ? "compact " : "full ") + appearance.toStdString());
            const AppearanceOverride fixed(appearance);
            QWidget card;
            card.setAutoFillBackground(true);
            QPalette background = card.palette();
            background.setColor(QPalette::Window, appearance == QLatin1String("dark") ? QColor(0x1C, 0x1C, 0x1E) : Qt::white);
            card.setPalette(background);
            auto* layout = new QHBoxLayout(&card);
            layout->setContentsMargins(12, 10, 12, 10);
            auto* row = new WeatherAttributionView(compact, nullptr, &mark);
            layout->addWidget(row);
            card.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));

            EXPECT_EQ(row->objectName(), QStringLiteral("weather.attribution"));
            EXPECT_EQ(row->markView()->markHeight(), compact ? 11.0 : 13.0);
            EXPECT_EQ(row->otherSourcesLabel()->text(), QStringLiteral("Other data sources"));
            EXPECT_EQ(row->otherSourcesLabel()->font().pixelSize(), 10);
            EXPECT_TRUE(row->otherSourcesLabel()->font().underline());
            EXPECT_EQ(row->markLink()->accessibleName(), QStringLiteral("Open-Meteo"));
            // 8 points apart, centred on one line.
            EXPECT_EQ(row->otherSourcesLink()->geometry().left() - row->markLink()->geometry().right() - 1, 8);
            EXPECT_NEAR(row->markLink()->geometry().center().y(), row->otherSourcesLink()->geometry().center().y(), 1);
            const QColor ink = row->otherSourcesLabel()->palette().color(row->otherSourcesLabel()->foregroundRole());
            EXPECT_EQ(row->markView()->palette().color(row->markView()->foregroundRole()), ink);
            EXPECT_EQ(ink.alpha(), 153);
            EXPECT_EQ(ink.lightness() > 128, appearance == QLatin1String("dark"));

            QImage picture(card.size() * 2, QImage::Format_ARGB32_Premultiplied);
            picture.setDevicePixelRatio(2);
            picture.fill(Qt::transparent);
            card.render(&picture);
            const QString file = QStringLiteral("%1/weather-attribution-%2-%3.png")
                                     .arg(pictures, compact ? QStringLiteral("compact") : QStringLiteral("full"), appearance);
            EXPECT_TRUE(picture.save(file)) << qPrintable(file);

            // Both links open the legal page.
            opened.pages.clear();
            QTest::mouseClick(row->markLink(), Qt::LeftButton);
            QTest::mouseClick(row->otherSourcesLabel(), Qt::LeftButton);
            EXPECT_EQ(opened.pages, (QList<QUrl>{mark.legalURL(), mark.legalURL()}));
        }
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

TEST(WeatherAttributionView, OnlyAnHttpsLegalPageIsOpened) {
    ScriptedAttribution script;
    WeatherReportAttribution plain = openMeteoAttribution();
    plain.legalPageURL = QStringLiteral("http://example.org/terms");
    script.state->answers = {plain};
    WeatherMark mark(script.function());
    OpenedPages opened;
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &opened, "open");
    WeatherAttributionView row(true, nullptr, &mark);
    row.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return mark.legalURL().scheme() == QLatin1String("http"); }, kEventWaitMs));
    row.openLegalPage();
    QTest::mouseClick(row.markLink(), Qt::LeftButton);
    EXPECT_TRUE(opened.pages.isEmpty());
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
}

}  // namespace weather_attribution_test

#include "weather_attribution_test.moc"
