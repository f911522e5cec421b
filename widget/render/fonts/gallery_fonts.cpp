/*
 * Gathers the fonts that the gallery index reports, matches them with the catalog and passes them
 * to the font store to be kept offline. The public start call launches one detached task, which
 * fetches the font map, logs its size and the time taken, then waits for the store. The map is
 * worked out once and reused by later calls. Separately, a stamp for the running build is put
 * together from its version, build number and the executable's modification time.
 */
#include "widget/render/fonts/gallery_fonts.h"

#include "platform/foundation/continuous_clock.h"
#include "platform/foundation/numbers.h"
#include "widget/render/fonts/build_stamp_values.h"
#include "widget/renderstore/refresh_log.h"

#include <QCoreApplication>
#include <QFile>
#include <sys/stat.h>

GalleryFontsOffline::GalleryFontsOffline(std::shared_ptr<GalleryIndexFonts> index, GoogleFontCache& cache,
                                         std::optional<QList<GoogleFontFamily>> families)
    : index_(std::move(index)), cache_(cache), families_(std::move(families)) {}

void GalleryFontsOffline::keepGalleryFontsOffline() {
    if (running_) return;
    // Set before the call, because the task runs straight away up to its first suspension. Set
    // afterwards, it could overwrite the false written by a task that had already ended.
    running_ = true;
    (void)keep();
}

QCoro::Task<void> GalleryFontsOffline::keep() {
    const ContinuousClock::Duration start = ContinuousClock::now();
    GoogleFontCache::KeptFonts fonts = co_await offlineGalleryFonts();
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(ContinuousClock::now() - start);
    appendRefreshLog(QStringLiteral("offline fonts: %1 fonts in the Gallery and onboarding, found in %2ms")
                         .arg(fonts.size())
                         .arg(elapsed.count()));
    co_await cache_.keepOffline(std::move(fonts));
    // Cleared only after the store is done, so a start call made meanwhile is ignored. The task
    // uses this object's members to its end, so the object must outlive it.
    running_ = false;
}

// Results are returned as copies: QCoro's forwarding return_value would move from an lvalue.
QCoro::Task<GoogleFontCache::KeptFonts> GalleryFontsOffline::offlineGalleryFonts() {
    if (gathered_) co_return GoogleFontCache::KeptFonts(*gathered_);
    const QMap<QString, GalleryIndexFonts::Font> fonts = co_await index_->fonts();
    // Another call may have finished the gathering while this one waited.
    if (gathered_) co_return GoogleFontCache::KeptFonts(*gathered_);
    const QList<GoogleFontFamily>& families = families_ ? *families_ : GoogleFontCatalog::main().families;
    GoogleFontCache::KeptFonts gathered;
    for (auto it = fonts.cbegin(); it != fonts.cend(); ++it) {
        const GoogleFontFamily* family = GoogleFontCatalog::family(it.value().family, families);
        // The catalog's family is paired with the index's text, which keepOffline later uses to
        // choose the subsets.
        if (family) gathered.insert(it.key(), {*family, it.value().text});
    }
    gathered_ = gathered;
    co_return GoogleFontCache::KeptFonts(gathered);
}

QString buildStamp(const QString& version, const QString& buildNumber, std::optional<double> modified) {
    return version + QLatin1Char('-') + buildNumber + QLatin1Char('-') + platformNumberText(modified.value_or(0.0));
}

QString buildStamp() {
    std::optional<double> modified;
    const QString executable = QCoreApplication::applicationFilePath();
    // If the path is empty or stat fails, the time stays unset and the stamp ends in "0.0".
    struct stat status {};
    // Nanoseconds become a fraction of a second: 12 s and 500,000,000 ns give 12.5.
    if (!executable.isEmpty() && ::stat(QFile::encodeName(executable).constData(), &status) == 0)
        modified = double(status.st_mtim.tv_sec) + double(status.st_mtim.tv_nsec) / 1e9;
    return buildStamp(QString::fromUtf8(BuildStampValues::version), QString::fromUtf8(BuildStampValues::buildNumber),
                      modified);
}
