// The small queries over a widget document that the rest of the system asks many times: the
// layer tree in depth-first order, the lists, bindings and pictures a document uses, and what a
// layer kind or a calendar setting implies. All read only.
//
// This walk follows a list's `rows` and every other layer's `children` (never both), then a
// list's empty-state layer alone; the update walk (layer_update.h) differs on purpose.
#pragma once

#include "widget/document/model/base_page.h"
#include "widget/document/model/binding.h"
#include "widget/document/model/calendar_spec.h"
#include "widget/document/model/layer.h"
#include "widget/document/model/list_spec.h"
#include "widget/document/model/look.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

struct VisualWidgetDocument;

namespace document {

// `VisualWidgetDocument.ListSpec.empty`: the first stored empty-state layer, else a fresh
// "Nothing to show" message (a new id on every call).
Layer emptyLayer(const ListSpec& list);

// `VisualWidgetDocument.Layer.appendDescendants`: every layer below this one, each followed at
// once by its own descendants; then, for a layer with list settings, its empty-state layer
// without anything inside it.
void appendDescendants(const Layer& layer, QList<Layer>& into);

// Every layer of the document, depth first, hidden ones included.
QList<Layer> allLayers(const VisualWidgetDocument& document);

// The list layers (kind list, settings present) of `allLayers`.
QList<Layer> listLayers(const VisualWidgetDocument& document);

// The list layers of the layers that can show (`flattenLayers`): a hidden list that no look
// shows is left out, with everything below it.
QList<Layer> allListLayers(const VisualWidgetDocument& document);

// `VisualWidgetDocument.Layer.containsLayer`: a layer with the id lies below this one (rows of a
// list, children of other kinds, or the list's empty-state layer itself). Its own id does not
// count.
bool containsLayer(const Layer& layer, const QString& id);

// List, group, container and page.
bool holdsLayers(const Layer& layer);
// List and group.
bool isListOrGroup(const Layer& layer);
// `VisualWidgetDocument.Layer.Kind.isProgress`: ring, progress bar and gauge.
bool isProgress(LayerKind kind);

// The change of each look, then of each size look, then of each tap look.
QList<LookChange> allChanges(const Layer& layer);
// The change of each look, then of each size look.
QList<LookChange> allChanges(const ElementEdit& edit);

// The picture keys layers and look changes refer to (`photoLink`s and element edits are not
// looked at).
QSet<QString> usedPhotoKeys(const VisualWidgetDocument& document);

// For each look its change's binding then its conditions' bindings; then each size look's
// change binding; then each tap look's.
QList<DataBinding> lookBindings(const Layer& layer);
// The same for an element edit, which has no tap looks.
QList<DataBinding> lookBindings(const ElementEdit& edit);

// Every binding the document reads from the widget's data: the element edits by selector in
// text order (a hidden edit that nothing shows gives nothing), then the layers that can show,
// keeping only the bindings without a scope.
QList<DataBinding> allBindings(const VisualWidgetDocument& document);

// The item fields a list-row part reads: its binding's field when scoped to the item, then
// `colorFrom`, then `symbolFrom`.
QStringList readKeys(const Layer& layer);

// Month, week and two weeks.
bool isDayGrid(CalendarShow show);
// A day grid with events under or behind the days.
bool showsEvents(const CalendarSpec& calendar);
// A day grid with the weather under the days.
bool showsWeather(const CalendarSpec& calendar);
// A day grid with a Health ring under or Health behind the days.
bool showsHealth(const CalendarSpec& calendar);
// Rings, list, timeline, birthdays and repeating.
bool showsSeveral(CountdownStyle style);
// List, timeline, birthdays and repeating: the styles with a heading above the days.
bool showsHeading(CountdownStyle style);

}  // namespace document
