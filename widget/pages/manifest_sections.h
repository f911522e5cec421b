// The per-source sections of a widget manifest and the readers that turn them into named
// queries. Each data source reads its own section (calendar lists and days, reminder lists,
// photo lists, Health options, web requests); the queries stay in their owners' coded form
// (the owner's JSON object), so the pages library needs no source type. The sources install
// their readers in one process-wide table; a section without a reader reads as empty.
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Named queries of one section, each as its owner's JSON object, and the problem sentences met
// while reading them.
struct ManifestQueries {
    QMap<QString, QJsonObject> queries;
    QStringList problems;

    friend bool operator==(const ManifestQueries&, const ManifestQueries&) = default;
};

// What a page asks of the health source: named series and workout-list queries (coded), the
// profile and the ring days.
struct ManifestHealthOptions {
    QMap<QString, QJsonObject> series;
    QMap<QString, QJsonObject> workoutLists;
    bool profile = false;
    std::optional<qint64> ringDays;

    // No series, no workout lists, no profile and no ring days.
    bool isEmpty() const { return series.isEmpty() && workoutLists.isEmpty() && !profile && !ringDays; }

    friend bool operator==(const ManifestHealthOptions&, const ManifestHealthOptions&) = default;
};

struct ManifestHealth {
    ManifestHealthOptions options;
    QStringList problems;
};

// A reader gets the section's value from the manifest object; an undefined value when the key
// is absent or the manifest is not an object.
using ManifestQueriesReader = std::function<ManifestQueries(const QJsonValue& section)>;
using ManifestHealthReader = std::function<ManifestHealth(const QJsonValue& section)>;

struct ManifestSectionReaders {
    // `CalendarListQuery.manifestLists` and `CalendarDaysQuery.manifestDays`: both get the
    // "calendar" value.
    ManifestQueriesReader calendarLists;
    ManifestQueriesReader calendarDays;
    // `ReminderListQuery.manifestLists`: the "reminders" value.
    ManifestQueriesReader reminderLists;
    // `PhotoQuery.parseLists`: the "photos" value.
    ManifestQueriesReader photoLists;
    // `HealthOptions.read`: the "health" value.
    ManifestHealthReader healthOptions;
    // `WebRequestQuery.fromManifest`: the "web" value.
    ManifestQueriesReader webRequests;
};

// A copy of the process-wide table.
ManifestSectionReaders manifestSectionReaders();
// Changes the table under its lock; each source sets its own reader.
void updateManifestSectionReaders(const std::function<void(ManifestSectionReaders&)>& change);

// Installs a whole table for its lifetime and puts the previous one back (tests).
class ScopedManifestSectionReaders {
public:
    explicit ScopedManifestSectionReaders(ManifestSectionReaders readers);
    ~ScopedManifestSectionReaders();
    ScopedManifestSectionReaders(const ScopedManifestSectionReaders&) = delete;
    ScopedManifestSectionReaders& operator=(const ScopedManifestSectionReaders&) = delete;

private:
    ManifestSectionReaders previous_;
};
