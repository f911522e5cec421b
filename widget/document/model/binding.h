// What a layer, element edit, look change or condition reads from live data, and places of
// their own for weather and location data.
#pragma once

#include "widget/document/model/photo_set.h"
#include "widget/document/model/raw_text.h"
#include "widget/document/model/value_compare.h"
#include "widget/document/model/web_request.h"

#include <QString>

#include <optional>

namespace document {

enum class DataRange { latest, today, yesterday, thisWeek, last7Days, thisMonth, lastNight };
constexpr auto rawTable(DataRange) {
    return std::to_array<std::string_view>(
        {"latest", "today", "yesterday", "thisWeek", "last7Days", "thisMonth", "lastNight"});
}

// "item": the field is read from the item of the list row the layer belongs to.
enum class Scope { item };
constexpr auto rawTable(Scope) { return std::to_array<std::string_view>({"item"}); }

// A named coordinate whose weather and location data are loaded apart from the device's.
struct Place {
    QString name;
    // A second line such as region and country.
    std::optional<QString> detail;
    double latitude = 0;
    double longitude = 0;

    auto fields() const { return std::tie(name, detail, latitude, longitude); }
    friend bool operator==(const Place& a, const Place& b) { return fieldsEqual(a.fields(), b.fields()); }
};
inline size_t qHash(const Place& value, size_t seed = 0) { return hashFields(value.fields(), seed); }

// The key a place's data is loaded and looked up under: "At" + (floor(lat x 1000 + 0.5) + 90000)
// + "x" + (floor(lon x 1000 + 0.5) + 180000). Coordinates that are not finite, or whose scaled
// values leave the 64-bit range, are clamped into it (NaN counts as 0).
QString placeKey(double latitude, double longitude);

struct DataBinding {
    // A dotted field id ("health.stepCount"); "web" and "photos" stand alone; with scope item,
    // an item field ("event.title").
    QString field;
    std::optional<DataRange> range;
    bool showUnit = true;
    bool showTime = false;
    std::optional<qint64> decimals;
    std::optional<double> goal;
    std::optional<Scope> scope;
    std::optional<WebPick> web;
    std::optional<Place> place;
    std::optional<PhotoPick> photo;

    // A binding to a field of the list item being drawn.
    static DataBinding make(const QString& field, std::optional<double> goal = std::nullopt);

    // The bindings of conditions on the time of day ("time.time") and on the weekday
    // ("date.weekday"), made once: the field and the default flags, nothing else.
    static const DataBinding& timeOfDay();
    static const DataBinding& weekday();

    // No scope and a field beginning "weather." or "location.": reads place-dependent data.
    bool usesWidgetPlace() const;

    auto fields() const {
        return std::tie(field, range, showUnit, showTime, decimals, goal, scope, web, place, photo);
    }
    friend bool operator==(const DataBinding& a, const DataBinding& b) {
        return fieldsEqual(a.fields(), b.fields());
    }
};
inline size_t qHash(const DataBinding& value, size_t seed = 0) { return hashFields(value.fields(), seed); }

}  // namespace document
