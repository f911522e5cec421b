// `WidgetPage::Manifest`: what a page asks the data hub for, read from its "widget-manifest"
// block: sources, variants, the per-source named queries with their problems, extra redraw
// minutes and fixed places.
#pragma once

#include "platform/foundation/result.h"
#include "widget/pages/manifest_sections.h"
#include "widget/pages/widget_page.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace WidgetPages {
// The keys of the page hub's nine sources, in hub order.
const QStringList& hubSourceKeys();
}  // namespace WidgetPages

struct WidgetPage::Manifest {
    struct Variant {
        QString id;
        QString title;

        friend bool operator==(const Variant&, const Variant&) = default;
    };

    // A fixed place whose weather and/or location data are loaded besides the device's.
    struct Place {
        QString name;
        double latitude = 0;
        double longitude = 0;
        // "weather" and/or "location".
        QSet<QString> sources;

        // "At" + (floor(lat x 1000 + 0.5) + 90000) + "x" + (floor(lon x 1000 + 0.5) + 180000).
        QString sourceSuffix() const;

        friend bool operator==(const Place&, const Place&) = default;
    };

    QStringList sources;
    QList<Variant> variants;
    QMap<QString, QJsonObject> calendarLists;
    QMap<QString, QJsonObject> calendarDays;
    // The list problems, then the day problems.
    QStringList calendarProblems;
    QMap<QString, QJsonObject> reminderLists;
    QStringList reminderProblems;
    QMap<QString, QJsonObject> photoLists;
    QStringList photoProblems;
    ManifestHealthOptions healthOptions;
    QStringList healthProblems;
    // Minutes past the hour, 0 to 59, ascending, unique, at most 4.
    QList<int> hourlyAt;
    QMap<QString, QJsonObject> webRequests;
    QStringList webProblems;
    // At most 8, unique by source suffix.
    QList<Place> places;

    // Sources and variants with every other field empty.
    static Manifest make(QStringList sources, QList<Variant> variants);
    // Every source of the page hub and nothing else: the manifest of a page without one.
    static Manifest defaultManifest();

    // The manifest of a page, or none when the page has no manifest block or its JSON does not
    // decode.
    static std::optional<Manifest> read(QStringView page);
    // The keyed decoding of the manifest's JSON text into sources and variants: fails when the
    // text is not a JSON object, "sources" is not an array of texts or a variant lacks a text
    // "id" or "title". Variants whose id is not 1 to 40 letters, digits, "_" or "-" are dropped.
    static Result<Manifest> decode(const QByteArray& json);

    friend bool operator==(const Manifest&, const Manifest&) = default;
};

size_t qHash(const WidgetPage::Manifest::Variant& variant, size_t seed = 0);
size_t qHash(const WidgetPage::Manifest::Place& place, size_t seed = 0);
size_t qHash(const WidgetPage::Manifest& manifest, size_t seed = 0);
