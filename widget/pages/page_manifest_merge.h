// The page's `widget-manifest` from a document's data needs: a fresh manifest for a new page,
// and for a hand-written page a merge into the author's own manifest that records what it added
// (and what of the author's it replaced), so that the next save can take exactly that out again.
#pragma once

#include "widget/catalog/data_needs.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <utility>

namespace pages {

// `VisualWidgetDocument.ManifestAdditions`: what a save added to a hand-written manifest.
struct ManifestAdditions {
    // The save inserted the whole `widget-manifest` element.
    bool created = false;
    QStringList sources;
    QStringList series;
    std::optional<QStringList> calendarLists;
    std::optional<QStringList> reminderLists;
    std::optional<QStringList> workoutLists;
    std::optional<int> ringDays;
    std::optional<int> ringDaysWas;
    std::optional<bool> healthProfileAdded;
    std::optional<bool> healthProfileWas;
    std::optional<QStringList> calendarDays;
    std::optional<QList<int>> hourlyAt;
    std::optional<QStringList> webRequests;
    std::optional<QStringList> photoLists;
    std::optional<bool> place;
    // The author's entries a save replaced, by section, key and name ({"calendar": {"lists":
    // {"name": value}}}, series under "health"."series"); put back on take-out.
    std::optional<QJsonObject> replaced;
    // The value "weather"."places" had before the save wrote it; put back on take-out.
    std::optional<QJsonValue> placesWas;

    bool isEmpty() const { return *this == ManifestAdditions{}; }
    friend bool operator==(const ManifestAdditions&, const ManifestAdditions&) = default;
};

// The additions as JSON, field names as keys, absent optional fields left out.
QJsonObject encodeManifestAdditions(const ManifestAdditions& additions);
// Strict: "created", "sources" and "series" are required; any value of the wrong type fails.
std::optional<ManifestAdditions> decodeManifestAdditions(const QByteArray& json);

// The nine source keys of a manifest the compiler inserts into a hand-written page.
const QStringList& insertedManifestSources();

// `VisualWidgetDocument.manifestObject`: `scriptJSON` of a fresh manifest for the sources and
// the needs.
QString manifestObject(const QStringList& sources, const VisualDataNeeds& needs);

// The manifest additions recorded in the page's editor block, or none.
std::optional<ManifestAdditions> readEditorManifest(QStringView page);

// Writes the needs' named queries, minutes, places, profile and ring days into the manifest,
// recording each change in the additions.
void addNeedsToManifest(const VisualDataNeeds& needs, QJsonObject& manifest, ManifestAdditions& additions);

// Undoes what the additions record.
void takeOutAdditions(const ManifestAdditions& additions, QJsonObject& manifest);

// Sets manifest[section][key][name] for every entry and returns the names in ascending order;
// none (and no change) when there are none. Entries it replaces are recorded in `replaced`.
std::optional<QStringList> mergeNamedEntries(const QMap<QString, QJsonObject>& entries, const QString& section,
                                             const QString& key, QJsonObject& manifest,
                                             std::optional<QJsonObject>& replaced);

// Deletes the names from manifest[section][key], dropping the key and section when they empty.
void removeNamedEntries(const std::optional<QStringList>& names, const QString& section, const QString& key,
                        QJsonObject& manifest);

// Merges the needs into the page's manifest after taking out the earlier additions; the page
// text with its new manifest and the additions (none when nothing was added).
std::pair<QString, std::optional<ManifestAdditions>> mergeWidgetManifest(const VisualDataNeeds& needs,
                                                                          const QString& page,
                                                                          const std::optional<ManifestAdditions>& earlier);

// Deep equality of JSON values where numbers compare by value (1 equals 1.0).
bool jsonValuesEqual(const QJsonValue& a, const QJsonValue& b);

}  // namespace pages
