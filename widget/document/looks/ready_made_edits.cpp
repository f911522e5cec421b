/*
 * Each ready-made edit maps to one fixed function on a layer, which is handed with the look id to
 * the general form of editInLook. Binding an element takes the same route, with a lambda in place
 * of a table entry.
 */
#include "widget/document/looks/ready_made_edits.h"

#include "widget/document/looks/look_recording.h"

#include "widget/document/model/base_page.h"
#include "widget/document/model/binding.h"
#include "widget/document/model/layer.h"
#include "widget/document/tree/layer_changes.h"

#include <utility>

namespace document {

namespace {

using NamedChange = void (*)(Layer&);

NamedChange changeOf(ReadyMadeEdit edit) {
    switch (edit) {
    case ReadyMadeEdit::takePhotoSetOff: return photoSetStop;
    case ReadyMadeEdit::automaticTextSize: return layerAutoTextSize;
    case ReadyMadeEdit::colorFollowsNothing: return textColorItem;
    case ReadyMadeEdit::symbolFollowsNothing: return iconItem;
    case ReadyMadeEdit::colorFollowsNoWebAnswer: return clearLayerColorWeb;
    case ReadyMadeEdit::colorFollowsNoField: return clearLayerColorFrom;
    case ReadyMadeEdit::removeGlow: return layerGlowRemoval;
    case ReadyMadeEdit::removeOutline: return layerOutlineRemoval;
    case ReadyMadeEdit::resetSizeAndPosition: return resetLayerInGroup;
    case ReadyMadeEdit::showOrHide: return layerHiddenToggle;
    case ReadyMadeEdit::showAtMostSevenRows: return setListLimitSeven;
    case ReadyMadeEdit::smallerRows: return compactListRows;
    case ReadyMadeEdit::circleShape: return makeLayerCircle;
    case ReadyMadeEdit::stopShowingWebData: return clearLayerBinding;
    }
    // Each enumerator returns above, so only a number cast to the enum could get here, and that
    // would be undefined behaviour.
    std::unreachable();
}

}  // namespace

void editInLook(Layer& layer, const std::optional<QString>& lookID, ReadyMadeEdit edit) {
    // The LayerEdit wrapper selects the overload that takes a change, so this does not call
    // itself.
    editInLook(layer, lookID, LayerEdit(changeOf(edit)));
}

void bindElementInLook(ElementEdit& element, const std::optional<QString>& lookID,
                       const std::optional<DataBinding>& binding) {
    // An empty binding is assigned too and clears the element's own. The capture is by reference,
    // so the edit has to run before this call returns.
    editInLook(element, lookID, [&binding](ElementEdit& edited) { edited.binding = binding; });
}

}  // namespace document
