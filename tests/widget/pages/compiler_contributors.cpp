/*
 * Gives page compilation fixed, predictable input: each part answers with constant needs or a
 * short script, so a test can work out the compiled page by hand. Field needs depend on the field
 * id and, for one field, on the range, while list, calendar and chart needs are keyed by the
 * layer's id. Scripts are plain JavaScript comments that leave a recognisable mark in the page
 * without running anything. TestContributors::all() hands the parts over as pointers to its own
 * members, so that object must stay alive while the page is compiled.
 */
#include "compiler_contributors.h"

#include <QFile>
#include <QJsonObject>

// Asks fieldNeeds whether the id is known, so the two methods cannot disagree about which fields
// exist. The range is left empty because it never decides that.
std::optional<QString> TestFieldCatalog::pageEntry(const QString& fieldID) const {
    if (!fieldNeeds(fieldID, std::nullopt))
        return std::nullopt;
    // JavaScript source rather than JSON: the keys are unquoted and text is a function.
    return QStringLiteral("{range:\"today\",percent:false,text:()=>\"\"}");
}

std::optional<VisualDataNeeds> TestFieldCatalog::fieldNeeds(const QString& fieldID,
                                                            std::optional<document::DataRange> range) const {
    VisualDataNeeds needs;
    if (fieldID == QStringLiteral("health.stepCount")) {
        needs.sources.insert(QStringLiteral("health"));
    } else if (fieldID == QStringLiteral("health.restingHeartRate")) {
        needs.sources.insert(QStringLiteral("health"));
        // An empty optional compares unequal to last7Days, so without a range this field needs
        // only its source and no series.
        if (range == document::DataRange::last7Days) {
            needs.series.insert(QStringLiteral("ve_restingHeartRate_last7Days"),
                                QJsonObject{{QStringLiteral("metric"), QStringLiteral("restingHeartRate")},
                                            {QStringLiteral("days"), 7},
                                            {QStringLiteral("bucket"), QStringLiteral("all")}});
        }
    } else if (fieldID == QStringLiteral("weather.temperature")) {
        needs.sources.insert(QStringLiteral("weather"));
    } else if (fieldID == QStringLiteral("location.city")) {
        needs.sources.insert(QStringLiteral("location"));
    } else if (fieldID == QStringLiteral("health.profile.age")) {
        needs.sources.insert(QStringLiteral("health"));
        needs.healthProfile = true;
    } else {
        // An unknown id gives no value at all, which pageEntry tells apart from a known field's
        // needs.
        return std::nullopt;
    }
    return needs;
}

VisualDataNeeds TestListParts::listNeeds(const document::Layer& listLayer) const {
    VisualDataNeeds needs;
    needs.sources.insert(QStringLiteral("calendar"));
    // The id keeps the lists of different layers apart: a layer with id "a" gets "ve_list_a", and
    // two layers with the same id would share one key.
    needs.calendarLists.insert(QStringLiteral("ve_list_") + listLayer.id,
                               QJsonObject{{QStringLiteral("kind"), QStringLiteral("events")},
                                           {QStringLiteral("limit"), 5}});
    return needs;
}

QString TestListParts::listPageScript(const QList<document::Layer>& listLayers) const {
    return QStringLiteral("/* lists: %1 */").arg(listLayers.size());
}

VisualDataNeeds TestCalendarParts::calendarNeeds(const document::Layer& calendarLayer) const {
    VisualDataNeeds needs;
    needs.sources.insert(QStringLiteral("calendar"));
    needs.calendarDays.insert(QStringLiteral("ve_days_") + calendarLayer.id,
                              QJsonObject{{QStringLiteral("show"), QStringLiteral("month")}});
    return needs;
}

QString TestCalendarParts::calendarPrelude() const { return QStringLiteral("/* calendars */"); }

// Asks for a series and for seven ring days whatever the chart layer holds, so one layer exercises
// both kinds of need.
VisualDataNeeds TestChartParts::chartNeeds(const document::Layer& chartLayer) const {
    VisualDataNeeds needs;
    needs.sources.insert(QStringLiteral("health"));
    needs.series.insert(QStringLiteral("ve_chart_") + chartLayer.id,
                        QJsonObject{{QStringLiteral("metric"), QStringLiteral("stepCount")},
                                    {QStringLiteral("days"), 7}});
    needs.ringDays = 7;
    return needs;
}

QString TestChartParts::chartPrelude(const QList<document::Layer>& chartLayers) const {
    return QStringLiteral("/* charts: %1 */").arg(chartLayers.size());
}

pages::PageContributors TestContributors::all() const {
    pages::PageContributors contributors;
    // These pointers refer to members of this object, so the result must not be used after it is
    // destroyed.
    contributors.fields = &fields;
    contributors.lists = &lists;
    contributors.calendars = &calendars;
    contributors.charts = &charts;
    contributors.editorRuntime = QStringLiteral("/* editor runtime */");
    return contributors;
}

document::Layer testLayer(document::LayerKind kind, const QString& id) {
    document::Layer layer = document::makeLayer(kind);
    // Replaces the id that makeLayer left, so keys built from it, such as "ve_chart_" plus the id,
    // are known in advance.
    layer.id = id;
    return layer;
}

QByteArray compilerFixture(const QString& name) {
    // PAGES_FIXTURES has to expand to a string literal, since it is joined to the slash at compile
    // time.
    QFile file(QStringLiteral(PAGES_FIXTURES "/") + name);
    // qFatal ends the whole test program, so a missing fixture cannot pass as empty content.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("Missing fixture %s", qPrintable(name));
    return file.readAll();
}
