// The edits the editor makes often, each a fixed layer change run under the look being edited
// (or on the layer itself when no look is), and the element binding made the same way.
#pragma once

#include <QString>

#include <optional>

namespace document {

struct DataBinding;
struct ElementEdit;
struct Layer;

enum class ReadyMadeEdit {
    takePhotoSetOff,
    automaticTextSize,
    colorFollowsNothing,
    symbolFollowsNothing,
    colorFollowsNoWebAnswer,
    colorFollowsNoField,
    removeGlow,
    removeOutline,
    resetSizeAndPosition,
    showOrHide,
    showAtMostSevenRows,
    smallerRows,
    circleShape,
    stopShowingWebData,
};

void editInLook(Layer& layer, const std::optional<QString>& lookID, ReadyMadeEdit edit);

// The element's binding becomes the given one, under the look being edited.
void bindElementInLook(ElementEdit& element, const std::optional<QString>& lookID,
                       const std::optional<DataBinding>& binding);

}  // namespace document
