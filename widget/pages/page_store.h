// The page store: every saved widget page is "Pages/<id>.html" in the shared container, listed in
// "Pages/index.json" (a compact JSON array of {"id", "name", "updated"}, "updated" in seconds since
// 2001, in the order of the last saves). Operations are synchronous and safe from any thread;
// every read-modify-write of the index holds one process-wide mutex.
//
// An index that is not a JSON array is unreadable, never empty: the pages are rebuilt from the
// page files, and the next save or delete keeps the bad file aside
// ("index.unreadable-<UTC time>.json") before it writes the rebuilt index.
#pragma once

#include "platform/foundation/result.h"
#include "widget/pages/widget_page.h"

#include <QList>
#include <QString>

#include <optional>

namespace WidgetPages {

// One entry of the index.
struct Stored {
    QString id;
    QString name;
    Instant updated;

    friend bool operator==(const Stored&, const Stored&) = default;
};

// Every listed page, newest first, and whether the index file was unreadable (the pages were
// then rebuilt from the page files), which callers that tidy up by the list must respect.
struct Listing {
    QList<WidgetPage> pages;
    bool indexUnreadable = false;
};

// The container's "Pages" folder and its "index.json"; none without a container.
std::optional<QString> folderURL();
std::optional<QString> indexURL();

// Writes the page file and the index entry; a new page (no id) gets "p-" and 8 hexadecimal
// digits. An id that fails the peer-id check is refused and nothing is written.
Result<WidgetPage> save(const std::optional<QString>& pageID, const QString& name, const QString& html);
// Every indexed page, newest first (stable); an entry whose file is missing is still listed.
QList<WidgetPage> list();
Listing listing();
// The first index entry with the id; none for an id that fails the peer-id check.
std::optional<WidgetPage> pageWithID(const QString& pageID);
// Removes the index entry, then the page file, then the page's renders. An id that fails the
// peer-id check removes nothing.
Result<void> delete_(const QString& pageID);

// The error of a save with an id that fails the peer-id check.
Error pageNotFound();

}  // namespace WidgetPages
