/*
 * Wraps an editor's change of one layer in another that, when run, routes it to a tap look or to
 * editInLook.
 */
#include "widget/document/looks/look_aware_change.h"

#include "widget/document/looks/look_recording.h"
#include "widget/document/looks/tap_look_editing.h"
#include "widget/document/model/layer.h"

#include <utility>

namespace document {

LayerChange lookAwareChange(std::optional<QString> lookID, std::optional<TapTrigger> trigger, LayerChange inner) {
    return [lookID = std::move(lookID), trigger = std::move(trigger), inner = std::move(inner)](Layer& layer) {
        if (trigger) {
            // When tapLookEditing() gives null the edit is dropped; the return keeps it from
            // reaching editInLook.
            if (const TapLookEditing* editing = tapLookEditing())
                editing->editInTapLook(*trigger, inner, layer);
            return;
        }
        editInLook(layer, lookID, inner);
    };
}

}  // namespace document
