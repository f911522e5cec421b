/*
 * Draws pictures of saved pages one at a time and holds them in memory, filed by page id, update
 * time and appearance. A request joins the queue, drawNext() takes the front entry and schedules
 * its drawing on the event loop, and draw() files a picture or a failure before it asks for the
 * next one. The flag `drawing_` stays set from scheduling until the outcome is filed, which is
 * what keeps drawings from overlapping.
 */
#include "widget/app/library/mac_thumbnails.h"

#include "platform/foundation/numbers.h"
#include "platform/foundation/result.h"
#include "platform/foundation/shared_container.h"
#include "widget/pages/page_reading.h"
#include "widget/pages/page_store.h"
#include "widget/pages/widget_manifest.h"
#include "widget/render/bridge/draw_records.h"
#include "widget/render/bridge/html_widget_renderer.h"
#include "widget/render/bridge/preview_draw.h"
#include "widget/renderstore/render_job.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace {

// The page file as UTF-8 text, or none when it can't be read.
std::optional<QString> pageText(const QString& path) {
    const Result<QByteArray> bytes = readFile(path);
    if (!bytes) return std::nullopt;
    return QString::fromUtf8(*bytes);
}

// The id of the manifest's first variant, if the page declares one.
std::optional<QString> firstVariant(const WidgetPage& page) {
    // An unreadable file, a page without a manifest and a manifest with no variants all give none;
    // draw() then renders the page without a variant.
    const std::optional<QString> text = pageText(page.fileURL);
    if (!text) return std::nullopt;
    const std::optional<WidgetPage::Manifest> manifest = WidgetPage::Manifest::read(*text);
    if (!manifest || manifest->variants.isEmpty()) return std::nullopt;
    return manifest->variants.first().id;
}

}  // namespace

MacThumbnails& MacThumbnails::shared() {
    // Made once on first use and never deleted, so no destructor runs for it while the process
    // exits.
    static MacThumbnails* thumbnails = new MacThumbnails(HTMLWidgetRenderer::libraryThumbnails());
    return *thumbnails;
}

MacThumbnails::MacThumbnails(HTMLWidgetRenderer& renderer, QObject* parent) : QObject(parent), renderer_(renderer) {}

QString MacThumbnails::key(const WidgetPage& page, const QString& appearance) {
    // An updated page gets a new key and so a new drawing: page "a" updated at 1700000000.5 gives
    // "a|1700000000.5|dark".
    return page.id + QLatin1Char('|') + jsNumberText(page.updated.secondsSince1970) + QLatin1Char('|') +
           appearanceWord(appearance);
}

QString MacThumbnails::taskIdentity(const WidgetPage& page, const QString& appearance) {
    return page.id + QLatin1Char(' ') + jsNumberText(page.updated.secondsSince1970) + QLatin1Char(' ') +
           appearanceWord(appearance);
}

QString MacThumbnails::appearanceWord(const QString& appearance) {
    return appearance == QLatin1String("dark") ? QStringLiteral("dark") : QStringLiteral("light");
}

std::optional<QImage> MacThumbnails::image(const WidgetPage& page, const QString& appearance) const {
    const auto found = images_.constFind(key(page, appearance));
    if (found == images_.constEnd()) return std::nullopt;
    return *found;
}

bool MacThumbnails::failed(const WidgetPage& page, const QString& appearance) const {
    return failures_.contains(key(page, appearance));
}

void MacThumbnails::request(const WidgetPage& page, const QString& appearance) {
    const QString entryKey = key(page, appearance);
    if (images_.contains(entryKey) || failures_.contains(entryKey)) return;
    // drawNext() takes an entry off the queue before it is drawn, so the running key has to be
    // checked apart from the queue. `drawingKey_` keeps its old value afterwards and counts only
    // while `drawing_` is set.
    if (drawing_ && drawingKey_ == entryKey) return;
    if (std::ranges::any_of(queue_, [&](const Entry& entry) { return entry.key == entryKey; })) return;
    queue_.append(Entry{entryKey, page, appearanceWord(appearance)});
    drawNext();
}

HTMLWidgetSize MacThumbnails::drawSize(const WidgetPage& page) {
    const std::optional<QString> text = pageText(page.fileURL);
    if (!text) return HTMLWidgetSize::medium;
    const std::optional<VisualWidgetDocument> document = pages::readFromPage(*text);
    if (!document || !document->mainSize) return HTMLWidgetSize::medium;
    return fromRawValue<HTMLWidgetSize>(*document->mainSize).value_or(HTMLWidgetSize::medium);
}

void MacThumbnails::drawNext() {
    // The flag is set before the timer fires, so a request that arrives in between only queues.
    if (drawing_ || queue_.isEmpty()) return;
    drawing_ = true;
    Entry entry = queue_.takeFirst();
    drawingKey_ = entry.key;
    const HTMLWidgetSize size = drawSize(entry.page);
    // The zero timer lets the caller return before drawing starts, and `this` as its context
    // cancels the call if the store is destroyed first. The task's handle can be dropped because a
    // QCoro task runs on without it.
    QTimer::singleShot(0, this, [this, entry = std::move(entry), size]() mutable { (void)draw(std::move(entry), size); });
}

QCoro::Task<void> MacThumbnails::draw(Entry entry, HTMLWidgetSize size) {
    QPointer<MacThumbnails> self(this);
    const std::optional<QString> variant = firstVariant(entry.page);
    Result<void> outcome = Result<void>{};
    const std::optional<WidgetPage> stored = WidgetPages::pageWithID(entry.page.id);
    // The page may have been deleted while its entry waited, so it is looked up again and must
    // still be readable.
    if (!stored || !pageText(stored->fileURL)) {
        outcome = std::unexpected(FileErrors::fileNoSuchFile(stored ? stored->fileURL : entry.page.fileURL));
    } else {
        const QString pageID = entry.page.id;
        const HTMLWidgetRenderer::PreviewStateFor stateFor = [pageID, variant](HTMLWidgetSize stateSize,
                                                                               const std::optional<QString>&) {
            return RenderJob{WidgetTarget{pageID, variant}, stateSize}.loadState();
        };
        const QString label = variant ? pageID + QLatin1Char('~') + *variant : pageID;
        const HTMLWidgetRenderer::OnPreview keep = [self, key = entry.key](HTMLWidgetSize,
                                                                         const HTMLWidgetRenderer::Preview& preview) {
            if (self) self->store(key, preview.image);
        };
        QCoro::Task<Result<void>> drawing = renderer_.drawPreviews(
            *stored, variant, stateFor, label, {size}, false, entry.appearance,
            HTMLWidgetRenderer::PreviewData::live(), std::nullopt, keep);
        outcome = co_await drawing;
    }
    if (!self) co_return;
    // A drawing that succeeds without delivering a picture also counts as failed; otherwise
    // request() would queue the same key again each time.
    if (!outcome || !images_.contains(entry.key)) {
        failures_.insert(entry.key);
        Q_EMIT failuresChanged();
    }
    // Cleared after the signals, so a slot that calls request() only adds to the queue, which
    // drawNext() then continues.
    drawing_ = false;
    drawNext();
}

void MacThumbnails::store(const QString& key, const QImage& picture) {
    images_.insert(key, picture);
    Q_EMIT imagesChanged();
}
