// Where a list layer's items come from.
#pragma once

#include "widget/document/model/raw_text.h"

enum class VisualListSource { events, reminders, readings, days, workouts, rings, hours, weatherDays, web, photos };

constexpr auto rawTable(VisualListSource) {
    return std::to_array<std::string_view>(
        {"events", "reminders", "readings", "days", "workouts", "rings", "hours", "weatherDays", "web", "photos"});
}
