// The changes of the layer tree that several screens share: taking a layer out, inserting one
// after a sibling, moving into another layer or to the top level, leaving a group, stepping
// among siblings, dissolving a group, and copying a layer with fresh ids. Each edit checks every
// rule before its first change and answers whether it changed the document.
#pragma once

#include "widget/document/model/drawn.h"
#include "widget/document/model/layer.h"

#include <QList>
#include <QString>

#include <optional>

struct VisualWidgetDocument;

namespace document {

// The removed layer, or none when the id cannot be located.
std::optional<Layer> takeOutLayer(VisualWidgetDocument& document, const QString& id);
// Into the sibling's parent, right after it; never at the top level.
bool insertLayerAfter(VisualWidgetDocument& document, const Layer& layer, const QString& siblingID);
// Into the target (none: the top level) at the index among the target's children as they are
// before the move. A layer changing parent keeps where it was drawn when a drawn widget is given.
bool moveLayer(VisualWidgetDocument& document, const QString& id, const std::optional<QString>& target,
               qsizetype index, const std::optional<Drawn>& drawn);
// Right after the group that holds the layer.
bool moveOutOfGroup(VisualWidgetDocument& document, const QString& id, const std::optional<Drawn>& drawn);
// Right after the group that holds the layer at the top of its page.
bool liftOutOfTopGroup(VisualWidgetDocument& document, const QString& id, const Drawn& drawn);
// One step among the siblings, over whole-widget pages.
bool moveLayerByStep(VisualWidgetDocument& document, const QString& id, bool forward);
// The group's children take its place, in order.
bool ungroupLayer(VisualWidgetDocument& document, const QString& groupID, const std::optional<Drawn>& drawn);

// A copy with fresh ids throughout whose taps, tap looks and container starts name the copy's
// own layers where they named layers inside the source.
Layer withFreshIDs(const Layer& layer);

// At max(index, 0), or at the end with `atEnd` or past the end.
void insertLayerAt(QList<Layer>& layers, const Layer& layer, qsizetype index, bool atEnd);

}  // namespace document
