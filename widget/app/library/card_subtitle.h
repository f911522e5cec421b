// The second line of a library card, also part of its accessible label: a chat's versions and
// age; a page's sources by title and its desktop count, else its age.
#pragma once

#include "platform/foundation/instant.h"

#include <QString>
#include <QStringList>

#include <optional>

class AppModel;
class WidgetDataHub;
struct Chat;
struct LibraryWidget;
struct WidgetPage;

namespace library {

// What a card takes from a page's file: the manifest's sources (none when the file can't be read
// or has no manifest) and whether it holds an editor document.
struct PageFileFacts {
    std::optional<QStringList> sources;
    bool editable = false;
};
// Reads the page's file now.
PageFileFacts readPageFile(const WidgetPage& page);
// The same, read once per file and save time and then kept.
PageFileFacts pageFileFacts(const WidgetPage& page);

// "<n> version[s] · <relative updated>".
QString chatSubtitle(const Chat& chat, Instant now);
// The page's sources, from its manifest or, without one, every key of the hub.
QStringList pageSourceKeys(const WidgetPage& page, const WidgetDataHub& hub);
// Sources by title and "on <n> desktop widget[s]", joined with " · ", else "Edited <relative>".
QString pageSubtitle(const WidgetPage& page, const QStringList& sourceKeys, const WidgetDataHub& hub,
                     qsizetype desktopCount, Instant now);
// The subtitle of an entry, from the page file's kept facts.
QString subtitle(const LibraryWidget& widget, const AppModel& model, const WidgetDataHub& hub, Instant now);

}  // namespace library
