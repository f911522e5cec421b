// The program's own emoji for a weather condition.
#pragma once

#include <QString>

// The emoji of a condition's raw value ("partlyCloudy"), from the day or the night column;
// matching is exact and case-sensitive, and an unknown condition gets the thermometer.
QString weatherEmoji(const QString& condition, bool isDaylight);
