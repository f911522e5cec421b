// The tests of a photo list that the library's fetch cannot run, over the pictures' records:
// built once per list, run in a fixed order, the first failing one ending a picture's turn.
#include "WidgetDataPhotos/reading/photo_kit_reader.h"

#include "WidgetDataPhotos/picking/photo_countries.h"
#include "WidgetDataPhotos/picking/photo_filters.h"
#include "platform/foundation/text.h"

#include <algorithm>

// Gathers one closure for each condition the query sets, with the query's lists turned into sets
// once so that a picture costs a lookup and not a scan. Returning nullopt instead of an
// always-true test lets readList use a lone fetch result as it stands, without walking it.
std::optional<PhotoKitReader::AssetTest> PhotoKitReader::assetFilter(const PhotoQuery& query, bool fromFavourites,
                                                                      const WidgetDataContext& context) const {
    QList<AssetTest> tests;
    if (query.exclude && !query.exclude->isEmpty()) {
        tests.append([excluded = QSet<QString>(query.exclude->cbegin(), query.exclude->cend())](const PhotoAsset& asset) {
            return !excluded.contains(asset.id);
        });
    }
    // located works both ways: true keeps pictures with a position, false keeps those without one.
    if (query.located) {
        tests.append([located = *query.located](const PhotoAsset& asset) { return asset.position.has_value() == located; });
    }
    // Unlike exclude, a list that is present but empty still adds a test, and no picture passes
    // it.
    if (query.countries) {
        tests.append([countries = QSet<QString>(query.countries->cbegin(), query.countries->cend())](const PhotoAsset& asset) {
            if (!asset.position) return false;
            const std::optional<QString> code =
                PhotoCountries::shared().code(asset.position->latitude, asset.position->longitude);
            // A position for which no country code is found fails, just like a missing position.
            return code && countries.contains(*code);
        });
    }
    if (query.awayFrom) {
        tests.append([centre = *query.awayFrom, radius = query.awayMeters()](const PhotoAsset& asset) {
            // A picture without a position fails here too: an unknown place does not count as
            // being away.
            return asset.position && !isWithinRadius(*asset.position, radius, centre.lat, centre.lon);
        });
    }
    if (PhotoCalendarTest::applies(query, PhotoCalendarTest::Years::ignored)) {
        tests.append([calendar = PhotoCalendarTest(query, context, PhotoCalendarTest::Years::ignored)](const PhotoAsset& asset) {
            // The calendar test gets the latitude where there is one, and nullopt for a picture
            // without a position.
            const std::optional<double> latitude = asset.position ? std::optional(asset.position->latitude) : std::nullopt;
            return calendar.passes(asset.creationDate, latitude);
        });
    }
    // Pictures fetched from the favourites album already meet favorite = true, so the test is left
    // out. It is still needed for favorite = false, and for favorite = true when the pictures come
    // from ids or another album.
    if (query.favorite && !(*query.favorite && fromFavourites)) {
        tests.append([favorite = *query.favorite](const PhotoAsset& asset) { return asset.favorite == favorite; });
    }
    if (query.orientation) {
        tests.append([orientation = *query.orientation](const PhotoAsset& asset) {
            return matchesOrientation(asset.pixelWidth, asset.pixelHeight, orientation);
        });
    }
    if (query.edited) {
        tests.append([edited = *query.edited](const PhotoAsset& asset) { return asset.edited == edited; });
    }
    if (query.near) {
        tests.append([centre = *query.near, radius = query.radiusMeters()](const PhotoAsset& asset) {
            return asset.position && isWithinRadius(*asset.position, radius, centre.lat, centre.lon);
        });
    }
    if (configuration.readsExtendedMetadata && query.minRating) {
        // A missing rating counts as 0, so a minimum of 3 drops unrated pictures.
        tests.append([least = *query.minRating](const PhotoAsset& asset) { return asset.rating.value_or(0) >= least; });
    }
    if (configuration.readsExtendedMetadata && query.keyword) {
        tests.append([keyword = foldText(*query.keyword)](const PhotoAsset& asset) {
            // Both sides are folded and a whole keyword must match, whereas the caption test below
            // accepts the wanted text anywhere in the caption.
            return std::any_of(asset.keywords.cbegin(), asset.keywords.cend(),
                               [&keyword](const QString& own) { return foldText(own) == keyword; });
        });
    }
    if (configuration.readsExtendedMetadata && query.caption) {
        tests.append([caption = foldText(*query.caption)](const PhotoAsset& asset) {
            return foldText(asset.caption.value_or(QString())).contains(caption);
        });
    }
    if (tests.isEmpty()) return std::nullopt;
    return [tests = std::move(tests)](const PhotoAsset& asset) {
        return std::all_of(tests.cbegin(), tests.cend(), [&asset](const AssetTest& test) { return test(asset); });
    };
}
