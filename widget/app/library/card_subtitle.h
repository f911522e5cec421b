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

// "<n> version[s] · <relative updated>".
QString chatSubtitle(const Chat& chat, Instant now);
// The page's sources, from its manifest or, without one, every key of the hub.
QStringList pageSourceKeys(const WidgetPage& page, const WidgetDataHub& hub);
// Sources by title and "on <n> desktop widget[s]", joined with " · ", else "Edited <relative>".
QString pageSubtitle(const WidgetPage& page, const QStringList& sourceKeys, const WidgetDataHub& hub,
                     qsizetype desktopCount, Instant now);
// The subtitle of an entry, reading a page's file.
QString subtitle(const LibraryWidget& widget, const AppModel& model, const WidgetDataHub& hub, Instant now);

}  // namespace library
