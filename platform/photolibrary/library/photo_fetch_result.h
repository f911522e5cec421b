// The answer of one fetch: the count from SQL and the ids in order, with the records read
// lazily in chunks, so a fetch of many pictures costs their ids, not their records.
#pragma once

#include "platform/foundation/instant.h"
#include "platform/photolibrary/model/photo_asset.h"

#include <QMutex>
#include <QStringList>
#include <functional>
#include <memory>

class PhotoFetchResult {
public:
    // Reads the records of some ids (those still in the library come back).
    using RecordReader = std::function<QHash<QString, PhotoAsset>(const QStringList& ids)>;
    static constexpr qsizetype chunkSize = 200;

    PhotoFetchResult() = default;
    PhotoFetchResult(qint64 count, QStringList ids, QList<Instant> creationDates, RecordReader reader);

    qint64 count() const { return count_; }
    const QStringList& ids() const { return ids_; }
    Instant creationDate(qsizetype index) const { return creationDates_.at(index); }
    // The record of the index-th picture; none when it left the library since the fetch.
    std::optional<PhotoAsset> asset(qsizetype index) const;

private:
    qint64 count_ = 0;
    QStringList ids_;
    QList<Instant> creationDates_;
    RecordReader reader_;
    struct Chunks {
        QMutex mutex;
        QHash<qsizetype, QHash<QString, PhotoAsset>> loaded;
    };
    std::shared_ptr<Chunks> chunks_ = std::make_shared<Chunks>();
};
