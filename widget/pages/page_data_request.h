// What a saved page asks of the data hub: its manifest from the page file, the page's hub (the
// shared hub restricted to the page's sources, with the page's queries, fixed places and hourly
// redraws) and the key under which pages asking for the same data share one loading. Everything
// here reads page files synchronously, holds no locks of its own and may run on any thread.
#pragma once

#include "widget/pages/widget_manifest.h"
#include "widget/pages/widget_page.h"

#include <QJsonObject>
#include <QString>

#include <optional>

class AnyWidgetDataSource;
class WidgetDataHub;

namespace WidgetPages {

// The one shared hub (`applicationDataHub`).
WidgetDataHub dataHub();

// The manifest in the page file; none when the file does not read as UTF-8 or has no manifest.
std::optional<WidgetPage::Manifest> readManifest(const WidgetPage& page);
// `WidgetPage.manifest`: the page file's manifest, or the default manifest.
WidgetPage::Manifest manifest(const WidgetPage& page);
// `WidgetPage.dataRequest`: the page's own hub.
WidgetDataHub dataRequest(const WidgetPage& page);
// `WidgetPage.dataRequestKey`.
QString dataRequestKey(const WidgetPage::Manifest& manifest);
// The shared hub whose health source asks for what every saved page asks of it.
WidgetDataHub combinedNeeds();

// The coded form of a page's health options, as the health source's options read it.
QJsonObject codedHealthOptions(const ManifestHealthOptions& options);
// `WidgetPages.healthSource`: the shared hub's health source (none in a hub without one). It or
// `dataHub`, whichever runs first, sends slow health reads' timing lines to the refresh log.
std::optional<AnyWidgetDataSource> healthSource();
// A copy of the shared health source asking for the options; none
// while the health module has set no page options.
std::optional<AnyWidgetDataSource> healthSource(const ManifestHealthOptions& options);
// "place-%.3f,%.3f" of the coordinates, with a point as decimal separator.
QString placeCacheName(double latitude, double longitude);

}  // namespace WidgetPages
