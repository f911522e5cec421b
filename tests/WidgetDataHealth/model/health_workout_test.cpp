// The activity table, the title rule and the Markdown table of activities.
#include "WidgetDataHealth/model/health_workout.h"

#include "platform/symbols/symbol_table.h"

#include <gtest/gtest.h>

namespace health_workout_test {

// Running, walking and cycling look at the indoor flag, swimming looks only at the open water
// flag, and the other activities ignore both. Keys are case-sensitive: "Running" is unknown and,
// like "paragliding", gets the title "Workout".
TEST(HealthWorkoutTitle, FollowsTheActivityAndItsFlags) {
    // The third state of a flag, not the same as false: running without a flag is "Run", with
    // false it is "Outdoor Run".
    const std::optional<bool> absent;
    const struct {
        const char* activity;
        std::optional<bool> indoor;
        std::optional<bool> openWater;
        const char* title;
    } cases[] = {
        {"running", absent, absent, "Run"},
        {"running", true, absent, "Indoor Run"},
        {"running", false, absent, "Outdoor Run"},
        {"walking", true, absent, "Indoor Walk"},
        {"walking", false, absent, "Outdoor Walk"},
        {"cycling", true, absent, "Indoor Cycle"},
        {"cycling", false, absent, "Outdoor Cycle"},
        {"swimming", true, true, "Open Water Swim"},
        {"swimming", true, false, "Pool Swim"},
        {"swimming", false, absent, "Swim"},
        {"hiking", true, absent, "Hike"},
        {"yoga", false, absent, "Yoga"},
        {"strength", absent, absent, "Strength Training"},
        {"other", true, absent, "Workout"},
        {"paragliding", false, absent, "Workout"},
        {"Running", true, absent, "Workout"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HealthWorkout::makeTitle(QString::fromLatin1(c.activity), c.indoor, c.openWater),
                  QLatin1String(c.title))
            << c.activity;
}

TEST(HealthWorkoutActivities, TableRowsAndFallback) {
    EXPECT_EQ(HealthWorkout::activities().size(), 23);
    // The keys keep the table's own order, which is not alphabetical; the Markdown table below is
    // sorted.
    EXPECT_EQ(HealthWorkout::activityKeys().first(), u"running");
    EXPECT_EQ(HealthWorkout::activityKeys().last(), u"other");
    EXPECT_EQ(HealthWorkout::activityRow(QStringLiteral("strength")),
              (HealthActivity{QStringLiteral("Strength Training"), QStringLiteral("\U0001F3CB\uFE0F"),
                              QStringLiteral("figure.strengthtraining.traditional"), QStringLiteral("#FF453A")}));
    // The emoji are compared with their variation selector U+FE0F, which is easy to lose in an
    // edit because it can't be seen. The soccer and skiing rows carry it, the stairs row does not.
    EXPECT_EQ(HealthWorkout::activityRow(QStringLiteral("soccer")).emoji, QStringLiteral("\u26BD\uFE0F"));
    EXPECT_EQ(HealthWorkout::activityRow(QStringLiteral("skiing")).emoji, QStringLiteral("\u26F7\uFE0F"));
    EXPECT_EQ(HealthWorkout::activityRow(QStringLiteral("stairs")).emoji, QStringLiteral("\U0001FA9C"));
    // An unknown key gets the whole row of "other", so callers receive a name, emoji, symbol and
    // color for it too.
    EXPECT_EQ(HealthWorkout::activityRow(QStringLiteral("kayaking")), HealthWorkout::activityRow(QStringLiteral("other")));
    EXPECT_EQ(&HealthWorkout::activities(), &HealthWorkout::activities());
}

// Runs over the table itself, so a new activity is covered without a change here and fails if its
// symbol is not in the symbol table.
TEST(HealthWorkoutActivities, EverySymbolIsInTheSymbolTable) {
    for (const HealthActivity& row : HealthWorkout::activities())
        EXPECT_TRUE(symbols::has(row.symbol)) << qPrintable(row.symbol);
}

TEST(HealthWorkoutActivities, MarkdownTable) {
    const QString table = HealthWorkout::activityTableMarkdown();
    const QStringList lines = table.split(QLatin1Char('\n'));
    // Header, separator and 23 activities make 25 lines. A newline at the end would add an empty
    // line to the split and make it 26.
    ASSERT_EQ(lines.size(), 25);
    EXPECT_FALSE(table.endsWith(QLatin1Char('\n')));
    EXPECT_EQ(lines[0], QStringLiteral("| `activity` | Name | Emoji | `symbol` (symbol name) | `color` |"));
    EXPECT_EQ(lines[1], QStringLiteral("|---|---|---|---|---|"));
    EXPECT_EQ(lines[2], QStringLiteral("| `basketball` | Basketball | \U0001F3C0 | `figure.basketball` | `#FF8C42` |"));
    EXPECT_EQ(lines[6], QStringLiteral("| `crossTraining` | Cross Training | \U0001F4AA | `figure.cross.training` | "
                                       "`#FF6961` |"));
    EXPECT_EQ(lines[20], QStringLiteral("| `strength` | Strength Training | \U0001F3CB\uFE0F | "
                                        "`figure.strengthtraining.traditional` | `#FF453A` |"));
    EXPECT_EQ(lines[24], QStringLiteral("| `yoga` | Yoga | \U0001F9D8 | `figure.yoga` | `#BF5AF2` |"));
    QStringList keys;
    // The rows start at index 2, after header and separator. Section 1 is the text between the
    // first two backticks, so "| `yoga` | Yoga |" gives "yoga". Joined, the keys show that the
    // rows are sorted by key.
    for (qsizetype index = 2; index < lines.size(); ++index) keys.append(lines[index].section(u'`', 1, 1));
    EXPECT_EQ(keys.join(u' '), QStringLiteral("basketball climbing cooldown core crossTraining cycling dance elliptical "
                                              "hiit hiking other pilates rowing running skiing snowboarding soccer "
                                              "stairs strength swimming tennis walking yoga"));
}

}  // namespace health_workout_test
