// How long a test waits for an event that is coming (a signal, a file, a bus reply, a drawn
// frame). A passing test never waits this long: the wait ends when the event arrives; only a
// failure, or a very busy machine, uses it up.
#pragma once

#include <QTest>
#include <QTimer>

inline constexpr int kEventWaitMs = 20000;

// Runs the event loop until a call queued now has run, so that everything posted before it
// (queued signals, zero-delay starts) has had its turn. Checks that something did not happen
// come after it.
inline bool waitForQueuedWork() {
    bool reached = false;
    QTimer::singleShot(0, [&reached] { reached = true; });
    return QTest::qWaitFor([&reached] { return reached; }, kEventWaitMs);
}
