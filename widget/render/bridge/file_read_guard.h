// Keeps a profile's pages to their own files: every file: request outside the current page's
// read root (compared as canonical paths) is refused. A file: page may read its read-access
// folder, a widgetfile page the container; any other page no local file at all.
#pragma once

#include <QMutex>
#include <QString>
#include <QWebEngineUrlRequestInterceptor>

#include <optional>

class QUrl;

class FileReadGuard : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    explicit FileReadGuard(QObject* parent = nullptr);

    // Set before each navigation to the read root of the page being loaded: the read-access
    // folder of a file: page, the container of a widgetfile page; none for other pages.
    void setReadRoot(const std::optional<QUrl>& folder);
    // The read root of a page: as for setReadRoot.
    static std::optional<QUrl> readRootOf(const QUrl& page);

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    QMutex mutex_;
    QString root_;  // canonical folder path; empty: no file may be read
};
