// How a moment in time is worded. Reading a document refuses a text that is no raw value;
// callers that take a style from a free-form name treat such a text as no style.
#pragma once

#include "widget/document/model/raw_text.h"

enum class MomentStyle { time, day, dayTime, weekday, relative, countdown };

constexpr auto rawTable(MomentStyle) {
    return std::to_array<std::string_view>({"time", "day", "dayTime", "weekday", "relative", "countdown"});
}
