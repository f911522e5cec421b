// How a list layer lays out its rows.
#pragma once

#include "widget/document/model/raw_text.h"

namespace document {

enum class ListLayout { stacked, sideBySide, grid };
constexpr auto rawTable(ListLayout) {
    return std::to_array<std::string_view>({"stacked", "sideBySide", "grid"});
}

}  // namespace document
