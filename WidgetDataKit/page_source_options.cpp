/*
 * Keeps one table for the whole process from source key to page options, with a single mutex held
 * for every lookup and change. Lookups return a copy, so its functions run without the lock and a
 * later change does not touch it. ScopedPageSourceOptions uses the same two functions to swap an
 * entry and restore it, so nested scopes on one key must end in reverse order.
 */
#include "WidgetDataKit/page_source_options.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex pageOptionsMutex;

// Built on first use, so it is ready even while other statics are being initialised; callers must
// hold the mutex.
QHash<QString, PageSourceOptions>& pageOptionsTable() {
    static QHash<QString, PageSourceOptions> table;
    return table;
}

}  // namespace

QString fixedPlaceCacheName(double latitude, double longitude) {
    // QString::asprintf ignores the locale: the decimal separator is always a point.
    return QString::asprintf("place-%.3f,%.3f", latitude, longitude);
}

std::optional<PageSourceOptions> pageSourceOptions(const QString& key) {
    const QMutexLocker locker(&pageOptionsMutex);
    const auto found = pageOptionsTable().constFind(key);
    if (found == pageOptionsTable().cend()) return std::nullopt;
    return *found;
}

void setPageSourceOptions(const QString& key, std::optional<PageSourceOptions> options) {
    const QMutexLocker locker(&pageOptionsMutex);
    if (options) {
        pageOptionsTable().insert(key, std::move(*options));
    } else {
        pageOptionsTable().remove(key);
    }
}

ScopedPageSourceOptions::ScopedPageSourceOptions(QString key, PageSourceOptions options)
    : key_(std::move(key)), previous_(pageSourceOptions(key_)) {
    setPageSourceOptions(key_, std::move(options));
}

// When there was no earlier entry, previous_ is empty and this removes the key.
ScopedPageSourceOptions::~ScopedPageSourceOptions() { setPageSourceOptions(key_, std::move(previous_)); }
