// What a canvas click does while taps are tried, installed by the try mode; until it is, such a
// click does nothing.
#pragma once

#include <QPointF>

#include <functional>

class VisualEditorModel;

namespace editor {

using TryTap = std::function<void(VisualEditorModel&, QPointF)>;

// Installs the try mode's click; an empty function uninstalls it. Main thread only.
void installTryTap(TryTap tap);

}  // namespace editor
