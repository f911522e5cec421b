// Saving a page with its fonts: the page's font block made complete and offline, then the new
// font files, the index and the page written by one commit.
#include "widget/render/fonts/google_font_cache.h"

#include "platform/foundation/shared_container.h"
#include "widget/fonts/font_requests.h"
#include "widget/fonts/page_fonts.h"
#include "widget/pages/page_store.h"

#include <QCoroFuture>
#include <QJsonDocument>
#include <QLocale>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Whether every named file is intact (an empty list counts as intact); reads and hashes the
// files on a pool thread.
QCoro::Task<bool> allFilesIntact(QString container, QStringList names) {
    // The result compares a set's size with the list's, so repeats must go first: one intact file
    // named twice would give 1 against 2 and count as damaged.
    names.removeDuplicates();
    if (names.isEmpty()) co_return true;
    const QSet<QString> intact = co_await QtConcurrent::run(&GoogleFontCache::intactFiles, container, names);
    co_return intact.size() == names.size();
}

}  // namespace

const QList<GoogleFontFamily>& GoogleFontCache::families() const {
    return settings_.families ? *settings_.families : GoogleFontCatalog::main().families;
}

QStringList GoogleFontCache::preferredLanguages() const {
    return settings_.preferredLanguages ? *settings_.preferredLanguages : QLocale::system().uiLanguages();
}

QCoro::Task<Result<WidgetPage>> GoogleFontCache::save(std::optional<QString> pageID, QString name, QString html,
                                                      CancellationToken token) {
    // The piece owns copies of the arguments, because it may start only after earlier queued
    // pieces have ended.
    std::function<QCoro::Task<Result<WidgetPage>>()> work =
        [this, pageID = std::move(pageID), name = std::move(name), html = std::move(html),
         token]() -> QCoro::Task<Result<WidgetPage>> { return savePage(pageID, name, html, token); };
    co_return co_await enqueue<Result<WidgetPage>>(std::move(work));
}

QCoro::Task<Result<WidgetPage>> GoogleFontCache::savePage(std::optional<QString> pageID, QString name, QString html,
                                                          CancellationToken token) {
    const std::optional<QString> container = containerURL();
    if (!container) co_return failure(FileErrors::fileNoSuchFile(QString()));

    // Stays empty when the page carries no editor data; the loop below then does nothing, and the
    // page is still saved, with an empty block map.
    QMap<QString, GoogleFontFamily> requests;
    // The widget's own text is in the editor data only (as Base64): the subsets are negotiated
    // over the page and the decoded document.
    QString negotiationText = html;
    if (const std::optional<QJsonObject> document = GoogleFontHTML::editorData(html)) {
        Result<QMap<QString, GoogleFontFamily>> resolved =
            GoogleFontHTML::resolve(*document, families(), settings_.service);
        if (!resolved) co_return failure(resolved.error());
        requests = std::move(*resolved);
        negotiationText += QString::fromUtf8(QJsonDocument(*document).toJson(QJsonDocument::Compact));
    }

    Index index = readIndex(*container);
    const QMap<QString, QString> pageBlock = GoogleFontHTML::fontBlock(html);
    QMap<QString, QString> block;
    QMap<QString, QByteArray> files;
    // Worked out for the first font that needs a download, then shared by the rest: it depends on
    // the text and the languages, not on the font.
    std::optional<Negotiation> negotiation;

    // QMap keeps the requests in ascending key order.
    for (auto request = requests.cbegin(); request != requests.cend(); ++request) {
        const QString& key = request.key();
        const auto own = pageBlock.constFind(key);
        if (own != pageBlock.cend()) {
            const QStringList named = fontFileNames(*own);
            // The page's own CSS is reused only if it names at least one offline file, has no
            // "https:" left in it and all its files pass the hash check. Otherwise the font goes
            // through download again.
            if (!named.isEmpty() && !own->contains(QLatin1String("https:")) &&
                co_await allFilesIntact(*container, named)) {
                block.insert(key, *own);
                continue;
            }
        }

        const auto storedAt = index.entries.constFind(key);
        const std::optional<Entry> stored =
            storedAt == index.entries.cend() ? std::nullopt : std::optional<Entry>(*storedAt);
        if (!negotiation) negotiation = subsetNegotiation(negotiationText, preferredLanguages());
        Result<Download> downloaded = co_await download(key, request.value(), negotiation->ranges,
                                                        negotiation->text, stored, *container, false, token);
        if (downloaded) {
            // New files and index entries gather in memory across the fonts. A later font that
            // fails returns before the commit, so its error leaves this changed index unwritten.
            for (auto file = downloaded->newFiles.cbegin(); file != downloaded->newFiles.cend(); ++file)
                files.insert(file.key(), file.value());
            index.entries.insert(key, downloaded->entry);
            block.insert(key, downloaded->entry.css);
            continue;
        }
        // Without a connection, the CSS already in the index will do, provided its files are
        // intact. Any other error, or a connection error with nothing usable stored, fails the
        // whole save rather than saving a page that lacks a font.
        if (isConnectionError(downloaded.error()) && stored && co_await allFilesIntact(*container, stored->files)) {
            block.insert(key, stored->css);
            continue;
        }
        co_return failure(downloaded.error());
    }

    // The last look at the token: past this point the commit goes ahead without it.
    if (token.isCancelled()) co_return failure(cancellationError());

    // The block map holds just the requested fonts, each with CSS reused from the page, freshly
    // downloaded or taken from the index.
    const QString stored = GoogleFontHTML::withFontBlock(block, html);
    // The page write is handed to the commit as a callback instead of being run here, so that
    // files, index and page go through one operation. It holds its own copies of what it needs.
    std::function<Result<WidgetPage>()> write = [pageID, name, stored]() {
        return WidgetPages::save(pageID, name, stored);
    };
    co_return co_await commit<WidgetPage>(std::move(files), std::move(index), std::move(write));
}
