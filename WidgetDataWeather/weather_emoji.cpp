/*
 * Turns a weather condition key and a daylight flag into one emoji string. A lookup table, built
 * on first use and read-only afterwards, holds a day and a night emoji under each known key. The
 * lookup first finds the row for the key and then picks one of its two columns, while a key
 * without a row gives a thermometer. The caller decides what counts as daylight, since no clock is
 * consulted here.
 */
#include "WidgetDataWeather/weather_emoji.h"

#include <QHash>

namespace {

struct WeatherEmojiRow {
    QString day;
    QString night;
};

// The lambda fills the table once, during the initialisation of the static, so later calls cost
// only the lookup. Returning a const reference keeps the shared table from being changed or
// copied.
const QHash<QString, WeatherEmojiRow>& weatherEmojiRows() {
    static const QHash<QString, WeatherEmojiRow> rows = [] {
        // U+FE0F asks for the coloured emoji form of a character that can also be drawn as plain
        // text.
        const QString sun = QStringLiteral("\u2600\uFE0F");
        const QString moon = QStringLiteral("\U0001F319");
        const QString sunBehindSmallCloud = QStringLiteral("\U0001F324\uFE0F");
        const QString sunBehindCloud = QStringLiteral("\u26C5\uFE0F");
        const QString sunBehindLargeCloud = QStringLiteral("\U0001F325\uFE0F");
        const QString cloud = QStringLiteral("\u2601\uFE0F");
        const QString fog = QStringLiteral("\U0001F32B\uFE0F");
        const QString wind = QStringLiteral("\U0001F4A8");
        const QString sunBehindRain = QStringLiteral("\U0001F326\uFE0F");
        const QString rain = QStringLiteral("\U0001F327\uFE0F");
        const QString storm = QStringLiteral("\u26C8\uFE0F");
        const QString snow = QStringLiteral("\U0001F328\uFE0F");
        const QString snowflake = QStringLiteral("\u2744\uFE0F");
        const QString cyclone = QStringLiteral("\U0001F300");
        QHash<QString, WeatherEmojiRow> table;
        const auto add = [&table](std::initializer_list<const char*> conditions, const QString& day,
                                  const QString& night) {
            // Inserting a key again would replace its earlier row, so a condition should stand in
            // one group only.
            for (const char* condition : conditions) table.insert(QString::fromLatin1(condition), {day, night});
        };
        add({"clear", "hot"}, sun, moon);
        add({"mostlyClear"}, sunBehindSmallCloud, moon);
        add({"partlyCloudy"}, sunBehindCloud, cloud);
        add({"mostlyCloudy"}, sunBehindLargeCloud, cloud);
        add({"cloudy"}, cloud, cloud);
        add({"foggy", "haze", "smoky"}, fog, fog);
        add({"breezy", "windy", "blowingDust"}, wind, wind);
        add({"drizzle", "sunShowers"}, sunBehindRain, rain);
        add({"rain", "heavyRain", "freezingRain", "freezingDrizzle"}, rain, rain);
        add({"isolatedThunderstorms", "scatteredThunderstorms", "thunderstorms", "strongStorms"}, storm, storm);
        add({"snow", "heavySnow", "flurries", "sunFlurries", "blowingSnow", "blizzard", "sleet", "wintryMix", "hail"},
            snow, snow);
        add({"frigid"}, snowflake, snowflake);
        add({"hurricane", "tropicalStorm"}, cyclone, cyclone);
        return table;
    }();
    return rows;
}

}  // namespace

QString weatherEmoji(const QString& condition, bool isDaylight) {
    const auto row = weatherEmojiRows().constFind(condition);
    // The end iterator must come from the same table as the search result, which holds because
    // both calls return the same static object.
    if (row == weatherEmojiRows().constEnd()) return QStringLiteral("\U0001F321\uFE0F");
    return isDaylight ? row->day : row->night;
}
