#include "platform/healthstore/database/change_watch.h"

#include <QFileInfo>

namespace healthstore {
namespace {

// A file signal this close before a comparison may belong to a commit whose wal index SQLite has
// not updated yet (the -wal file is written first); such a comparison is followed by one more.
constexpr qint64 settleMilliseconds = 50;

}  // namespace

ChangeWatch::ChangeWatch(QString databasePath, Counters known, ReadCounters read, QObject* parent)
    : QObject(parent), path_(std::move(databasePath)), known_(std::move(known)), read_(std::move(read)) {
    gather_.setSingleShot(true);
    gather_.setInterval(gatherMilliseconds);
    connect(&gather_, &QTimer::timeout, this, &ChangeWatch::compareNow);
    const auto onSignal = [this] {
        watchFiles();
        lastSignal_.start();
        check();
    };
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, onSignal);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, onSignal);
    watchFiles();
}

// A replaced or removed file drops out of the watch; the paths that exist now are watched again.
void ChangeWatch::watchFiles() {
    const QStringList watched = watcher_.files() + watcher_.directories();
    for (const QString& path : {QFileInfo(path_).absolutePath(), path_, path_ + QStringLiteral("-wal")})
        if (!watched.contains(path) && QFileInfo::exists(path)) watcher_.addPath(path);
}

void ChangeWatch::check() {
    if (!gather_.isActive()) gather_.start();
}

void ChangeWatch::compareNow() {
    if (reading_) {
        readAgain_ = true;
        return;
    }
    reading_ = true;
    const bool settle = lastSignal_.isValid() && lastSignal_.elapsed() < settleMilliseconds;
    read_().then(this, [this, settle](const Result<Counters>& counters) {
        reading_ = false;
        QSet<QString> identifiers;
        if (counters) {
            for (auto it = counters->begin(); it != counters->end(); ++it)
                if (known_.value(it.key(), 0) != it.value()) identifiers.insert(it.key());
            known_ = *counters;
        }
        if (std::exchange(readAgain_, false) || settle) check();
        if (!identifiers.isEmpty()) Q_EMIT changed(identifiers);
    });
}

}  // namespace healthstore
