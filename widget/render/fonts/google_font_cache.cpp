#include "widget/render/fonts/google_font_cache.h"

#include <QNetworkAccessManager>

namespace {

// A queued piece: waits for the previous one, runs, then lets the next one start. The piece is
// kept in this frame, so a coroutine lambda's captures outlive its task.
QCoro::Task<void> runQueuedPiece(std::optional<SharedResult<bool>> previous, SharedResult<bool> done,
                                 std::function<QCoro::Task<void>()> piece) {
    if (previous) co_await previous->value();
    co_await piece();
    done.fulfil(true);
}

}  // namespace

GoogleFontCache::GoogleFontCache(Settings settings, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), session_(new QNetworkAccessManager(this)) {
    // Requests load and save no cookies and use no cache (see fetch); the manager has none.
    session_->setAutoDeleteReplies(false);
}

GoogleFontCache::~GoogleFontCache() = default;

GoogleFontCache& GoogleFontCache::shared() {
    static GoogleFontCache* cache = new GoogleFontCache();
    return *cache;
}

void GoogleFontCache::queue(std::function<QCoro::Task<void>()> piece) {
    std::optional<SharedResult<bool>> previous = std::exchange(tail_, SharedResult<bool>());
    runQueuedPiece(std::move(previous), *tail_, std::move(piece));
}

const QString& GoogleFontCache::userAgent() {
    static const QString text = QStringLiteral(
        "Mozilla/5.0 (iPhone; CPU iPhone OS 18_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) "
        "Version/18.0 Mobile/15E148 Safari/604.1");
    return text;
}
