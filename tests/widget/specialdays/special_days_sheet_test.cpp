// Special days routes compare by case and payload; every sheet request is new.
#include "widget/specialdays/special_days_sheet.h"

#include <gtest/gtest.h>

TEST(SpecialDaysSheet, RoutesCompareByCaseThenPayload) {
    SpecialDay day;
    day.id = QStringLiteral("D");
    day.color = QStringLiteral("#FF0000");
    SpecialDay otherColor = day;
    otherColor.color = QStringLiteral("#00FF00");
    const struct {
        const char* name;
        SpecialDaysRoute a;
        SpecialDaysRoute b;
        bool equal;
    } cases[] = {
        {"two day routes with one id", SpecialDaysRoute::day("D"), SpecialDaysRoute::day("D"), true},
        {"a day and a new day", SpecialDaysRoute::day("D"), SpecialDaysRoute::new_(SpecialDayCounts::until), false},
        {"until and since", SpecialDaysRoute::new_(SpecialDayCounts::until),
         SpecialDaysRoute::new_(SpecialDayCounts::since), false},
        {"drafts differing in colour", SpecialDaysRoute::draft(day), SpecialDaysRoute::draft(otherColor), false},
        {"the calendar picker twice", SpecialDaysRoute::fromCalendar(), SpecialDaysRoute::fromCalendar(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(qHash(c.a, 5) == qHash(c.b, 5), c.equal);
    }
}

TEST(SpecialDaysSheet, EveryRequestHasItsOwnId) {
    const SpecialDaysSheet first = SpecialDaysSheet::make(SpecialDaysRoute::fromCalendar(), QStringLiteral("L"));
    const SpecialDaysSheet second = SpecialDaysSheet::make(SpecialDaysRoute::fromCalendar(), QStringLiteral("L"));
    EXPECT_NE(first.id, second.id);
    EXPECT_EQ(first.id.size(), 36);
    EXPECT_EQ(first.start, second.start);
}
