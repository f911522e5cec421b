/*
 * Keeps one table of functions that parse the sections of a widget manifest, and adapts each data
 * source's own query types to the common coded form. The table is filled with the readers below on
 * first use. Access from outside goes through a copy or through a change function, both under one
 * mutex, and the scoped class swaps the whole table using the same change function.
 */
#include "widget/pages/manifest_sections.h"

#include "WidgetDataEventKit/calendar_days.h"
#include "WidgetDataEventKit/calendar_list.h"
#include "WidgetDataEventKit/reminder_list.h"
#include "WidgetDataHealth/requests/health_queries.h"
#include "WidgetDataKit/named_queries.h"
#include "WidgetDataPhotos/query/photo_query.h"
#include "WidgetDataWeb/source/web_request_query.h"

#include <QMutex>

namespace {

// QMutex is not recursive, so code that runs while it is held must not lock it again.
QMutex sectionReadersMutex;

// Problems exist on two levels: those of a single query go into its coded object through
// codedNamedQuery, while those of the section stay in the separate list.
template <typename Query>
ManifestQueries codedManifestQueries(const NamedQueries<Query>& named) {
    ManifestQueries coded;
    for (auto entry = named.queries.cbegin(); entry != named.queries.cend(); ++entry)
        coded.queries.insert(entry.key(), codedNamedQuery(entry->toJson(), entry->problems));
    coded.problems = named.problems;
    return coded;
}

// Hands out a reference to the shared table without locking, so callers must hold
// sectionReadersMutex for as long as they use it.
ManifestSectionReaders& sectionReaderTable() {
    static ManifestSectionReaders table = [] {
        ManifestSectionReaders readers;
        readers.calendarLists = [](const QJsonValue& section) {
            return codedManifestQueries(CalendarListQuery::manifestLists(section));
        };
        readers.calendarDays = [](const QJsonValue& section) {
            return codedManifestQueries(CalendarDaysQuery::manifestDays(section));
        };
        readers.reminderLists = [](const QJsonValue& section) {
            return codedManifestQueries(ReminderListQuery::manifestLists(section));
        };
        readers.photoLists = [](const QJsonValue& section) {
            return codedManifestQueries(PhotoQuery::parseLists(section));
        };
        readers.healthOptions = [](const QJsonValue& section) {
            HealthOptions::Reading reading = HealthOptions::read(section);
            ManifestHealth health;
            health.options.series = HealthOptions::codedSeries(reading.options.series);
            health.options.workoutLists = HealthOptions::codedWorkoutLists(reading.options.workoutLists);
            health.options.profile = reading.options.profile;
            health.options.ringDays = reading.options.ringDays;
            health.problems = std::move(reading.problems);
            return health;
        };
        readers.webRequests = [](const QJsonValue& section) {
            web::WebRequestQuery::ManifestRequests read = web::WebRequestQuery::fromManifest(section);
            ManifestQueries coded;
            for (auto entry = read.requests.cbegin(); entry != read.requests.cend(); ++entry)
                coded.queries.insert(entry.key(), entry->toJson());
            coded.problems = std::move(read.messages);
            return coded;
        };
        return readers;
    }();
    return table;
}

}  // namespace

// The copy is made before the lock is released, so the caller can run the readers without holding
// the mutex and later changes do not affect them.
ManifestSectionReaders manifestSectionReaders() {
    QMutexLocker lock(&sectionReadersMutex);
    return sectionReaderTable();
}

// The change runs under the lock and must not call this function or manifestSectionReaders, which
// would deadlock.
void updateManifestSectionReaders(const std::function<void(ManifestSectionReaders&)>& change) {
    QMutexLocker lock(&sectionReadersMutex);
    change(sectionReaderTable());
}

// The old table has to be moved out before the new one overwrites it; both moves happen in one
// locked change, so no other thread sees the state between them.
ScopedManifestSectionReaders::ScopedManifestSectionReaders(ManifestSectionReaders readers) {
    updateManifestSectionReaders([&](ManifestSectionReaders& table) {
        previous_ = std::move(table);
        table = std::move(readers);
    });
}

// Restores the whole saved table, dropping changes made in the meantime. Nested instances must
// therefore end in reverse order of creation.
ScopedManifestSectionReaders::~ScopedManifestSectionReaders() {
    updateManifestSectionReaders([&](ManifestSectionReaders& table) { table = std::move(previous_); });
}
