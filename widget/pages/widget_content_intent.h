// The widget-configuration intent's entities and queries: one content entity per saved page, or
// per variant of a page with variants, listed from the page store; positions from this device's
// Home Screen grid. `WidgetContentIntentProvider` answers the intent on the bus with them.
#pragma once

#include "platform/intents/widget_intents.h"
#include "widget/pages/widget_page.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace WidgetContent {

inline constexpr auto unconfiguredTitle = "Choose a widget";
inline constexpr auto deletedPageTitle = "Deleted page";

// `WidgetContentEntity.entitiesOfPage`: one per variant ("<page>~<variant>", "<name> · <title>"),
// or the page itself when its manifest has no variants or does not read.
QList<WidgetContentEntity> entitiesOfPage(const WidgetPage& page);
// `WidgetContentEntity.title`: the display title of an installed widget's content.
QString title(const QString& pageID, const std::optional<QString>& variant);

// `WidgetContentQuery`: every entity of every saved page in store order; the first entity per id
// asked, in the order asked; the first entity of the first page.
QList<WidgetContentEntity> suggestedEntities();
QList<WidgetContentEntity> entities(const QStringList& ids);
std::optional<WidgetContentEntity> defaultResult();

// Every position a widget of the size can take on this device, and the given two-digit ids with
// their titles (ids that do not parse are skipped; they are not compared with the offered ones).
QList<WidgetSpotEntity> widgetSpotChoices(HTMLWidgetSize size);
QList<WidgetSpotEntity> widgetSpotsForIDs(const QStringList& ids, HTMLWidgetSize size);

}  // namespace WidgetContent

class WidgetContentIntentProvider final : public WidgetIntentsProvider {
public:
    QList<WidgetContentEntity> suggestedEntities() const override;
    QList<WidgetContentEntity> entities(const QStringList& ids) const override;
    std::optional<WidgetContentEntity> defaultEntity() const override;
    QString title(const QString& pageID, const std::optional<QString>& variant) const override;
    QList<WidgetSpotEntity> spotChoices(HTMLWidgetSize size) const override;
    QList<WidgetSpotEntity> spotsForIDs(const QStringList& ids, HTMLWidgetSize size) const override;
};
