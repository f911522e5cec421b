// Health files and folders linked for import, kept in the application's defaults under
// "HealthLinkedSources", and the one queue that imports into the store, by hand or from links.
// Links are imported when linked, at start when changed since, and 2 s after the last change
// seen by a watch on each linked file, on the folder that holds it (sync tools replace files by
// renaming) and on each linked folder and the folders below it. GUI thread only; the files are
// read and written off it.
#pragma once

#include "platform/defaults/defaults_store.h"
#include "platform/healthstore/import/importer.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>

class QFileSystemWatcher;

namespace healthstore {

class HealthStore;

inline constexpr char linkedSourcesKey[] = "HealthLinkedSources";

// The defaults of the application that keeps the links, the same from the command-line tool.
DefaultsStore linkDefaults();

// The linked paths, in the order linked.
QStringList linkedSources(const DefaultsStore& defaults);
// Adds the absolute, clean path; false when it is linked already or the defaults can't be written.
bool linkSource(const DefaultsStore& defaults, const QString& path);
// Removes the path; false when it isn't linked.
bool unlinkSource(const DefaultsStore& defaults, const QString& path);

// The files a link stands for: a linked file itself; in a linked folder and the folders below
// it, without following symbolic links out of it, each ".gpx", ".tcx", ".gpx.gz" and ".tcx.gz"
// file and each SQLite file. None for a link that is missing.
QStringList filesOfLink(const QString& path);

class HealthImports final : public QObject {
    Q_OBJECT

public:
    HealthImports(HealthStore& store, DefaultsStore defaults, QObject* parent = nullptr);
    ~HealthImports() override;

    // Over the shared store and `linkDefaults()`.
    static HealthImports& shared();

    // Imports the links changed since they were last imported, then follows their changes.
    void start();
    // Imports the files after the imports queued before.
    void importFiles(const QStringList& paths, ImportOptions options);
    // Links or unlinks a path; a new link is imported. False as for `linkSource`/`unlinkSource`.
    bool link(const QString& path);
    bool unlink(const QString& path);

    QStringList links() const { return linkedSources(defaults_); }
    // The links whose file or folder is gone.
    QStringList missingLinks() const;
    bool isBusy() const { return running_; }
    // The reports of the last import that read anything, or was asked by hand.
    const QList<ImportReport>& lastReports() const { return lastReports_; }

    static constexpr int settleMilliseconds = 2000;
    // Test hook: the pause after the last change.
    void setSettleForTesting(int milliseconds) { settle_.setInterval(milliseconds); }

Q_SIGNALS:
    void busyChanged(bool busy);
    // An import ended; `reports` are its files' reports (unchanged linked files left out).
    void imported(const QList<ImportReport>& reports);
    // Links were added or removed, or one went missing or came back.
    void linksChanged();

private:
    struct Job {
        QStringList paths;  // none: every linked file
        ImportOptions options;
        bool byHand = false;
    };

    void enqueue(Job job);
    QCoro::Task<void> run();
    void rewatch();
    void noteChange();

    HealthStore& store_;
    DefaultsStore defaults_;
    Importer importer_;
    QList<Job> queue_;
    bool running_ = false;
    QList<ImportReport> lastReports_;
    QStringList missing_;
    QFileSystemWatcher* watcher_ = nullptr;
    QTimer settle_;
};

}  // namespace healthstore
