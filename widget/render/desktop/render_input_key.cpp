/*
 * Computes the key that tells whether a stored picture still matches what a draw would show now.
 * inputKey gathers the page text, display size, metrics, saved state and a data fingerprint, and
 * renderInputKey joins and hashes them. The result is comparable with the key in a manifest
 * because the job's draw builds that one through the same function, from the same reads.
 */
#include "widget/render/desktop/render_input_key.h"

#include "WidgetDataKit/data_loading.h"
#include "platform/foundation/locale_text.h"
#include "platform/foundation/numbers.h"
#include "platform/foundation/shared_container.h"
#include "widget/pages/page_store.h"
#include "widget/render/bridge/html_widget_renderer.h"
#include "widget/renderstore/device_metrics.h"
#include "widget/renderstore/display_size.h"
#include "widget/renderstore/render_manifest.h"

#include <QStringDecoder>
#include <QStringList>

std::optional<QString> pageFileText(const WidgetPage& page) {
    const Result<QByteArray> bytes = readFile(page.fileURL);
    if (!bytes)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    // Decoding takes place as the result is turned into a string, so the error test has to follow
    // this line.
    QString text = decoder.decode(*bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString renderInputKey(const RenderJob& job, const DeviceMetrics& metrics, const QString& pageDigest,
                       const QString& dataText, double width, double height, const QString& stateText) {
    const QString size = platformNumberText(width) + QLatin1Char('x') + platformNumberText(height) + QLatin1Char('@') +
                         platformNumberText(metrics.scale);
    const QStringList parts{job.label(), size,      metrics.appearance, currentLocaleTag(),
                            pageDigest,  stateText, dataText};
    // Half of the 32 hash bytes would be 32 digits; 24 digits keep the first 12 bytes.
    return sha256Hex(parts.join(QLatin1Char('|'))).left(24);
}

QCoro::Task<std::optional<QString>> HTMLWidgetRenderer::inputKey(RenderJob job) {
    const std::optional<WidgetPage> page = WidgetPages::pageWithID(job.target.pageID);
    if (!page)
        co_return std::nullopt;
    const std::optional<QString> pageText = pageFileText(*page);
    if (!pageText)
        co_return std::nullopt;
    const DeviceMetrics metrics = DeviceMetrics::current();
    const QSizeF points = displaySize(job.family);
    const std::shared_ptr<WidgetDataLoading> loading = dataLoadingForPage(*page, true);

    // What the last draw read, else everything the loading can read.
    const std::optional<RenderManifest> manifest = RenderManifest::load(job);
    QSet<QString> keys;
    // Limiting the fingerprint to recorded reads means a change in data the page did not read
    // leaves the key as it was.
    if (manifest && manifest->reads)
        keys = QSet<QString>(manifest->reads->cbegin(), manifest->reads->cend());
    else
        keys = loading->keys();

    // Named values only inside co_await: g++ 12 can destroy a temporary there twice.
    const QStringList paths(keys.cbegin(), keys.cend());
    QCoro::Task<WidgetDataLoading::LoadedSnapshot> reading = loading->snapshot(paths);
    const WidgetDataLoading::LoadedSnapshot loaded = co_await reading;
    // The fingerprint is taken over the keys asked for, not over what was loaded, to match the one
    // taken over the reads at drawing time.
    const QString dataText = loaded.snapshot.fingerprintOf(keys);
    stampDataLoading(loading, *page);

    co_return renderInputKey(job, metrics, shortSHA256Hex(*pageText), dataText, points.width(), points.height(),
                             job.loadState());
}
