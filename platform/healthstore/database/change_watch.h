// Notices commits to the store's database, from this process or another, and announces the types
// whose change counters moved. A commit in WAL mode changes only the -wal file's contents, which a
// folder watch does not report, so the database file and, while it exists, its -wal file are
// watched beside the folder (for the -wal file coming and going and the database being replaced).
// The first signal opens a window of about 200 ms; at its end the counters are compared and the
// changed types announced once.
#pragma once

#include "platform/foundation/result.h"

#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QFuture>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <functional>

namespace healthstore {

class ChangeWatch : public QObject {
    Q_OBJECT
public:
    using Counters = QHash<QString, qint64>;
    using ReadCounters = std::function<QFuture<Result<Counters>>()>;

    static constexpr int gatherMilliseconds = 200;

    // `known` are the counters now; `read` reads them again off this thread.
    ChangeWatch(QString databasePath, Counters known, ReadCounters read, QObject* parent = nullptr);

    // Compares the counters at the end of the current window, opening one when none is open.
    void check();

Q_SIGNALS:
    void changed(QSet<QString> identifiers);

private:
    void watchFiles();
    void compareNow();

    QString path_;
    Counters known_;
    ReadCounters read_;
    QFileSystemWatcher watcher_;
    QTimer gather_;
    QElapsedTimer lastSignal_;
    bool reading_ = false;
    bool readAgain_ = false;
};

}  // namespace healthstore
