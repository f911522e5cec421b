/*
 * Draws an envelope by sending it down the path of a saved page: compile to HTML, write the file,
 * load and complete the data, then let the preview renderer draw each size. The registered parts
 * supply the compile contributors and the data completions. Previews arrive through a callback
 * that collects them in a shared map, from which the result list is built once the draw is over.
 */
#include "widget/render/bridge/draft_pictures.h"

#include "WidgetDataKit/special_day.h"
#include "platform/foundation/shared_container.h"
#include "platform/foundation/uuid.h"
#include "platform/widgetcenter/widget_center.h"
#include "widget/pages/widget_json.h"
#include "widget/pages/widget_page.h"
#include "widget/render/bridge/html_widget_renderer.h"
#include "widget/render/bridge/preview_draw.h"
#include "widget/render/bridge/sample_page_data.h"
#include "widget/renderstore/platform_images.h"
#include "widget/renderstore/refresh_log.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QMutex>

namespace {

// The one slot behind both the getter and the setter. As a local static it is created on first
// use, whatever the order in which other files initialise their globals.
std::shared_ptr<DraftPageParts>& registeredDraftParts() {
    static std::shared_ptr<DraftPageParts> parts;
    return parts;
}

// Gives none for a null image as well as for a failed write; a quality of -1 leaves the choice to
// Qt.
std::optional<QByteArray> encodedImage(const QImage& image, const char* format, int quality = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, format, quality))
        return std::nullopt;
    return bytes;
}

}  // namespace

DraftPageParts::~DraftPageParts() = default;

std::shared_ptr<DraftPageParts> draftPageParts() { return registeredDraftParts(); }

void setDraftPageParts(std::shared_ptr<DraftPageParts> parts) { registeredDraftParts() = std::move(parts); }

const QString& placeholderPhoto() {
    static const QString photo = [] {
        const QImage grey = Platform::solidColorImage(true, QSizeF(8, 8), 1);
        const std::optional<QByteArray> png = encodedImage(grey, "PNG");
        return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.value_or(QByteArray()).toBase64());
    }();
    return photo;
}

VisualWidgetDocument draftDocument(VisualWidgetDocument document) {
    // Only the values change; the keys stay, so whatever refers to a photo by key still finds one.
    for (auto it = document.photos.begin(); it != document.photos.end(); ++it)
        if (!it.value().startsWith(QLatin1String("data:image/svg+xml"))) it.value() = placeholderPhoto();
    return document;
}

QCoro::Task<QList<API::Picture>> saveDraftPage(pages::WidgetJSON envelope, QString appearance,
                                               std::optional<CancellationToken> tie) {
    // Holding the pointer through the whole coroutine keeps the same parts in use, even if others
    // are registered during a co_await.
    const std::shared_ptr<DraftPageParts> parts = draftPageParts();
    pages::PageContributors contributors = parts ? parts->contributors() : pages::PageContributors{};
    const VisualWidgetDocument document = draftDocument(envelope.document);
    const QString html = pages::pageHTML(document, envelope.name, std::nullopt, contributors);
    const QList<SpecialDay> specialDays = envelope.specialDays;
    const QString name = envelope.name;

    const Result<QString> root = SharedContainer::root();
    if (!root) co_return QList<API::Picture>{};
    const QString folder = QDir(*root).filePath(QStringLiteral("Drafts"));
    // A fresh UUID in each name keeps drafts drawn at the same time from overwriting or removing
    // each other's file.
    const QString path =
        QDir(folder).filePath(QStringLiteral("ai-picture-") + freshUUIDString() + QStringLiteral(".html"));
    const Result<void> made = makeFolder(folder);
    // When the folder cannot be made, its error is carried on and no write is tried.
    const Result<void> written = made ? writeFileAtomically(path, html.toUtf8()) : made;
    if (!written) {
        QFile::remove(path);
        co_return QList<API::Picture>{};
    }

    // The page value is made here and not taken from the store. Drafts share one id, and the path
    // tells them apart.
    const WidgetPage page{QStringLiteral("ai-picture"), name, path, Instant::now()};
    QCoro::Task<QString> loading = loadPageData(page);
    QString data = co_await loading;
    const VisualDataNeeds needs = pages::dataNeeds(document, contributors);
    if (parts) {
        // Each completion takes the text the one before returned, so a new step must pass its
        // result on in the same way.
        data = parts->addSampleHealthSeries(data, needs, Instant::now());
        data = parts->buildListData(data, needs);
        if (!specialDays.isEmpty()) data = parts->specialDaysJSON(data, specialDays);
    }

    // Shared with the callback, so the map lives as long as either side holds it.
    auto kept = std::make_shared<QMap<HTMLWidgetSize, QString>>();
    const HTMLWidgetRenderer::OnPreview keep = [kept](HTMLWidgetSize size, const HTMLWidgetRenderer::Preview& preview) {
        // JPEG has no transparency, hence the redraw into a bitmap before encoding. A size that
        // cannot be encoded does not enter the map.
        const QImage opaque = Platform::drawIntoBitmap(true, preview.image, preview.points, 2);
        if (const std::optional<QByteArray> jpeg = encodedImage(opaque, "JPEG", 80))
            kept->insert(size, QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(jpeg->toBase64()));
    };
    const QList<HTMLWidgetSize> sizes{HTMLWidgetSize::small, HTMLWidgetSize::medium, HTMLWidgetSize::large};
    QCoro::Task<Result<void>> drawing = HTMLWidgetRenderer::previews().drawPreviews(
        page, std::nullopt, [](HTMLWidgetSize, const std::optional<QString>&) { return QStringLiteral("{}"); },
        QStringLiteral("ai-picture"), sizes, false, appearance, HTMLWidgetRenderer::PreviewData::given(data),
        std::nullopt, keep, tie);
    const Result<void> drawn = co_await drawing;
    // A failed or cancelled draw is not reported; sizes kept before it are still returned.
    Q_UNUSED(drawn);
    // Removed only after the draw, because the page handed to the renderer names this file.
    QFile::remove(path);

    QList<API::Picture> pictures;
    // Walking the list and not the map fixes the order: if medium is missing, the result is small,
    // then large.
    for (const HTMLWidgetSize size : sizes)
        if (kept->contains(size)) pictures.append(API::Picture{rawValue(size), kept->value(size)});
    co_return pictures;
}

void photosChanged() {
    const Result<void> reloaded = WidgetCenter::reloadTimelines(QStringLiteral("HTMLSnapshotWidget"));
    // The log line records the request, not its success, and is written in either case.
    Q_UNUSED(reloaded);
    appendRefreshLog(QStringLiteral("Photos changed: reload requested"));
}
