// How an edit lands in a layer's tap look while a tap is being recorded. The taps and pages
// model installs the one implementation; until it does, edits made while recording record
// nothing.
#pragma once

#include "widget/document/tree/layer_update.h"

#include <optional>

namespace document {

struct TapTrigger;

class TapLookEditing {
public:
    virtual ~TapLookEditing() = default;
    // The layer as it shows while the trigger is on: its tap look's change and placement applied.
    virtual Layer applyingTapLook(const Layer& layer, const std::optional<TapTrigger>& trigger) const = 0;
    // The edit runs on the layer as that tap look shows it; the difference goes back into the tap
    // look, the rest stays on the layer.
    virtual void editInTapLook(const TapTrigger& trigger, const LayerChange& edit, Layer& layer) const = 0;
};

// The installed implementation, or none.
const TapLookEditing* tapLookEditing();
// Installs the implementation (none uninstalls); it must outlive every edit that uses it.
void installTapLookEditing(const TapLookEditing* editing);

}  // namespace document
