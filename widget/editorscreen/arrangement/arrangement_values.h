// The two choices the arrangement is made of: whether the panel stands beside the canvas or
// below it (chosen by the width alone), and which part of the screen is given all the room
// (the screen stores it).
#pragma once

#include <cstdint>

namespace editorscreen {

enum class EditorLayout : std::uint8_t { stacked, split };

enum class PanelFocus : std::uint8_t { normal, layers, tray };

// The panel column's width in the split arrangement: 0.36 of the width, rounded half away from
// zero and held between 360 and 520 points.
double panelColumnWidth(double width);
// The canvas needs 320 points beside the panel and 48 of gaps, so every width from 728 up is
// split.
EditorLayout editorLayoutForWidth(double width);

}  // namespace editorscreen
