// A special day with every field a store or page needs, named and dated for tests.
#pragma once

#include "WidgetDataKit/special_day.h"

#include <QString>

inline SpecialDay fixtureDay(const QString& id, const QString& name) {
    SpecialDay day;
    day.id = id;
    day.name = name;
    day.date = QStringLiteral("2026-10-29");
    day.symbol = QStringLiteral("star.fill");
    day.weight = QStringLiteral("semibold");
    day.color = QStringLiteral("#FF9F0A");
    return day;
}
