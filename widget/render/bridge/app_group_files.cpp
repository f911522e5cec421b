/*
 * Maps files of the shared container to URLs of a custom web engine scheme and back, and serves
 * them to pages under that scheme. The mappings clean a path first and then test whether it lies
 * under the container folder; reading repeats the test on the path with its links resolved. A
 * request is read by the reader on a pool thread, and its answer is given back on the handler's
 * own thread.
 */
#include "widget/render/bridge/app_group_files.h"

#include "platform/foundation/shared_container.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QMimeDatabase>
#include <QPointer>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QtConcurrent>

namespace {

// The container's folder path without the trailing "/"; none without a container.
std::optional<QString> containerPath() {
    const std::optional<QUrl> container = AppGroupFiles::containerURL();
    if (!container)
        return std::nullopt;
    return QDir::cleanPath(container->toLocalFile());
}

// The "/" is added before comparing so that "/a/bc/x" does not count as inside "/a/b"; the folder
// itself is not inside either. Both paths must be cleaned already, since a ".." would be compared
// as plain text.
bool isInside(const QString& path, const QString& folder) {
    return path.startsWith(folder + QLatin1Char('/'));
}

}  // namespace

void AppGroupFiles::registerScheme() {
    QWebEngineUrlScheme fileScheme(scheme);
    // Host syntax gives URLs a host and a path but no port or user name, the form that schemeURL
    // builds and fileURL checks.
    fileScheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    fileScheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalAccessAllowed |
                        QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(fileScheme);
}

std::optional<QUrl> AppGroupFiles::containerURL() {
    const std::optional<QString> prefixText = SharedContainer::fileURLPrefix();
    if (!prefixText)
        return std::nullopt;
    return QUrl(*prefixText, QUrl::StrictMode);
}

std::optional<QUrl> AppGroupFiles::schemeURL(const QUrl& fileURL) {
    const std::optional<QString> root = containerPath();
    if (!root || !fileURL.isLocalFile())
        return std::nullopt;
    const QString path = QDir::cleanPath(fileURL.toLocalFile());
    if (!isInside(path, *root))
        return std::nullopt;
    QUrl url;
    url.setScheme(QLatin1String(scheme));
    url.setHost(QLatin1String(host));
    // The cut keeps the leading "/": with the root "/c", the file "/c/Pages/a.html" gets the path
    // "/Pages/a.html". DecodedMode takes a "%" in a file name as that character and not as the
    // start of an escape.
    url.setPath(path.mid(root->size()), QUrl::DecodedMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

std::optional<QUrl> AppGroupFiles::fileURL(const QUrl& schemeURL) {
    if (schemeURL.scheme() != QLatin1String(scheme) || schemeURL.host() != QLatin1String(host))
        return std::nullopt;
    const std::optional<QString> root = containerPath();
    if (!root)
        return std::nullopt;
    // Decoding comes before cleaning, so an escaped ".." is folded like a plain one: with the root
    // "/c", "/c/../x" becomes "/x" and is refused below.
    const QString relative = schemeURL.path(QUrl::FullyDecoded).mid(1);
    const QString candidate = QDir::cleanPath(*root + QLatin1Char('/') + relative);
    if (!isInside(candidate, *root))
        return std::nullopt;
    return QUrl::fromLocalFile(candidate);
}

QUrl AppGroupFiles::readAccessURL(const QUrl& fileURL) {
    const QString path = QDir::cleanPath(fileURL.toLocalFile());
    // The dereference rests on containerPath() having a value, which it takes from containerURL().
    if (const std::optional<QString> root = containerPath(); root && isInside(path, *root))
        return *containerURL();
    return QUrl::fromLocalFile(QFileInfo(path).path() + QLatin1Char('/'));
}

QString AppGroupFiles::rewriteFileURLs(const QString& text) {
    if (!text.contains(QLatin1String("file:")))
        return text;
    const std::optional<QString> base = SharedContainer::fileURLPrefix();
    if (!base)
        return text;
    QString result = text;
    // JSON text may write each slash as "\/", which the plain replacement does not match. The
    // second pass finds that form and puts in the escaped prefix, so the text stays escaped the
    // same way.
    result.replace(*base, QLatin1String(prefix));
    QString escapedBase = *base;
    escapedBase.replace(QLatin1Char('/'), QLatin1String("\\/"));
    result.replace(escapedBase, QLatin1String(escapedPrefix));
    return result;
}

QString AppGroupFiles::mimeType(const QUrl& fileURL) {
    const QString extension = QFileInfo(fileURL.path()).suffix().toLower();
    if (extension == QLatin1String("html") || extension == QLatin1String("htm"))
        return QStringLiteral("text/html; charset=utf-8");
    if (extension == QLatin1String("js"))
        return QStringLiteral("text/javascript; charset=utf-8");
    if (extension == QLatin1String("css"))
        return QStringLiteral("text/css; charset=utf-8");
    if (extension == QLatin1String("json"))
        return QStringLiteral("application/json");
    const QString fallback = QStringLiteral("application/octet-stream");
    if (extension.isEmpty() || extension == QLatin1String("font"))
        return fallback;
    // The lookup uses a made-up name such as "x.png", so the extension alone decides and the file
    // is not opened.
    const QList<QMimeType> types = QMimeDatabase().mimeTypesForFileName(QStringLiteral("x.") + extension);
    if (types.isEmpty() || !types.first().isValid())
        return fallback;
    return types.first().name();
}

std::optional<AppGroupFiles::File> AppGroupFiles::readFile(const QUrl& requestURL) {
    const std::optional<QUrl> file = fileURL(requestURL);
    const std::optional<QString> root = containerPath();
    if (!file || !root)
        return std::nullopt;
    // A link inside the container must not lead out of it.
    const QString canonical = QFileInfo(file->toLocalFile()).canonicalFilePath();
    // The root is resolved as well, because the container may itself be reached through a link,
    // and a resolved file would then not match it. A path that does not exist resolves to an empty
    // text and ends here.
    const QString canonicalRoot = QFileInfo(*root).canonicalFilePath();
    if (canonical.isEmpty() || canonicalRoot.isEmpty() || !isInside(canonical, canonicalRoot))
        return std::nullopt;
    QFile reader(canonical);
    if (!QFileInfo(canonical).isFile() || !reader.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = reader.readAll();
    // readAll() returns what it got even when reading breaks off, so the error state tells whether
    // the bytes are complete.
    if (reader.error() != QFileDevice::NoError)
        return std::nullopt;
    // The type follows the requested name, not the name of the file a link leads to.
    return File{std::move(bytes), mimeType(*file)};
}

AppGroupFiles::AppGroupFiles(QObject* parent, Reader reader)
    : QWebEngineUrlSchemeHandler(parent), reader_(std::move(reader)) {}

void AppGroupFiles::requestStarted(QWebEngineUrlRequestJob* job) {
    // The job may be gone before the read ends, so it is held weakly and its URL is copied out
    // first; the worker gets only the URL.
    const QPointer<QWebEngineUrlRequestJob> answerTo(job);
    const QUrl url = job->requestUrl();
    auto* watcher = new QFutureWatcher<std::optional<File>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [watcher, answerTo] {
        watcher->deleteLater();
        // The engine deletes a job it stopped; its answer is dropped.
        if (!answerTo)
            return;
        const std::optional<File> file = watcher->result();
        if (!file) {
            answerTo->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        // As a child of the job, the buffer stays alive while the engine reads the reply and is
        // deleted with the job.
        auto* body = new QBuffer(answerTo);
        body->setData(file->bytes);
        body->open(QIODevice::ReadOnly);
        answerTo->reply(file->mimeType.toUtf8(), body);
    });
    // The future is set after connecting, so that a read that ends at once is still noticed.
    watcher->setFuture(QtConcurrent::run(reader_, url));
}
