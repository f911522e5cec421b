// Range names, titles with ranges, condition kinds, symbols, groups and the mapping between
// category titles and source keys; every symbol the tables name has a picture.
#include "platform/symbols/symbol_table.h"
#include "widget/catalog/field_titles.h"
#include "widget/catalog/visual_data_catalog.h"

#include <gtest/gtest.h>

namespace field_titles_test {

using document::DataRange;

// Returns a reference into the catalog, so callers that want to change a field must copy it first.
// A missing id is a mistake in the test's own table, and qFatal ends the whole run with the id in
// the message instead of dereferencing null.
const VisualDataField& field(const char* id) {
    const VisualDataField* found = VisualDataCatalog::field(QString::fromUtf8(id));
    if (!found)
        qFatal("No field %s", id);
    return *found;
}

TEST(FieldTitles, TitlesWithRanges) {
    struct Case {
        const char* id;
        std::optional<DataRange> range;
        const char* title;
    };
    // Today and last night join the title directly, and longer ranges follow a comma. Averaged
    // metrics say so, and sleep counts nights instead of days. "Latest" goes in front of the
    // Health reading name, so the HRV metric gives "Latest HRV" and not its long title. A field
    // that has no ranges, like the age, ignores the one it is given.
    const Case cases[] = {
        {"health.stepCount", DataRange::thisWeek, "Steps, this week"},
        {"health.stepCount", DataRange::today, "Steps today"},
        {"health.stepCount", std::nullopt, "Steps today"},
        {"health.stepCount", DataRange::last7Days, "Steps, last 7 days"},
        {"health.restingHeartRate", DataRange::latest, "Latest resting heart rate"},
        {"health.restingHeartRate", DataRange::today, "Resting heart rate, today's average"},
        {"health.restingHeartRate", DataRange::last7Days, "Resting heart rate, 7-day average"},
        {"health.heartRateVariabilitySDNN", DataRange::latest, "Latest HRV"},
        {"health.sleepAnalysis", DataRange::last7Days, "Sleep, 7-night average"},
        {"health.sleepAnalysis", DataRange::lastNight, "Sleep last night"},
        {"health.profile.age", DataRange::thisWeek, "Age"},
        {"time.greeting", std::nullopt, "Greeting"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(titleWithRange(c.range, field(c.id)), QString::fromUtf8(c.title)) << c.title;

    // A field with one range keeps its title.
    VisualDataField single = field("time.greeting");
    // The field is a copy, so giving it a range leaves the catalog as it was for the other tests.
    single.ranges = {DataRange::today};
    EXPECT_EQ(titleWithRange(DataRange::today, single), QStringLiteral("Greeting"));
    // Without Health details, "latest" names the title in lower case.
    VisualDataField plain = field("time.greeting");
    // Two ranges are needed here, since with just one the title would stay as it is.
    plain.ranges = {DataRange::latest, DataRange::today};
    EXPECT_EQ(titleWithRange(DataRange::latest, plain), QStringLiteral("Latest greeting"));
    // The range's name alone does not mention an average, because this field has no Health details
    // that would call for one.
    EXPECT_EQ(rangeTitle(DataRange::last7Days, plain), QStringLiteral("Last 7 days"));
    EXPECT_EQ(rangeTitle(DataRange::today, plain), QStringLiteral("Today"));
}

// The numbers are 0 for a number, 1 for text, 2 for a time of day and 3 for a weekday. The id's
// wording does not decide: photos.count sounds numeric but is text.
TEST(FieldTitles, ConditionKinds) {
    const std::pair<const char*, int> cases[] = {
        {"time.time", 2}, {"date.weekday", 3}, {"date.weekdayShort", 3}, {"date.long", 1},
        {"date.day", 0},  {"health.stepCount", 0}, {"health.profile.bloodType", 1}, {"photos.count", 1},
    };
    for (const auto& [id, kind] : cases)
        EXPECT_EQ(conditionKind(field(id)), kind) << id;
}

// The symbol is looked up by the field's id first, then by its group, and finally falls back to
// the square grid. A new field therefore gets a symbol without an entry of its own.
TEST(FieldTitles, Symbols) {
    const std::pair<const char*, const char*> cases[] = {
        {"health.stepCount", "figure.walk"},
        {"health.moveRing", "flame.fill"},
        {"time.dayProgress", "chart.pie.fill"},
        {"web", "globe"},
        {"date.month", "calendar"},                 // by its group "Date"
        {"health.profile.age", "person.fill"},      // by its group "Profile"
        {"health.dietaryZinc", "fork.knife"},       // by its group "Nutrition"
        {"photos.taken", "square.grid.2x2.fill"},   // in no table
    };
    for (const auto& [id, symbol] : cases)
        EXPECT_EQ(fieldSymbol(field(id)), QString::fromUtf8(symbol)) << id;
    EXPECT_EQ(VisualDataCatalog::groupSymbol(QStringLiteral("Activity rings")), QStringLiteral("circle.circle"));
    // The group lookup is case-sensitive, so the lower-case spelling misses the table and gets the
    // fallback.
    EXPECT_EQ(VisualDataCatalog::groupSymbol(QStringLiteral("activity rings")), QStringLiteral("square.grid.2x2.fill"));
    EXPECT_EQ(VisualDataCatalog::categorySymbol(QStringLiteral("Web")), QStringLiteral("globe"));
    EXPECT_EQ(VisualDataCatalog::categorySymbol(QStringLiteral("Photos")), QStringLiteral("square.grid.2x2.fill"));
}

TEST(FieldTitles, EverySymbolOfTheTablesHasAPicture) {
    const QStringList names = VisualDataCatalog::symbolNames();
    // The lower bound keeps the loop from passing on an empty or badly shortened list.
    EXPECT_GE(names.size(), 60);
    for (const QString& name : names)
        EXPECT_TRUE(symbols::has(name)) << name.toStdString();
}

TEST(FieldTitles, GroupsAndFieldsIn) {
    const QStringList health = VisualDataCatalog::groups(QStringLiteral("Health"));
    EXPECT_EQ(health.first(), QStringLiteral("Activity"));
    // A set drops duplicates, so equal sizes prove that each group is listed once although many
    // fields share it.
    EXPECT_EQ(health.size(), QSet<QString>(health.cbegin(), health.cend()).size());
    EXPECT_TRUE(health.contains(QStringLiteral("Activity rings")));
    EXPECT_EQ(health.last(), QStringLiteral("Profile"));
    EXPECT_EQ(VisualDataCatalog::groups(QStringLiteral("Date & Time")), (QStringList{"Date", "Time"}));
    // The category must match in case. An unknown one gives an empty list, not an error.
    EXPECT_TRUE(VisualDataCatalog::groups(QStringLiteral("health")).isEmpty());

    QStringList rings;
    for (const VisualDataField* found : VisualDataCatalog::fieldsIn(QStringLiteral("Health"), QStringLiteral("Activity rings")))
        rings << found->id;
    EXPECT_EQ(rings, (QStringList{"health.moveRing", "health.exerciseRing", "health.standRing"}));
    // "Time" is a real group, but of another category, so the field's group and category must both
    // match.
    EXPECT_TRUE(VisualDataCatalog::fieldsIn(QStringLiteral("Health"), QStringLiteral("Time")).isEmpty());
}

TEST(FieldTitles, CategoriesAndSourceKeys) {
    for (const char* pair : {"Health health", "Weather weather", "Calendar calendar", "Reminders reminders",
                             "Device device", "Location location", "Web web"}) {
        // Splitting at the space works because both names in each pair are single words.
        const QStringList parts = QString::fromUtf8(pair).split(QLatin1Char(' '));
        EXPECT_EQ(categorySourceKey(parts.at(0)), parts.at(1)) << pair;
        EXPECT_EQ(dataSourceTitle(parts.at(1)), parts.at(0)) << pair;
    }
    // These titles have no source key of their own, and the empty string or a wrong case counts as
    // unknown too.
    for (const char* title : {"Date & Time", "Photos", "health", ""})
        EXPECT_FALSE(categorySourceKey(QString::fromUtf8(title))) << title;
    // A key with no listed title is made into one by giving each word a capital and lower-casing
    // the rest, so the inner capital of specialDays is lost. That is also why "photos" has a title
    // although the "Photos" category has no source key.
    EXPECT_EQ(dataSourceTitle(QStringLiteral("specialDays")), QStringLiteral("Specialdays"));
    EXPECT_EQ(dataSourceTitle(QStringLiteral("photos")), QStringLiteral("Photos"));
    EXPECT_EQ(dataSourceTitle(QStringLiteral("weather at home")), QStringLiteral("Weather At Home"));
}

}  // namespace field_titles_test
