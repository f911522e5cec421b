// The widget-data commands, run on a hub of test sources.
#include "widget/data/tool/widget_data_tool.h"

#include "WidgetDataKit/data_catalog.h"
#include "widget/data/application_data_hub.h"
#include "platform/foundation/shared_container.h"
#include "tests/WidgetDataKit/catalog_test_hub.h"
#include "tests/support/event_wait.h"
#include "tests/support/loopback_server.h"
#include "tests/support/temporary_container.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace widget_data_tool_test {

namespace {

// Exit code and the two output texts of one run of the tool.
struct ToolRun {
    int code = 0;
    QString out;
    QString err;
};

// Runs the tool inside this process. Tests of the commands themselves use the default hub of test
// sources, while tests of real sources pass the application's hub.
ToolRun run(const QStringList& arguments, const WidgetDataHub& hub = catalogTestHub()) {
    ToolRun result;
    QTextStream out(&result.out);
    QTextStream err(&result.err);
    result.code = runWidgetDataTool(arguments, hub, out, err);
    // Both streams are flushed before the result is returned, so the strings hold all that was
    // written.
    out.flush();
    err.flush();
    return result;
}

TEST(WidgetDataTool, CatalogPrintsTheReferenceDocument) {
    const ToolRun catalog = run({"catalog"});
    EXPECT_EQ(catalog.code, 0);
    // The expected text is built from the same hub and the same reference context, so the test
    // stays valid when the wording of the catalog changes; it checks that the command prints that
    // document and adds nothing.
    EXPECT_EQ(catalog.out, WidgetDataCatalog(catalogTestHub(), WidgetDataCatalog::referenceContext()).markdown());
    EXPECT_TRUE(catalog.err.isEmpty());
}

// A template has two kinds of marker: one is replaced by a part of the catalog, the other by a
// file that is looked up in the template's own folder, not in the working directory.
TEST(WidgetDataTool, RenderFillsATemplateWithIncludesBesideIt) {
    QTemporaryDir folder;
    QFile include(folder.filePath("page.html"));
    ASSERT_TRUE(include.open(QIODevice::WriteOnly));
    include.write("<p>hi</p>\n");
    include.close();
    QFile templateFile(folder.filePath("guide.md"));
    ASSERT_TRUE(templateFile.open(QIODevice::WriteOnly));
    templateFile.write("# Guide\n<!-- widget-data:overview -->\n<!-- include: page.html -->\n");
    templateFile.close();

    const ToolRun rendered = run({"render", templateFile.fileName()});
    EXPECT_EQ(rendered.code, 0);
    // The overview ends in a newline, and so does the line that holds the marker. Dropping one
    // character here leaves a single newline between the overview and what follows.
    const QString overview =
        WidgetDataCatalog(catalogTestHub(), WidgetDataCatalog::referenceContext()).overview().chopped(1);
    // The included page becomes a fenced block marked html, as its file ending says, and its own
    // last newline doesn't add an empty line before the closing fence.
    EXPECT_EQ(rendered.out, "# Guide\n" + overview + "\n```html\n<p>hi</p>\n```\n");

    // Now the template names an include that doesn't exist. The command fails as a whole and
    // prints no part of the document, so a redirected output can't pass for a finished guide.
    templateFile.open(QIODevice::WriteOnly);
    templateFile.write("<!-- include: gone.html -->");
    templateFile.close();
    const ToolRun missingInclude = run({"render", templateFile.fileName()});
    EXPECT_EQ(missingInclude.code, 1);
    EXPECT_TRUE(missingInclude.out.isEmpty());
    EXPECT_FALSE(missingInclude.err.isEmpty());

    // A template that can't be read gives code 1, whereas leaving its name out is a usage error,
    // as the next test shows.
    EXPECT_EQ(run({"render", folder.filePath("none.md")}).code, 1);
}

TEST(WidgetDataTool, OtherCommandLinesPrintTheUsage) {
    // No command at all, a command without its file, a command with one argument too many, and an
    // unknown command.
    const QStringList lines[] = {{}, {"render"}, {"catalog", "extra"}, {"list"}};
    for (const QStringList& arguments : lines) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const ToolRun usage = run(arguments);
        EXPECT_EQ(usage.code, 2);
        EXPECT_TRUE(usage.out.isEmpty());
        EXPECT_TRUE(usage.err.startsWith("usage: widget-data catalog\n"));
    }
}

// The `widget-data` program run with the arguments while this process's event loop keeps the
// loopback server answering; its standard output read as JSON.
QJsonObject programEntry(const QStringList& arguments) {
    QProcess program;
    QEventLoop loop;
    // Connected before the program starts, so its end can't be missed. The loop below then has two
    // ways out: this signal or the timer.
    QObject::connect(&program, &QProcess::finished, &loop, &QEventLoop::quit);
    // A program that fails to start sends no finished signal, and one that hangs sends it too
    // late; the timer ends the wait in both cases.
    QTimer::singleShot(kEventWaitMs, &loop, &QEventLoop::quit);
    program.start(QStringLiteral(WIDGET_DATA_PROGRAM), arguments);
    // A blocking wait would stop this thread's events, so the server could not answer and the
    // program would wait for it in vain.
    loop.exec();
    // Tells a finished program from one that the timer cut off.
    EXPECT_EQ(program.state(), QProcess::NotRunning);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    // Output that isn't a JSON object gives an empty object, and the callers' checks on its keys
    // then fail.
    return QJsonDocument::fromJson(program.readAllStandardOutput()).object();
}

// Follows one request from the server into the container and back out of it once the server is
// gone. The real program is started twice, so the stored answer has to survive between processes.
TEST(WidgetDataTool, LoadWebAnswersBothNamesOfOneRequestThenServesItStale) {
    LoopbackServer server;
    server.setRoute("/v2/rates", {.body = R"([{"date": "2026-10-16", "base": "USD", "quote": "EUR", "rate": 0.86}])"});
    QTemporaryDir folder;
    const QString manifest = folder.filePath("m.json");
    QFile file(manifest);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Two names with the same service, endpoint and values. They count as one request, and its
    // answer is given under both names.
    file.write(R"({"web": {"requests": {
        "a": {"service": "frankfurter", "endpoint": "rates", "values": {"base": "USD", "quotes": ["EUR"]}},
        "b": {"service": "frankfurter", "endpoint": "rates", "values": {"base": "USD", "quotes": ["EUR"]}}}}})");
    file.close();
    // Both runs use these same arguments. The shared container folder is what lets the second run
    // find the first one's answer.
    const QStringList arguments{"load", "web", "--manifest", manifest, "--container", folder.filePath("container"),
                                "--address", "frankfurter=" + server.address() + "/v2"};

    const QJsonObject fresh = programEntry(arguments);
    // The values USD and EUR go into the query in lower case, and one request serves both names.
    EXPECT_EQ(server.requestCount("/v2/rates?base=usd&quotes=eur"), 1);
    const QJsonObject requests = fresh.value("requests").toObject();
    ASSERT_EQ(requests.keys(), (QStringList{"a", "b"}));
    EXPECT_EQ(requests.value("a"), requests.value("b"));
    EXPECT_EQ(requests.value("a").toObject().value("ok"), true);

    // From here on the address no longer answers.
    server.stop();
    const QJsonObject stale = programEntry(arguments).value("requests").toObject().value("a").toObject();
    // The failed load is reported as not ok and stale, but it still carries the earlier value. The
    // updated time is also the earlier one, so it tells the age of the value and not the time of
    // the failed attempt.
    EXPECT_EQ(stale.value("ok"), false);
    EXPECT_EQ(stale.value("stale"), true);
    EXPECT_EQ(stale.value("updated"), requests.value("a").toObject().value("updated"));
    EXPECT_EQ(stale.value("value"), requests.value("a").toObject().value("value"));
}

TEST(WidgetDataTool, TheWebSourceIsInTheCatalogAndSamplesItsRates) {
    QTemporaryDir container;
    // The container root is shared by the whole process, so it points to a temporary folder before
    // the hub is built and is put back at the end of the test.
    SharedContainer::setRootForTesting(container.path());
    const WidgetDataHub hub = applicationDataHub();
    EXPECT_TRUE(run({"catalog"}, hub).out.contains(QStringLiteral("## Web: `W.data.web`")));
    const ToolRun sample = run({"sample", "web"}, hub);
    EXPECT_EQ(sample.code, 0) << sample.err.toStdString();
    const QJsonObject rates =
        QJsonDocument::fromJson(sample.out.toUtf8()).object().value("requests").toObject().value("rates").toObject();
    // Sampled data is marked as such, so it can't be taken for a live answer.
    EXPECT_EQ(rates.value("sample"), true);
    EXPECT_EQ(rates.value("value").toArray().size(), 3);
    SharedContainer::resetForTesting();
}

TEST(WidgetDataTool, TheApplicationHubUsesTheApplicationsSettings) {
    const WidgetDataHub hub = applicationDataHub();
    // The hub made by applicationDataHub is compared with one put together from the application's
    // sources and policy. A source added to one and not to the other would show up as a difference
    // in the keys.
    EXPECT_EQ(hub.keys(), WidgetDataHub(applicationDataSources(), TimelinePolicy::application(), hub.loadTimeout).keys());
    EXPECT_EQ(hub.timeline, TimelinePolicy::application());
    EXPECT_EQ(hub.loadTimeout, std::chrono::seconds(8));
    EXPECT_EQ(run({"catalog"}, hub).code, 0);
}

// Load reads real data and sample prints made-up data for the same source; each writes a single
// JSON object.
TEST(WidgetDataTool, LoadAndSampleWriteOneEntry) {
    QTemporaryDir container;
    SharedContainer::setRootForTesting(container.path());
    const WidgetDataHub hub = applicationDataHub();
    EXPECT_TRUE(run({"catalog"}, hub).out.contains(QStringLiteral("## Device: `W.data.device`")));

    const QString fixtures = QStringLiteral(HOSTSTATS_FIXTURES "/host");
    // The three options send the reader to recorded system folders, so the result describes the
    // fixture's machine and not the one that runs the test.
    const ToolRun load = run({"load", "device", "--proc", fixtures + "/proc", "--sys", fixtures + "/sys", "--etc",
                              fixtures + "/etc"},
                             hub);
    EXPECT_EQ(load.code, 0) << qPrintable(load.err);
    const QJsonObject entry = QJsonDocument::fromJson(load.out.toUtf8()).object();
    EXPECT_EQ(entry.value("status").toString(), QStringLiteral("ok"));
    EXPECT_EQ(entry.value("thermalState").toString(), QStringLiteral("fair"));
    EXPECT_EQ(entry.value("device").toObject().value("kind").toString(), QStringLiteral("other"));
    EXPECT_EQ(entry.value("device").toObject().value("system").toString(), QStringLiteral("Linux"));
    // What this machine doesn't have is left out altogether. A key with a null value would still
    // count as contained and fail here.
    for (const char* absent : {"battery", "brightness", "screen", "audio"}) EXPECT_FALSE(entry.contains(absent)) << absent;
    // Looks at the raw text, because the space before the colon is lost once the JSON is parsed.
    EXPECT_TRUE(load.out.contains(QStringLiteral("\"kind\" : \"other\"")));

    const ToolRun sample = run({"sample", "device"}, hub);
    EXPECT_EQ(sample.code, 0);
    // The sample has a battery although the loaded entry above has none, so the two don't share
    // their data.
    EXPECT_TRUE(QJsonDocument::fromJson(sample.out.toUtf8()).object().contains("battery"));

    // An unknown source for either command, an option without its value, and an option that this
    // source doesn't take are all usage errors.
    for (const QStringList& arguments : {QStringList{"load", "nothing"}, QStringList{"sample", "nothing"},
                                         QStringList{"load", "device", "--proc"},
                                         QStringList{"load", "device", "--home", "/"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        EXPECT_EQ(run(arguments, hub).code, 2);
    }
    SharedContainer::resetForTesting();
}

TEST(WidgetDataTool, LoadSpecialDaysFollowsTheCalendarsFolder) {
    QTemporaryDir folder;
    const QString container = folder.filePath("container"), calendars = folder.filePath("calendars");
    // The fixtures are copied because the test deletes a calendar file further down.
    ASSERT_TRUE(copyFolder(QStringLiteral(SPECIAL_DAYS_FIXTURES "/container"), container));
    ASSERT_TRUE(copyFolder(QStringLiteral(SPECIAL_DAYS_FIXTURES "/calendars"), calendars));
    SharedContainer::setRootForTesting(container);
    const WidgetDataHub hub = applicationDataHub();
    EXPECT_TRUE(run({"catalog"}, hub).out.contains(QStringLiteral("## Special days: `W.data.specialDays`")));

    // Loads the special days at a fixed moment with a few extra options and returns the first day.
    // With an empty list the returned object is empty, so the checks on its fields fail instead of
    // crashing.
    const auto trip = [&](const QStringList& options) {
        const ToolRun load = run(QStringList{"load", "specialDays", "--now", "2026-10-20T12:00:00+02:00", "--tz",
                                             "Europe/Berlin", "--container", container, "--calendars", calendars} +
                                     options,
                                 hub);
        EXPECT_EQ(load.code, 0) << qPrintable(load.err);
        const QJsonObject entry = QJsonDocument::fromJson(load.out.toUtf8()).object();
        EXPECT_EQ(entry.value("status").toString(), QStringLiteral("ok"));
        return entry.value("days").toArray().at(0).toObject();
    };
    // With the grant, the day linked to a calendar event takes the event's date and time: 31
    // October at 14:30 in place of the stored 29 October. The missing mark is left out, not set to
    // false.
    const QJsonObject moved = trip({"--grant", "calendar"});
    EXPECT_EQ(moved.value("date").toString(), "2026-10-31");
    EXPECT_EQ(moved.value("time").toString(), "14:30");
    EXPECT_FALSE(moved.value("link").toObject().contains("missing"));

    // Without the grant the day keeps its stored date.
    EXPECT_EQ(trip({}).value("date").toString(), "2026-10-29");

    // Removes the calendar file that the linked event comes from. The grant is still given, so the
    // tool may look and finds nothing.
    ASSERT_TRUE(QFile::remove(QDir(calendars).filePath("travel.ics")));
    const QJsonObject missing = trip({"--grant", "calendar"});
    // The date falls back to the stored one, just as without the grant, but here the link is
    // marked as missing.
    EXPECT_EQ(missing.value("date").toString(), "2026-10-29");
    EXPECT_EQ(missing.value("link").toObject().value("missing"), QJsonValue(true));
    SharedContainer::resetForTesting();
}

// Loads the location for coordinates given on the command line and has a loopback server turn them
// into a place.
TEST(WidgetDataTool, LoadLocationAtAFixedPlaceLooksThePlaceUpOncePerHour) {
    QTemporaryDir container;
    SharedContainer::setRootForTesting(container.path());
    LoopbackServer geocoder;
    // The name is empty and the country code is in lower case on purpose: the city has to come
    // from the address part, and ge has to come out as GE.
    geocoder.setRoute(QStringLiteral("/reverse"),
                      {.body = R"({"name":"","address":{"road":"Rustaveli Avenue","city":"Tbilisi",)"
                               R"("country":"Georgia","country_code":"ge"}})"});
    const WidgetDataHub hub = applicationDataHub();
    EXPECT_TRUE(run({"catalog"}, hub).out.contains(QStringLiteral("## Location: `W.data.location`")));
    const QStringList arguments = {"load", "location", "--grant", "location", "--container", container.path(),
                                   "--fixed", "41.7151,44.8271", "--geocoder", geocoder.address()};
    // Runs the same command twice over the same container. The place found by the first run is
    // stored there, so the count below has to stay at one request.
    for (int runIndex = 0; runIndex < 2; ++runIndex) {
        const ToolRun load = run(arguments, hub);
        EXPECT_EQ(load.code, 0) << qPrintable(load.err);
        const QJsonObject entry = QJsonDocument::fromJson(load.out.toUtf8()).object();
        EXPECT_EQ(entry.value("status").toString(), QStringLiteral("ok")) << qPrintable(load.out);
        EXPECT_EQ(entry.value("place").toObject().value("city").toString(), QStringLiteral("Tbilisi"));
        EXPECT_EQ(entry.value("place").toObject().value("countryCode").toString(), QStringLiteral("GE"));
    }
    EXPECT_EQ(geocoder.requests().size(), 1);

    // The first two commas split the latitude from the longitude and the longitude from the name.
    // Everything after them is the name, so -10.25,20,Sea, and sky keeps the comma inside Sea, and
    // sky.
    const ToolRun named = run({"load", "location", "--fixed", "-10.25,20,Sea, and sky", "--geocoder", geocoder.address()}, hub);
    EXPECT_EQ(QJsonDocument::fromJson(named.out.toUtf8()).object().value("place").toObject().value("name").toString(),
              QStringLiteral("Sea, and sky"));
    // Refused as usage errors: a single coordinate, a coordinate that is no number, and a geocoder
    // address that uses ftp.
    for (const QStringList& refused : {QStringList{"load", "location", "--fixed", "41.7"},
                                       QStringList{"load", "location", "--fixed", "north,44"},
                                       QStringList{"load", "location", "--geocoder", "ftp://example.org"}}) {
        SCOPED_TRACE(refused.join(' ').toStdString());
        EXPECT_EQ(run(refused, hub).code, 2);
    }
    SharedContainer::resetForTesting();
}

// Loads reminders from a folder of calendar files, then ticks one off and takes the tick back,
// checking the file itself each time.
TEST(WidgetDataTool, RemindersLoadAndToggleOverACalendarsFolder) {
    QTemporaryDir container, folder;
    SharedContainer::setRootForTesting(container.path());
    const QString errands = folder.filePath("errands.ics");
    // Works on a copy, because a toggle writes to the file.
    ASSERT_TRUE(QFile::copy(QStringLiteral(REMINDER_FIXTURES "/errands.ics"), errands));
    QFile manifest(folder.filePath("manifest.json"));
    ASSERT_TRUE(manifest.open(QIODevice::WriteOnly));
    // Declares a list of its own, named someday, that takes reminders without a date.
    manifest.write(R"({"reminders": {"lists": {"someday": {"range": "noDate"}}}})");
    manifest.close();
    // The fixed moment is 10:30 at an offset of +01:00, which is 09:30 UTC; the completion stamp
    // further down depends on it.
    const QStringList common{"--calendars", folder.path(), "--now", "2026-12-17T10:30:00+01:00", "--tz", "Europe/Berlin"};
    const WidgetDataHub hub = applicationDataHub();
    EXPECT_TRUE(run({"catalog"}, hub).out.contains(QStringLiteral("`reminders.toggle`")));

    // Without the grant the status is notDetermined, which differs from an empty list of
    // reminders.
    EXPECT_EQ(QJsonDocument::fromJson(run(QStringList{"load", "reminders"} + common, hub).out.toUtf8())
                  .object()
                  .value("status")
                  .toString(),
              "notDetermined");
    const ToolRun load =
        run(QStringList{"load", "reminders", "--grant", "reminders", "--manifest", manifest.fileName()} + common, hub);
    ASSERT_EQ(load.code, 0) << qPrintable(load.err);
    const QJsonObject entry = QJsonDocument::fromJson(load.out.toUtf8()).object();
    EXPECT_EQ(entry.value("status").toString(), "ok");
    const QJsonArray reminders = entry.value("reminders").toArray();
    ASSERT_FALSE(reminders.isEmpty());
    EXPECT_EQ(reminders.first().toObject().value("title").toString(), "Renew passport");
    EXPECT_EQ(entry.value("lists").toObject().value("someday").toObject().value("count").toInt(), 1);

    // The id comes from the loaded entry, so the action is tested with what a widget would really
    // pass on.
    const QString id = reminders.first().toObject().value("id").toString();
    QFile file(errands);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Kept to prove that a refused action leaves every byte of the file as it was.
    const QByteArray before = file.readAll();
    file.close();
    // Without the grant the action fails with the words used for a reminder that doesn't exist,
    // and the file isn't touched.
    const ToolRun refused = run(QStringList{"perform", "reminders.toggle:" + id} + common, hub);
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.err, "Not found: reminder " + id + "\n");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();

    const QStringList toggle = QStringList{"perform", "reminders.toggle:" + id, "--grant", "reminders"} + common;
    ASSERT_EQ(run(toggle, hub).code, 0);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The stamp is the time given by --now in UTC: 10:30 at +01:00 is written as 093000Z.
    EXPECT_TRUE(file.readAll().contains("COMPLETED:20261217T093000Z"));
    file.close();
    // The same command a second time reverses the first, so the stamp has to be gone again.
    ASSERT_EQ(run(toggle, hub).code, 0);
    // The file is opened anew for each check, which starts reading at the beginning and sees what
    // the tool has written since.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("COMPLETED:20261217T093000Z"));
    file.close();
    SharedContainer::resetForTesting();
}

}  // namespace

// Loads the weather for fixed coordinates from a loopback server that repeats a recorded forecast
// answer.
TEST(WidgetDataTool, LoadWeatherAtAFixedPlaceAsksTheForecastServiceOnceWhileFresh) {
    QTemporaryDir container;
    SharedContainer::setRootForTesting(container.path());
    QFile answer(QStringLiteral(WEATHER_FIXTURES "/open_meteo_berlin.json"));
    ASSERT_TRUE(answer.open(QIODevice::ReadOnly));
    LoopbackServer forecast;
    forecast.setRoute(QStringLiteral("/v1/forecast"), {.body = answer.readAll()});
    const WidgetDataHub hub = applicationDataHub();
    EXPECT_TRUE(run({"catalog"}, hub).out.contains(QStringLiteral("## Weather: `W.data.weather`")));
    const QStringList arguments = {"load", "weather", "--grant", "location", "--container", container.path(),
                                   "--fixed", "52.52,13.42", "--weather", forecast.url(QStringLiteral("/v1/forecast")),
                                   "--tz", "Europe/Berlin"};
    // The second run finds the first one's forecast in the container, so the server sees one
    // request for the two loads.
    for (int runIndex = 0; runIndex < 2; ++runIndex) {
        const ToolRun load = run(arguments, hub);
        EXPECT_EQ(load.code, 0) << qPrintable(load.err);
        const QJsonObject entry = QJsonDocument::fromJson(load.out.toUtf8()).object();
        EXPECT_EQ(entry.value("status").toString(), QStringLiteral("ok")) << qPrintable(load.out);
        EXPECT_EQ(entry.value("attribution").toObject().value("name").toString(), QStringLiteral("Open-Meteo"));
    }
    EXPECT_EQ(forecast.requests().size(), 1);
    // The cache file is named after the coordinates with three decimals, so 52.52 and 13.42 become
    // 52.520 and 13.420.
    EXPECT_TRUE(QFile::exists(container.filePath(QStringLiteral("WidgetDataCache/weather-place-52.520_13.420.json"))));

    // At 22:30 on a June evening in Berlin the sun is down, so the first of the 24 hours shows a
    // moon. The moment is fixed because this symbol depends on the time of day.
    const ToolRun sample = run({"sample", "weather", "--now", "2026-06-10T22:30:00+02:00", "--tz", "Europe/Berlin"}, hub);
    EXPECT_EQ(sample.code, 0);
    const QJsonObject sampled = QJsonDocument::fromJson(sample.out.toUtf8()).object();
    EXPECT_EQ(sampled.value("hours").toArray().size(), 24);
    EXPECT_EQ(sampled.value("hours").toArray().at(0).toObject().value("symbol").toString(), QStringLiteral("moon"));
    // A forecast address has to be a web address; a file address is refused as a usage error.
    EXPECT_EQ(run({"load", "weather", "--weather", "file:///etc/passwd"}, hub).code, 2);
    SharedContainer::resetForTesting();
}

}  // namespace widget_data_tool_test
