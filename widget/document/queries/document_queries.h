// The small queries over a widget document that the rest of the system asks many times: the
// layer tree in depth-first order, the lists, bindings and pictures a document uses, and what a
// layer kind or a calendar setting implies. All read only. The walks themselves live in
// tree/layer_descendants.h and the look bindings in looks/look_bindings.h.
#pragma once

#include "widget/document/model/base_page.h"
#include "widget/document/model/binding.h"
#include "widget/document/model/calendar_spec.h"
#include "widget/document/model/layer.h"
#include "widget/document/model/list_spec.h"
#include "widget/document/model/look.h"
#include "widget/document/model/web_request.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

struct VisualWidgetDocument;

namespace document {

// The list layers (kind list, settings present) of `allLayers`.
QList<Layer> listLayers(const VisualWidgetDocument& document);

// The list layers of the layers that can show (`flattenLayers`): a hidden list that no look
// shows is left out, with everything below it.
QList<Layer> allListLayers(const VisualWidgetDocument& document);

// `VisualWidgetDocument.Layer.Kind.isProgress`: ring, progress bar and gauge.
bool isProgress(LayerKind kind);

// The picture keys layers and look changes refer to (`photoLink`s and element edits are not
// looked at).
QSet<QString> usedPhotoKeys(const VisualWidgetDocument& document);

// The document's first web request with that id; none when there is none.
std::optional<WebRequest> findWebRequest(const VisualWidgetDocument& document, const QString& id);

// The item fields a list-row part reads: its binding's field when scoped to the item, then
// `colorFrom`, then `symbolFrom`.
QStringList readKeys(const Layer& layer);

// isDayGrid, showsEvents, showsWeather and showsHealth sit beside CalendarSpec
// (model/calendar_spec.h).
// Rings, list, timeline, birthdays and repeating.
bool showsSeveral(CountdownStyle style);
// List, timeline, birthdays and repeating: the styles with a heading above the days.
bool showsHeading(CountdownStyle style);

}  // namespace document
