/*
 * Tests how a special day is made from a calendar event and kept up to date with it. An occurrence
 * goes through following or fromOccurrence, which fill in the day and a link that remembers the
 * event's identifiers, date, time and title. Later, resolved looks for that link in a fresh list
 * of occurrences and returns an updated copy, or one marked missing when nothing matches. What the
 * user changed is told apart from what came from the event, so a day's own name or time survives
 * an update. All dates are worked out in the Berlin time zone.
 */
#include "WidgetDataKit/special_day.h"
#include "WidgetDataKit/special_day_occurrence.h"

#include <QDateTime>
#include <functional>
#include <gtest/gtest.h>

namespace special_day_following_test {

namespace {

// Expected times below are Berlin local times while the inputs are in UTC: two hours ahead in
// summer, one hour ahead in winter. 07:00Z in June reads 09:00, and 09:00Z on 29 October reads
// 10:00.
const WidgetCalendar berlin(QCalendar(), QTimeZone("Europe/Berlin"), 2);

Instant at(const char* iso) { return Instant::fromDateTime(QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate)); }

// Both identifiers get the same text, so a link made from this occurrence can match another one
// made with the same ID through either of them.
SpecialDayOccurrence occurrence(const char* eventID, const char* start, const char* title = "Event") {
    SpecialDayOccurrence made;
    made.eventID = QString::fromLatin1(eventID);
    made.externalID = QString::fromLatin1(eventID);
    made.title = QString::fromUtf8(title);
    made.calendar = QStringLiteral("Home");
    made.color = QStringLiteral("#30D158");
    made.calendarID = QStringLiteral("home");
    made.start = at(start);
    return made;
}

TEST(SpecialDayFollowingTest, TitlesSuggestSymbols) {
    struct Case {
        const char* title;
        const char* calendar;
        const char* symbol;
    };
    // The title decides before the calendar does: "Dentist" in "Birthdays" gets the medical cross,
    // while "Grandma" has no match of its own and takes the cake from the calendar's name,
    // whatever its case. With no match in either, the star remains.
    const Case cases[] = {
        {"Flight to Rome", "Work", "airplane"},
        {"Birthday party", "Work", "birthday.cake.fill"},
        {"Wedding anniversary", "Work", "heart.fill"},
        {"Latest news", "Work", "graduationcap.fill"},
        {"Parents visit", "Work", "banknote.fill"},
        {"Dentist", "Birthdays", "cross.case.fill"},
        {"Grandma", "Family Birthdays", "birthday.cake.fill"},
        {"Grandma", "FAMILY BIRTHDAYS", "birthday.cake.fill"},
        {"Grandma", "Work", "star.fill"},
        {"\u2708 Lisbon", "Work", "airplane"},
        {"Butterfly show", "Work", "airplane"},  // plain substring search finds "fly "
        {"Butterfly", "Work", "star.fill"},
        {"New Year's Eve", "Work", "sparkles"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SpecialDay::symbolForTitle(QString::fromUtf8(c.title), QString::fromUtf8(c.calendar)), c.symbol)
            << c.title;
        // Both functions have to give the same symbol for every row.
        EXPECT_EQ(SpecialDay::eventSymbol(QString::fromUtf8(c.title), QString::fromUtf8(c.calendar)), c.symbol);
    }
}

TEST(SpecialDayFollowingTest, OccurrencesMatchByEitherIdentifier) {
    struct Case {
        std::optional<QString> occurrenceExternal, occurrenceEvent, linkExternal, linkEvent;
        bool matches;
    };
    // One equal identifier is enough, even when the other differs. An identifier missing on one
    // side does not match one that is present on the other.
    const Case cases[] = {
        {"X1", "E1", "X2", "E1", true},
        {"X1", "E1", "X1", "E2", true},
        {"X1", std::nullopt, std::nullopt, "E1", false},
        {std::nullopt, "E1", "X1", std::nullopt, false},
        {"X1", "E1", "X2", "E2", false},
    };
    for (const Case& c : cases) {
        SpecialDayOccurrence made;
        made.externalID = c.occurrenceExternal;
        made.eventID = c.occurrenceEvent;
        SpecialDayLink link;
        link.externalID = c.linkExternal;
        link.eventID = c.linkEvent;
        EXPECT_EQ(made.matches(link), c.matches);
    }
}

TEST(SpecialDayFollowingTest, FollowingAnOccurrence) {
    SpecialDayOccurrence yearly = occurrence("E1", "2026-06-12T08:00:00Z", "Anna's birthday");
    yearly.repeating = true;
    yearly.rule = SpecialDayRepeats::year;
    yearly.seriesStart = at("1990-06-12T07:00:00Z");
    const Instant today = at("2026-03-01T12:00:00Z");

    // Following the whole series takes the date and time from the series start and not from the
    // occurrence at hand, hence 1990 and not 2026.
    const SpecialDay series = SpecialDay::following(yearly, true, today, berlin);
    EXPECT_EQ(series.date, "1990-06-12");
    EXPECT_EQ(series.time, "09:00");
    EXPECT_EQ(series.repeats, SpecialDayRepeats::year);
    EXPECT_EQ(series.symbol, "birthday.cake.fill");
    EXPECT_EQ(series.added, "2026-03-01");
    EXPECT_EQ(series.color, "#30D158");
    EXPECT_EQ(series.weight, "semibold");
    EXPECT_EQ(series.id.size(), 8);
    // The checks below dereference the link, which is undefined for an empty optional, so the test
    // must stop here without one.
    ASSERT_TRUE(series.link.has_value());
    EXPECT_TRUE(series.link->every);
    EXPECT_TRUE(series.link->repeating);
    EXPECT_EQ(series.link->date, "1990-06-12");
    EXPECT_EQ(series.link->time, "09:00");
    EXPECT_EQ(series.link->eventID, "E1");
    EXPECT_EQ(series.link->calendar, "Home");

    // The same event without the series: the day keeps the occurrence's own date and does not
    // repeat, although the event carries a yearly rule.
    const SpecialDay single = SpecialDay::fromOccurrence(yearly, false, today, berlin);
    EXPECT_EQ(single.date, "2026-06-12");
    EXPECT_EQ(single.repeats, SpecialDayRepeats::never);
    EXPECT_FALSE(single.link->every);

    SpecialDayOccurrence monthly = yearly;
    monthly.rule = SpecialDayRepeats::month;
    monthly.monthDay = SpecialDayMonthDay::lastWeekday;
    const SpecialDay month = SpecialDay::following(monthly, true, today, berlin);
    EXPECT_EQ(month.repeats, SpecialDayRepeats::month);
    EXPECT_EQ(month.monthDay, SpecialDayMonthDay::lastWeekday);

    // A repeating event whose rule special days cannot say: follows the series, never repeats.
    SpecialDayOccurrence odd = yearly;
    // With the rule gone the series start is not used either, although it is still set to 1990;
    // the date stays that of the occurrence.
    odd.rule.reset();
    const SpecialDay oddDay = SpecialDay::following(odd, true, today, berlin);
    EXPECT_EQ(oddDay.date, "2026-06-12");
    EXPECT_EQ(oddDay.repeats, SpecialDayRepeats::never);
    EXPECT_TRUE(oddDay.link->every);

    // 22:00Z on 1 July is midnight of 2 July in Berlin. The date must come from the local day, and
    // an all-day event leaves the time empty in both the day and its link.
    SpecialDayOccurrence allDay = occurrence("E2", "2026-07-01T22:00:00Z");
    allDay.allDay = true;
    const SpecialDay whole = SpecialDay::following(allDay, false, today, berlin);
    EXPECT_EQ(whole.date, "2026-07-02");
    EXPECT_FALSE(whole.time.has_value());
    EXPECT_FALSE(whole.link->time.has_value());
}

TEST(SpecialDayFollowingTest, LinkedDaysFollowTheirEvents) {
    const Instant today = at("2026-10-20T12:00:00Z");
    const SpecialDay original =
        SpecialDay::following(occurrence("E1", "2026-10-29T09:00:00Z", "Concert"), false, today, berlin);
    // The rows below build on this time, so they would mean little if it were wrong.
    ASSERT_EQ(original.time, "10:00");
    // The unrelated event comes first, so picking the first entry without comparing identifiers
    // would give 30 October.
    const QList<SpecialDayOccurrence> moved{occurrence("other", "2026-10-30T09:00:00Z"),
                                            occurrence("E1", "2026-10-31T13:30:00Z", "Concert (new date)")};

    struct Case {
        const char* name;
        std::function<void(SpecialDay&)> change;
        const char* date;
        std::optional<QString> time;
        const char* title;
    };
    // A field follows the event only while it still agrees with the link. The day's time of 10:00
    // equals the link's and moves to 14:30, but 09:00 was set by hand and stays. A day that counts
    // since its date keeps its time too, though its date moves. An empty name counts as not chosen
    // and takes the event's title.
    const Case cases[] = {
        {"untouched", [](SpecialDay&) {}, "2026-10-31", QStringLiteral("14:30"), "Concert (new date)"},
        {"own time", [](SpecialDay& d) { d.time = QStringLiteral("09:00"); }, "2026-10-31", QStringLiteral("09:00"),
         "Concert (new date)"},
        {"counts since", [](SpecialDay& d) { d.counts = SpecialDayCounts::since; }, "2026-10-31",
         QStringLiteral("10:00"), "Concert (new date)"},
        {"own name", [](SpecialDay& d) { d.name = QStringLiteral("Our concert"); }, "2026-10-31",
         QStringLiteral("14:30"), "Our concert"},
        {"empty name", [](SpecialDay& d) { d.name.clear(); }, "2026-10-31", QStringLiteral("14:30"),
         "Concert (new date)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpecialDay day = original;
        c.change(day);
        const SpecialDay resolved = day.resolved(moved, today, berlin);
        EXPECT_EQ(resolved.date, c.date);
        EXPECT_EQ(resolved.time, c.time);
        EXPECT_EQ(resolved.name, c.title);
        // The link takes the event's new values even where the day keeps its own, so the next
        // update compares against the latest state of the event.
        EXPECT_EQ(resolved.link->date, "2026-10-31");
        EXPECT_EQ(resolved.link->time, "14:30");
        EXPECT_EQ(resolved.link->title, "Concert (new date)");
        EXPECT_EQ(resolved.id, day.id);
        EXPECT_FALSE(resolved.link->missing);
    }

    // Without a match nothing else may change: the whole day is compared, with only the missing
    // mark differing. The mark is not final, as a later match clears it.
    const SpecialDay gone = original.resolved({occurrence("other", "2026-10-30T09:00:00Z")}, today, berlin);
    SpecialDay expected = original;
    expected.link->missing = true;
    EXPECT_EQ(gone, expected);
    EXPECT_FALSE(gone.resolved(moved, today, berlin).link->missing);

    SpecialDay unlinked = original;
    unlinked.link.reset();
    EXPECT_EQ(unlinked.resolved(moved, today, berlin), unlinked);
}

TEST(SpecialDayFollowingTest, ChoosingAmongSeveralMatches) {
    SpecialDay day = SpecialDay::following(occurrence("E1", "2026-10-01T08:00:00Z"), true, Instant{}, berlin);
    // Set directly, so the choices below are those for a whole series, whatever following stored
    // for an occurrence without a rule.
    day.link->every = true;
    const QList<SpecialDayOccurrence> past{occurrence("E1", "2026-10-08T08:00:00Z"),
                                           occurrence("E1", "2026-10-01T08:00:00Z")};
    const Instant today = at("2026-10-20T12:00:00Z");
    // Both matches lie before today, so the more recent one is taken.
    EXPECT_EQ(day.resolved(past, today, berlin).date, "2026-10-08");
    // One later today counts as upcoming.
    QList<SpecialDayOccurrence> withToday = past;
    withToday.append(occurrence("E1", "2026-10-20T06:00:00Z"));
    withToday.append(occurrence("E1", "2026-10-27T08:00:00Z"));
    // 06:00Z is six hours before the given moment but falls on the same Berlin day, and it still
    // wins over 27 October. The comparison goes by day, not by instant.
    EXPECT_EQ(day.resolved(withToday, today, berlin).date, "2026-10-20");

    // A match with a rule wins and anchors the series at its first start.
    QList<SpecialDayOccurrence> ruled = withToday;
    // Index 3 is the occurrence of 27 October, the last one appended. It is neither the earliest
    // nor the one chosen just before, so the rule alone brings it forward.
    ruled[3].rule = SpecialDayRepeats::week;
    ruled[3].repeating = true;
    const SpecialDay weekly = day.resolved(ruled, today, berlin);
    EXPECT_EQ(weekly.date, "2026-10-01");
    EXPECT_EQ(weekly.repeats, SpecialDayRepeats::week);
    // Until now no series start was known and the date was 1 October, the earliest match listed. A
    // known start takes precedence, even one from the year before.
    ruled[3].seriesStart = at("2025-01-06T08:00:00Z");
    EXPECT_EQ(day.resolved(ruled, today, berlin).date, "2025-01-06");

    // Without every: the match nearest the link's day; the first listed on a tie.
    SpecialDay one = SpecialDay::following(occurrence("E1", "2026-10-10T10:00:00Z"), false, Instant{}, berlin);
    // Both lie exactly one day from the link's 10 October, which makes this the tie.
    const QList<SpecialDayOccurrence> around{occurrence("E1", "2026-10-09T10:00:00Z", "Before"),
                                             occurrence("E1", "2026-10-11T10:00:00Z", "After")};
    EXPECT_EQ(one.resolved(around, today, berlin).date, "2026-10-09");
    // An unreadable link date makes the day's own date the reference. From 12 October, the 11th is
    // one day away and the 9th three, so the second entry wins this time.
    one.link->date = QStringLiteral("broken");
    one.date = QStringLiteral("2026-10-12");
    EXPECT_EQ(one.resolved(around, today, berlin).date, "2026-10-11");
}

}  // namespace

}  // namespace special_day_following_test
