// Keeps the photo library's folders watched: the roots and every folder below them (a folder watch
// is not recursive), events coalesced until the folders have been quiet for a moment, and a
// periodic rescan instead when the kernel refuses another watch. GUI thread only.
#pragma once

#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <optional>

class QFileSystemWatcher;

class PhotoFolderWatch : public QObject {
    Q_OBJECT
public:
    struct Settings {
        std::chrono::milliseconds settle{2000};
        std::chrono::milliseconds rescanInterval{60000};
        // At most this many folders watched (the kernel's own limit otherwise); tests force the
        // fallback with a low one.
        std::optional<int> watchLimit;
    };

    explicit PhotoFolderWatch(Settings settings, QObject* parent = nullptr);
    ~PhotoFolderWatch() override;

    // Watches `roots` (canonical folders) and the folders below them, walked now; another set of
    // roots starts over. When a watch cannot be added, rescans are due every interval instead.
    void start(const QStringList& roots);
    // Removes every watch and stops the rescans.
    void stop();

    bool isActive() const { return active_; }
    bool isFallingBack() const { return fallback_.isActive(); }
    QStringList roots() const { return roots_; }
    int watchedFolderCount() const;

Q_SIGNALS:
    // Folders whose entries changed, once events have settled; folders made below them are watched.
    void foldersChanged(const QStringList& folders);
    // The fallback's interval passed: the whole library is due for a rescan.
    void rescanDue();

private:
    void noteEvent(const QString& folder);
    void settle();
    // Adds watches; false when one could not be added for a folder that is there.
    bool watch(const QStringList& folders);
    void fallBack();

    Settings settings_;
    QFileSystemWatcher* watcher_ = nullptr;
    QStringList roots_;
    QSet<QString> touched_;
    QTimer settleTimer_;
    QTimer fallback_;
    bool active_ = false;
    bool loggedFallback_ = false;
};
