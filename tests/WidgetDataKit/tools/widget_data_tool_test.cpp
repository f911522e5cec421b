// The widget-data commands, run on a hub of test sources.
#include "WidgetDataKit/tools/widget_data_tool.h"

#include "WidgetDataKit/data_catalog.h"
#include "WidgetDataKit/application/application_data_hub.h"
#include "tests/WidgetDataKit/catalog_test_hub.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace widget_data_tool_test {

namespace {

struct ToolRun {
    int code = 0;
    QString out;
    QString err;
};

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
    EXPECT_EQ(catalog.out, WidgetDataCatalog(catalogTestHub(), WidgetDataCatalog::referenceContext()).markdown());
    EXPECT_TRUE(catalog.err.isEmpty());
}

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
    const QString overview =
        WidgetDataCatalog(catalogTestHub(), WidgetDataCatalog::referenceContext()).overview().chopped(1);
    EXPECT_EQ(rendered.out, "# Guide\n" + overview + "\n```html\n<p>hi</p>\n```\n");

    templateFile.open(QIODevice::WriteOnly);
    templateFile.write("<!-- include: gone.html -->");
    templateFile.close();
    const ToolRun missingInclude = run({"render", templateFile.fileName()});
    EXPECT_EQ(missingInclude.code, 1);
    EXPECT_TRUE(missingInclude.out.isEmpty());
    EXPECT_FALSE(missingInclude.err.isEmpty());

    EXPECT_EQ(run({"render", folder.filePath("none.md")}).code, 1);
}

TEST(WidgetDataTool, OtherCommandLinesPrintTheUsage) {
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
    EXPECT_EQ(hub.keys(), WidgetDataHub(applicationDataSources(), TimelinePolicy::application(), hub.loadTimeout).keys());
    EXPECT_EQ(hub.timeline, TimelinePolicy::application());
    EXPECT_EQ(hub.loadTimeout, std::chrono::seconds(8));
    EXPECT_EQ(run({"catalog"}, hub).code, 0);
}

}  // namespace

}  // namespace widget_data_tool_test
