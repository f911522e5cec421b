/*
 * Turns a list source into display wording and a symbol name through two independent lookups that
 * share no state. Both switches name all ten sources and have no default, so a compiler that warns
 * about unhandled enumerators can point out a source added later.
 */
#include "widget/document/model/visual_list_source.h"

QString thisItemTitle(VisualListSource source) {
    switch (source) {
    case VisualListSource::events: return QStringLiteral("This event");
    case VisualListSource::reminders: return QStringLiteral("This reminder");
    case VisualListSource::readings: return QStringLiteral("This reading");
    case VisualListSource::workouts: return QStringLiteral("This workout");
    case VisualListSource::hours: return QStringLiteral("This hour");
    case VisualListSource::web: return QStringLiteral("This row");
    case VisualListSource::photos: return QStringLiteral("This photo");
    // These three sources share one wording, so the title alone can't tell them apart; their
    // symbols do differ.
    case VisualListSource::days:
    case VisualListSource::rings:
    case VisualListSource::weatherDays: return QStringLiteral("This day");
    }
    // Reached only when the value matches no enumerator, such as an integer cast to the type; the
    // result is then still usable text.
    return QStringLiteral("This day");
}

QString symbol(VisualListSource source) {
    switch (source) {
    case VisualListSource::events: return QStringLiteral("calendar");
    case VisualListSource::reminders: return QStringLiteral("checklist");
    case VisualListSource::readings: return QStringLiteral("heart.fill");
    case VisualListSource::days: return QStringLiteral("figure.walk");
    case VisualListSource::workouts: return QStringLiteral("figure.run");
    case VisualListSource::rings: return QStringLiteral("circle.circle");
    case VisualListSource::hours: return QStringLiteral("clock");
    case VisualListSource::weatherDays: return QStringLiteral("sun.max.fill");
    case VisualListSource::web: return QStringLiteral("globe");
    case VisualListSource::photos: return QStringLiteral("photo.on.rectangle");
    }
    // The same fallback for an unlisted value, which therefore looks like events.
    return QStringLiteral("calendar");
}
