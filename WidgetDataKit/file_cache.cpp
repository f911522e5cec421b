/*
 * Stores each cache entry in one file whose name is computed from the key alone, so reads and
 * writes of a key meet at the same path without an index. Both data and setData go through
 * filePath, which joins the folder and the result of fileName. The folder comes from the caller
 * or, through forAppGroup, from the shared container.
 */
#include "WidgetDataKit/file_cache.h"

#include "platform/foundation/hashes.h"
#include "platform/foundation/logging.h"
#include "platform/foundation/shared_container.h"

#include <QDir>
#include <QFile>
#include <QTextBoundaryFinder>

namespace {

// Counted in UTF-8 bytes before ".json", which keeps the full name below the 255 bytes common file
// systems allow.
constexpr qsizetype longestNameBytes = 200;

bool keepsCharacter(QStringView grapheme) {
    // The three marks are kept only when they stand alone; "-" with a combining accent fails the
    // letter test below and becomes "_".
    if (grapheme.size() == 1) {
        const QChar c = grapheme.front();
        if (c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char('.')) return true;
    }
    // A character counts as a letter or number by its first code point.
    const char32_t first = QChar::isHighSurrogate(grapheme.front().unicode()) && grapheme.size() > 1
                               ? QChar::surrogateToUcs4(grapheme[0], grapheme[1])
                               : grapheme.front().unicode();
    return QChar::isLetterOrNumber(first);
}

// The key's characters (as the user sees them), each kept or replaced by one "_".
QList<QString> mappedCharacters(const QString& key) {
    QList<QString> characters;
    // Walking by grapheme keeps a letter together with its combining accent, and an emoji stored
    // as a surrogate pair gives one "_", not two.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, key);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        const QStringView grapheme = QStringView(key).mid(start, end - start);
        characters.append(keepsCharacter(grapheme) ? grapheme.toString() : QStringLiteral("_"));
        start = end;
    }
    return characters;
}

}  // namespace

FileCache::FileCache(QString directory) : directory_(std::move(directory)) {}

std::shared_ptr<const WidgetDataCache> FileCache::sharedForContainer() {
    std::optional<FileCache> cache = forAppGroup(QString::fromLatin1(SharedContainer::groupIdentifier));
    // No cache becomes a null pointer, so callers must test the result.
    if (!cache) return nullptr;
    return std::make_shared<const FileCache>(std::move(*cache));
}

std::optional<FileCache> FileCache::forAppGroup(const QString& appGroup) {
    // SharedContainer::root() takes no group, so any other group has to be refused before asking
    // it.
    if (appGroup != QLatin1String(SharedContainer::groupIdentifier)) return std::nullopt;
    const auto root = SharedContainer::root();
    if (!root) return std::nullopt;
    return FileCache(QDir(*root).filePath(QStringLiteral("WidgetDataCache")));
}

QString FileCache::fileName(const QString& key) {
    const QList<QString> characters = mappedCharacters(key);
    const QString name = characters.join(QString());
    if (name.toUtf8().size() <= longestNameBytes) return name + QStringLiteral(".json");
    // The hash covers the whole mapped name, so long names that differ only after the cut still
    // get their own suffix.
    const QString suffix = QLatin1Char('-') + shortHash(name);
    QString prefix;
    // The suffix is counted first: if it took 9 bytes, 191 would be left, room for 63 characters
    // of three bytes each.
    qsizetype bytes = suffix.size();
    for (const QString& character : characters) {
        const qsizetype size = character.toUtf8().size();
        // Stopping between characters never leaves half of a UTF-8 sequence or a letter without
        // its accent.
        if (bytes + size > longestNameBytes) break;
        prefix += character;
        bytes += size;
    }
    return prefix + suffix + QStringLiteral(".json");
}

QString FileCache::filePath(const QString& key) const { return QDir(directory_).filePath(fileName(key)); }

std::optional<QByteArray> FileCache::data(const QString& key) const {
    auto bytes = readFile(filePath(key));
    if (!bytes) return std::nullopt;
    return *bytes;
}

void FileCache::setData(const std::optional<QByteArray>& bytes, const QString& key) const {
    // An absent value means delete; an empty byte array is still written as an empty file.
    if (!bytes) {
        QFile::remove(filePath(key));
        return;
    }
    (void)makeFolder(directory_);
    // Nothing is returned to the caller, so a failed write shows only in the log.
    if (!writeFileAtomically(filePath(key), *bytes)) qCWarning(lcData) << "cache write failed";
}
