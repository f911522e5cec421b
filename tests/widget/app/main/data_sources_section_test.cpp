// The data sources section: the kept rows and the hidden-section rule, each access state with and
// without an error (state line, its colour, trailing control), the symbols, the header's colour in
// both appearances, "Allow" and "Settings", and the credit lines of the web services.
#include "widget/app/main/data_sources_section.h"

#include "WidgetDataWeb/services/service.h"
#include "platform/appearance/system_appearance.h"
#include "platform/defaults/data_access_page.h"
#include "tests/WidgetDataKit/fake_data_sources.h"
#include "tests/support/event_wait.h"
#include "tests/support/temporary_container.h"
#include "widget/app/main/url_opener.h"
#include "widget/data/application_data_hub.h"
#include "widget/render/bridge/html_widget_renderer.h"
#include "widget/render/fonts/google_font_cache.h"
#include "widget/specialdays/special_days_model.h"
#include "widget/traykit/library/library_badges.h"
#include "widget/traykit/library/library_buttons.h"
#include "widget/traykit/library/library_symbol.h"
#include "widget/traykit/style/system_colors.h"
#include "widget/weatherattribution/weather_attribution_view.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using Authorization = WidgetDataAuthorization;
using Row = AppModel::SourceRow;

// The setters used by these tests are static or free functions, so what one test sets would still
// be there for the next. The fixture therefore puts back each one it or a test changes. Every test
// builds its own sections on the fixture's model, straight from rows it sets by hand.
class DataSourcesSectionTest : public ::testing::Test {
protected:
    // Pins the light appearance, so the colour checks don't depend on the machine the tests run
    // on.
    void SetUp() override { SystemAppearance::setOverrideForTesting(QStringLiteral("light")); }
    // Runs after the test body has returned. The handlers that tests install capture local lists
    // by reference, and those lists are gone by now, so the handlers must be cleared before
    // anything else could call them.
    void TearDown() override {
        SystemAppearance::setOverrideForTesting(std::nullopt);
        DataSourcesSection::setWebServices({});
        setDataAccessPageHandler({});
        setURLOpener({});
    }

    // One row for each of seven sources, all authorized and without an error. The title is the key
    // in capitals, so "photos" is titled "PHOTOS" and a title can't be mistaken for its key.
    static QList<Row> everySource() {
        QList<Row> rows;
        for (const char* key : {"calendar", "reminders", "weather", "location", "photos", "specialDays", "web"})
            rows.append(Row{QString::fromLatin1(key), QString::fromLatin1(key).toUpper(), Authorization::authorized, {}});
        return rows;
    }
    // Reads the rows back from their object names: a widget counts as a row when its name starts
    // with the prefix, and the rest of the name is the key. The search is recursive, so named
    // parts inside a row are passed over only because they lack the prefix. The result keeps the
    // order of the child widgets.
    static QStringList rowKeys(const QWidget& section) {
        QStringList keys;
        for (QWidget* row : section.findChildren<QWidget*>())
            if (row->objectName().startsWith(QLatin1String(DataSourcesSection::rowNamePrefix)))
                keys.append(row->objectName().mid(int(qstrlen(DataSourcesSection::rowNamePrefix))));
        return keys;
    }
    // Gives null when the section kept no row for the key.
    static QWidget* row(const QWidget& section, const QString& key) {
        return section.findChild<QWidget*>(QLatin1String(DataSourcesSection::rowNamePrefix) + key);
    }

    // Declared before the model, so it is constructed first and destroyed last.
    TemporaryContainer container;
    AppModel model{SpecialDaysModel::shared(), GoogleFontCache::shared()};
};

// The second constructor argument chooses the rows: nullopt keeps every row of the model, a list
// keeps the rows it names, and an empty list keeps none. Nullopt and an empty list must therefore
// not be mixed up.
TEST_F(DataSourcesSectionTest, KeysKeepTheModelsOrderAndAnEmptySectionShowsNothing) {
    model.setSources(everySource());
    DataSourcesSection all(model, std::nullopt, QStringLiteral("What your widgets can show"), std::nullopt, false);
    EXPECT_EQ(rowKeys(all), (QStringList{"calendar", "reminders", "weather", "location", "photos", "specialDays", "web"}));
    auto* header = all.findChild<QLabel*>(QStringLiteral("dataSources.header"));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->text(), QStringLiteral("What your widgets can show"));
    EXPECT_EQ(header->textFormat(), Qt::PlainText);

    // The list only filters. It names web before calendar, yet the rows come out as calendar, web,
    // which is the model's order, and the key the model doesn't have is dropped silently.
    DataSourcesSection some(model, QStringList{"web", "calendar", "unknown"}, QStringLiteral("T"), std::nullopt, false);
    EXPECT_EQ(rowKeys(some), (QStringList{"calendar", "web"}));
    EXPECT_FALSE(some.showsWeatherCredit());
    EXPECT_FALSE(some.findChild<WeatherAttributionView*>());

    // With no row and no weather credit asked for, the section makes neither header nor footer, so
    // no title is left standing over nothing.
    DataSourcesSection none(model, QStringList{}, QStringLiteral("T"), std::nullopt, false);
    EXPECT_FALSE(none.isShown());
    EXPECT_FALSE(none.findChild<QLabel*>(QStringLiteral("dataSources.header")));
    EXPECT_FALSE(none.findChild<QWidget*>(QStringLiteral("dataSources.footer")));

    // The last argument asks for the weather credit by itself. It is enough to keep the section
    // and its header although there are no rows.
    DataSourcesSection weatherOnly(model, QStringList{}, QStringLiteral("T"), std::nullopt, true);
    EXPECT_TRUE(weatherOnly.findChild<QLabel*>(QStringLiteral("dataSources.header")));
    EXPECT_TRUE(rowKeys(weatherOnly).isEmpty());
    EXPECT_TRUE(weatherOnly.findChild<WeatherAttributionView*>());

    // The weather row brings the credit with it, even when the last argument is false.
    DataSourcesSection weatherRow(model, QStringList{"weather"}, QStringLiteral("T"), std::nullopt, false);
    EXPECT_TRUE(weatherRow.findChild<WeatherAttributionView*>());
}

// Runs each access state with and without an error. An error replaces the state line in all four
// states, but it changes the trailing control only for an authorized source, whose badge goes from
// "Ready" to "Unavailable". The other states keep their button, since the user can still act on
// it.
TEST_F(DataSourcesSectionTest, EachAccessStateShowsItsLineAndControl) {
    const QString error = QStringLiteral("boom");
    const QString connect = QStringLiteral("Connect to use in your widgets");
    const QString off = QStringLiteral("Access is off");
    const QString failed = QString::fromLatin1(DataSourcesSection::couldNotLoad);
    // One expected row. The control field is both the object name to look up and the switch
    // between the badge checks and the button checks; warning is read for badges only.
    struct Case {
        Authorization access;
        bool failing;
        QString line;  // empty: none
        QString control;
        QString controlText;
        bool warning;
    };
    const Case cases[] = {
        {Authorization::authorized, false, {}, "badge", "Ready", false},
        {Authorization::authorized, true, failed, "badge", "Unavailable", true},
        {Authorization::notDetermined, false, connect, "allow", "Allow", false},
        {Authorization::notDetermined, true, failed, "allow", "Allow", false},
        {Authorization::denied, false, off, "settings", "Settings", false},
        {Authorization::denied, true, failed, "settings", "Settings", false},
        {Authorization::restricted, false, off, "settings", "Settings", false},
        {Authorization::restricted, true, failed, "settings", "Settings", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control.toStdString() + " " + c.line.toStdString());
        // The error text is "boom", while the expected line is the fixed couldNotLoad text, so the
        // check below also shows that the source's own message doesn't reach the row.
        model.setSources({Row{"calendar", "Calendar", c.access, c.failing ? std::optional(error) : std::nullopt}});
        DataSourcesSection section(model, std::nullopt, QStringLiteral("T"), std::nullopt, false);
        QWidget* calendar = row(section, QStringLiteral("calendar"));
        ASSERT_TRUE(calendar);
        EXPECT_EQ(calendar->findChild<QLabel*>(QStringLiteral("title"))->text(), QStringLiteral("Calendar"));
        // Null means that no label was made at all, which is what an authorized source without an
        // error must give.
        auto* line = calendar->findChild<QLabel*>(QStringLiteral("state"));
        if (c.line.isEmpty()) {
            EXPECT_FALSE(line);
        } else {
            ASSERT_TRUE(line);
            EXPECT_EQ(line->text(), c.line);
            const QColor red = traykit::SystemColors::color(traykit::SystemColor::red, false);
            // Compares two booleans, so it checks both ways: a failing row's line must be red, and
            // any other line must not be.
            EXPECT_EQ(line->palette().color(QPalette::WindowText) == red, c.failing);
        }
        if (c.control == QLatin1String("badge")) {
            auto* badge = calendar->findChild<traykit::LibraryStatusBadge*>(QStringLiteral("badge"));
            ASSERT_TRUE(badge);
            EXPECT_EQ(badge->text(), c.controlText);
            EXPECT_EQ(badge->warning(), c.warning);
        } else {
            auto* button = calendar->findChild<traykit::LibrarySmallButton*>(c.control);
            ASSERT_TRUE(button);
            EXPECT_EQ(button->text(), c.controlText);
            EXPECT_EQ(button->style().prominent, c.control == QLatin1String("allow"));
        }
    }
    // The section follows the model's rows.
    model.setSources({Row{"reminders", "Reminders", Authorization::notDetermined, {}}});
    // Built while access is undetermined, then the model changes under it. The row is looked up
    // again afterwards, because an update may replace the widgets, and no event loop turn lies
    // between, so the section has to follow at once.
    DataSourcesSection section(model, std::nullopt, QStringLiteral("T"), std::nullopt, false);
    model.setSources({Row{"reminders", "Reminders", Authorization::authorized, {}}});
    EXPECT_TRUE(row(section, QStringLiteral("reminders"))->findChild<traykit::LibraryStatusBadge*>());
}

TEST_F(DataSourcesSectionTest, SymbolsKindsAndHeaderColours) {
    const std::pair<const char*, const char*> symbols[] = {
        {"calendar", "calendar"}, {"reminders", "checklist"}, {"weather", "cloud.sun.fill"}, {"specialDays", "star.fill"},
        {"photos", "photo"},      {"web", "globe"},           {"location", "link"},         {"other", "link"}};
    // "other" stands for a key the section doesn't know, which falls back to the link symbol.
    for (const auto& [key, symbol] : symbols) EXPECT_EQ(DataSourcesSection::symbol(QString::fromLatin1(key)), symbol) << key;

    const std::pair<const char*, std::optional<QString>> kinds[] = {
        {"calendar", "calendar"}, {"reminders", "reminders"}, {"weather", "location"}, {"location", "location"},
        {"photos", "photos"},     {"web", std::nullopt},      {"specialDays", std::nullopt}};
    // The weather row is tied to location access, so both keys give "location". Web and special
    // days have no kind, which is nullopt and not an empty string.
    for (const auto& [key, kind] : kinds) EXPECT_EQ(DataSourcesSection::accessKind(QString::fromLatin1(key)), kind) << key;

    model.setSources({Row{"location", "Location", Authorization::authorized, {}}});
    DataSourcesSection section(model, std::nullopt, QStringLiteral("T"), std::nullopt, false);
    EXPECT_EQ(row(section, QStringLiteral("location"))->findChild<traykit::LibrarySymbol*>()->name(), QStringLiteral("link"));
    // Looks the header up on each call, so it stays right if the appearance change makes a new
    // label.
    const auto headerInk = [&] {
        return section.findChild<QLabel*>(QStringLiteral("dataSources.header"))->palette().color(QPalette::WindowText);
    };
    EXPECT_EQ(headerInk(), QColor(0x1C, 0x1B, 0x22));
    // The override comes before the signal, so a slot that asks for the current appearance already
    // gets dark.
    SystemAppearance::setOverrideForTesting(QStringLiteral("dark"));
    Q_EMIT SystemAppearance::shared().changed(QStringLiteral("dark"));
    EXPECT_EQ(headerInk(), QColor(0xF4, 0xF3, 0xF8));
}

TEST_F(DataSourcesSectionTest, AllowAsksPerPressAndSettingsOpensTheDataAccessPage) {
    FakeOptions options;
    options.key = QStringLiteral("reminders");
    options.access = Authorization::notDetermined;
    const Fake fake = makeFake(options);
    // The hub holds only the fake reminders source, whose counters record the access requests made
    // below. It is declared before the section, so it outlives it.
    ScopedApplicationDataHub hub(WidgetDataHub({fake.source}, TimelinePolicy({}, 86400, false, 18), std::chrono::seconds(8)));
    model.setSources({Row{"reminders", "Reminders", Authorization::notDetermined, {}},
                      Row{"weather", "Weather", Authorization::denied, {}}});
    DataSourcesSection section(model, std::nullopt, QStringLiteral("T"), std::nullopt, false);

    QStringList opened;
    setDataAccessPageHandler([&opened](const QString& kind) { opened.append(kind); });
    QWidget* weather = row(section, QStringLiteral("weather"));
    ASSERT_TRUE(weather);
    weather->findChild<QAbstractButton*>(QStringLiteral("settings"))->click();
    // Pressing Settings on the weather row opens the page for location, following the kind that
    // accessKind gives for weather.
    EXPECT_EQ(opened, QStringList{"location"});

    // Each press asks once, then the rows come from the refresh.
    QSignalSpy refreshes(&model, &AppModel::sourceRefreshIDChanged);
    // Both presses go to this one button with no event loop turn between them, so it has to stay
    // enabled after the first: a disabled button ignores click().
    auto* allow = row(section, QStringLiteral("reminders"))->findChild<QAbstractButton*>(QStringLiteral("allow"));
    ASSERT_TRUE(allow);
    allow->click();
    allow->click();
    // The requests and the refreshes finish later, so both are waited for. Two of each means the
    // second press wasn't merged into the first.
    EXPECT_TRUE(QTest::qWaitFor([&] { return fake.counters->accessRequests >= 2; }, kEventWaitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return refreshes.count() >= 2; }, kEventWaitMs));
    // The renders that follow end before the model goes.
    EXPECT_TRUE(QTest::qWaitFor([] { return !HTMLWidgetRenderer::desktop().rendering(); }, kEventWaitMs));

}

TEST_F(DataSourcesSectionTest, WebCreditsFollowTheServicesAndOnlyWebAddressesAreLinks) {
    // Two services that differ in their address: one has a web page, the other a scheme that isn't
    // a web one. The first credit contains markup, which a plain text label shows as typed.
    DataSourcesSection::setWebServices([] {
        web::Service documented;
        documented.id = QStringLiteral("alpha");
        documented.credit = QStringLiteral("Data by <b>Alpha</b>");
        documented.documentationURL = QStringLiteral("https://alpha.example/docs");
        web::Service plain;
        plain.id = QStringLiteral("beta");
        plain.credit = QStringLiteral("Data by Beta");
        plain.documentationURL = QStringLiteral("javascript:alert(1)");
        return QList<web::Service>{documented, plain};
    });
    QList<QUrl> opened;
    setURLOpener([&opened](const QUrl& url) { opened.append(url); });
    model.setSources({Row{"web", "Web", Authorization::authorized, {}}});

    // Collects the service ids from the label names. "credit." has seven characters, so
    // "credit.alpha" gives "alpha".
    const auto credits = [](const QWidget& section) {
        QStringList names;
        for (QLabel* label : section.findChildren<QLabel*>())
            if (label->objectName().startsWith(QLatin1String("credit."))) names.append(label->objectName().mid(7));
        return names;
    };
    // The fourth argument filters the credits the way the second filters rows: nullopt credits
    // every service, an empty set none, and a set only the ids in it.
    DataSourcesSection every(model, std::nullopt, QStringLiteral("T"), std::nullopt, false);
    EXPECT_EQ(credits(every), (QStringList{"alpha", "beta"}));
    DataSourcesSection noService(model, std::nullopt, QStringLiteral("T"), QSet<QString>{}, false);
    EXPECT_TRUE(credits(noService).isEmpty());
    DataSourcesSection onlyBeta(model, std::nullopt, QStringLiteral("T"), QSet<QString>{"beta"}, false);
    EXPECT_EQ(credits(onlyBeta), QStringList{"beta"});

    auto* alpha = every.findChild<QLabel*>(QStringLiteral("credit.alpha"));
    EXPECT_EQ(alpha->textFormat(), Qt::PlainText);
    // Shown first so that the labels are laid out, as the clicks land in the middle of each one.
    every.show();
    QTest::mouseClick(alpha, Qt::LeftButton);
    QTest::mouseClick(every.findChild<QLabel*>(QStringLiteral("credit.beta")), Qt::LeftButton);
    // Both credits were clicked, but only the https address reached the opener.
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://alpha.example/docs"))});
}

}  // namespace
