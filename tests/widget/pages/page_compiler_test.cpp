// Compiling documents into new pages and into hand-written base pages.
#include "widget/pages/page_compiler.h"

#include "compiler_contributors.h"
#include "widget/document/coding/document_writer.h"
#include "widget/pages/editor_page_constants.h"
#include "widget/pages/manifest_locator.h"
#include "widget/pages/page_reading.h"
#include "widget/pages/runtime_helpers.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace page_compiler_test {

using document::DataBinding;
using document::DataRange;
using document::Layer;
using document::LayerKind;

// An expected page: the fixture with its placeholders filled in.
QString expectedPage(const QString& fixture, const VisualWidgetDocument& document, const QStringList& fieldIDs) {
    QString text = QString::fromUtf8(compilerFixture(fixture));
    // The document travels in the page as Base64, whose alphabet has no angle brackets or quotes,
    // so no layer text can end the element that holds it.
    text.replace(QStringLiteral("{{DATA}}"), QString::fromLatin1(document::documentJSONText(document)->toBase64()));
    // The style, helpers and constants come from the same functions the compiler's pages are
    // checked against, so a fixture fixes where these parts go and not what they contain.
    text.replace(QStringLiteral("{{STYLE}}"), pages::editorStyleElement());
    text.replace(QStringLiteral("{{HELPERS}}"), pages::runtimeHelpersScript(fieldIDs, TestFieldCatalog()));
    text.replace(QStringLiteral("{{VE}}"), pages::editorPageConstants());
    return text;
}

VisualWidgetDocument stepsOnBase() {
    VisualWidgetDocument document = VisualWidgetDocument::makeEmpty();
    // An engaged base, even an empty one, is what sets this document apart from those that get a
    // new page.
    document.base = document::Base{};
    Layer steps = testLayer(LayerKind::text, QStringLiteral("steps"));
    steps.binding = DataBinding{};
    // The field and range need health data, so compiling this layer touches the base page's
    // manifest and calls for the runtime helper of this one field.
    steps.binding->field = QStringLiteral("health.stepCount");
    steps.binding->range = DataRange::today;
    document.layers.append(steps);
    return document;
}

// Every kind of contribution: bindings, a list, a calendar, a chart and a bold symbol.
VisualWidgetDocument everyPart() {
    VisualWidgetDocument document = VisualWidgetDocument::makeNew();
    Layer heart = testLayer(LayerKind::text, QStringLiteral("heart"));
    heart.binding = DataBinding{};
    heart.binding->field = QStringLiteral("health.restingHeartRate");
    heart.binding->range = DataRange::last7Days;
    // The text imitates a closing tag, the end marker of the editor block and the manifest's id.
    // RuntimeScriptCannotBeClosedEarly relies on it to show that none of them reaches the runtime
    // script as written.
    heart.text = QStringLiteral("</script><!-- VISUAL-EDITOR-END --> id=\"widget-manifest\"");
    Layer weather = testLayer(LayerKind::text, QStringLiteral("weather"));
    weather.binding = DataBinding{};
    weather.binding->field = QStringLiteral("weather.temperature");
    // A fixed place makes this binding ask for weather at coordinates. EveryPartInItsPlace
    // therefore expects the name Oslo in the manifest but no weather entry among the sources.
    weather.binding->place = document::Place{QStringLiteral("Oslo"), std::nullopt, 59.9139, 10.7522};
    Layer icon = testLayer(LayerKind::icon, QStringLiteral("icon"));
    icon.symbol = document::Symbol{QStringLiteral("airplane"), document::FontWeight::bold};
    Layer list = testLayer(LayerKind::list, QStringLiteral("list"));
    Layer calendar = testLayer(LayerKind::calendar, QStringLiteral("calendar"));
    calendar.calendar = document::CalendarSpec{};
    Layer chart = testLayer(LayerKind::chart, QStringLiteral("chart"));
    chart.chart = document::ChartSpec{};
    document.layers += {heart, weather, icon, list, calendar, chart};
    return document;
}

QString runtimeScriptOf(const QString& page) {
    // Returns the script's text without its own closing tag, so a caller can search it for a stray
    // one. The end is found by the script's last line of code and not by the first closing tag,
    // because text cut at that tag could never show the fault the caller looks for.
    const qsizetype start = page.indexOf(QStringLiteral("<script id=\"visual-editor-runtime\">\n"));
    const qsizetype end = page.indexOf(QStringLiteral("\n})();\n</script>"), start);
    if (start < 0 || end < 0)
        return {};
    // The slice still begins with the opening tag, and mid() drops it. The line feed after the tag
    // stays, so a script that was found is never empty.
    return page.sliced(start, end - start).mid(QStringLiteral("<script id=\"visual-editor-runtime\">").size());
}

TEST(PageCompiler, EmptyDocumentGivesTheSkeleton) {
    const VisualWidgetDocument document = VisualWidgetDocument::makeEmpty();
    const TestContributors contributors;
    // The title mixes a bare ampersand, angle brackets, quotes and text that is already an entity,
    // so the fixture shows how each is escaped.
    const QString page = pages::pageHTML(document, QStringLiteral("Tom & <Jerry> \"&amp;\""), std::nullopt,
                                         contributors.all());
    EXPECT_EQ(page, expectedPage(QStringLiteral("new-page.expected.html"), document, {}));
}

TEST(PageCompiler, BasePageKeepsItsTextAndGetsTheBlock) {
    const VisualWidgetDocument document = stepsOnBase();
    const TestContributors contributors;
    const QString base = QString::fromUtf8(compilerFixture(QStringLiteral("base-page.html")));
    // The title passed here must leave no trace, since the expected text is built from the base
    // page and the block alone.
    const QString first = pages::pageHTML(document, QStringLiteral("ignored"), base, contributors.all());
    EXPECT_EQ(first, expectedPage(QStringLiteral("base-page.expected.html"), document, {QStringLiteral("health.stepCount")}));
    // Saved again: the same text. Saved without the need: the author's page comes back.
    EXPECT_EQ(pages::pageHTML(document, QString(), first, contributors.all()), first);
    // Without its layer the document no longer needs health data, so compiling it onto the saved
    // page has to take the added source out of the manifest again.
    VisualWidgetDocument plain = document;
    plain.layers.clear();
    const QString dropped = pages::pageHTML(plain, QString(), first, contributors.all());
    // The author's manifest was written anew along the way, so it comes back in compact form
    // without its inner spaces. That is the one difference from the base text allowed here.
    EXPECT_EQ(pages::removeEditorBlock(dropped),
              QString(base).replace(QStringLiteral("{ \"sources\": [\"weather\"] }"), QStringLiteral("{\"sources\":[\"weather\"]}")));
}

TEST(PageCompiler, AddingThenDroppingANeedGivesTheOriginalBytes) {
    const TestContributors contributors;
    // The base has no manifest of its own and uses CRLF line ends. Getting the same bytes back
    // proves both that the added manifest is removed whole and that line ends aren't converted.
    const QString base = QStringLiteral("<html><head><title>t</title></head><body>\r\n<p>x</p>\r\n</body></html>");
    VisualWidgetDocument plain = VisualWidgetDocument::makeEmpty();
    plain.base = document::Base{};
    VisualWidgetDocument withList = plain;
    withList.layers.append(testLayer(LayerKind::list, QStringLiteral("l")));
    const QString saved = pages::pageHTML(withList, QString(), base, contributors.all());
    EXPECT_TRUE(findWidgetManifest(saved));
    // The saved page must also carry the editor's own manifest record. The record has to be gone
    // once the need is dropped, as the last check of this test confirms.
    EXPECT_TRUE(pages::readEditorManifest(saved));
    const QString again = pages::pageHTML(plain, QString(), saved, contributors.all());
    // The block itself stays after the need is dropped, because the document still sits on this
    // base; it has to be removed before the comparison.
    EXPECT_EQ(pages::removeEditorBlock(again), base);
    EXPECT_FALSE(pages::readEditorManifest(again));
}

TEST(PageCompiler, BlockGoesBeforeTheLastClosingBody) {
    // The two expectations enclose the block: the base text up to the insertion point with one
    // line feed and the begin marker, then the end marker with whatever follows. The block's
    // content is left open.
    struct Case {
        QString base;
        QString expectedStart;
        QString expectedEnd;
    };
    // The tag is matched in any letter case and the last one counts, so with a second closing body
    // tag the block goes after the b. Without such a tag it goes to the end of the text.
    const Case cases[] = {
        {QStringLiteral("<BODY>a</BODY>"), QStringLiteral("<BODY>a\n<!-- VISUAL-EDITOR-BEGIN -->"),
         QStringLiteral("<!-- VISUAL-EDITOR-END --></BODY>")},
        {QStringLiteral("<body>a</body>b</Body>"), QStringLiteral("<body>a</body>b\n<!-- VISUAL-EDITOR-BEGIN -->"),
         QStringLiteral("<!-- VISUAL-EDITOR-END --></Body>")},
        {QStringLiteral("no body"), QStringLiteral("no body\n<!-- VISUAL-EDITOR-BEGIN -->"),
         QStringLiteral("<!-- VISUAL-EDITOR-END -->")},
    };
    const TestContributors contributors;
    VisualWidgetDocument document = VisualWidgetDocument::makeEmpty();
    document.base = document::Base{};
    for (const Case& c : cases) {
        const QString page = pages::pageHTML(document, QString(), c.base, contributors.all());
        EXPECT_TRUE(page.startsWith(c.expectedStart)) << c.base.toStdString();
        EXPECT_TRUE(page.endsWith(c.expectedEnd)) << c.base.toStdString();
    }
    // No base text: the manifest when the merge adds one, then a line break and the block.
    document.layers.append(testLayer(LayerKind::list, QStringLiteral("l")));
    const QString page = pages::pageHTML(document, QString(), std::nullopt, contributors.all());
    EXPECT_TRUE(page.startsWith(QStringLiteral("<script type=\"application/json\" id=\"widget-manifest\">{\"calendar\":")));
    EXPECT_TRUE(page.contains(QStringLiteral("</script>\n<!-- VISUAL-EDITOR-BEGIN -->")));
}

TEST(PageCompiler, RemoveEditorBlockTakesOneLineFeed) {
    struct Case {
        QString page;
        QString removed;
    };
    // Compiling puts one line feed before the block, so removal takes back exactly one. That
    // leaves the first of two line feeds, and the carriage return of a CRLF pair. With two blocks
    // in a row only the first goes, and a block without an end marker, or with markers in another
    // letter case, is left alone.
    const QString block = QStringLiteral("<!-- VISUAL-EDITOR-BEGIN -->x<!-- VISUAL-EDITOR-END -->");
    const Case cases[] = {
        {QStringLiteral("a\n\n") + block + QStringLiteral("b"), QStringLiteral("a\nb")},
        {QStringLiteral("a\r\n") + block + QStringLiteral("b"), QStringLiteral("a\rb")},
        {block + QStringLiteral("b"), QStringLiteral("b")},
        {QStringLiteral("a\n") + block + block, QStringLiteral("a") + block},
        {QStringLiteral("a\n<!-- VISUAL-EDITOR-BEGIN -->x"), QStringLiteral("a\n<!-- VISUAL-EDITOR-BEGIN -->x")},
        {QStringLiteral("a<!-- visual-editor-begin -->x<!-- VISUAL-EDITOR-END -->"),
         QStringLiteral("a<!-- visual-editor-begin -->x<!-- VISUAL-EDITOR-END -->")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pages::removeEditorBlock(c.page), c.removed) << c.page.toStdString();
}

TEST(PageCompiler, EveryPartInItsPlace) {
    const TestContributors contributors;
    const VisualWidgetDocument document = everyPart();
    // Without a base text the compiler writes a complete new page, so the order of its parts can
    // be checked by searching for neighbouring pieces of text.
    const QString page = pages::pageHTML(document, QStringLiteral("All"), std::nullopt, contributors.all());

    // Chart placeholder right after the style line; the preludes in order before the constants.
    EXPECT_TRUE(page.contains(pages::editorStyleElement() +
                              QStringLiteral("\n<script id=\"ve-echarts\" type=\"application/json\" data-ve-echarts=\"6\">{}</script>\n"
                                             "<script id=\"visual-editor-runtime\">")));
    EXPECT_TRUE(page.contains(QStringLiteral("};\n/* lists: 1 */\n/* calendars */\n/* charts: 1 */\nconst VE = ")));
    // The symbol table keys by weight name.
    EXPECT_TRUE(page.contains(QStringLiteral("<script id=\"visual-editor-symbols\" type=\"application/json\">{\"airplane|bold\":\"data:image/png;base64,")));
    // Sources sorted, the list, days, series, ring days and the place in the manifest.
    const auto manifest = findWidgetManifest(page);
    // The JSON is read through the manifest just found, so the test has to stop if there is none.
    ASSERT_TRUE(manifest);
    const QString json = manifest->json(page).toString();
    EXPECT_TRUE(json.contains(QStringLiteral("\"sources\":[\"calendar\",\"health\"]")));
    // The keys are built from what asks for the data: the layer id for a list, calendar or chart,
    // and the field name with its range for a bound health value, as in
    // ve_restingHeartRate_last7Days.
    for (const char* part : {"\"ve_list_list\":", "\"ve_days_calendar\":", "\"ve_chart_chart\":",
                             "\"ve_restingHeartRate_last7Days\":", "\"ringDays\":7", "\"name\":\"Oslo\""})
        EXPECT_TRUE(json.contains(QLatin1String(part))) << part;
    // A page without a base has no author's manifest to keep apart, so no separate editor record
    // may appear.
    EXPECT_FALSE(page.contains(QStringLiteral("visual-editor-manifest")));
}

TEST(PageCompiler, SymbolsKeyedByWeightName) {
    VisualWidgetDocument document = VisualWidgetDocument::makeEmpty();
    // The same symbol in two weights must give two entries, because the weight is part of the key.
    for (auto [id, weight] : {std::pair{"a", document::FontWeight::bold}, std::pair{"b", document::FontWeight::thin}}) {
        Layer icon = testLayer(LayerKind::icon, QLatin1String(id));
        icon.symbol = document::Symbol{QStringLiteral("airplane"), weight};
        document.layers.append(icon);
    }
    // A symbol that can't be drawn is left out of the table and doesn't spoil the entries of the
    // other layers.
    Layer missing = testLayer(LayerKind::icon, QStringLiteral("c"));
    missing.symbol = document::Symbol{QStringLiteral("no.such.symbol"), document::FontWeight::regular};
    document.layers.append(missing);
    // The temporary TestContributors lives until the end of the full expression, so whatever all()
    // refers to in it is still there during the call. Keeping the result of all() in a variable
    // would not give that guarantee.
    const QMap<QString, QString> table = pages::symbolTable(document, TestContributors().all());
    // QMap returns its keys in sorted order, so bold comes before thin whatever the order of the
    // layers.
    EXPECT_EQ(table.keys(), (QStringList{QStringLiteral("airplane|bold"), QStringLiteral("airplane|thin")}));
}

TEST(PageCompiler, RuntimeScriptCannotBeClosedEarly) {
    const TestContributors contributors;
    VisualWidgetDocument base = everyPart();
    base.base = document::Base{};
    // Both ways of building a page are covered, the new page and the block put into a base. The
    // first also gets a closing script tag as its title, which must not add to the page's count of
    // closing tags.
    for (const QString& page :
         {pages::pageHTML(everyPart(), QStringLiteral("</script>"), std::nullopt, contributors.all()),
          pages::pageHTML(base, QString(), QStringLiteral("<head></head><body></body>"), contributors.all())}) {
        const QString script = runtimeScriptOf(page);
        // An empty script would satisfy the three checks below without testing anything.
        ASSERT_FALSE(script.isEmpty());
        EXPECT_FALSE(script.contains(QStringLiteral("</script"), Qt::CaseInsensitive));
        // This search is case-sensitive on purpose: the block's markers are in capitals, while
        // lower-case ids such as visual-editor-runtime belong to the page.
        EXPECT_FALSE(script.contains(QStringLiteral("VISUAL-EDITOR")));
        EXPECT_FALSE(script.contains(QStringLiteral("id=\"widget-manifest\"")));
        // Every script element of the page ends where its own closing tag is.
        EXPECT_EQ(page.count(QRegularExpression(QStringLiteral("<script[ >]"))), page.count(QStringLiteral("</script>")));
    }
}

TEST(PageCompiler, DocumentsReadBack) {
    const TestContributors contributors;
    VisualWidgetDocument onBase = everyPart();
    onBase.base = document::Base{QStringLiteral("Base")};
    // The list mixes documents with and without a base, and all are compiled with the same base
    // text. What is read back must equal the document itself and owe nothing to that text.
    for (const VisualWidgetDocument& document :
         {VisualWidgetDocument::makeEmpty(), VisualWidgetDocument::makeNew(), everyPart(), stepsOnBase(), onBase}) {
        const QString page = pages::pageHTML(document, QStringLiteral("x"), QStringLiteral("<body></body>"),
                                             contributors.all());
        const std::optional<VisualWidgetDocument> read = pages::readFromPage(page);
        ASSERT_TRUE(read);
        EXPECT_TRUE(*read == document);
    }
}

TEST(PageCompiler, AbsentContributorsAddNothing) {
    const VisualWidgetDocument document = everyPart();
    // Naming just the fields member leaves the other contributors at their defaults. The compiler
    // has to cope with a null field catalogue although the document has bindings.
    const QString page = pages::pageHTML(document, QStringLiteral("x"), std::nullopt, pages::PageContributors{.fields = nullptr});
    const auto manifest = findWidgetManifest(page);
    ASSERT_TRUE(manifest);
    // A new page gets a manifest even when nothing is needed, and the empty source list says so.
    // This differs from a page without a manifest, which checkPage says gets every data source.
    EXPECT_EQ(manifest->json(page).toString(), QStringLiteral("{\"sources\":[]}"));
    EXPECT_FALSE(page.contains(QStringLiteral("/* lists")));
    EXPECT_TRUE(page.contains(QStringLiteral("const VE = ")));
    // The document must remain readable even though none of its data needs could be worked out.
    EXPECT_TRUE(pages::readFromPage(page));
}

// The two fixture pages, compiled and written under the build folder to be opened.
TEST(PageCompiler, WritesTheFixturePages) {
    const TestContributors contributors;
    // QStringLiteral puts a prefix on its argument, so PAGES_OUTPUT_DIR must expand to a plain
    // string literal.
    const QDir folder(QStringLiteral(PAGES_OUTPUT_DIR));
    // Creating the path "." makes the folder itself, together with any missing parents, and
    // succeeds if it already exists.
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
    const VisualWidgetDocument fresh = everyPart();
    const VisualWidgetDocument onBase = stepsOnBase();
    const struct {
        QString name;
        QString page;
        // Points to one of the two locals above, which outlive the array.
        const VisualWidgetDocument* document;
    } pagesToWrite[] = {
        {QStringLiteral("new-page.html"), pages::pageHTML(fresh, QStringLiteral("New page"), std::nullopt, contributors.all()), &fresh},
        {QStringLiteral("base-page.html"),
         pages::pageHTML(onBase, QString(), QString::fromUtf8(compilerFixture(QStringLiteral("base-page.html"))), contributors.all()),
         &onBase},
    };
    for (const auto& entry : pagesToWrite) {
        QFile file(folder.filePath(entry.name));
        // Truncating matters on a second run: the tail of a longer older page would otherwise stay
        // behind the new text.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(entry.page.toUtf8());
        // Closing flushes the buffered bytes to disk; the same object is then opened again for
        // reading, so the check sees what a browser would load.
        file.close();
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const std::optional<VisualWidgetDocument> read = pages::readFromPage(QString::fromUtf8(file.readAll()));
        ASSERT_TRUE(read);
        EXPECT_TRUE(*read == *entry.document);
    }
}

}  // namespace page_compiler_test
