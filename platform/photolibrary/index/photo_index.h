// The library's index: one SQLite file, the application's own cache, rebuilt whenever it does
// not open, fails its quick check or carries another schema version. WAL mode, so reads (one
// connection per thread) never wait for the one writer and see what was last committed. Every
// value is bound, never spliced into SQL.
#pragma once

#include "platform/foundation/instant.h"
#include "platform/foundation/result.h"
#include "platform/photolibrary/model/photo_asset.h"
#include "platform/photolibrary/model/photo_fetch_options.h"
#include "platform/sqlite/sqlite_connection.h"

#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <memory>

// One folder below a root, as an album.
struct PhotoAlbum {
    QString id;
    QString title;
    friend bool operator==(const PhotoAlbum&, const PhotoAlbum&) = default;
};

// A fetch's rows: ids and creation dates in the asked order.
struct PhotoIndexRows {
    QStringList ids;
    QList<Instant> creationDates;
};

class PhotoIndex {
public:
    static constexpr int schemaVersion = 1;

    // Opens the file, or builds it again (one log line) when it is not a current index.
    static Result<std::shared_ptr<PhotoIndex>> open(const QString& path);

    ~PhotoIndex();
    PhotoIndex(const PhotoIndex&) = delete;
    PhotoIndex& operator=(const PhotoIndex&) = delete;

    const QString& path() const { return path_; }

    // The one writer; callers hold writerMutex() while they use it.
    SqliteConnection& writer() { return writer_; }
    QMutex& writerMutex() { return writerMutex_; }

    // The number of pictures the options select below the roots, and their rows; `now` decides
    // what counts as recently added.
    Result<qint64> count(const PhotoFetchOptions& options, const QStringList& roots, Instant now) const;
    Result<PhotoIndexRows> rows(const PhotoFetchOptions& options, const QStringList& roots, Instant now) const;
    // The records of the ids that are pictures below the roots, by id.
    Result<QHash<QString, PhotoAsset>> assets(const QStringList& ids, const QStringList& roots) const;
    // The albums below the roots: by root in the order given, then path in code-point order.
    Result<QList<PhotoAlbum>> albums(const QStringList& roots) const;
    // The file of a picture below the roots, for the library's own use (image requests).
    Result<std::optional<QString>> filePath(const QString& id, const QStringList& roots) const;

private:
    PhotoIndex(QString path, SqliteConnection writer) : path_(std::move(path)), writer_(std::move(writer)) {}
    template <typename Read>
    auto withReader(Read read) const -> decltype(read(std::declval<const SqliteConnection&>()));

    QString path_;
    SqliteConnection writer_;
    QMutex writerMutex_;
    mutable QMutex readersMutex_;
    mutable QHash<Qt::HANDLE, std::shared_ptr<SqliteConnection>> readers_;
};

namespace photoindex {
// The SQL condition that keeps a path column below one of the roots, with its bound texts.
struct Condition {
    QString sql;
    QStringList texts;
};
Condition belowAny(const QString& column, const QStringList& folders);
// The SQL of date windows over a column, the same comparisons as PhotoDateWindows::matches.
struct DateCondition {
    QString sql;
    QList<double> values;
};
DateCondition dateWindows(const QString& column, const PhotoDateWindows& windows);
Error unreadableIndex();
}  // namespace photoindex
