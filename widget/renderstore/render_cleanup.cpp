#include "widget/renderstore/render_cleanup.h"

#include "platform/defaults/defaults_store.h"
#include "platform/foundation/peer_ids.h"
#include "platform/foundation/shared_container.h"
#include "widget/renderstore/render_manifest.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>

namespace {

// Removes one entry of "Renders/", never following a link: neither the entry's nor a
// "Renders" that is itself a link out of the container.
void removeFromRenders(const QString& name) {
    const auto renders = RenderManifest::rendersFolder();
    if (!renders || QFileInfo(*renders).isSymLink()) return;
    removeWithoutFollowingLinks(*renders + QLatin1Char('/') + name);
}

}  // namespace

void forgetPageRenders(const QString& pageID) {
    if (!isValidPageID(pageID)) return;
    removeFromRenders(pageID);
    const DefaultsStore suite = DefaultsStore::shared();
    if (!suite.isAvailable()) return;
    const QString withoutVariant = QStringLiteral("pageState.") + pageID + QLatin1Char('#');
    const QString withVariant = QStringLiteral("pageState.") + pageID + QLatin1Char('~');
    suite.update([&](QJsonObject& dictionary) {
        const QStringList keys = dictionary.keys();
        for (const QString& key : keys) {
            if (key.startsWith(withoutVariant) || key.startsWith(withVariant)) dictionary.remove(key);
        }
    });
}

void tidyRenders(const QSet<QString>& existingPageIDs) {
    const auto root = RenderManifest::containerURL();
    const auto renders = RenderManifest::rendersFolder();
    if (!root || !renders) return;
    const QStringList pages = QDir(*renders).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : pages) {
        if (existingPageIDs.contains(name)) continue;
        // A name that is no page id belongs to no page: its entry goes, and there are no keys.
        if (isValidPageID(name))
            forgetPageRenders(name);
        else
            removeFromRenders(name);
    }
    const QDir container(*root);
    const QStringList names = container.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (!name.startsWith(QLatin1String("widget-"))) continue;
        if (!name.endsWith(QLatin1String(".png")) && !name.endsWith(QLatin1String(".json"))) continue;
        removeWithoutFollowingLinks(container.filePath(name));
    }
}
