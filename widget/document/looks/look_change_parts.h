// The vocabulary of a look's change: the keys `cleared` may hold and the sixteen parts of a layer
// in which the editor groups what a look changes (one chip per part in the looks tray).
#pragma once

#include "widget/document/model/binding.h"
#include "widget/document/model/layer.h"
#include "widget/document/model/look.h"
#include "widget/document/model/raw_text.h"

#include <QList>
#include <QString>

namespace document {

// `VisualWidgetDocument.LookChange.Part`.
enum class LookChangePart {
    content, icon, color, textStyle, effects, background, progress, shape, photo, calendar, chart, size, position,
    arrangement, list, hidden
};
constexpr auto rawTable(LookChangePart) {
    return std::to_array<std::string_view>({"content", "icon", "color", "textStyle", "effects", "background",
                                            "progress", "shape", "photo", "calendar", "chart", "size", "position",
                                            "arrangement", "list", "hidden"});
}

// Whether the change sets or clears anything of the part. On a progress layer (ring, progress
// bar, gauge) the binding belongs to progress, elsewhere to content.
bool touchesPart(const LookChange& change, LookChangePart part, bool progressLayer);

// Every part the change touches, in case order.
QList<LookChangePart> parts(const LookChange& change, bool progressLayer);

// Takes the part out of the change: its values become none and its cleared keys are removed.
// Style and `cleared` end up none when nothing is left in them.
void clearPart(LookChange& change, LookChangePart part, bool progressLayer);

// `VisualWidgetDocument.Layer.allBindings`: the layer's own binding, then its looks' bindings.
QList<DataBinding> allBindings(const Layer& layer);

}  // namespace document
