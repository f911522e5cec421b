// One picture of the library as the index knows it. The file's path stays inside the library:
// nothing here reaches a payload or a log.
#pragma once

#include "platform/foundation/instant.h"

#include <QString>
#include <QStringList>
#include <optional>

struct PhotoPosition {
    double latitude = 0;
    double longitude = 0;
    friend bool operator==(const PhotoPosition&, const PhotoPosition&) = default;
};

struct PhotoAsset {
    QString id;
    Instant creationDate;
    Instant modificationDate;
    int pixelWidth = 0;
    int pixelHeight = 0;
    std::optional<PhotoPosition> position;
    bool favorite = false;
    bool edited = false;
    // 1 to 5; none when unrated or rejected.
    std::optional<int> rating;
    QStringList keywords;
    std::optional<QString> caption;
    bool screenshot = false;
    Instant dateAdded;
    friend bool operator==(const PhotoAsset&, const PhotoAsset&) = default;
};
