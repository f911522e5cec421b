// The application model in the real engine and font store: change signals, renders that fail,
// succeed or are cancelled, both save forms (clashing days, a refused read-back, a failing font
// download, a replaced page), the health access ask, a failing delete, export, and the rows of the
// data sources with overlapping refreshes. Pages live in a temporary container; the hub holds
// fake sources.
#include "widget/app/model/app_model.h"

#include "WidgetDataKit/page_source_options.h"
#include "WidgetDataKit/special_day_store.h"
#include "platform/foundation/uuid.h"
#include "tests/WidgetDataKit/special_day_fixture.h"
#include "tests/support/event_wait.h"
#include "tests/support/run_task.h"
#include "tests/widget/render/font_service_support.h"
#include "tests/widget/render/render_road_support.h"
#include "widget/document/model/layer.h"
#include "widget/pages/manifest_sections.h"
#include "widget/pages/page_reading.h"
#include "widget/render/bridge/render_reason.h"
#include "widget/render/fonts/google_font_cache.h"
#include "widget/shell/exchange_checks.h"
#include "widget/specialdays/special_days_model.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

namespace app_model_test {

using namespace render_road;
using document::Layer;
using pages::WidgetJSON;

SpecialDay day(const QString& id, const QString& name) { return fixtureDay(id, name); }

// The ids keep the order of the list, so a comparison with this result checks the order of the
// days as well as which ones are there.
QStringList dayIDs(const QList<SpecialDay>& days) {
    QStringList ids;
    for (const SpecialDay& d : days) ids.append(d.id);
    return ids;
}

// The layer refers to the day twice, in the list of days it shows and as the target of its
// countdown. A save that gives the day another id has to carry these references along.
Layer calendarLayer(const QString& id, const QString& dayID) {
    Layer layer = document::makeLayer(document::LayerKind::calendar);
    layer.id = id;
    layer.calendar = document::CalendarSpec{};
    layer.calendar->specialDayIDs = QStringList{dayID};
    layer.calendar->countdownDay = dayID;
    return layer;
}

// A document with a title and a calendar counting down to the day.
VisualWidgetDocument calendarDocument(const QString& dayID) {
    VisualWidgetDocument document = VisualWidgetDocument::makeNew();
    // Fixed layer ids make two documents built by separate calls comparable. The edited page test
    // builds calendarDocument("D9") a second time as its expected value and would fail on
    // differing ids.
    document.layers[0].id = QStringLiteral("title");
    document.layers.append(calendarLayer(QStringLiteral("countdown"), dayID));
    return document;
}

// A text in the catalog family.
VisualWidgetDocument fontDocument(const QString& family) {
    VisualWidgetDocument document = VisualWidgetDocument::makeNew();
    document.layers[0].id = QStringLiteral("title");
    // Naming the family in the style is what makes a save ask the font server for it, so a test
    // can hold or refuse that request.
    document.layers[0].style.googleFont = GoogleFontSelection{family, false, {}};
    return document;
}

WidgetJSON record(const QString& name, VisualWidgetDocument document, QList<SpecialDay> days = {}) {
    WidgetJSON made;
    made.name = name;
    made.document = std::move(document);
    made.specialDays = std::move(days);
    return made;
}

// A file that cannot be opened gives a null string and no failure here; the check on what the
// caller parses from the text has to report it.
QString pageText(const WidgetPage& page) {
    QFile file(page.fileURL);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Counts from the moment the spy was made, so signals that have already arrived are included and
// the wait may end at once. Waiting runs the event loop, which lets pending coroutines go on. The
// result is false when kEventWaitMs passes first.
bool waitFor(QSignalSpy& spy, int count = 1) {
    return QTest::qWaitFor([&] { return spy.count() >= count; }, kEventWaitMs);
}

// Gives each test its own days model and application model on top of the container and pages of
// the base fixture. The helpers read the stored bytes from disk, so a test can compare what is
// stored with what the models report.
class AppModelTest : public RenderRoadTest {
protected:
    void SetUp() override {
        RenderRoadTest::SetUp();
        // The days model comes first because the application model is constructed with a reference
        // to it.
        specialDays = std::make_unique<SpecialDaysModel>();
        model = std::make_unique<AppModel>(*specialDays, cache);
    }
    void TearDown() override {
        // The follow-ups of a save end before the container goes.
        EXPECT_TRUE(QTest::qWaitFor([] { return !HTMLWidgetRenderer::desktop().rendering(); }, kEventWaitMs));
        // Released in the reverse order of SetUp: the application model refers to the days model,
        // and both go before the base fixture takes the container down.
        model.reset();
        specialDays.reset();
        RenderRoadTest::TearDown();
    }

    // Raw bytes, so comparing before and after shows any rewrite of the content. A file that
    // cannot be opened reads as empty.
    QByteArray daysFile() const {
        QFile file(container.path(QStringLiteral("SpecialDays/days.json")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Every file under "Pages" with its bytes.
    QMap<QString, QByteArray> pagesFolder() const {
        QMap<QString, QByteArray> files;
        // Hidden files are listed too, so a temporary file left behind by a failed save would show
        // up as a difference between two snapshots.
        QDirIterator it(container.path(QStringLiteral("Pages")), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            // Path and bytes together let one map comparison find added, removed and altered
            // files. An unreadable file still gets its entry, with empty bytes.
            files.insert(file.fileName(), file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
        }
        return files;
    }

    // Declared before the cache, whose initializer calls fonts.settings(). Members are destroyed
    // in reverse, so the cache also goes before the service it was set up from.
    FontFamiliesService fonts;
    GoogleFontCache cache{fonts.settings()};
    std::unique_ptr<SpecialDaysModel> specialDays;
    std::unique_ptr<AppModel> model;
};

// Runs each setter twice with the same value and counts its signal. The first call must announce
// once; the second leaves the count at 1, except for the source rows, where it becomes 2.
TEST_F(AppModelTest, SettersAnnounceOnlyChangedValuesExceptTheSourceRows) {
    const WidgetPage page{QStringLiteral("p-x"), QStringLiteral("X"), QStringLiteral("/x.html"), Instant{1}};
    const RenderJob job = smallJob(QStringLiteral("p-x"));
    const AppModel::SourceRow row{QStringLiteral("weather"), QStringLiteral("Weather"),
                                  WidgetDataAuthorization::authorized, std::nullopt};
    const QUuid id = QUuid::createUuid();
    struct Case {
        const char* name;
        // Holding the signal as a member pointer lets one loop build the spy for every property.
        void (AppModel::*signal)();
        std::function<void(AppModel&)> set;
        // Announced when set a second time with the same value.
        bool announcesEqual;
    };
    const QList<Case> cases{
        {"pages", &AppModel::pagesChanged, [&](AppModel& m) { m.setPages({page}); }, false},
        {"installed", &AppModel::installedChanged, [&](AppModel& m) { m.setInstalled({job}); }, false},
        {"sources", &AppModel::sourcesChanged, [&](AppModel& m) { m.setSources({row}); }, true},
        {"log", &AppModel::logChanged, [](AppModel& m) { m.setLog({QStringLiteral("line")}); }, false},
        {"renderError", &AppModel::renderErrorChanged, [](AppModel& m) { m.setRenderError(QStringLiteral("x")); }, false},
        {"deleteError", &AppModel::deleteErrorChanged, [](AppModel& m) { m.setDeleteError(QStringLiteral("x")); }, false},
        {"sourceRefreshID", &AppModel::sourceRefreshIDChanged, [&](AppModel& m) { m.setSourceRefreshID(id); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new spy for each case starts at zero, so the counts of one setter do not run into the
        // next.
        QSignalSpy spy(model.get(), c.signal);
        c.set(*model);
        EXPECT_EQ(spy.count(), 1);
        c.set(*model);
        EXPECT_EQ(spy.count(), c.announcesEqual ? 2 : 1);
    }
}

TEST_F(AppModelTest, ARenderWithoutWidgetsReloadsPagesInstalledAndLog) {
    // Stored through WidgetPages and not through the model, so the comparison of the page lists
    // below depends on the render reloading them.
    ASSERT_TRUE(WidgetPages::save(QStringLiteral("p-new"), QStringLiteral("New"), tapPage));
    // A job for a widget that is not placed stands in for an outdated list; the render has to
    // replace it with the empty one.
    model->setInstalled({smallJob(QStringLiteral("p-gone"))});
    runTask(model->render(RenderReason::app));
    EXPECT_EQ(model->pages(), WidgetPages::list());
    EXPECT_TRUE(model->installed().isEmpty());
    EXPECT_EQ(model->log(), readRefreshLog());
    EXPECT_FALSE(model->renderError());
}

TEST_F(AppModelTest, AFailedRenderSetsItsSentenceAndASuccessClearsIt) {
    placeSmallWidgets({"p-broken"});
    runTask(model->render(RenderReason::manual));
    ASSERT_TRUE(model->renderError());
    // Only the opening of the sentence is pinned. The rest is left free and is printed if the
    // check fails.
    EXPECT_TRUE(model->renderError()->startsWith(QStringLiteral("The page's script failed: ")))
        << model->renderError()->toStdString();
    EXPECT_EQ(model->installed(), QList<RenderJob>{smallJob(QStringLiteral("p-broken"))});
    EXPECT_EQ(model->log(), readRefreshLog());

    placeSmallWidgets({"p-alpha", "p-alpha"});
    runTask(model->render(RenderReason::manual));
    EXPECT_FALSE(model->renderError());
    // Two widgets show the same page, and the comparison holds whether they count as one job or
    // two. What matters is that the filter keeps every job of p-alpha and returns nothing for
    // p-beta.
    EXPECT_EQ(model->installedShowing(QStringLiteral("p-alpha")).size(), model->installed().size());
    EXPECT_TRUE(model->installedShowing(QStringLiteral("p-beta")).isEmpty());
}

// A failed render first leaves an error, a job and a log in the model. The cancelled one would
// replace all three if its result were taken over, since p-alpha renders without an error.
TEST_F(AppModelTest, ACancelledRenderChangesNothing) {
    placeSmallWidgets({"p-broken"});
    runTask(model->render(RenderReason::manual));
    ASSERT_TRUE(model->renderError());
    const QStringList log = model->log();

    placeSmallWidgets({"p-alpha"});
    CancellationToken token;
    // A QCoro task starts running when it is called, so the render is already under way when the
    // token is cancelled on the next line.
    QCoro::Task<void> rendering = model->render(RenderReason::manual, token);
    token.cancel();
    runTask(std::move(rendering));
    EXPECT_NE(readRefreshLog(), log);  // the renderer itself went on
    EXPECT_TRUE(model->renderError());
    EXPECT_EQ(model->installed(), QList<RenderJob>{smallJob(QStringLiteral("p-broken"))});
    EXPECT_EQ(model->log(), log);
}

// Covers the three ways a day of a record can meet the list. D1 has a known id but another name,
// so it enters under a new id; D2 is identical and is not added; D4 is unknown and keeps its id.
// The list becomes D1, D2, the fresh id, D4.
TEST_F(AppModelTest, ASavedRecordTakesAClashingDayUnderAFreshIDAndFollowsWithARenderAndTheRows) {
    ASSERT_TRUE(specialDays->setDays({day("D1", "Trip"), day("D2", "Birthday")}));
    // Made before the save, so the announcement of the rows is counted even if it comes before the
    // test begins to wait for it.
    QSignalSpy rows(model.get(), &AppModel::sourcesChanged);
    const WidgetJSON morning =
        record("Morning", calendarDocument("D1"), {day("D1", "Trip abroad"), day("D2", "Birthday"), day("D4", "New")});

    const Result<WidgetPage> saved = runTask(model->savePage(morning, std::nullopt));
    ASSERT_TRUE(saved) << saved.error().message.toStdString();
    const QList<SpecialDay> days = specialDays->days();
    ASSERT_EQ(dayIDs(days).size(), 4);
    // The days already in the list keep their place and content; those from the record are
    // appended behind them in record order.
    EXPECT_EQ(days.mid(0, 2), (QList<SpecialDay>{day("D1", "Trip"), day("D2", "Birthday")}));
    const QString fresh = days[2].id;
    EXPECT_TRUE(isUUIDString(fresh));
    EXPECT_EQ(days[2].name, "Trip abroad");
    EXPECT_EQ(days[3].id, "D4");
    // The file has to hold the same list as the model, so the fresh id is stored and not merely
    // kept in memory.
    EXPECT_EQ(SpecialDayStore::decode(daysFile()), days);
    const std::optional<VisualWidgetDocument> stored = pages::readFromPage(pageText(*saved));
    ASSERT_TRUE(stored);
    // The record counted down to D1. Left at that id, the stored page would count down to the
    // list's own "Trip" instead of the record's "Trip abroad".
    EXPECT_EQ(stored->layers[1].calendar->countdownDay, fresh);
    EXPECT_EQ(model->pages(), WidgetPages::list());
    EXPECT_TRUE(model->pages().contains(*saved));

    // The render and the rows follow on their own.
    ASSERT_TRUE(waitFor(rows));
    ASSERT_EQ(model->sources().size(), 1);
    EXPECT_EQ(model->sources()[0].key, "weather");

    // Saved again over the same page with days already in the list: same id, no day repeated.
    const Result<WidgetPage> again =
        runTask(model->savePage(record("Evening", calendarDocument("D2"), {day("D2", "Birthday")}), *saved));
    ASSERT_TRUE(again) << again.error().message.toStdString();
    EXPECT_EQ(again->id, saved->id);
    EXPECT_EQ(again->name, "Evening");
    EXPECT_EQ(specialDays->days(), days);
    EXPECT_EQ(WidgetPages::list().size(), 4);
}

TEST_F(AppModelTest, AnEditedPageIsStoredUnderItsIDAndTrimmedNameWithoutTouchingTheDays) {
    ASSERT_TRUE(specialDays->setDays({day("D1", "Trip")}));
    const QByteArray daysBefore = daysFile();
    struct Case {
        const char* typed;
        std::optional<QString> pageID;
        const char* name;
    };
    // The first name is trimmed to "Clock" and stored over p-alpha. The second is empty once
    // trimmed, so the page is called "My widget", and without a page id it is stored as a new
    // page.
    for (const Case& c : {Case{"  Clock \n", QStringLiteral("p-alpha"), "Clock"}, Case{"   ", std::nullopt, "My widget"}}) {
        SCOPED_TRACE(c.typed);
        const Result<WidgetPage> saved =
            runTask(model->savePage(EditedPage{QString::fromLatin1(c.typed), std::nullopt, calendarDocument("D9"), c.pageID}));
        ASSERT_TRUE(saved) << saved.error().message.toStdString();
        if (c.pageID) {
            EXPECT_EQ(saved->id, *c.pageID);
        }
        EXPECT_EQ(saved->name, c.name);
        // The document points at D9, which is not in the list. This form stores the reference as
        // it is, where the record form would bring days along.
        EXPECT_EQ(pages::readFromPage(pageText(*saved)), calendarDocument("D9"));
        EXPECT_TRUE(model->pages().contains(*saved));
    }
    EXPECT_EQ(daysFile(), daysBefore);
}

TEST_F(AppModelTest, APageThatDoesNotReadBackIsRefusedWithNothingStored) {
    ASSERT_TRUE(specialDays->setDays({day("D1", "Trip")}));
    VisualWidgetDocument lossy = calendarDocument("D1");
    // The reader keeps only pictures.
    lossy.photos.insert(QStringLiteral("note"), QStringLiteral("data:text/plain;base64,AA=="));
    const struct {
        const char* name;
        // Each save is wrapped in a function because a task starts as soon as it is made. Built
        // directly in the table, both saves would begin before the loop takes its snapshots.
        std::function<QCoro::Task<Result<WidgetPage>>()> save;
    } cases[] = {
        {"record", [&] { return model->savePage(record("Lossy", lossy, {day("D1", "Other"), day("D3", "New")}), std::nullopt); }},
        {"edited page", [&] { return model->savePage(EditedPage{QStringLiteral("Lossy"), std::nullopt, lossy, QStringLiteral("p-alpha")}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew for each form. The record carries a clashing D1 and a new D3, so an early
        // write of the days would show in the file or in the list.
        const QMap<QString, QByteArray> pagesBefore = pagesFolder();
        const QByteArray daysBefore = daysFile();
        const Result<WidgetPage> saved = runTask(c.save());
        ASSERT_FALSE(saved);
        EXPECT_EQ(saved.error().message, AppModel::reconstructionFailure);
        EXPECT_EQ(pagesFolder(), pagesBefore);
        EXPECT_EQ(daysFile(), daysBefore);
        // The list in memory is checked besides the file, since a save could leave added days
        // there without writing them.
        EXPECT_EQ(dayIDs(specialDays->days()), QStringList{"D1"});
    }
}

TEST_F(AppModelTest, AFailedFontDownloadTakesBackOnlyTheDaysThisSaveAdded) {
    ASSERT_TRUE(specialDays->setDays({day("D1", "Trip")}));
    const QMap<QString, QByteArray> pagesBefore = pagesFolder();
    // The server keeps this family's answer back, which stops the save at the download and gives
    // the test time to change the list of days.
    fonts.holdFamily(QStringLiteral("Alpha"));
    VisualWidgetDocument document = fontDocument(QStringLiteral("Alpha"));
    document.layers.append(calendarLayer(QStringLiteral("countdown"), QStringLiteral("D1")));

    QCoro::Task<Result<WidgetPage>> saving =
        model->savePage(record("Fonts", document, {day("D1", "Other"), day("D5", "New")}), std::nullopt);
    ASSERT_TRUE(fonts.waitForRequest(QStringLiteral("Alpha")));
    // The days go in before the fonts arrive: D1 from the list, the clashing D1 under a fresh id,
    // and D5 make three.
    EXPECT_EQ(dayIDs(specialDays->days()).size(), 3);
    // A day added while the fonts come in stays.
    QList<SpecialDay> meanwhile = specialDays->days();
    // This append makes four days. Putting back a list remembered from the start of the save would
    // lose D7, so the save has to take out exactly the days it added.
    meanwhile.append(day("D7", "Meanwhile"));
    ASSERT_TRUE(specialDays->setDays(meanwhile));
    fonts.server->releaseHeld();

    const Result<WidgetPage> saved = runTask(std::move(saving));
    ASSERT_FALSE(saved);
    EXPECT_FALSE(saved.error().message.isEmpty());
    // The fresh copy of D1 and D5 are gone, while the original D1 and the later D7 remain in their
    // order.
    EXPECT_EQ(dayIDs(specialDays->days()), (QStringList{"D1", "D7"}));
    EXPECT_EQ(pagesFolder(), pagesBefore);

    // The edited form stores nothing either.
    LoopbackServer::Route refused;
    refused.status = 500;
    // The same address now answers with status 500, so the second save fails by a refusal and
    // needs no held request.
    fonts.server->setRoute(fonts.target(QStringLiteral("Alpha")), refused);
    const Result<WidgetPage> edited =
        runTask(model->savePage(EditedPage{QStringLiteral("Fonts"), std::nullopt, fontDocument("Alpha"), QStringLiteral("p-alpha")}));
    ASSERT_FALSE(edited);
    EXPECT_EQ(pagesFolder(), pagesBefore);
}

TEST_F(AppModelTest, HealthAccessIsAskedWhenAnyPartOfTheHealthOptionsIsSet) {
    ManifestSectionReaders readers = manifestSectionReaders();
    // This reader fills the options straight from the JSON. For a section of null, the lookups
    // give undefined values, which convert to false and an empty object, so the options stay
    // unset.
    readers.healthOptions = [](const QJsonValue& section) {
        ManifestHealth health;
        health.options.profile = section[QLatin1String("profile")].toBool();
        const QJsonObject series = section[QLatin1String("series")].toObject();
        for (auto it = series.begin(); it != series.end(); ++it) health.options.series.insert(it.key(), it.value().toObject());
        return health;
    };
    const ScopedManifestSectionReaders scopedReaders(readers);
    FakeOptions options;
    options.key = QStringLiteral("health");
    const Fake health = makeFake(options);
    QList<QJsonObject> asked;
    PageSourceOptions healthOptions;
    // Records the queries of each call and hands out the same fake every time, so its access
    // counter adds up over all the cases.
    healthOptions.withQueries = [&](const QJsonObject& queries) {
        asked.append(queries);
        return health.source;
    };
    // Declared after the list and the fake that its function captures by reference. It is
    // therefore destroyed first, and the registered function does not outlive them.
    const ScopedPageSourceOptions scopedOptions(QStringLiteral("health"), healthOptions);

    const struct {
        const char* health;
        int asks;
    } cases[] = {{"null", 0}, {R"({"profile":true})", 1}, {R"({"series":{"steps":{"type":"stepCount"}}})", 1}};
    int expected = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.health);
        // The case's JSON takes the place of %1, so the second page declares
        // "health":{"profile":true} in its manifest.
        const QString base = QStringLiteral(
                                 "<!doctype html><html><head></head><body><script type=\"application/json\" "
                                 "id=\"widget-manifest\">{\"sources\":[\"health\"],\"health\":%1}</script></body></html>")
                                 .arg(QString::fromLatin1(c.health));
        VisualWidgetDocument document = VisualWidgetDocument::makeNew();
        document.base = document::Base{};
        QSignalSpy rows(model.get(), &AppModel::sourcesChanged);
        const Result<WidgetPage> saved =
            runTask(model->savePage(EditedPage{QStringLiteral("Health"), base, document, std::nullopt}));
        ASSERT_TRUE(saved) << saved.error().message.toStdString();
        // The save returns before its follow-ups are through. Waiting for the rows makes sure the
        // counters below are read after the health ask had its turn.
        ASSERT_TRUE(waitFor(rows));
        // The expected count runs on through the loop: 0 after null, 1 after the profile, 2 after
        // the series. Either option alone is enough for an ask.
        expected += c.asks;
        EXPECT_EQ(health.counters->accessRequests.load(), expected);
        EXPECT_EQ(asked.size(), expected);
    }
}

TEST_F(AppModelTest, AFailedDeleteSetsItsOwnErrorAndStillReloads) {
    // Kept as a copy, because the same page is deleted twice: once with the index blocked and once
    // after it is cleared.
    const WidgetPage alpha = *WidgetPages::pageWithID(QStringLiteral("p-alpha"));
    // An index that is a folder cannot be kept aside, so the delete cannot write the index.
    const QString index = container.path(QStringLiteral("Pages/index.json"));
    ASSERT_TRUE(QFile::remove(index));
    ASSERT_TRUE(QDir().mkpath(index + QStringLiteral("/inside")));
    // The generation is compared relative to this start. Both deletes raise it by one, so the
    // widgets are told to reload even when the delete fails.
    const qint64 generation = WidgetCenter::generation(QString::fromLatin1(AppModel::widgetKind));
    QSignalSpy renderErrors(model.get(), &AppModel::renderErrorChanged);

    EXPECT_FALSE(model->deletePage(alpha));
    ASSERT_TRUE(model->deleteError());
    EXPECT_TRUE(model->deleteError()->startsWith(QStringLiteral("Couldn't delete Page: "))) << model->deleteError()->toStdString();
    // A failing delete must leave the render error alone, so that the two messages do not
    // overwrite each other.
    EXPECT_EQ(renderErrors.count(), 0);
    EXPECT_EQ(model->pages(), WidgetPages::list());
    EXPECT_EQ(WidgetCenter::generation(QString::fromLatin1(AppModel::widgetKind)), generation + 1);

    ASSERT_TRUE(QDir(index).removeRecursively());
    // Succeeds with no index file present, and clears the error of the first attempt.
    EXPECT_TRUE(model->deletePage(alpha));
    EXPECT_FALSE(model->deleteError());
    EXPECT_EQ(WidgetCenter::generation(QString::fromLatin1(AppModel::widgetKind)), generation + 2);
    model->setDeleteError(QStringLiteral("x"));
    model->clearDeleteError();
    EXPECT_FALSE(model->deleteError());
}

TEST_F(AppModelTest, ASavedFixtureRecordIsIndexedAndItsExportReadsBack) {
    QFile file(QStringLiteral(WIDGET_TEST_FIXTURES_DIR "/morning.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // One set of checks serves both reads, so the fixture and the exported bytes are judged by the
    // same rules.
    const ExchangeChecks checks = model->exchangeChecks();
    const WidgetJSON::Outcome<WidgetJSON> fixture = WidgetJSON::read(file.readAll(), checks.checks());
    ASSERT_TRUE(fixture) << fixture.error().message.toStdString();

    const Result<WidgetPage> saved = runTask(model->savePage(*fixture, std::nullopt));
    ASSERT_TRUE(saved) << saved.error().message.toStdString();
    QFile indexFile(container.path(QStringLiteral("Pages/index.json")));
    ASSERT_TRUE(indexFile.open(QIODevice::ReadOnly));
    // With the quotes the id matches only as a whole JSON string, not as the beginning of a longer
    // id.
    EXPECT_TRUE(indexFile.readAll().contains(("\"" + saved->id + "\"").toUtf8()));

    const WidgetJSON::Outcome<WidgetJSON> exported = model->exportFile(*saved);
    ASSERT_TRUE(exported) << exported.error().message.toStdString();
    // Photos are named by their bytes.
    for (const QString& id : exported->document.photos.keys()) EXPECT_EQ(id.size(), 16);
    EXPECT_EQ(exported->specialDays, fixture->specialDays);
    const WidgetJSON::Outcome<QByteArray> bytes = exported->encoded();
    ASSERT_TRUE(bytes);
    const WidgetJSON::Outcome<WidgetJSON> readBack = WidgetJSON::read(*bytes, checks.checks());
    ASSERT_TRUE(readBack) << readBack.error().message.toStdString();
    // Compared with the exported record and not with the fixture: encoding and reading back must
    // lose nothing of what the export holds.
    EXPECT_EQ(*readBack, *exported);

    // A page written by hand has no editor document.
    const WidgetJSON::Outcome<WidgetJSON> handWritten = model->exportFile(*WidgetPages::pageWithID(QStringLiteral("p-alpha")));
    ASSERT_FALSE(handWritten);
    EXPECT_EQ(handWritten.error().message, AppModel::notFromEditorFailure);
}

class SourceRowsTest : public AppModelTest {
protected:
    // The hub: weather (slow when asked), a failing calendar, and the health and device sources.
    void useHub(std::chrono::milliseconds delay, FakeOptions::Load calendarLoad) {
        // The previous hub is gone before a new one is built, so a test can call this again to
        // change how the sources behave while keeping its model.
        hub.reset();
        FakeOptions weatherOptions;
        weatherOptions.key = QStringLiteral("weather");
        weatherOptions.title = QStringLiteral("Weather");
        weatherOptions.delay = delay;
        const Fake weatherFake = makeFake(weatherOptions);
        // Kept so that a test can count the access asks of the weather source after the hub has
        // taken it over.
        weather = weatherFake.counters;
        FakeOptions calendarOptions;
        calendarOptions.key = QStringLiteral("calendar");
        calendarOptions.title = QStringLiteral("Calendar");
        calendarOptions.load = calendarLoad;
        calendarOptions.access = WidgetDataAuthorization::denied;
        QList<AnyWidgetDataSource> sources{makeFake(calendarOptions).source, weatherFake.source};
        for (const char* key : {"health", "device"}) {
            FakeOptions other;
            other.key = QString::fromLatin1(key);
            sources.append(makeFake(other).source);
        }
        hub.emplace(WidgetDataHub(sources, TimelinePolicy({}, 86400, false, 18), std::chrono::seconds(8)));
    }
};

TEST_F(SourceRowsTest, RowsLeaveOutHealthAndDeviceAndCarryOnlyFreshErrors) {
    useHub(std::chrono::milliseconds(0), FakeOptions::Load::fails);
    runTask(model->refreshSources());
    ASSERT_EQ(model->sources().size(), 2);
    const AppModel::SourceRow& calendar = model->sources()[0];
    EXPECT_EQ(calendar.key, "calendar");
    EXPECT_EQ(calendar.title, "Calendar");
    EXPECT_EQ(calendar.authorization, WidgetDataAuthorization::denied);
    // The calendar's failure stays with its own row; the weather row has no error.
    EXPECT_EQ(model->sources()[1], (AppModel::SourceRow{"weather", "Weather", WidgetDataAuthorization::authorized, std::nullopt}));

    // The model still holds the rows from the failing round, so the missing error below shows that
    // the refresh built the row anew.
    useHub(std::chrono::milliseconds(0), FakeOptions::Load::answers);
    runTask(model->refreshSources());
    ASSERT_EQ(model->sources().size(), 2);
    EXPECT_FALSE(model->sources()[0].error);
}

// The delay keeps the first refresh waiting while the second starts. Each start sets a new refresh
// id, so the first finds itself outdated when it ends and leaves the rows alone: two refreshes,
// one announcement.
TEST_F(SourceRowsTest, OverlappingRefreshesLeaveTheRowsToTheNewestAndACancelledOneToTheOldOnes) {
    useHub(std::chrono::milliseconds(50), FakeOptions::Load::fails);
    QSignalSpy rows(model.get(), &AppModel::sourcesChanged);
    QCoro::Task<void> first = model->refreshSources();
    // Can be read right after the call, because the task runs up to its first wait before it is
    // returned.
    const QUuid firstID = model->sourceRefreshID();
    QCoro::Task<void> second = model->refreshSources();
    EXPECT_NE(model->sourceRefreshID(), firstID);
    runTask(std::move(first));
    runTask(std::move(second));
    EXPECT_EQ(rows.count(), 1);
    EXPECT_EQ(model->sources().size(), 2);

    CancellationToken token;
    QCoro::Task<void> cancelled = model->refreshSources(token);
    token.cancel();
    runTask(std::move(cancelled));
    // The count is still 1 after the cancelled refresh has run to its end, so it announced no
    // rows.
    EXPECT_EQ(rows.count(), 1);
}

TEST_F(SourceRowsTest, AllowingASourceAsksThenRefreshesAndRendersEvenForAnUnknownKey) {
    useHub(std::chrono::milliseconds(0), FakeOptions::Load::answers);
    placeSmallWidgets({"p-alpha"});
    for (const char* key : {"weather", "nothing"}) {
        SCOPED_TRACE(key);
        QSignalSpy rows(model.get(), &AppModel::sourcesChanged);
        QSignalSpy installed(model.get(), &AppModel::installedChanged);
        // The second round would otherwise start with the job left by the first. Emptying the list
        // makes the comparison below depend on a render in this round.
        model->setInstalled({});
        runTask(model->allowSource(QString::fromLatin1(key)));
        EXPECT_EQ(rows.count(), 1);
        EXPECT_EQ(model->installed(), QList<RenderJob>{smallJob(QStringLiteral("p-alpha"))});
    }
    // Two rounds but one ask: the unknown key reaches no source, yet its round still refreshed the
    // rows and rendered.
    EXPECT_EQ(weather->accessRequests.load(), 1);
}

}  // namespace app_model_test
