// A cache in memory with the same interface as the file cache; its contents live as long as
// the cache does. Every access holds the lock, which is never held while calling out.
#pragma once

#include "WidgetDataKit/widget_data_cache.h"

#include <QHash>
#include <QMutex>

class MemoryCache : public WidgetDataCache {
public:
    MemoryCache() = default;
    MemoryCache(const MemoryCache&) = delete;
    MemoryCache& operator=(const MemoryCache&) = delete;

    std::optional<QByteArray> data(const QString& key) const override;
    void setData(const std::optional<QByteArray>& bytes, const QString& key) const override;

private:
    mutable QMutex lock_;
    mutable QHash<QString, QByteArray> storage_;
};
