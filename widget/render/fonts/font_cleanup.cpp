// The clean-up pass: font files and index entries that no saved page and no kept font needs
// any more are removed, under the exclusive lock, never waiting for readers.
#include "widget/render/fonts/google_font_cache.h"

#include "platform/foundation/shared_container.h"
#include "widget/fonts/page_fonts.h"
#include "widget/pages/page_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr std::chrono::milliseconds cleanupRetryDelay{500};

// Ends a pass: the lock released and the lock file closed.
bool endCleanupPass(int descriptor, bool outcome) {
    ::flock(descriptor, LOCK_UN);
    ::close(descriptor);
    return outcome;
}

}  // namespace

QCoro::Task<void> GoogleFontCache::tidy() {
    std::function<QCoro::Task<bool>()> pass = [this]() -> QCoro::Task<bool> {
        if (!removeUnusedFiles()) scheduleRetry();
        co_return true;
    };
    co_await enqueue<bool>(std::move(pass));
}

void GoogleFontCache::scheduleRetry() {
    if (retryCleanup_) return;
    retryCleanup_ = true;
    QTimer::singleShot(cleanupRetryDelay, Qt::PreciseTimer, this, [this] {
        retryCleanup_ = false;
        (void)tidy();
    });
}

bool GoogleFontCache::removeUnusedFiles() {
    const std::optional<QString> container = containerURL();
    if (!container) return true;
    const int descriptor = FontLockFile::open(*container);
    if (descriptor < 0) return true;
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) return endCleanupPass(descriptor, false);

    // A page list rebuilt from an unreadable index, or a page file that exists but cannot be
    // read, would make the pass delete fonts that pages still use: then nothing is touched.
    const WidgetPages::Listing listing = WidgetPages::listing();
    if (listing.indexUnreadable) return endCleanupPass(descriptor, true);
    QList<QMap<QString, QString>> blocks;
    for (const WidgetPage& page : listing.pages) {
        if (!QFileInfo::exists(page.fileURL)) continue;
        const Result<QByteArray> bytes = readFile(page.fileURL);
        if (!bytes) return endCleanupPass(descriptor, true);
        blocks.append(GoogleFontHTML::fontBlock(QString::fromUtf8(*bytes)));
    }

    const QString fonts = QDir(*container).filePath(QStringLiteral("Fonts"));
    const QString indexPath = QDir(fonts).filePath(QStringLiteral("index.json"));
    Index index;
    if (const Result<QByteArray> bytes = readFile(indexPath)) index = Index::decode(*bytes).value_or(Index());

    QSet<QString> usedKeys;
    QSet<QString> keepFiles;
    for (const QMap<QString, QString>& block : blocks) {
        for (auto it = block.cbegin(); it != block.cend(); ++it) {
            usedKeys.insert(it.key());
            for (const QString& name : fontFileNames(it.value())) keepFiles.insert(name);
        }
    }
    const QStringList kept = index.kept.value_or(QStringList());
    for (const QString& key : kept) usedKeys.insert(key);

    Index tidied;
    tidied.kept = index.kept;
    for (auto it = index.entries.cbegin(); it != index.entries.cend(); ++it) {
        if (!usedKeys.contains(it.key())) continue;
        tidied.entries.insert(it.key(), it.value());
        if (kept.contains(it.key()))
            for (const QString& name : it.value().files) keepFiles.insert(name);
    }

    if (!QFileInfo(fonts).isDir()) return endCleanupPass(descriptor, true);
    if (!writeFileAtomically(indexPath, tidied.encode())) return endCleanupPass(descriptor, true);

    const QStringList names = QDir(fonts).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names)
        if (name.endsWith(QLatin1String(".font")) && !keepFiles.contains(name)) QFile::remove(QDir(fonts).filePath(name));
    return endCleanupPass(descriptor, true);
}
