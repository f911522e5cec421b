// Helpers of the font-store tests: font bytes, stored files and waits that count instead of
// sleeping.
#pragma once

#include "tests/support/event_wait.h"
#include "widget/render/fonts/google_font_cache.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <QByteArray>
#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <functional>

// Font bytes that differ by `seed`.
inline QByteArray fontBytes(const QByteArray& seed) { return QByteArray("wOF2") + QByteArray(16, '.') + seed; }

inline QString storedPath(const QString& container, const QString& name) {
    return QDir(container).filePath(QStringLiteral("Fonts/") + name);
}

inline QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A wait that returns at once, counts itself and runs `onWait` with the count first.
inline GoogleFontCache::Sleep countingSleep(int& waits, std::function<Result<void>(int)> onWait = {}) {
    return [&waits, onWait](ContinuousClock::Duration duration, CancellationToken) -> QCoro::Task<Result<void>> {
        EXPECT_EQ(duration, std::chrono::milliseconds(150));
        ++waits;
        co_return onWait ? onWait(waits) : Result<void>();
    };
}

// The test's way to the internal task chain.
struct GoogleFontCacheTesting {
    template <typename T>
    static QCoro::Task<T> enqueue(GoogleFontCache& cache, std::function<QCoro::Task<T>()> work) {
        return cache.enqueue<T>(std::move(work));
    }
};

// Runs the event loop until `done` holds or `ms` passed; whether it holds.
inline bool waitUntil(const std::function<bool()>& done, int ms = kEventWaitMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}
