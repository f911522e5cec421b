// What the forecast service does not say, derived by the program's own tables: the condition
// of a WMO weather code with its words and symbol, the wind's compass point, the UV exposure
// category, the pressure trend and the precipitation type.
#pragma once

#include "platform/weather/weather_report.h"

#include <QString>
#include <optional>

// The condition of a WMO weather interpretation code (0 clear ... 99 strong storms); symbol
// names differ by day and night for the clear and partly cloudy skies. None for a code that
// the table does not know.
std::optional<WeatherReportCondition> weatherConditionOfCode(int code, bool isDaylight);

// The 16-point compass abbreviation of a direction in degrees clockwise from north ("N",
// "NNE", ... "NNW"); each point covers 22.5° centred on itself.
QString weatherCompassPoint(double degrees);

// The exposure category words of a UV index: 0–2 "Low", 3–5 "Moderate", 6–7 "High", 8–10
// "Very High", 11 and above "Extreme".
QString weatherUVCategory(qint64 index);

// "rising", "falling" or "steady" from the change of sea-level pressure over the past three
// hours; a change within ±1 hPa is steady.
QString weatherPressureTrend(double changeOverThreeHours);

// "none", "rain", "snow", "hail" or "mixed" for a WMO code and the snowfall that came with it.
QString weatherPrecipitationType(int code, double snowfall);
