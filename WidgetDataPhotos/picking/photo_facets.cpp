/*
 * Turns a photo query into one yes-or-no function over compact items and counts the items that
 * pass. itemTest adds a small closure for each kind of option the query uses and joins them so
 * that an item must pass them all; without options every item passes. matchCount builds that
 * function once and runs it over the list, while idCount looks only at ids.
 */
#include "WidgetDataPhotos/picking/photo_facets.h"

#include "WidgetDataKit/widget_data_context.h"
#include "WidgetDataPhotos/picking/photo_filters.h"
#include "WidgetDataPhotos/query/date_predicates.h"
#include "WidgetDataPhotos/query/photo_query.h"
#include "platform/photolibrary/model/photo_asset.h"

#include <algorithm>
#include <utility>

namespace {

using Item = PhotoFacets::Item;

std::optional<PhotoPosition> positionOf(const Item& item) {
    if (!item.latitude || !item.longitude) return std::nullopt;
    return PhotoPosition{*item.latitude, *item.longitude};
}

// An onThisDay of false counts as not set.
bool hasDateOptions(const PhotoQuery& query) {
    return query.from || query.to || query.lastDays || query.aroundToday || query.yearsAgo || query.year ||
           query.month || query.onThisDay.value_or(false);
}

// The calendar year of the oldest dated item.
OldestPhotoYear oldestItemYear(const QList<Item>& items, const WidgetCalendar& calendar) {
    // The scan runs only when the function is called, which spares queries that never ask for the
    // oldest year. `items` is held by reference and must still exist then.
    return [&items, calendar]() -> std::optional<int> {
        std::optional<Instant> oldest;
        for (const Item& item : items)
            if (item.taken && (!oldest || *item.taken < *oldest)) oldest = item.taken;
        return oldest ? calendar.components(*oldest).year : std::nullopt;
    };
}

}  // namespace

PhotoFacets::ItemTest PhotoFacets::itemTest(const PhotoQuery& query, const WidgetDataContext& context,
                                            const QList<Item>& items) {
    QList<ItemTest> tests;
    if (query.located) {
        // Checking latitude is enough, because an item has both coordinates or neither.
        tests.append([located = *query.located](const Item& item) { return item.latitude.has_value() == located; });
    }
    if (query.countries) {
        // A set keeps the lookup quick over thousands of items; an item without a country fails.
        tests.append([countries = QSet<QString>(query.countries->cbegin(), query.countries->cend())](const Item& item) {
            return item.country && countries.contains(*item.country);
        });
    }
    if (query.near) {
        tests.append([centre = *query.near, radius = query.radiusMeters()](const Item& item) {
            const std::optional<PhotoPosition> position = positionOf(item);
            return position && isWithinRadius(*position, radius, centre.lat, centre.lon);
        });
    }
    // Not the opposite of `near`: an item without a position fails both tests.
    if (query.awayFrom) {
        tests.append([centre = *query.awayFrom, radius = query.awayMeters()](const Item& item) {
            const std::optional<PhotoPosition> position = positionOf(item);
            return position && !isWithinRadius(*position, radius, centre.lat, centre.lon);
        });
    }
    // The favourites album alone asks for true, but an explicit `favorite` decides if present, so
    // false selects the photos that are not favourites.
    if (query.favorite || query.smartAlbum == PhotoQuery::SmartAlbum::favorites) {
        tests.append([favorite = query.favorite.value_or(true)](const Item& item) { return item.favorite == favorite; });
    }
    if (query.orientation) {
        tests.append([orientation = *query.orientation](const Item& item) {
            return matchesOrientation(item.width, item.height, orientation);
        });
    }
    if (query.edited) {
        tests.append([edited = *query.edited](const Item& item) { return item.edited == edited; });
    }
    if (query.minRating) {
        // Unrated counts as 0, so a least rating of 1 drops unrated items and 0 keeps them.
        tests.append([least = *query.minRating](const Item& item) { return item.rating.value_or(0) >= least; });
    }
    if (PhotoCalendarTest::applies(query, PhotoCalendarTest::Years::tested)) {
        tests.append([calendar = PhotoCalendarTest(query, context, PhotoCalendarTest::Years::tested)](const Item& item) {
            return calendar.passes(item.taken, item.latitude);
        });
    }
    if (hasDateOptions(query)) {
        const std::optional<PhotoDateWindows> windows =
            datePredicates(query, context, onThisDayYears, oldestItemYear(items, context.calendar));
        // No windows means that no date can match, so the tests gathered above are dropped for one
        // that refuses everything.
        if (!windows) return [](const Item&) { return false; };
        // Undated items fail as soon as the query has a date option.
        tests.append([windows = *windows](const Item& item) { return item.taken && windows.matches(*item.taken); });
    }
    return [tests = std::move(tests)](const Item& item) {
        // Stops at the first failing test, so the order of the appends above decides how much work
        // a rejected item costs.
        return std::all_of(tests.cbegin(), tests.cend(), [&item](const ItemTest& test) { return test(item); });
    };
}

qint64 PhotoFacets::matchCount(const PhotoQuery& query, const WidgetDataContext& context, const QList<Item>& items) {
    // A query with problems could still yield a test that passes items, so it is answered before
    // one is built.
    if (!query.problems.isEmpty()) return 0;
    const ItemTest test = itemTest(query, context, items);
    return std::count_if(items.cbegin(), items.cend(), test);
}

// Counts items, not ids: if only two of three ids occur among the items, once each, the result is
// 2.
qint64 PhotoFacets::idCount(const QSet<QString>& ids, const QList<Item>& items) {
    if (ids.isEmpty()) return 0;
    return std::count_if(items.cbegin(), items.cend(), [&ids](const Item& item) { return ids.contains(item.id); });
}
