/*
 * Keeps entries in a hash behind one mutex, so const calls from several threads can share the
 * cache.
 */
#include "WidgetDataKit/memory_cache.h"

#include <QMutexLocker>

std::optional<QByteArray> MemoryCache::data(const QString& key) const {
    QMutexLocker locker(&lock_);
    const auto found = storage_.constFind(key);
    if (found == storage_.constEnd()) return std::nullopt;
    return *found;
}

void MemoryCache::setData(const std::optional<QByteArray>& bytes, const QString& key) const {
    QMutexLocker locker(&lock_);
    // Empty bytes are stored as an entry; only an absent value removes the key.
    if (bytes) storage_.insert(key, *bytes);
    else storage_.remove(key);
}
