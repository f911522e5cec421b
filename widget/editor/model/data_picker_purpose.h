// What the data picker binds: a text layer's text, what a progress, ring or gauge fills from, or
// what a look condition tests. The picker names it `VisualDataPicker::Purpose`; it lives here so
// that the editor screen can choose it for a target without the picker's library.
#pragma once

#include "platform/foundation/raw_text.h"

#include <array>
#include <string_view>

enum class VisualDataPickerPurpose { text, progress, condition };
constexpr auto rawTable(VisualDataPickerPurpose) {
    return std::to_array<std::string_view>({"text", "progress", "condition"});
}
