// Copies of pages stored outside the container, carrying a font block made from the index so
// that their relative font addresses resolve from the container's "Drafts" folder.
#include "widget/render/fonts/google_font_cache.h"

#include "platform/foundation/hashes.h"
#include "platform/foundation/json_writer.h"
#include "platform/foundation/shared_container.h"
#include "widget/fonts/font_requests.h"
#include "widget/fonts/page_fonts.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>

// Works through checks that each end in none: the page must lie outside the container, have no
// font block yet and name at least one font that resolves, and the index must hold an entry and
// files for every one of them. Nothing is written until all of these have passed.
std::optional<QString> GoogleFontCache::preparePage(const QString& pagePath) {
    const std::optional<QString> container = containerURL();
    if (!container) return std::nullopt;
    const QString root = QDir::cleanPath(QFileInfo(*container).absoluteFilePath());
    const QString page = QDir::cleanPath(QFileInfo(pagePath).absoluteFilePath());
    // The added slash makes this a test for the folder itself: with the root "/a/store", a page in
    // "/a/store2" still counts as outside.
    if (page.startsWith(root + QLatin1Char('/'))) return std::nullopt;

    const Result<QByteArray> bytes = readFile(page);
    if (!bytes) return std::nullopt;
    const QString html = QString::fromUtf8(*bytes);
    if (!GoogleFontHTML::fontBlock(html).isEmpty()) return std::nullopt;
    const std::optional<QJsonObject> document = GoogleFontHTML::editorData(html);
    if (!document) return std::nullopt;
    const Result<QMap<QString, GoogleFontFamily>> uses =
        GoogleFontHTML::resolve(*document, GoogleFontCatalog::main().families);
    if (!uses || uses->isEmpty()) return std::nullopt;

    const Result<QByteArray> indexBytes = readFile(QDir(root).filePath(QStringLiteral("Fonts/index.json")));
    if (!indexBytes) return std::nullopt;
    const Result<Index> index = Index::decode(*indexBytes);
    if (!index) return std::nullopt;

    QMap<QString, QString> block;
    QJsonObject blockObject;
    for (auto it = uses->begin(); it != uses->end(); ++it) {
        const auto entry = index->entries.find(it.key());
        // The copy is all or nothing: one font without an entry, or one entry with a missing file,
        // gives up the whole page instead of producing a block with gaps.
        if (entry == index->entries.end()) return std::nullopt;
        for (const QString& file : entry->files)
            if (!QFileInfo::exists(QDir(root).filePath(QStringLiteral("Fonts/") + file))) return std::nullopt;
        block.insert(it.key(), entry->css);
        blockObject.insert(it.key(), entry->css);
    }

    const QString drafts = QDir(root).filePath(QStringLiteral("Drafts"));
    (void)makeFolder(drafts);
    // The name is a hash of the page text and its font block, so unchanged input finds its earlier
    // copy, while a change in either gives a new file.
    const QString name = sha256Hex(html + jsonText(blockObject)).left(40) + QStringLiteral(".html");
    const QString copy = QDir(drafts).filePath(name);
    if (QFileInfo::exists(copy)) return copy;
    if (!writeFileAtomically(copy, GoogleFontHTML::withFontBlock(block, html).toUtf8())) return std::nullopt;
    // Runs after a fresh write only; the return for an existing copy skips it.
    pruneFolder(drafts);
    return copy;
}
