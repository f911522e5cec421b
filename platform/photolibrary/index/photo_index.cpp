/*
 * Keeps an index of photo files and folders in SQLite and answers queries on it. open reuses the
 * database if it passes isCurrentIndex and otherwise deletes it and creates a new one. The read
 * methods go through withReader, which gives each thread its own read-only connection, and build
 * their SQL from conditions with "?" marks whose values are bound in the same order. Each of them
 * is limited to paths below the given roots, so with no roots they find nothing.
 */
#include "platform/photolibrary/index/photo_index.h"

#include "platform/foundation/logging.h"
#include "platform/photolibrary/index/photo_ids.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>
#include <sqlite3.h>
#include <variant>

WIDGET_LOGGING_CATEGORY(lcPhotoIndex, "photos.index")

namespace {

// Without a rowid, the files table is stored in path order, which suits the path ranges belowAny
// asks for. The index starts with picture because fetches ask for picture = 1, followed by the
// columns they sort by. The keywords column holds a JSON array as text, which assetAt unpacks.
constexpr const char* schema = R"sql(
CREATE TABLE files(
  path TEXT PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  size INTEGER NOT NULL,
  mtime INTEGER NOT NULL,
  sidecar_mtime INTEGER NOT NULL,
  picture INTEGER NOT NULL,
  created REAL, modified REAL, added REAL,
  width INTEGER, height INTEGER,
  latitude REAL, longitude REAL,
  favorite INTEGER, edited INTEGER, rating INTEGER,
  keywords TEXT, caption TEXT,
  screenshot INTEGER, animated INTEGER, panorama INTEGER
) WITHOUT ROWID;
CREATE INDEX files_created ON files(picture, created, id);
CREATE TABLE folders(path TEXT PRIMARY KEY, id TEXT NOT NULL UNIQUE) WITHOUT ROWID;
)sql";

using Bound = std::variant<QString, double, qint64>;

// SQLite numbers its parameters from 1. The list has to follow the order of the "?" marks in the
// SQL text, because nothing else ties a value to its place.
void bindAll(SqliteStatement& statement, const QList<Bound>& values) {
    for (qsizetype i = 0; i < values.size(); ++i)
        std::visit([&](const auto& value) { statement.bind(int(i + 1), value); }, values[i]);
}

// quick_check gives the single row "ok" for a sound database and descriptions of problems
// otherwise. The table count comes on top of the version, so a file that carries the right number
// but lacks one of the two tables is turned down too.
bool isCurrentIndex(SqliteConnection& connection) {
    SqliteStatement check(connection, "PRAGMA quick_check");
    if (check.step() != SQLITE_ROW || check.textAt(0) != QLatin1String("ok")) return false;
    SqliteStatement version(connection, "PRAGMA user_version");
    if (version.step() != SQLITE_ROW) return false;
    const qint64 found = version.integerAt(0);
    if (found == PhotoIndex::schemaVersion) {
        SqliteStatement tables(connection, "SELECT count(*) FROM sqlite_master WHERE name IN ('files','folders')");
        return tables.step() == SQLITE_ROW && tables.integerAt(0) == 2;
    }
    return false;
}

// The empty suffix is the database itself. The write-ahead log has to go with it, as SQLite could
// otherwise try to apply a log left behind to the new database of the same name.
void removeIndexFiles(const QString& path) {
    for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(path + QLatin1String(suffix));
}

std::expected<SqliteConnection, int> createIndex(const QString& path) {
    {
        // The file is created empty and limited to its owner before SQLite writes anything to it;
        // SQLite takes an empty file for a new database. The inner block closes the file before
        // the connection opens it.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) return std::unexpected(SQLITE_CANTOPEN);
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    auto connection = SqliteConnection::open(path, SqliteConnection::Mode::readWrite);
    if (!connection) return connection;
    // With write-ahead logging, the read-only connections can go on reading while another
    // connection writes. The mode is stored in the database file.
    if (const int code = connection->execute("PRAGMA journal_mode = WAL"); code != SQLITE_OK) return std::unexpected(code);
    if (const int code = connection->execute(schema); code != SQLITE_OK) return std::unexpected(code);
    const QByteArray version = "PRAGMA user_version = " + QByteArray::number(PhotoIndex::schemaVersion);
    if (const int code = connection->execute(version.constData()); code != SQLITE_OK) return std::unexpected(code);
    return connection;
}

// The WHERE clause of a fetch, with its values.
struct Query {
    // The text and the values grow together: whoever adds a condition with "?" marks has to append
    // its values before the next such condition is added.
    QString where;
    QList<Bound> values;
    // The first condition goes in bare and later ones after AND, so a condition that contains OR
    // has to bring its own parentheses, as those of belowAny and dateWindows do.
    void add(const QString& condition) { where += (where.isEmpty() ? QString() : QStringLiteral(" AND ")) + condition; }
    void add(const photoindex::Condition& condition) {
        add(condition.sql);
        for (const QString& text : condition.texts) values.append(text);
    }
};

// The condition for recentlyAdded has a "?" that the caller must supply with the earliest time. A
// kind not listed here gets "0", which is false for each row and so gives an empty album.
QString smartAlbumCondition(PhotoSmartAlbum kind) {
    switch (kind) {
    case PhotoSmartAlbum::favorites: return QStringLiteral("favorite = 1");
    case PhotoSmartAlbum::recentlyAdded: return QStringLiteral("added >= ?");
    case PhotoSmartAlbum::panoramas: return QStringLiteral("panorama = 1");
    case PhotoSmartAlbum::animated: return QStringLiteral("animated = 1");
    case PhotoSmartAlbum::screenshots: return QStringLiteral("screenshot = 1");
    default: return QStringLiteral("0");
    }
}

// The folder of an album id, looked up in the index; none for an unknown id.
std::optional<QString> albumFolder(const SqliteConnection& connection, const QString& id) {
    // Ids are unique in the table, so one step is enough.
    SqliteStatement statement(connection, "SELECT path FROM folders WHERE id = ?");
    statement.bind(1, id);
    if (statement.step() != SQLITE_ROW) return std::nullopt;
    return statement.textAt(0);
}

// Builds the condition shared by count and rows: pictures below the roots, narrowed by the source,
// the screenshot option and the date windows. Favourites below one root give "picture = 1 AND
// ((path > ? AND path < ?)) AND favorite = 1" with two values. No result means that the album id
// is unknown, which the callers answer with zero or no rows, not with an error.
std::optional<Query> fetchQuery(const SqliteConnection& connection, const PhotoFetchOptions& options,
                                const QStringList& roots, Instant now) {
    Query query;
    query.add(QStringLiteral("picture = 1"));
    query.add(photoindex::belowAny(QStringLiteral("path"), roots));
    if (const auto* album = std::get_if<PhotoFetchOptions::Album>(&options.source)) {
        const std::optional<QString> folder = albumFolder(connection, album->id);
        if (!folder) return std::nullopt;
        // Added to the condition on the roots, not put in its place, so an album whose folder lies
        // outside the roots gives nothing.
        query.add(photoindex::belowAny(QStringLiteral("path"), {*folder}));
    } else if (const auto* smart = std::get_if<PhotoFetchOptions::SmartAlbum>(&options.source)) {
        query.add(smartAlbumCondition(smart->kind));
        // Appended right after its condition, before the date values, to keep marks and values in
        // step. The bound is the current time less the length of the period, both in seconds.
        if (smart->kind == PhotoSmartAlbum::recentlyAdded) query.values.append(now.secondsSince1970 - recentlyAddedSeconds);
    } else if (const auto* ids = std::get_if<PhotoFetchOptions::Ids>(&options.source)) {
        QStringList marks;
        for (const QString& id : ids->ids) {
            marks.append(QStringLiteral("?"));
            query.values.append(id);
        }
        // Three ids give "id IN (?,?,?)". An empty list gives "id IN (NULL)", which is true for no
        // row, so asking for no ids finds no photos instead of all of them.
        query.add(QStringLiteral("id IN (%1)").arg(marks.isEmpty() ? QStringLiteral("NULL") : marks.join(QLatin1Char(','))));
    }
    if (options.excludesScreenshots) query.add(QStringLiteral("screenshot = 0"));
    const photoindex::DateCondition dates = photoindex::dateWindows(QStringLiteral("created"), options.dateWindows);
    // An empty text means that no date limits were set; adding it would leave an AND with nothing
    // after it.
    if (!dates.sql.isEmpty()) {
        query.add(dates.sql);
        for (double value : dates.values) query.values.append(value);
    }
    return query;
}

// Reads columns by position, so the numbers here have to match the SELECT list in
// PhotoIndex::assets; a column added in the middle there shifts the ones after it.
PhotoAsset assetAt(const SqliteStatement& row) {
    PhotoAsset asset;
    asset.id = row.textAt(0);
    asset.creationDate = Instant::fromSecondsSince1970(row.doubleAt(1));
    asset.modificationDate = Instant::fromSecondsSince1970(row.doubleAt(2));
    asset.dateAdded = Instant::fromSecondsSince1970(row.doubleAt(3));
    asset.pixelWidth = int(row.integerAt(4));
    asset.pixelHeight = int(row.integerAt(5));
    // A position needs both halves; a row with only a latitude gets none.
    if (!row.isNullAt(6) && !row.isNullAt(7)) asset.position = PhotoPosition{row.doubleAt(6), row.doubleAt(7)};
    asset.favorite = row.integerAt(8) != 0;
    asset.edited = row.integerAt(9) != 0;
    if (!row.isNullAt(10)) asset.rating = int(row.integerAt(10));
    // Text that isn't a JSON array parses to an empty one and so gives no keywords.
    for (const QJsonValue& keyword : QJsonDocument::fromJson(row.textAt(11).toUtf8()).array())
        asset.keywords.append(keyword.toString());
    if (!row.isNullAt(12)) asset.caption = row.textAt(12);
    asset.screenshot = row.integerAt(13) != 0;
    return asset;
}

}  // namespace

namespace photoindex {

// Builds a range test for each folder, joined with OR. For "/p/Trip" the range takes
// "/p/Trip/a.jpg" but not "/p/Trip2/a.jpg" or the folder "/p/Trip" itself. Ranges are used instead
// of LIKE, so "%" and "_" in folder names have no special meaning. The column name goes into the
// SQL as it stands and must come from the code; the folders are bound. No folders give "0", which
// matches nothing.
Condition belowAny(const QString& column, const QStringList& folders) {
    if (folders.isEmpty()) return {QStringLiteral("0"), {}};
    Condition condition;
    QStringList parts;
    for (const QString& folder : folders) {
        // Paths below the folder sort between "<folder>/" and "<folder>0" ('0' follows '/').
        parts.append(QStringLiteral("(%1 > ? AND %1 < ?)").arg(column));
        condition.texts << folder + QLatin1Char('/') << folder + QLatin1Char('0');
    }
    condition.sql = QLatin1Char('(') + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    return condition;
}

// Groups are joined with AND and the windows within a group with OR; a window includes its start
// but not its end. One group with the windows 100 to 200 and 300 onwards gives "((created >= ? AND
// created < ?) OR (created >= ?))" with the values 100, 200 and 300. A row without a date fits no
// window that has a bound.
DateCondition dateWindows(const QString& column, const PhotoDateWindows& windows) {
    DateCondition condition;
    QStringList groups;
    for (const QList<PhotoDateWindow>& group : windows.groups) {
        QStringList alternatives;
        for (const PhotoDateWindow& window : group) {
            QStringList bounds;
            if (window.start) {
                bounds.append(column + QStringLiteral(" >= ?"));
                condition.values.append(window.start->secondsSince1970);
            }
            if (window.end) {
                bounds.append(column + QStringLiteral(" < ?"));
                condition.values.append(window.end->secondsSince1970);
            }
            // A window open at both ends accepts each row, so it becomes "1".
            alternatives.append(bounds.isEmpty() ? QStringLiteral("1") : QLatin1Char('(') + bounds.join(QStringLiteral(" AND ")) + QLatin1Char(')'));
        }
        // A group without windows offers nothing to match, so it becomes "0" and makes the whole
        // condition false. No groups at all is different: the text stays empty and sets no limit.
        groups.append(alternatives.isEmpty() ? QStringLiteral("0") : QLatin1Char('(') + alternatives.join(QStringLiteral(" OR ")) + QLatin1Char(')'));
    }
    condition.sql = groups.join(QStringLiteral(" AND "));
    return condition;
}

// The one error for failures of the database, so neither the path nor the SQLite code reaches the
// caller.
Error unreadableIndex() {
    return Error(QStringLiteral("photoIndexUnreadable"), QStringLiteral("The photo library's index can't be read."));
}

}  // namespace photoindex

// Fails only when the folder or a new database can't be made. An existing file that can't be
// opened or isn't current is thrown away, so its rows are lost and have to be indexed again.
Result<std::shared_ptr<PhotoIndex>> PhotoIndex::open(const QString& path) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return failure(photoindex::unreadableIndex());
    if (QFileInfo::exists(path)) {
        auto connection = SqliteConnection::open(path, SqliteConnection::Mode::readWrite);
        if (connection && connection->execute("PRAGMA journal_mode = WAL") == SQLITE_OK && isCurrentIndex(*connection))
            return std::shared_ptr<PhotoIndex>(new PhotoIndex(path, std::move(*connection)));
        // Closed before the files are removed, so that SQLite no longer holds them or writes to
        // them.
        if (connection) connection->close();
        qCInfo(lcPhotoIndex) << "index rebuilt: not a current index";
        removeIndexFiles(path);
    }
    auto created = createIndex(path);
    if (!created) return failure(photoindex::unreadableIndex());
    return std::shared_ptr<PhotoIndex>(new PhotoIndex(path, std::move(*created)));
}

PhotoIndex::~PhotoIndex() = default;

// Runs a read on the calling thread's own connection, opened at its first read and kept in
// readers_ for later ones. The read has to return a Result, because a failed open is returned in
// its place.
template <typename Read>
auto PhotoIndex::withReader(Read read) const -> decltype(read(std::declval<const SqliteConnection&>())) {
    std::shared_ptr<SqliteConnection> reader;
    {
        // The mutex guards only the map. Opening and reading happen outside it, so a slow query on
        // one thread doesn't hold up the others. No other thread can add an entry under this
        // thread's id in between.
        const QMutexLocker lock(&readersMutex_);
        reader = readers_.value(QThread::currentThreadId());
    }
    if (!reader) {
        auto opened = SqliteConnection::open(path_, SqliteConnection::Mode::readOnly);
        if (!opened) return failure(photoindex::unreadableIndex());
        reader = std::make_shared<SqliteConnection>(std::move(*opened));
        const QMutexLocker lock(&readersMutex_);
        readers_.insert(QThread::currentThreadId(), reader);
    }
    return read(*reader);
}

Result<qint64> PhotoIndex::count(const PhotoFetchOptions& options, const QStringList& roots, Instant now) const {
    return withReader([&](const SqliteConnection& connection) -> Result<qint64> {
        const std::optional<Query> query = fetchQuery(connection, options, roots, now);
        if (!query) return 0;
        QString sql = QStringLiteral("SELECT count(*) FROM files WHERE ") + query->where;
        // With two arguments, min is SQLite's scalar function: 120 matches with a limit of 50
        // count as 50. The limit is written in as a number because a "?" before the WHERE clause
        // would shift the places of the values after it. A negative limit counts as 0.
        if (options.limit) sql = QStringLiteral("SELECT min(count(*), %1) FROM files WHERE ").arg(qMax(0, *options.limit)) + query->where;
        SqliteStatement statement(connection, sql.toUtf8().constData());
        bindAll(statement, query->values);
        if (statement.step() != SQLITE_ROW) return failure(photoindex::unreadableIndex());
        return statement.integerAt(0);
    });
}

Result<PhotoIndexRows> PhotoIndex::rows(const PhotoFetchOptions& options, const QStringList& roots, Instant now) const {
    return withReader([&](const SqliteConnection& connection) -> Result<PhotoIndexRows> {
        PhotoIndexRows rows;
        const std::optional<Query> query = fetchQuery(connection, options, roots, now);
        if (!query) return rows;
        // The id settles ties between photos with the same date, so repeated fetches give the same
        // order.
        const char* order = options.ascending ? " ORDER BY created ASC, id ASC" : " ORDER BY created DESC, id ASC";
        QString sql = QStringLiteral("SELECT id, created FROM files WHERE ") + query->where + QLatin1String(order);
        QList<Bound> values = query->values;
        if (options.limit) {
            sql += QStringLiteral(" LIMIT ?");
            // Its mark stands last in the SQL, so its value goes last. Negative limits are raised
            // to 0, since SQLite takes a negative LIMIT as no limit at all.
            values.append(qint64(qMax(0, *options.limit)));
        }
        SqliteStatement statement(connection, sql.toUtf8().constData());
        bindAll(statement, values);
        int code;
        while ((code = statement.step()) == SQLITE_ROW) {
            // The two lists run in parallel: entry i of each belongs to the same photo.
            rows.ids.append(statement.textAt(0));
            rows.creationDates.append(Instant::fromSecondsSince1970(statement.doubleAt(1)));
        }
        // The loop also ends on an error. The rows read until then are dropped, so a caller never
        // takes a partial list for the full one.
        if (code != SQLITE_DONE) return failure(photoindex::unreadableIndex());
        return rows;
    });
}

// Ids that are unknown, lie outside the roots or don't belong to a picture are simply absent from
// the result, and an id given twice gives one entry. The hash has no order, so a caller that needs
// one has to go by its own list of ids.
Result<QHash<QString, PhotoAsset>> PhotoIndex::assets(const QStringList& ids, const QStringList& roots) const {
    return withReader([&](const SqliteConnection& connection) -> Result<QHash<QString, PhotoAsset>> {
        QHash<QString, PhotoAsset> found;
        const photoindex::Condition below = photoindex::belowAny(QStringLiteral("path"), roots);
        QStringList marks(ids.size(), QStringLiteral("?"));
        const QString sql = QStringLiteral(
            "SELECT id, created, modified, added, width, height, latitude, longitude, favorite, edited, rating, "
            "keywords, caption, screenshot FROM files WHERE picture = 1 AND id IN (%1) AND ").arg(marks.isEmpty() ? QStringLiteral("NULL") : marks.join(QLatin1Char(','))) + below.sql;
        SqliteStatement statement(connection, sql.toUtf8().constData());
        QList<Bound> values;
        // The ids are bound first because the IN list stands before the path condition in the SQL.
        for (const QString& id : ids) values.append(id);
        for (const QString& text : below.texts) values.append(text);
        bindAll(statement, values);
        int code;
        while ((code = statement.step()) == SQLITE_ROW) {
            PhotoAsset asset = assetAt(statement);
            found.insert(asset.id, std::move(asset));
        }
        if (code != SQLITE_DONE) return failure(photoindex::unreadableIndex());
        return found;
    });
}

Result<QList<PhotoAlbum>> PhotoIndex::albums(const QStringList& roots) const {
    return withReader([&](const SqliteConnection& connection) -> Result<QList<PhotoAlbum>> {
        QList<PhotoAlbum> albums;
        // One query for each root keeps the albums in the order of the roots, sorted by path
        // within each. A root itself is not listed, because belowAny leaves out the folder it is
        // given.
        for (const QString& root : roots) {
            const photoindex::Condition below = photoindex::belowAny(QStringLiteral("path"), {root});
            const QString sql = QStringLiteral("SELECT id, path FROM folders WHERE ") + below.sql + QStringLiteral(" ORDER BY path");
            SqliteStatement statement(connection, sql.toUtf8().constData());
            QList<Bound> values;
            for (const QString& text : below.texts) values.append(text);
            bindAll(statement, values);
            int code;
            // An album is named after the last part of its path: "/p/Trips/Rome" becomes "Rome".
            while ((code = statement.step()) == SQLITE_ROW)
                albums.append({statement.textAt(0), statement.textAt(1).section(QLatin1Char('/'), -1)});
            if (code != SQLITE_DONE) return failure(photoindex::unreadableIndex());
        }
        return albums;
    });
}

// Gives an empty optional for an id that is unknown, isn't a picture or lies outside the roots,
// and an error only when the database can't be read. Since the roots are checked here, knowing an
// id is not enough to get a path.
Result<std::optional<QString>> PhotoIndex::filePath(const QString& id, const QStringList& roots) const {
    return withReader([&](const SqliteConnection& connection) -> Result<std::optional<QString>> {
        const photoindex::Condition below = photoindex::belowAny(QStringLiteral("path"), roots);
        const QString sql = QStringLiteral("SELECT path FROM files WHERE picture = 1 AND id = ? AND ") + below.sql;
        SqliteStatement statement(connection, sql.toUtf8().constData());
        QList<Bound> values{id};
        for (const QString& text : below.texts) values.append(text);
        bindAll(statement, values);
        // Ids are unique, so a single step either finds the row or ends the query.
        const int code = statement.step();
        if (code == SQLITE_ROW) return std::optional<QString>(statement.textAt(0));
        if (code != SQLITE_DONE) return failure(photoindex::unreadableIndex());
        return std::optional<QString>();
    });
}
