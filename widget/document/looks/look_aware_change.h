// The change an editor edit of one layer hands to the update by id: while a tap is being
// recorded it lands in that tap look, else in the look being edited, else on the layer.
#pragma once

#include "widget/document/model/tap.h"
#include "widget/document/tree/layer_update.h"

#include <QString>

#include <optional>

namespace document {

// The trigger wins over the look id; a look id that names none of the layer's looks and size
// looks leaves the change on the layer itself.
LayerChange lookAwareChange(std::optional<QString> lookID, std::optional<TapTrigger> trigger, LayerChange inner);

}  // namespace document
