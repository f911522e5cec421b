// The folder of photo renditions: two JPEG files per version of a picture, named after its id,
// its stamp and the pixel settings, lying directly in one folder; the sizes they are drawn at;
// reuse, touching and the clean-up of files no payload names.
#pragma once

#include "platform/foundation/instant.h"

#include <QSet>
#include <QSize>
#include <QString>
#include <QUrl>
#include <optional>

struct PhotosSourceConfiguration;

struct PhotoFiles {
    // How old an unnamed file must be before the clean-up removes it, and how old a reused one
    // may get before it is touched.
    static constexpr double staleSeconds = 21600;
    static constexpr double touchSeconds = 3600;

    // The folder as a file URL ending in "/".
    QUrl directory;

    struct Rendition {
        QUrl full;
        QUrl thumbnail;

        // Both files are there.
        bool exists() const;
        // Each file last modified more than an hour ago gets the current time; errors are ignored.
        void touch() const;
        friend bool operator==(const Rendition&, const Rendition&) = default;
    };

    // "Photos" in the shared container, addressed through the container's file-URL prefix (the
    // one prefix pages load files by); none without a container. Nothing is created.
    static std::optional<PhotoFiles> inContainer();

    QString directoryPath() const;
    // The names of one version of a picture, in this folder.
    Rendition rendition(const QString& id, std::optional<Instant> stamp, const PhotosSourceConfiguration& configuration) const;
    // Removes the regular files directly in the folder whose extension is exactly "jpg", whose
    // name is not kept and which were last modified more than `ageSeconds` ago. Links are not
    // followed; every error is passed over.
    void removeStale(const QSet<QString>& keep, double ageSeconds) const;

    friend bool operator==(const PhotoFiles&, const PhotoFiles&) = default;
};

namespace photofiles {

// Letters and numbers of any script and "-" stay, every other character becomes "_" (one for
// one, so the length is kept).
QString safeId(const QString& id);
// "<safe id>-<seconds>-<pixels>.jpg", or "…t.jpg" for the thumbnail; seconds of the stamp since
// 1970 and the pixels truncated toward zero, seconds 0 without a stamp.
QString fileName(const QString& id, std::optional<Instant> stamp, double pixels, bool thumbnail);

struct Sizes {
    QSize full;
    QSize thumbnail;
    friend bool operator==(const Sizes&, const Sizes&) = default;
};
// The short side brought down to the fill (thumbnail) pixels and the long side to at most the
// cap (scaled by thumbnail ÷ fill for the thumbnail), never enlarged; halves away from zero,
// each side at least 1. A picture without a size gets squares.
Sizes renditionSizes(qint64 width, qint64 height, const PhotosSourceConfiguration& configuration);

}  // namespace photofiles
