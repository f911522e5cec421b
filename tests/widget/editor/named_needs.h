// Data needs read from layer names, so that tests reach the editor's limits with plain layers.
#pragma once

#include "widget/catalog/data_needs.h"
#include "tests/widget/editor/editor_fixtures.h"
#include "widget/document/model/layer.h"
#include "widget/pages/page_compiler.h"
#include "widget/render/bridge/draft_pictures.h"

#include <QString>

// Needs by layer name: a list named "workouts", "events" or "reminders" needs one list of that
// kind, "health:<kind>" one Health series; a calendar named "marks" marks days with events.
class NamedNeeds : public DraftPageParts, public pages::ListPageParts, public pages::CalendarPageParts {
public:
    // The result points back at this object and does not own it, so the object has to outlive
    // every use of the contributors.
    pages::PageContributors contributors() const override {
        pages::PageContributors contributors;
        contributors.editorRuntime.clear();
        contributors.lists = this;
        contributors.calendars = this;
        return contributors;
    }
    // This and the next two hand the page data back unchanged: the needs are counted, but nothing
    // is added to the data for them.
    QString addSampleHealthSeries(const QString& data, const VisualDataNeeds&, Instant) const override { return data; }
    QString buildListData(const QString& data, const VisualDataNeeds&) const override { return data; }
    QString specialDaysJSON(const QString& data, const QList<SpecialDay>&) const override { return data; }

    // List needs are keyed by layer id, so two lists named "events" make two entries once their
    // needs are joined. Series are keyed by what follows the seven characters of "health:", so
    // "health:steps" on two layers names the one series "steps".
    VisualDataNeeds listNeeds(const document::Layer& layer) const override {
        VisualDataNeeds needs;
        // A layer without a name becomes an empty string, matches no branch and needs nothing.
        const QString name = layer.name.value_or(QString());
        if (name == QLatin1String("workouts"))
            needs.workoutLists.insert(layer.id, {});
        else if (name == QLatin1String("events"))
            needs.calendarLists.insert(layer.id, {});
        else if (name == QLatin1String("reminders"))
            needs.reminderLists.insert(layer.id, {});
        else if (name.startsWith(QLatin1String("health:")))
            needs.series.insert(name.mid(7), {});
        return needs;
    }
    QString listPageScript(const QList<document::Layer>&) const override { return {}; }
    // An absent name does not equal "marks", so unnamed calendars have no needs. A marked one is
    // keyed by its layer id.
    VisualDataNeeds calendarNeeds(const document::Layer& layer) const override {
        VisualDataNeeds needs;
        if (layer.name == QStringLiteral("marks"))
            needs.calendarDays.insert(layer.id, {});
        return needs;
    }
    QString calendarPrelude() const override { return {}; }
};

inline document::Layer named(document::LayerKind kind, const QString& id, const QString& name) {
    document::Layer layer = layerOf(kind, id);
    layer.name = name;
    return layer;
}

// `count` layers of the kind and name, ids prefix0, prefix1, ...
inline QList<document::Layer> several(int count, document::LayerKind kind, const QString& name, const QString& prefix) {
    // Needs are keyed by id, so calls for the same document should use different prefixes. A count
    // of 2 with prefix "e" gives e0 and e1; a count of 0 gives an empty list.
    QList<document::Layer> layers;
    for (int i = 0; i < count; ++i)
        layers << named(kind, prefix + QString::number(i), name);
    return layers;
}

// The limit of 8 is written out in the text, so the wording has to change together with the limit.
inline const QString calendarMessage = QStringLiteral(
    "This widget already marks days with events on 8 calendars, the most one widget can. "
    "To mark them on this one, turn them off on another calendar first.");
inline const QString listsMessage = QStringLiteral(
    "This widget already has as many lists of that kind as one widget can show. Remove one to add this.");
// The 16 counts kinds of data and not layers, in line with needs keyed by series name.
inline const QString healthMessage = QStringLiteral(
    "This widget already shows 16 kinds of Health data, the most one widget can. "
    "Remove one (or show one of them another way) to add this.");
