// A tap-look editor for the editor model tests: showing a layer under a tap look paints its
// style green, and an edit under a tap look lands in the layer's name, so a test sees which
// road an edit took. Installed for the fixture's lifetime.
#pragma once

#include "widget/document/looks/tap_look_editing.h"
#include "widget/document/model/layer.h"
#include "widget/document/model/tap.h"

class MarkingTapLooks final : public document::TapLookEditing {
public:
    MarkingTapLooks() { document::installTapLookEditing(this); }
    ~MarkingTapLooks() override { document::installTapLookEditing(nullptr); }
    MarkingTapLooks(const MarkingTapLooks&) = delete;
    MarkingTapLooks& operator=(const MarkingTapLooks&) = delete;

    static inline const QString shownColor = QStringLiteral("#00FF00");

    document::Layer applyingTapLook(const document::Layer& layer,
                                    const std::optional<document::TapTrigger>&) const override {
        document::Layer shown = layer;
        shown.style.color = document::Paint::solid(shownColor);
        return shown;
    }
    void editInTapLook(const document::TapTrigger& trigger, const document::LayerChange& edit,
                       document::Layer& layer) const override {
        document::Layer shown = applyingTapLook(layer, trigger);
        edit(shown);
        layer.name = QStringLiteral("tap look of ") + trigger.layer;
    }
};
