/*
 * Keeps the registered index steps and index fonts in one process-wide record shared by the static
 * functions. A warm-up awaits the refresh step, then the current step, and then sets the font
 * keeper going, so whatever it should use has to be registered before it starts.
 */
#include "widget/app/main/gallery_warm_up.h"

#include "widget/render/fonts/gallery_fonts.h"
#include "widget/render/fonts/google_font_cache.h"

namespace {

struct WarmUpSeams {
    GalleryWarmUp::IndexStep refreshEntries;
    GalleryWarmUp::IndexStep current;
    std::shared_ptr<GalleryIndexFonts> fonts;
};

WarmUpSeams& warmUpSeams() {
    static WarmUpSeams seams;
    return seams;
}

// The registered index's fonts, asked for when the keeper first gathers them.
class RegisteredIndexFonts final : public GalleryIndexFonts {
public:
    QCoro::Task<QMap<QString, Font>> fonts() override {
        // The record is read at the time of the call, so fonts registered after the keeper was
        // built are still found. The local pointer holds the source across the await.
        const std::shared_ptr<GalleryIndexFonts> fonts = warmUpSeams().fonts;
        if (!fonts) co_return QMap<QString, Font>{};
        co_return co_await fonts->fonts();
    }
};

}  // namespace

void GalleryWarmUp::setIndexSteps(IndexStep refreshEntries, IndexStep current) {
    warmUpSeams().refreshEntries = std::move(refreshEntries);
    warmUpSeams().current = std::move(current);
}

void GalleryWarmUp::setIndexFonts(std::shared_ptr<GalleryIndexFonts> fonts) { warmUpSeams().fonts = std::move(fonts); }

GalleryFontsOffline& GalleryWarmUp::fontsOffline() {
    static GalleryFontsOffline* const offline =
        new GalleryFontsOffline(std::make_shared<RegisteredIndexFonts>(), GoogleFontCache::shared());
    return *offline;
}

QCoro::Task<void> GalleryWarmUp::warmUpGallery() {
    // Each step is copied out of the record, so registering new steps during the await leaves the
    // running one intact.
    if (const IndexStep refresh = warmUpSeams().refreshEntries) co_await refresh();
    if (const IndexStep current = warmUpSeams().current) co_await current();
    fontsOffline().keepGalleryFontsOffline();
}
