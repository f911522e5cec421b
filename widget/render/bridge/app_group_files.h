// The "widgetfile" scheme: "widgetfile://container/<path>" names the file at <path> inside the
// shared container. The URL rules, the scheme's registration and its handler.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

#include <functional>
#include <optional>

class QWebEngineUrlRequestJob;

class AppGroupFiles : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    static constexpr char scheme[] = "widgetfile";
    static constexpr char host[] = "container";
    static constexpr char prefix[] = "widgetfile://container/";
    static constexpr char escapedPrefix[] = "widgetfile:\\/\\/container\\/";

    // Registers the scheme with the engine; must run before the application object exists.
    static void registerScheme();

    // The container as a file URL, ending in "/"; none without a container.
    static std::optional<QUrl> containerURL();
    // The scheme URL of a file inside the container; none for any other file.
    static std::optional<QUrl> schemeURL(const QUrl& fileURL);
    // The container file a scheme URL names; none when it names nothing inside the container.
    static std::optional<QUrl> fileURL(const QUrl& schemeURL);
    // The folder a page loaded as a file URL may read: the container for a container file,
    // else the page's own folder.
    static QUrl readAccessURL(const QUrl& fileURL);
    // The text with the container's file URLs (also with escaped slashes) as scheme URLs.
    static QString rewriteFileURLs(const QString& text);
    static QString mimeType(const QUrl& fileURL);

    // The bytes and MIME type of the file a scheme URL names; none when there is no such
    // readable file. Runs on any thread.
    struct File {
        QByteArray bytes;
        QString mimeType;
    };
    static std::optional<File> readFile(const QUrl& requestURL);

    // `reader` answers the requests on a worker thread (readFile; tests pass a slower one).
    using Reader = std::function<std::optional<File>(const QUrl&)>;
    explicit AppGroupFiles(QObject* parent = nullptr, Reader reader = &AppGroupFiles::readFile);
    // Reads off the GUI thread; a job the engine stopped meanwhile gets no answer.
    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    Reader reader_;
};
