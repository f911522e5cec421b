// Keeping the layer ids that taps, tap looks and container starts name right: re-pointing them
// in copies with fresh ids, dropping those whose targets are gone, and removing the tap looks
// of one trigger everywhere.
#pragma once

#include "widget/document/model/layer.h"
#include "widget/document/model/tap.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

struct VisualWidgetDocument;

namespace document {

// Old layer id to new layer id.
using LayerIDMap = QHash<QString, QString>;

// The layer's start, tap and tap looks name the mapped ids; ids the map lacks stay.
void remapTapTargets(Layer& layer, const LayerIDMap& ids);
// The same over every layer the walk visits.
void remapTapTargetsInLayers(QList<Layer>& layers, const LayerIDMap& ids);
// A copy of the layer remapped together with everything inside it.
Layer remappingTapTargets(const Layer& layer, const LayerIDMap& ids);

// Removes the references of one layer whose targets no longer exist; `removed` counts the
// taps removed. `ids` are every layer id of the document, `changeIDs` those of layers with a
// change tap.
void dropDanglingTapTargets(Layer& layer, const QSet<QString>& ids, const VisualWidgetDocument& document,
                            int& removed, const QSet<QString>& changeIDs);
// Over the whole tree; answers how many taps were removed.
int dropDanglingTaps(VisualWidgetDocument& document);
inline int clearBrokenTaps(VisualWidgetDocument& document) { return dropDanglingTaps(document); }
inline int allLayerIDs(VisualWidgetDocument& document) { return dropDanglingTaps(document); }

// Every tap look of the layer switched on by the trigger goes; the rest keep their order.
void removeTapLooks(Layer& layer, const TapTrigger& trigger);
void removeTapLooksInLayers(QList<Layer>& layers, const TapTrigger& trigger);
inline void removeTapLooksEverywhere(QList<Layer>& layers, const TapTrigger& trigger) {
    removeTapLooksInLayers(layers, trigger);
}

}  // namespace document
