// The payload schemas: field orders, optional marks, kinds, shared objects and the TypeScript.
#include "WidgetDataWeather/weather_data.h"

#include "WidgetDataKit/schema.h"

#include <gtest/gtest.h>
#include <iostream>

namespace weather_schema_test {

// The reference points into the schema passed in, so that schema must outlive the loop or lookup
// using it. A schema whose kind is not an object makes std::get throw, which ends the test as a
// failure.
const QList<Schema::Field>& fieldsOf(const Schema& schema) { return std::get<Schema::Object>(schema.kind).fields; }

QStringList namesOf(const Schema& schema) {
    QStringList names;
    for (const Schema::Field& field : fieldsOf(schema)) names.append(field.name);
    return names;
}

// Splits at every single space. The long lists in the table are built from adjacent literals, so
// each piece needs its trailing space, or the last name of one line fuses with the first name of
// the next.
QStringList words(const char* text) { return QString::fromLatin1(text).split(QLatin1Char(' ')); }

// Each row pins one payload's interface name, its exact field order and the names that must be
// present. Adding, moving or renaming a field in a payload means changing its row here.
TEST(WeatherSchema, FieldOrdersAndOptionalMarks) {
    const struct {
        // Held by reference, so the rows look at the schema objects themselves and depend on those
        // living longer than the table.
        const Schema& schema;
        const char* name;
        const char* fields;
        const char* required;
    } cases[] = {
        {WeatherData::schema(), "WeatherData", "asOf unit current hours days attribution",
         "asOf unit current hours days attribution"},
        {WeatherNow::schema(), "WeatherNow",
         "temperature feelsLike condition text symbol emoji isDaylight humidity cloudCover cloudLow cloudMedium "
         "cloudHigh dewPoint pressure pressureTrend uvIndex uvCategory visibility windSpeed windGust windDirection "
         "windCompass precipitationIntensity",
         "temperature feelsLike condition text symbol emoji isDaylight humidity"},
        {WeatherHour::schema(), "WeatherHour",
         "time temperature condition symbol emoji isDaylight precipitationChance cloudCover cloudLow cloudMedium "
         "cloudHigh dewPoint pressure pressureTrend uvIndex uvCategory visibility windSpeed windGust windDirection "
         "windCompass feelsLike humidity text precipitationType precipitationAmount snowfall",
         "time temperature condition symbol emoji isDaylight precipitationChance"},
        {WeatherDay::schema(), "WeatherDay",
         "daytime overnight restOfDay day high low condition text symbol emoji precipitationChance sunrise sunset "
         "uvIndex uvCategory windSpeed windGust windDirection windCompass highTime lowTime humidityHigh humidityLow "
         "visibilityHigh visibilityLow windHigh precipitationType precipitationAmount rainfall snowfall snowfallMin "
         "snowfallMax snowfallLiquidEquivalent sleet hail snowfallLiquidMin snowfallLiquidMax mixedPrecipitation "
         "moonPhase moonrise moonset astronomicalDawn nauticalDawn civilDawn solarNoon civilDusk nauticalDusk "
         "astronomicalDusk solarMidnight",
         "day high low condition text symbol emoji precipitationChance"},
        {WeatherDayPart::schema(), "WeatherDayPart",
         "high low condition cloudCover cloudLow cloudMedium cloudHigh precipitationChance windSpeed windGust "
         "windDirection windCompass humidityHigh humidityLow visibilityHigh visibilityLow windHigh precipitationType "
         "precipitationAmount rainfall snowfall snowfallMin snowfallMax snowfallLiquidEquivalent sleet hail "
         "mixedPrecipitation snowfallLiquidMin snowfallLiquidMax",
         ""},
        {WeatherAttributionInfo::schema(), "WeatherAttribution", "name legalURL logoLight logoDark", "name legalURL"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::get<Schema::Object>(c.schema.kind).name, QString::fromLatin1(c.name));
        EXPECT_EQ(namesOf(c.schema), words(c.fields)) << c.name;
        // Splitting an empty text would give a list holding one empty word. The day part has no
        // required names, so it gets a truly empty list, and every one of its fields must then be
        // optional.
        const QStringList required = *c.required ? words(c.required) : QStringList();
        for (const Schema::Field& field : fieldsOf(c.schema))
            EXPECT_EQ(field.isOptional, !required.contains(field.name)) << c.name << "." << qPrintable(field.name);
    }
    // The counts repeat what the name lists already fix, as a quick check that a long list was not
    // shortened in both places at once.
    EXPECT_EQ(fieldsOf(WeatherDay::schema()).size(), 49);
    EXPECT_EQ(fieldsOf(WeatherDayPart::schema()).size(), 29);
}

// The day and its parts share many field names but not their number kinds: humidityHigh is an
// integer in the day and not in the day part.
TEST(WeatherSchema, KindsDifferBetweenDayAndDayPart) {
    const auto kindOf = [](const Schema& schema, const QString& name) {
        for (const Schema::Field& field : fieldsOf(schema))
            if (field.name == name) return field.schema.typeName();
        // A name that is not found gives an empty string, which matches none of the expected type
        // names and so fails the check.
        return QString();
    };
    const auto isInteger = [](const Schema& schema, const QString& name) {
        for (const Schema::Field& field : fieldsOf(schema))
            if (field.name == name) return std::holds_alternative<Schema::Integer>(field.schema.kind);
        // An absent name also reads as not an integer. The field order test is what guarantees
        // that humidityHigh exists in the day part.
        return false;
    };
    EXPECT_TRUE(isInteger(WeatherDay::schema(), QStringLiteral("humidityHigh")));
    EXPECT_FALSE(isInteger(WeatherDayPart::schema(), QStringLiteral("humidityHigh")));
    EXPECT_TRUE(isInteger(WeatherHour::schema(), QStringLiteral("feelsLike")));
    // typeName spells the type as TypeScript does: a closed set of strings becomes a union of
    // quoted literals, a list gets brackets, and an object goes by its interface name.
    EXPECT_EQ(kindOf(WeatherData::schema(), QStringLiteral("unit")), QStringLiteral("\"C\" | \"F\""));
    EXPECT_EQ(kindOf(WeatherData::schema(), QStringLiteral("hours")), QStringLiteral("WeatherHour[]"));
    EXPECT_EQ(kindOf(WeatherData::schema(), QStringLiteral("attribution")), QStringLiteral("WeatherAttribution"));
}

TEST(WeatherSchema, SummariesKeepTheirTypography) {
    // Fields are picked by position, counted from 0, so the emoji of WeatherNow is 5. Inserting a
    // field earlier shifts these numbers. The expected text includes U+FE0F, the selector that
    // asks for the coloured emoji form.
    EXPECT_EQ(fieldsOf(WeatherNow::schema()).at(5).summary,
              QStringLiteral("An emoji for the condition, day or night, e.g. \"\u26C5\uFE0F\"."));
    EXPECT_EQ(fieldsOf(WeatherHour::schema()).at(6).summary,
              QStringLiteral("Chance of rain or snow, percent (0\u2013100)."));
    EXPECT_EQ(fieldsOf(WeatherDayPart::schema()).at(0).summary, QStringLiteral("High temperature, \u00B0."));
    EXPECT_EQ(fieldsOf(WeatherData::schema()).at(2).summary, QStringLiteral("Conditions at `asOf`."));
    // The credit names the real service, never the platform's logo character.
    EXPECT_EQ(fieldsOf(WeatherAttributionInfo::schema()).at(0).summary,
              QStringLiteral("Service name to show, \"Open-Meteo\"."));
}

TEST(WeatherSchema, PrintsTheTypeScriptWithEachInterfaceOnce) {
    const QString declarations = WeatherData::schema().typeScriptDeclarations();
    // Printed so the declarations can be read in the test's output. qPrintable converts to the
    // local 8-bit encoding, which affects this output and not the checks below.
    std::cout << qPrintable(declarations) << std::endl;
    // The space and brace after the name matter: without them the search for WeatherDay would also
    // count WeatherDayPart.
    for (const char* name :
         {"WeatherData", "WeatherNow", "WeatherHour", "WeatherDay", "WeatherDayPart", "WeatherAttribution"})
        EXPECT_EQ(declarations.count(QStringLiteral("interface %1 {").arg(QLatin1String(name))), 1) << name;
    EXPECT_TRUE(declarations.contains(QStringLiteral("  daytime?: WeatherDayPart;")));
    EXPECT_TRUE(declarations.contains(QStringLiteral("  days: WeatherDay[];")));
    EXPECT_TRUE(declarations.contains(QStringLiteral("  logoDark?: ")));
    // indexOf gives -1 for a missing text, which would pass as the smaller side. The earlier check
    // that the daytime line is present closes that gap.
    EXPECT_LT(declarations.indexOf(QStringLiteral("  daytime?: WeatherDayPart;")),
              declarations.indexOf(QStringLiteral("  day: ")));
    EXPECT_FALSE(declarations.contains(QChar(0xF8FF)));
    // Both calls must return the same object, not merely an equal one, because the references
    // taken in these tests rely on it.
    EXPECT_EQ(&WeatherData::schema(), &WeatherData::schema());
}

}  // namespace weather_schema_test
