// The widget-data commands, run on a hub of test sources.
#include "WidgetDataKit/tools/widget_data_tool.h"

#include "WidgetDataKit/data_catalog.h"
#include "WidgetDataKit/application/application_data_hub.h"
#include "platform/foundation/shared_container.h"
#include "tests/WidgetDataKit/catalog_test_hub.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace widget_data_tool_test {

namespace {

// The exit codes the tests expect are 0 for success, 1 when a well-formed command can't be carried
// out, and 2 for a command line or name the tool doesn't accept.
struct ToolRun {
    int code = 0;
    QString out;
    QString err;
};

// Runs the tool inside the test process and collects both streams as strings. The streams are
// flushed before returning, because their destructors would do it after the result is already
// built.
ToolRun run(const QStringList& arguments, const WidgetDataHub& hub = catalogTestHub()) {
    ToolRun result;
    QTextStream out(&result.out);
    QTextStream err(&result.err);
    result.code = runWidgetDataTool(arguments, hub, out, err);
    out.flush();
    err.flush();
    return result;
}

TEST(WidgetDataTool, CatalogPrintsTheReferenceDocument) {
    const ToolRun catalog = run({"catalog"});
    EXPECT_EQ(catalog.code, 0);
    // The expected text comes from the same catalog class, so this checks that the command passes
    // the document on unchanged, not what the document says.
    EXPECT_EQ(catalog.out, WidgetDataCatalog(catalogTestHub(), WidgetDataCatalog::referenceContext()).markdown());
    EXPECT_TRUE(catalog.err.isEmpty());
}

TEST(WidgetDataTool, RenderFillsATemplateWithIncludesBesideIt) {
    QTemporaryDir folder;
    QFile include(folder.filePath("page.html"));
    ASSERT_TRUE(include.open(QIODevice::WriteOnly));
    include.write("<p>hi</p>\n");
    // Both files are closed before the tool runs, so their buffered bytes are on disk when it
    // opens them by path.
    include.close();
    QFile templateFile(folder.filePath("guide.md"));
    ASSERT_TRUE(templateFile.open(QIODevice::WriteOnly));
    templateFile.write("# Guide\n<!-- widget-data:overview -->\n<!-- include: page.html -->\n");
    templateFile.close();

    const ToolRun rendered = run({"render", templateFile.fileName()});
    EXPECT_EQ(rendered.code, 0);
    // The last character is cut off because the template's own line break follows the marker. The
    // include likewise becomes a fenced html block, with the line break after the closing fence
    // coming from the template.
    const QString overview =
        WidgetDataCatalog(catalogTestHub(), WidgetDataCatalog::referenceContext()).overview().chopped(1);
    EXPECT_EQ(rendered.out, "# Guide\n" + overview + "\n```html\n<p>hi</p>\n```\n");

    // Opening for writing truncates the file, so the earlier template is gone and just the broken
    // include remains.
    templateFile.open(QIODevice::WriteOnly);
    templateFile.write("<!-- include: gone.html -->");
    templateFile.close();
    const ToolRun missingInclude = run({"render", templateFile.fileName()});
    EXPECT_EQ(missingInclude.code, 1);
    // A failed render prints nothing to the output, so a caller redirecting it doesn't end up with
    // half a document.
    EXPECT_TRUE(missingInclude.out.isEmpty());
    EXPECT_FALSE(missingInclude.err.isEmpty());

    EXPECT_EQ(run({"render", folder.filePath("none.md")}).code, 1);
}

TEST(WidgetDataTool, OtherCommandLinesPrintTheUsage) {
    // No command, a command without its argument, a command with one too many, and an unknown
    // command all end the same way.
    const QStringList lines[] = {{}, {"render"}, {"catalog", "extra"}, {"list"}};
    for (const QStringList& arguments : lines) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const ToolRun usage = run(arguments);
        EXPECT_EQ(usage.code, 2);
        EXPECT_TRUE(usage.out.isEmpty());
        EXPECT_TRUE(usage.err.startsWith("usage: widget-data catalog\n"));
    }
}

TEST(WidgetDataTool, TheApplicationHubUsesTheApplicationsSettings) {
    const WidgetDataHub hub = applicationDataHub();
    // The second hub borrows the timeout of the first, so this compares the sources' keys and
    // nothing else. The timeline and the eight seconds are checked separately below.
    EXPECT_EQ(hub.keys(), WidgetDataHub(applicationDataSources(), TimelinePolicy::application(), hub.loadTimeout).keys());
    EXPECT_EQ(hub.timeline, TimelinePolicy::application());
    EXPECT_EQ(hub.loadTimeout, std::chrono::seconds(8));
    EXPECT_EQ(run({"catalog"}, hub).code, 0);
}

TEST(WidgetDataTool, LoadAndSampleWriteOneEntry) {
    QTemporaryDir container;
    // The root is process-wide, so it is set before the hub is created and reset at the end of the
    // test.
    SharedContainer::setRootForTesting(container.path());
    const WidgetDataHub hub = applicationDataHub();
    EXPECT_TRUE(run({"catalog"}, hub).out.contains(QStringLiteral("## Device: `W.data.device`")));

    // HOSTSTATS_FIXTURES is a string literal defined by the build, joined here to "/host" at
    // compile time.
    const QString fixtures = QStringLiteral(HOSTSTATS_FIXTURES "/host");
    // Pointing all three folders at fixtures keeps the reported values independent of the machine
    // that runs the test.
    const ToolRun load = run({"load", "device", "--proc", fixtures + "/proc", "--sys", fixtures + "/sys", "--etc",
                              fixtures + "/etc"},
                             hub);
    EXPECT_EQ(load.code, 0) << qPrintable(load.err);
    const QJsonObject entry = QJsonDocument::fromJson(load.out.toUtf8()).object();
    EXPECT_EQ(entry.value("status").toString(), QStringLiteral("ok"));
    EXPECT_EQ(entry.value("thermalState").toString(), QStringLiteral("fair"));
    EXPECT_EQ(entry.value("device").toObject().value("kind").toString(), QStringLiteral("other"));
    EXPECT_EQ(entry.value("device").toObject().value("system").toString(), QStringLiteral("Linux"));
    // Values without a source here must be left out entirely, not written as null; contains would
    // be true for a null value.
    for (const char* absent : {"battery", "brightness", "screen", "audio"}) EXPECT_FALSE(entry.contains(absent)) << absent;
    // This looks at the text itself: the space before the colon is part of the tool's output
    // format, and it would be lost in the parsed object.
    EXPECT_TRUE(load.out.contains(QStringLiteral("\"kind\" : \"other\"")));

    const ToolRun sample = run({"sample", "device"}, hub);
    EXPECT_EQ(sample.code, 0);
    // The same key that load left out is present in the sample, so sample entries don't depend on
    // what the host offers.
    EXPECT_TRUE(QJsonDocument::fromJson(sample.out.toUtf8()).object().contains("battery"));

    // In turn: an unknown source for load, the same for sample, an option without its value, and
    // an option that loading the device doesn't accept.
    for (const QStringList& arguments : {QStringList{"load", "nothing"}, QStringList{"sample", "nothing"},
                                         QStringList{"load", "device", "--proc"},
                                         QStringList{"load", "device", "--home", "/"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        EXPECT_EQ(run(arguments, hub).code, 2);
    }
    SharedContainer::resetForTesting();
}

TEST(WidgetDataTool, RemindersLoadAndToggleOverACalendarsFolder) {
    QTemporaryDir container, folder;
    SharedContainer::setRootForTesting(container.path());
    const QString errands = folder.filePath("errands.ics");
    // The test works on a copy because toggling a reminder rewrites the calendar file, and the
    // fixture has to stay as it is for other runs.
    ASSERT_TRUE(QFile::copy(QStringLiteral(REMINDER_FIXTURES "/errands.ics"), errands));
    QFile manifest(folder.filePath("manifest.json"));
    ASSERT_TRUE(manifest.open(QIODevice::WriteOnly));
    manifest.write(R"({"reminders": {"lists": {"someday": {"range": "noDate"}}}})");
    manifest.close();
    // A fixed now and zone make the results repeatable. 10:30 at +01:00 is 09:30 in UTC, which is
    // the completion stamp expected further down.
    const QStringList common{"--calendars", folder.path(), "--now", "2026-12-17T10:30:00+01:00", "--tz", "Europe/Berlin"};
    const WidgetDataHub hub = applicationDataHub();
    EXPECT_TRUE(run({"catalog"}, hub).out.contains(QStringLiteral("`reminders.toggle`")));

    // Without a grant the load still prints an entry, but its status says that access has not been
    // decided.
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
    // The list named someday exists just in the manifest passed to this run, so its count shows
    // that the request reached the source.
    EXPECT_EQ(entry.value("lists").toObject().value("someday").toObject().value("count").toInt(), 1);

    // The id comes from the output of load, so perform has to accept the ids that load prints,
    // although each command is a separate run.
    const QString id = reminders.first().toObject().value("id").toString();
    QFile file(errands);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    // The same valid id without the grant is reported as not found with code 1, and the file must
    // stay identical byte for byte.
    const ToolRun refused = run(QStringList{"perform", "reminders.toggle:" + id} + common, hub);
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.err, "Not found: reminder " + id + "\n");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();

    const QStringList toggle = QStringList{"perform", "reminders.toggle:" + id, "--grant", "reminders"} + common;
    ASSERT_EQ(run(toggle, hub).code, 0);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("COMPLETED:20261217T093000Z"));
    file.close();
    // Repeating the identical command undoes the first one: the completion stamp written for 09:30
    // UTC has to be gone again.
    ASSERT_EQ(run(toggle, hub).code, 0);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("COMPLETED:20261217T093000Z"));
    file.close();
    SharedContainer::resetForTesting();
}

}  // namespace

}  // namespace widget_data_tool_test
