// What one fetch asks of the library: a source, date windows, whether screenshots are left out,
// the order by creation date (ties by id) and a limit.
#pragma once

#include "platform/foundation/raw_text.h"
#include "platform/photolibrary/model/photo_date_windows.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

// The smart albums a photo query can name. Only favorites, recentlyAdded, panoramas, animated
// and screenshots have a rule here; the others are always empty.
enum class PhotoSmartAlbum {
    favorites,
    recentlyAdded,
    selfies,
    portraits,
    livePhotos,
    panoramas,
    longExposures,
    bursts,
    animated,
    raw,
    spatial,
    screenshots,
};
// The case names are the raw texts pages write.
constexpr auto rawTable(PhotoSmartAlbum) {
    return std::to_array<std::string_view>({"favorites", "recentlyAdded", "selfies", "portraits", "livePhotos",
                                            "panoramas", "longExposures", "bursts", "animated", "raw", "spatial",
                                            "screenshots"});
}
inline size_t qHash(PhotoSmartAlbum kind, size_t seed = 0) { return qHash(rawValue(kind), seed); }

struct PhotoSmartAlbumEntry {
    PhotoSmartAlbum kind;
    QString title;
};

// The smart albums this library keeps, with their English titles, in table order.
QList<PhotoSmartAlbumEntry> photoSmartAlbums();

// How long a picture counts as recently added.
inline constexpr double recentlyAddedSeconds = 30 * 86400.0;

struct PhotoFetchOptions {
    struct WholeLibrary {
        friend bool operator==(const WholeLibrary&, const WholeLibrary&) = default;
    };
    struct Album {
        QString id;
        friend bool operator==(const Album&, const Album&) = default;
    };
    struct SmartAlbum {
        PhotoSmartAlbum kind;
        friend bool operator==(const SmartAlbum&, const SmartAlbum&) = default;
    };
    struct Ids {
        QStringList ids;  // unknown ids are simply absent from the result
        friend bool operator==(const Ids&, const Ids&) = default;
    };

    std::variant<WholeLibrary, Album, SmartAlbum, Ids> source = WholeLibrary{};
    PhotoDateWindows dateWindows = {};
    bool excludesScreenshots = false;
    bool ascending = false;
    std::optional<int> limit = std::nullopt;
    friend bool operator==(const PhotoFetchOptions&, const PhotoFetchOptions&) = default;
};
