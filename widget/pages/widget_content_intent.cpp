/*
 * Translates stored pages and Home Screen positions into the entities that the widget
 * configuration offers, and resolves saved ids back to them. Content queries read the page store
 * on each call and expand every page they use through entitiesOfPage, so that function alone
 * decides how pages and variants become ids. The provider class at the end only forwards to these
 * functions.
 */
#include "widget/pages/widget_content_intent.h"

#include "widget/pages/page_data_request.h"
#include "widget/pages/page_store.h"
#include "widget/pages/widget_targets.h"
#include "widget/renderstore/home_screen_grid.h"

#include <algorithm>

namespace WidgetContent {

QList<WidgetContentEntity> entitiesOfPage(const WidgetPage& page) {
    const std::optional<WidgetPage::Manifest> manifest = WidgetPages::readManifest(page);
    // This branch guarantees at least one entity per page; title and defaultResult call first() on
    // the result and depend on it.
    if (!manifest || manifest->variants.isEmpty()) return {WidgetContentEntity{page.id, page.name, std::nullopt}};
    QList<WidgetContentEntity> entities;
    for (const WidgetPage::Manifest::Variant& variant : manifest->variants) {
        // Page p-1a2b3c4d with variant dark gets the id p-1a2b3c4d~dark. The title function builds
        // the same form for its lookup, so both must change together.
        entities.append(WidgetContentEntity{page.id + QLatin1Char('~') + variant.id,
                                            page.name + QStringLiteral(" \u00B7 ") + variant.title, std::nullopt});
    }
    return entities;
}

QString title(const QString& pageID, const std::optional<QString>& variant) {
    const std::optional<WidgetPage> page = WidgetPages::pageWithID(pageID);
    if (!page) {
        // The store is asked first, so this placeholder appears only when no page is listed under
        // that id. With a variant given, the content counts as deleted.
        if (pageID == QLatin1String(WidgetTargets::unconfiguredPageID) && !variant)
            return QString::fromUtf8(unconfiguredTitle);
        return QString::fromUtf8(deletedPageTitle);
    }
    const QList<WidgetContentEntity> pageEntities = entitiesOfPage(*page);
    const QString wanted = variant ? pageID + QLatin1Char('~') + *variant : pageID;
    for (const WidgetContentEntity& entity : pageEntities) {
        if (entity.id == wanted) return entity.title;
    }
    // Reached when the page exists but the wanted entity does not, for example when its variant
    // was removed or a page saved without variants has since gained some.
    return pageEntities.first().title;
}

QList<WidgetContentEntity> suggestedEntities() {
    QList<WidgetContentEntity> all;
    for (const WidgetPage& page : WidgetPages::list()) all.append(entitiesOfPage(page));
    return all;
}

QList<WidgetContentEntity> entities(const QStringList& ids) {
    // The full list is built once for all ids, since building it reads the manifest of every page.
    // Unknown ids are skipped, so the result can be shorter than the request.
    const QList<WidgetContentEntity> all = suggestedEntities();
    QList<WidgetContentEntity> found;
    for (const QString& id : ids) {
        const auto match = std::find_if(all.cbegin(), all.cend(), [&id](const WidgetContentEntity& entity) { return entity.id == id; });
        if (match != all.cend()) found.append(*match);
    }
    return found;
}

std::optional<WidgetContentEntity> defaultResult() {
    const QList<WidgetPage> pages = WidgetPages::list();
    if (pages.isEmpty()) return std::nullopt;
    return entitiesOfPage(pages.first()).first();
}

QList<WidgetSpotEntity> widgetSpotChoices(HTMLWidgetSize size) {
    const HomeScreenGrid grid = HomeScreenGrid::current();
    QList<WidgetSpotEntity> choices;
    for (const HomeScreenSpot& spot : grid.spots(size))
        choices.append(WidgetSpotEntity{spot.id(), grid.spotTitle(spot.row, spot.column, size)});
    return choices;
}

QList<WidgetSpotEntity> widgetSpotsForIDs(const QStringList& ids, HTMLWidgetSize size) {
    const HomeScreenGrid grid = HomeScreenGrid::current();
    QList<WidgetSpotEntity> spots;
    for (const QString& id : ids) {
        // The size affects only the title here, and the id is handed back exactly as it was given.
        if (const std::optional<HomeScreenSpot> spot = HomeScreenSpot::parse(id))
            spots.append(WidgetSpotEntity{id, grid.spotTitle(spot->row, spot->column, size)});
    }
    return spots;
}

}  // namespace WidgetContent

// The namespace qualification matters: inside the class, a bare suggestedEntities() would name
// this member and call itself without end.
QList<WidgetContentEntity> WidgetContentIntentProvider::suggestedEntities() const { return WidgetContent::suggestedEntities(); }

QList<WidgetContentEntity> WidgetContentIntentProvider::entities(const QStringList& ids) const {
    return WidgetContent::entities(ids);
}

std::optional<WidgetContentEntity> WidgetContentIntentProvider::defaultEntity() const { return WidgetContent::defaultResult(); }

QString WidgetContentIntentProvider::title(const QString& pageID, const std::optional<QString>& variant) const {
    return WidgetContent::title(pageID, variant);
}

QList<WidgetSpotEntity> WidgetContentIntentProvider::spotChoices(HTMLWidgetSize size) const {
    return WidgetContent::widgetSpotChoices(size);
}

QList<WidgetSpotEntity> WidgetContentIntentProvider::spotsForIDs(const QStringList& ids, HTMLWidgetSize size) const {
    return WidgetContent::widgetSpotsForIDs(ids, size);
}
