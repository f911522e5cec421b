/*
 * Asks ICU which unit it would print a weather temperature in for a language tag, and reduces the
 * answer to Celsius or Fahrenheit, with a one-letter text for each.
 */
#include "WidgetDataWeather/weather_unit.h"

#include <unicode/locid.h>
#include <unicode/measunit.h>
#include <unicode/numberformatter.h>

WeatherTemperatureUnit weatherTemperatureUnit(const QString& localeTag) {
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray tag = localeTag.toUtf8();
    const icu::Locale locale = icu::Locale::forLanguageTag(icu::StringPiece(tag.constData(), int32_t(tag.size())), status);
    if (U_FAILURE(status)) return WeatherTemperatureUnit::celsius;
    // The 20 is only a probe: formatting makes ICU settle the unit for the usage, which is then
    // read back; the formatted text itself is not used.
    const icu::number::FormattedNumber formatted = icu::number::NumberFormatter::withLocale(locale)
                                                       .unit(icu::MeasureUnit::getCelsius())
                                                       .usage("weather")
                                                       .formatDouble(20, status);
    const icu::MeasureUnit preferred = formatted.getOutputUnit(status);
    if (U_SUCCESS(status) && preferred == icu::MeasureUnit::getFahrenheit()) return WeatherTemperatureUnit::fahrenheit;
    return WeatherTemperatureUnit::celsius;
}

QString weatherUnitText(WeatherTemperatureUnit unit) {
    return unit == WeatherTemperatureUnit::fahrenheit ? QStringLiteral("F") : QStringLiteral("C");
}
