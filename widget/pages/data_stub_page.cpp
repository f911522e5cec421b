/*
 * Turns bindings into a minimal HTML page whose embedded JSON states their data needs:
 * bindingNeeds gathers them, the manifest is built from the result, and the page's renderWidget
 * does nothing.
 */
#include "widget/pages/data_stub_page.h"

#include "widget/catalog/script_quoting.h"
#include "widget/pages/page_compiler.h"

#include <QJsonArray>
#include <QJsonObject>

namespace pages {

QString dataStubPage(const QList<document::DataBinding>& bindings, const catalog::FieldPageEntries& fields) {
    const VisualDataNeeds needs = bindingNeeds(bindings, &fields);
    QStringList sources(needs.sources.cbegin(), needs.sources.cend());
    // Sorting makes the list independent of the iteration order of needs.sources.
    sources.sort();
    QJsonObject manifest{{QStringLiteral("sources"), QJsonArray::fromStringList(sources)}};
    if (!needs.series.isEmpty()) {
        QJsonObject series;
        for (auto entry = needs.series.cbegin(); entry != needs.series.cend(); ++entry)
            series.insert(entry.key(), entry.value());
        manifest.insert(QStringLiteral("health"), QJsonObject{{QStringLiteral("series"), series}});
    }
    if (!needs.places.isEmpty())
        manifest.insert(QStringLiteral("weather"), QJsonObject{{QStringLiteral("places"), needs.placesJSON()}});
    // The id must keep this exact spelling and its double quotes, because findWidgetManifest
    // searches for that text.
    return QStringLiteral("<!doctype html><html><head><script type=\"application/json\" id=\"widget-manifest\">") +
           catalog::scriptJSON(manifest) +
           QStringLiteral("</script></head><body><script>window.renderWidget = function () {};</script></body></html>");
}

}  // namespace pages
