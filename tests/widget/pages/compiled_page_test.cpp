// A compiled page in the web engine: the assembled runtime script runs without errors and the
// JSON blocks parse where the page's scripts read them.
#include "runtime_page.h"
#include "tests/support/web_page_harness.h"
#include "widget/document/model/visual_widget_document.h"
#include "widget/pages/page_compiler.h"

namespace compiled_page_test {

VisualWidgetDocument boundDocument() {
    VisualWidgetDocument document = VisualWidgetDocument::makeNew();
    document::Layer steps = document::makeLayer(document::LayerKind::text);
    steps.binding = document::DataBinding{};
    steps.binding->field = QStringLiteral("health.stepCount");
    // The closing tag inside the text is the point: if the page embedded it unescaped, the browser
    // would end the surrounding script there and run the second one, which sets window.broken.
    steps.text = QStringLiteral("</script><script>window.broken = true;</script>");
    document::Layer icon = document::makeLayer(document::LayerKind::icon);
    icon.symbol = document::Symbol{QStringLiteral("airplane"), document::FontWeight::bold};
    document.layers += {steps, icon};
    return document;
}

TEST_F(WebPageTest, CompiledPageRunsItsScripts) {
    // The contributors only hold a pointer to this catalog, so it has to outlive the pageHTML
    // call.
    const FixtureFieldCatalog fields;
    pages::PageContributors contributors;
    contributors.fields = &fields;
    // Stands in for the editor runtime: reports what its scope sees.
    contributors.editorRuntime = QStringLiteral(
        "window.veSeen = {ve: Object.keys(VE), fonts: Array.isArray(__veFontConfiguration), "
        "fields: Object.keys(veFields), text: typeof window.veText};");
    // The angle brackets in the title would read as a tag if they reached the head unescaped; the
    // last check expects them back unchanged in document.title.
    const QString html = pages::pageHTML(boundDocument(), QStringLiteral("<Steps>"), std::nullopt, contributors);
    ASSERT_TRUE(page.load(html.toUtf8()));

    // VE, __veFontConfiguration and veFields are read as bare names, so if one is out of scope the
    // script throws before it assigns window.veSeen, and the comparison below fails.
    const Result<QJsonValue> seen = page.probe(QStringLiteral("window.veSeen"));
    ASSERT_TRUE(seen) << seen.error().message.toStdString();
    EXPECT_EQ(*seen, QJsonValue(QJsonObject{{"ve", QJsonArray{"fonts", "shadows", "weights"}},
                                            {"fonts", true},
                                            {"fields", QJsonArray{"health.stepCount"}},
                                            {"text", "function"}}));
    // The parentheses around state hold a comma expression: renderWidget runs first, then
    // WIDGET_STATE is read, so the value is the state after a draw with an empty payload.
    const Result<QJsonValue> blocks = page.probe(QStringLiteral(
        "({manifest: JSON.parse(document.getElementById('widget-manifest').textContent).sources,"
        " symbols: Object.keys(JSON.parse(document.getElementById('visual-editor-symbols').textContent)),"
        " title: document.title, broken: window.broken === true, state: (window.renderWidget({}), window.WIDGET_STATE)})"));
    ASSERT_TRUE(blocks) << blocks.error().message.toStdString();
    // The bound field gives the manifest its one source, and the icon layer gives the symbol key,
    // its name and weight joined by a bar.
    EXPECT_EQ(*blocks, QJsonValue(QJsonObject{{"manifest", QJsonArray{"health"}},
                                              {"symbols", QJsonArray{"airplane|bold"}},
                                              {"title", "<Steps>"},
                                              {"broken", false},
                                              {"state", QJsonObject{}}}));
}

}  // namespace compiled_page_test
