// What the editor counts filter matches against: a compact description of up to 20 000 photos
// that match a base query, and the test of a photo query over one such item, without the library.
#pragma once

#include "platform/foundation/instant.h"

#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

struct PhotoQuery;
struct WidgetDataContext;

struct PhotoFacets {
    struct Item {
        QString id;
        std::optional<Instant> taken;
        std::optional<double> latitude;
        std::optional<double> longitude;  // present exactly when `latitude` is
        std::optional<QString> country;
        bool favorite = false;
        qint64 width = 0;
        qint64 height = 0;
        bool edited = false;
        std::optional<qint64> rating;
        friend bool operator==(const Item&, const Item&) = default;
    };
    using ItemTest = std::function<bool(const Item&)>;

    // Newest first.
    QList<Item> items;
    // How many photos of the library match the base query; can exceed the items.
    qint64 matched = 0;

    // The years back that an on-this-day window reaches, as the application configures the
    // photos source.
    static constexpr int onThisDayYears = 30;

    // The query's options that narrow a count, tested in a fixed order (cheap flags and positions
    // first, the date windows last). The oldest year a bare `month` reaches back to is the oldest
    // among `items`: only years that hold items decide a count.
    static ItemTest itemTest(const PhotoQuery& query, const WidgetDataContext& context, const QList<Item>& items);
    // How many items pass the query's test; 0 for a query with problems.
    static qint64 matchCount(const PhotoQuery& query, const WidgetDataContext& context, const QList<Item>& items);
    // How many items have an id in the set.
    static qint64 idCount(const QSet<QString>& ids, const QList<Item>& items);

    friend bool operator==(const PhotoFacets&, const PhotoFacets&) = default;
};
