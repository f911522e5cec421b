/*
 * Merges what contributors ask for, files sources under places and writes those places out as
 * JSON. Sources start in one shared set; assignPlace takes the bound ones out and puts them under
 * their place, so it has to run after they were added, and later additions stay unplaced.
 * placesJSON then groups by coordinate key without changing the needs.
 */
#include "widget/catalog/data_needs.h"

#include <QStringList>

#include <algorithm>
#include <tuple>

namespace {

// On a shared name the receiver's query survives, so the order of merging decides which one is
// used.
void addMissingEntries(QMap<QString, QJsonObject>& into, const QMap<QString, QJsonObject>& from) {
    for (auto entry = from.cbegin(); entry != from.cend(); ++entry) {
        if (!into.contains(entry.key()))
            into.insert(entry.key(), entry.value());
    }
}

bool placeSortsFirst(const document::Place& a, const document::Place& b) {
    return std::tie(a.name, a.latitude, a.longitude) < std::tie(b.name, b.latitude, b.longitude);
}

}  // namespace

void VisualDataNeeds::formUnion(const VisualDataNeeds& other) {
    sources.unite(other.sources);
    hourlyAt.unite(other.hourlyAt);
    addMissingEntries(series, other.series);
    addMissingEntries(calendarLists, other.calendarLists);
    addMissingEntries(reminderLists, other.reminderLists);
    addMissingEntries(workoutLists, other.workoutLists);
    addMissingEntries(calendarDays, other.calendarDays);
    addMissingEntries(webRequests, other.webRequests);
    addMissingEntries(photoLists, other.photoLists);
    for (auto place = other.places.cbegin(); place != other.places.cend(); ++place)
        places[place.key()].unite(place.value());
    // No own value and 7 from the other gives 7; if the other has none, the own value stays, even
    // when absent.
    if (other.ringDays)
        ringDays = std::max(ringDays.value_or(0), *other.ringDays);
    healthProfile = healthProfile || other.healthProfile;
}

bool VisualDataNeeds::hasQueries() const {
    return !series.isEmpty() || !calendarLists.isEmpty() || !reminderLists.isEmpty() || !workoutLists.isEmpty() ||
           !calendarDays.isEmpty() || !hourlyAt.isEmpty() || !webRequests.isEmpty() || !photoLists.isEmpty() ||
           !places.isEmpty() || ringDays.has_value() || healthProfile;
}

void VisualDataNeeds::assignPlace(const QSet<QString>& placeBound, const std::optional<document::Place>& place) {
    if (!place)
        return;
    // Works on a copy, because intersect changes the set it is called on.
    const QSet<QString> moving = QSet<QString>(placeBound).intersect(sources);
    // Otherwise `places[*place]` would create a place without sources, and hasQueries would turn
    // true.
    if (moving.isEmpty())
        return;
    sources.subtract(moving);
    places[*place].unite(moving);
}

QJsonArray VisualDataNeeds::placesJSON() const {
    struct Group {
        document::Place place;
        QSet<QString> sources;
    };
    // A QMap gives the ascending keys; `places` is a QHash, whose order is not fixed.
    QMap<QString, Group> groups;
    for (auto entry = places.cbegin(); entry != places.cend(); ++entry) {
        const QString key = document::placeKey(entry.key().latitude, entry.key().longitude);
        auto group = groups.find(key);
        if (group == groups.end()) {
            groups.insert(key, Group{entry.key(), entry.value()});
            continue;
        }
        // Choosing by sort order, not by arrival, keeps the result independent of that hash order.
        if (placeSortsFirst(entry.key(), group->place))
            group->place = entry.key();
        group->sources.unite(entry.value());
    }
    QJsonArray array;
    for (const Group& group : std::as_const(groups)) {
        QStringList sorted(group.sources.cbegin(), group.sources.cend());
        sorted.sort();
        array.append(QJsonObject{{QStringLiteral("name"), group.place.name},
                                 {QStringLiteral("latitude"), group.place.latitude},
                                 {QStringLiteral("longitude"), group.place.longitude},
                                 {QStringLiteral("sources"), QJsonArray::fromStringList(sorted)}});
    }
    return array;
}
