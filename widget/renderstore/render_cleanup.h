// Removing what the render store keeps for pages that are gone: a page's folder under
// "Renders/" and its page-state keys, and loose "widget-*.png|json" files in the container root.
#pragma once

#include <QSet>
#include <QString>

// Removes "Renders/<pageID>/" and every "pageState.<pageID>#…" and "pageState.<pageID>~…" key.
// An id that fails the peer-id check removes nothing. Never fails.
void forgetPageRenders(const QString& pageID);
// Forgets every page under "Renders/" that is not in the set, removes every entry there whose
// name is no page id, then removes the loose root files. Links are removed, never followed.
void tidyRenders(const QSet<QString>& existingPageIDs);
