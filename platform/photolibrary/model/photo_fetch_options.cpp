/*
 * Builds a new list of five smart albums and their titles on each call; kinds such as selfies or
 * bursts have no entry.
 */
#include "platform/photolibrary/model/photo_fetch_options.h"

QList<PhotoSmartAlbumEntry> photoSmartAlbums() {
    return {
        {PhotoSmartAlbum::favorites, QStringLiteral("Favorites")},
        {PhotoSmartAlbum::recentlyAdded, QStringLiteral("Recently Added")},
        {PhotoSmartAlbum::panoramas, QStringLiteral("Panoramas")},
        {PhotoSmartAlbum::animated, QStringLiteral("Animated")},
        {PhotoSmartAlbum::screenshots, QStringLiteral("Screenshots")},
    };
}
