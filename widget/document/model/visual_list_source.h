// Where a list layer's items come from.
#pragma once

#include "widget/document/model/raw_text.h"

#include <QString>

enum class VisualListSource { events, reminders, readings, days, workouts, rings, hours, weatherDays, web, photos };

constexpr auto rawTable(VisualListSource) {
    return std::to_array<std::string_view>(
        {"events", "reminders", "readings", "days", "workouts", "rings", "hours", "weatherDays", "web", "photos"});
}

// "This " and the word for one item of the source, such as "This event".
QString thisItemTitle(VisualListSource source);
// The symbol name that stands for the source.
QString symbol(VisualListSource source);
