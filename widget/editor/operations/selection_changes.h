// The fixed changes of a selection that the item menu, the layers tray and the text size,
// effects and background trays hand to the edit transactions, under one set of names: a
// name, hidden, the automatic text size, no glow, no outline, and a page element's reset.
// The hidden toggle, the automatic size and the removals of a layer are the tray changes of
// the layer tree (tree/layer_changes.h); the element's ride on the shared style changes.
#pragma once

#include "widget/document/tree/layer_changes.h"
#include "widget/editor/edits/document_changes.h"
#include "widget/editor/edits/tray_changes.h"

#include <QString>

namespace editor {

// The name becomes the text, trimmed; none when that is empty.
inline document::LayerChange layerNameChange(const QString& text) {
    return [name = trimmedName(text)](document::Layer& layer) { layer.name = name; };
}
inline ElementChange elementNameChange(const QString& text) { return elementRenameChange(text); }

inline ElementChange elementAutoTextSize() { return elementStyleChange(textSizeChange(std::nullopt)); }
inline ElementChange elementGlowRemoval() { return elementStyleChange(removeGlowChange()); }
inline ElementChange elementOutlineRemoval() { return elementStyleChange(removeOutlineChange()); }

// The element's override goes, looks and all; it shows as the base page draws it.
inline DocumentChange elementReset(const QString& selector) { return resetElementChange(selector); }

}  // namespace editor
