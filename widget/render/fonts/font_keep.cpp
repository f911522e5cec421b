// Keeping fonts offline ahead of any use: each font downloaded in background mode and
// committed on the task chain with its key added to the index's kept list.
#include "widget/render/fonts/google_font_cache.h"

#include "widget/renderstore/refresh_log.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Listed as kept, in the index, and every file present (existence only).
bool isAlreadyKept(const GoogleFontCache::Index& index, const QString& container, const QString& key) {
    if (!index.kept || !index.kept->contains(key)) return false;
    const auto entry = index.entries.constFind(key);
    if (entry == index.entries.cend()) return false;
    const QDir fonts(QDir(container).filePath(QStringLiteral("Fonts")));
    for (const QString& name : entry->files)
        if (!QFileInfo::exists(fonts.filePath(name))) return false;
    return true;
}

}  // namespace

QCoro::Task<void> GoogleFontCache::keepOffline(KeptFonts fonts, CancellationToken token) {
    const std::optional<QString> container = containerURL();
    if (!container) co_return;
    if (keeping_) co_return;
    keeping_ = true;
    int count = 0;

    // QMap keeps the fonts in ascending key order.
    for (auto font = fonts.cbegin(); font != fonts.cend(); ++font) {
        if (token.isCancelled()) {
            keeping_ = false;
            co_return;
        }
        const Index index = readIndex(*container);
        if (isAlreadyKept(index, *container, font.key())) continue;

        const Negotiation negotiation = subsetNegotiation(font.value().second, preferredLanguages());
        const auto storedAt = index.entries.constFind(font.key());
        const std::optional<Entry> stored =
            storedAt == index.entries.cend() ? std::nullopt : std::optional<Entry>(*storedAt);
        Result<Download> downloaded = co_await download(font.key(), font.value().first, negotiation.ranges,
                                                        negotiation.text, stored, *container, true, token);
        if (!downloaded) continue;

        std::function<QCoro::Task<bool>()> piece = [this, container = *container, key = font.key(), entry = downloaded->entry,
                                                    files = downloaded->newFiles]() -> QCoro::Task<bool> {
            return commitKept(container, key, entry, files);
        };
        // Only fonts whose commit succeeded are reported as kept.
        if (co_await enqueue<bool>(std::move(piece))) ++count;
    }

    if (count >= 1)
        appendRefreshLog(QStringLiteral("kept %1 Gallery and onboarding fonts for offline use").arg(count));
    keeping_ = false;
}

QCoro::Task<bool> GoogleFontCache::commitKept(QString container, QString key, Entry entry, QMap<QString, QByteArray> files) {
    Index index = readIndex(container);
    index.entries.insert(key, std::move(entry));
    QStringList kept = index.kept.value_or(QStringList());
    kept.append(key);
    kept.removeDuplicates();
    kept.sort();
    index.kept = kept;
    const Result<void> committed = co_await commit(std::move(files), std::move(index));
    co_return committed.has_value();
}
