/*
 * Finds the manifest's script element by plain text search, starting from its id attribute and
 * working outwards, without parsing the HTML.
 */
#include "widget/pages/manifest_locator.h"

std::optional<ManifestLocation> findWidgetManifest(QStringView page) {
    static constexpr QStringView attribute = u"id=\"widget-manifest\"";
    const qsizetype attributeAt = page.indexOf(attribute);
    if (attributeAt < 0)
        return std::nullopt;
    // Cutting the page at the attribute makes the last match the nearest "<script" before it, so
    // earlier scripts are passed over.
    const qsizetype scriptAt = page.first(attributeAt).lastIndexOf(u"<script", -1, Qt::CaseInsensitive);
    if (scriptAt < 0)
        return std::nullopt;
    const qsizetype tagEnd = page.indexOf(u'>', attributeAt + attribute.size());
    if (tagEnd < 0)
        return std::nullopt;
    const qsizetype closeAt = page.indexOf(u"</script", tagEnd + 1, Qt::CaseInsensitive);
    if (closeAt < 0)
        return std::nullopt;
    const qsizetype closeEnd = page.indexOf(u'>', closeAt);
    return ManifestLocation{scriptAt, closeEnd < 0 ? page.size() : closeEnd + 1, tagEnd + 1, closeAt};
}
