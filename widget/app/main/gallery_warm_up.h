// The gallery warm-up that the main window starts: the gallery index brought up to date and
// loaded for this build, then the gallery's fonts kept offline by the process's one keeper. The
// gallery's data library registers the index steps and the index's fonts; until then the index
// steps are skipped and the keeper finds no fonts.
#pragma once

#include <QCoroTask>

#include <functional>
#include <memory>

class GalleryFontsOffline;
class GalleryIndexFonts;

struct GalleryWarmUp {
    // `refreshEntries` then `current`, awaited in turn; their results are not used.
    using IndexStep = std::function<QCoro::Task<void>()>;
    static void setIndexSteps(IndexStep refreshEntries, IndexStep current);
    // The index's fonts for the keeper; registered before the first warm-up.
    static void setIndexFonts(std::shared_ptr<GalleryIndexFonts> fonts);

    // The process's one keeper of the gallery fonts, over the shared font store.
    static GalleryFontsOffline& fontsOffline();

    // The two index steps, then `keepGalleryFontsOffline`.
    static QCoro::Task<void> warmUpGallery();
};
