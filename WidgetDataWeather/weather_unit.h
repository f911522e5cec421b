// The temperature unit a locale prefers for weather.
#pragma once

#include <QString>

enum class WeatherTemperatureUnit { celsius, fahrenheit };

// From ICU's unit preferences for the usage "weather" of the BCP 47 tag's region; Fahrenheit
// only when that is the answer, Celsius for every other (Kelvin included).
WeatherTemperatureUnit weatherTemperatureUnit(const QString& localeTag);
// "C" or "F".
QString weatherUnitText(WeatherTemperatureUnit unit);
