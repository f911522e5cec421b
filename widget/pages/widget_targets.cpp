/*
 * Fills in the variant of a widget target from the saved pages: the page is looked up by id, its
 * file read and decoded, and the first variant of its manifest taken. Each step that finds nothing
 * ends in a target without a variant, so the caller gets a target and not an error.
 */
#include "widget/pages/widget_targets.h"

#include "platform/foundation/shared_container.h"
#include "widget/pages/page_store.h"
#include "widget/pages/widget_manifest.h"

#include <QStringDecoder>

namespace WidgetTargets {

WidgetTarget withDefaultVariant(const QString& pageID, const std::optional<QString>& variant) {
    // A given variant is not checked against the manifest, and the store is not asked at all.
    if (variant) return WidgetTarget{pageID, variant};
    const std::optional<WidgetPage> page = WidgetPages::pageWithID(pageID);
    if (!page) return WidgetTarget{pageID, std::nullopt};
    // A file that is missing or not UTF-8 counts as a page with the default manifest: no variants.
    const Result<QByteArray> bytes = readFile(page->fileURL);
    if (!bytes) return WidgetTarget{pageID, std::nullopt};
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The decoder is lazy: the conversion to QString runs it, so hasError() says something only
    // after this line.
    const QString html = decoder.decode(*bytes);
    if (decoder.hasError()) return WidgetTarget{pageID, std::nullopt};
    const std::optional<WidgetPage::Manifest> manifest = WidgetPage::Manifest::read(html);
    if (!manifest || manifest->variants.isEmpty()) return WidgetTarget{pageID, std::nullopt};
    return WidgetTarget{pageID, manifest->variants.first().id};
}

WidgetTarget defaultTarget() {
    const QList<WidgetPage> pages = WidgetPages::list();
    if (pages.isEmpty()) return WidgetTarget{QString::fromLatin1(unconfiguredPageID), std::nullopt};
    return withDefaultVariant(pages.first().id, std::nullopt);
}

}  // namespace WidgetTargets
