/*
 * Answers a picture's record by its position in the fetch, reading the chunk around it on first
 * use and keeping it for later calls.
 */
#include "platform/photolibrary/library/photo_fetch_result.h"

PhotoFetchResult::PhotoFetchResult(qint64 count, QStringList ids, QList<Instant> creationDates, RecordReader reader)
    : count_(count), ids_(std::move(ids)), creationDates_(std::move(creationDates)), reader_(std::move(reader)) {}

std::optional<PhotoAsset> PhotoFetchResult::asset(qsizetype index) const {
    if (index < 0 || index >= ids_.size() || !reader_) return std::nullopt;
    // Index 450 falls in chunk 2, which covers the ids 400 to 599; the last chunk may be shorter.
    const qsizetype chunk = index / chunkSize;
    const QMutexLocker lock(&chunks_->mutex);
    auto loaded = chunks_->loaded.find(chunk);
    if (loaded == chunks_->loaded.end())
        loaded = chunks_->loaded.insert(chunk, reader_(ids_.mid(chunk * chunkSize, chunkSize)));
    const auto found = loaded->constFind(ids_.at(index));
    if (found == loaded->cend()) return std::nullopt;
    return *found;
}
