/*
 * Shares one pool, made on first use, among all callers.
 */
#include "WidgetDataPhotos/reading/reading_pool.h"

#include "platform/foundation/worker_pool.h"

QThreadPool* readingPool() {
    static QThreadPool* pool = makeWorkerPool(2);
    return pool;
}
