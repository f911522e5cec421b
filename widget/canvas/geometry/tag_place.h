// Where a name tag sits on an outline: four corners, or outside the leading edge.
#pragma once

namespace canvas {

enum class TagPlace { topLeading, topTrailing, bottomLeading, bottomTrailing, leading };

}  // namespace canvas
