// The fonts of the gallery's designs and the workshop's onboarding designs, kept offline in the
// font store whether or not a saved page uses them, and the stamp of the running build.
#pragma once

#include "widget/fonts/google_font_catalog.h"
#include "widget/render/fonts/google_font_cache.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QString>
#include <memory>
#include <optional>

// What the gallery index tells about the fonts its designs use; the gallery index implements it.
class GalleryIndexFonts {
public:
    struct Font {
        QString family;
        // Every character shown in the font.
        QString text;
    };

    virtual ~GalleryIndexFonts() = default;
    // Font key → font: the gallery designs' fonts with the workshop designs' fonts.
    virtual QCoro::Task<QMap<QString, Font>> fonts() = 0;
};

// Lives on the GUI thread; one per process in the application.
class GalleryFontsOffline {
public:
    // `families` defaults to GoogleFontCatalog::main()'s.
    GalleryFontsOffline(std::shared_ptr<GalleryIndexFonts> index, GoogleFontCache& cache,
                        std::optional<QList<GoogleFontFamily>> families = std::nullopt);

    // Starts the keep task unless one is running; returns at once.
    void keepGalleryFontsOffline();
    bool isRunning() const { return running_; }

    // The gathered fonts: worked out on the first call, then the same map for good. A family
    // the catalog does not hold (by exact name) is left out.
    QCoro::Task<GoogleFontCache::KeptFonts> offlineGalleryFonts();

private:
    QCoro::Task<void> keep();

    std::shared_ptr<GalleryIndexFonts> index_;
    GoogleFontCache& cache_;
    std::optional<QList<GoogleFontFamily>> families_;
    bool running_ = false;
    std::optional<GoogleFontCache::KeptFonts> gathered_;
};

// "<version>-<build number>-<executable's modification time in seconds since 1970>" ("0.0"
// when there is none).
QString buildStamp();
// The stamp for given parts; none for the time gives "0.0".
QString buildStamp(const QString& version, const QString& buildNumber, std::optional<double> modified);
