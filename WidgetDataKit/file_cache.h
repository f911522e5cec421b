// The cache of the shared container: one file per key in a folder, each written atomically.
// Readers see the old file or the new one whole; of two writers the later replacement wins.
#pragma once

#include "WidgetDataKit/widget_data_cache.h"

#include <QString>
#include <memory>
#include <optional>

class FileCache : public WidgetDataCache {
public:
    // A cache over the folder; nothing is created until the first write.
    explicit FileCache(QString directory);
    // The folder "WidgetDataCache" of the application group's container; none when there is
    // no container for that group.
    static std::optional<FileCache> forAppGroup(const QString& appGroup);
    // The application's container cache to share between sources; none without a container.
    static std::shared_ptr<const WidgetDataCache> sharedForContainer();

    const QString& directory() const { return directory_; }

    std::optional<QByteArray> data(const QString& key) const override;
    void setData(const std::optional<QByteArray>& bytes, const QString& key) const override;

    // The key with every character that is not a letter, a number, "-", "_" or "." replaced
    // by "_", then ".json". A name over 200 bytes keeps a prefix and ends with the shortHash
    // of the whole name, so that every key can still be written.
    static QString fileName(const QString& key);
    QString filePath(const QString& key) const;

    friend bool operator==(const FileCache& a, const FileCache& b) { return a.directory_ == b.directory_; }

private:
    QString directory_;
};
