// Worker threads for a store's jobs: a pool made once and kept for the life of the process, so
// that a job that drops the last reference to its owner never waits for its own pool; idle
// threads end after 30 s.
#pragma once

#include <QThreadPool>

inline QThreadPool* makeWorkerPool(int maxThreadCount) {
    auto* pool = new QThreadPool;
    pool->setMaxThreadCount(maxThreadCount);
    pool->setExpiryTimeout(30000);
    return pool;
}
