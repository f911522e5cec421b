// What a page asks the data hub to load, while it is being worked out from a document: sources,
// named queries (held as their coded JSON objects), the Health profile and ring days, timeline
// minutes and places of their own. Contributors merge their needs by union.
#pragma once

#include "widget/document/model/binding.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QString>

#include <optional>

struct VisualDataNeeds {
    QSet<QString> sources;
    // Named queries by name: `widget.HealthSeriesQuery`, `VisualListQuery`,
    // `VisualCalendarDaysQuery`, `WebRequestQuery` and `VisualPhotoQuery` as JSON objects.
    QMap<QString, QJsonObject> series;
    QMap<QString, QJsonObject> calendarLists;
    QMap<QString, QJsonObject> reminderLists;
    QMap<QString, QJsonObject> workoutLists;
    bool healthProfile = false;
    std::optional<int> ringDays;
    QMap<QString, QJsonObject> calendarDays;
    // Minutes past the hour.
    QSet<int> hourlyAt;
    QMap<QString, QJsonObject> webRequests;
    QMap<QString, QJsonObject> photoLists;
    QHash<document::Place, QSet<QString>> places;

    // Sets united; named entries added, an entry already present kept; the larger ring days (an
    // absent own value counts as 0); the profile when either asks for it.
    void formUnion(const VisualDataNeeds& other);
    // Anything beyond plain sources is asked for.
    bool hasQueries() const;
    // Moves the given sources that are needed under the place (nothing without a place).
    void assignPlace(const QSet<QString>& placeBound, const std::optional<document::Place>& place);
    // One object per coordinate key (`placeKey`), keys ascending: "name", "latitude",
    // "longitude" and "sources" (ascending). Places sharing a key unite their sources; the name
    // and coordinates are those of the place that sorts first by name, latitude, longitude.
    QJsonArray placesJSON() const;

    friend bool operator==(const VisualDataNeeds&, const VisualDataNeeds&) = default;
};
