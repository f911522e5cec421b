// The glass card behind trays and the editor's floating controls: a translucent fill tinted for
// the appearance, in a shape, with an optional lift shadow.
#pragma once

class QPainter;
class QPainterPath;

namespace traykit {

// Shadow on: black at 0.35 (dark) or 0.1 (light), blur 16, 8 down; off: none.
void paintTrayGlass(QPainter& painter, const QPainterPath& shape, bool dark, bool shadow);

}  // namespace traykit
