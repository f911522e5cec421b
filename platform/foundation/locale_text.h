// Locale tags in BCP 47 language-REGION form ("en-US"; the C locale counts as "en-US"), numbers
// in a locale's default number format and dates as the locale writes them, with ICU as the
// reference. This is the one place where dates become locale texts.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

struct Instant;
class WidgetCalendar;

// "de-DE", "en-US"; QLocale::bcp47Name() drops the region when it is the language's default.
QString localeTag(const QLocale& locale);
// The tag of the process's current locale (QLocale()).
QString currentLocaleTag();
// The tag's region subtag in capitals ("AU" for "en-AU"), empty when the tag names none ("en").
// An empty tag and the C locale are "en-US".
QString localeRegion(const QString& localeTag);

// The locale's default decimal format: grouping, up to six fraction digits, halves to even
// ("8", "0.5", "1,234.5" in "en-US"; "1.234,5" in "de-DE").
QString localizedNumberText(double value, const QString& localeTag);

// Dates are written for a skeleton of ICU date fields ("yMMMd", "yMMMM", "MMMdjm"): the locale's
// best pattern for it, in the Gregorian calendar and the calendar's time zone. A tag that is
// empty or "C" counts as "en-US". The texts keep ICU's own spaces (U+2009 around interval
// dashes, U+202F before AM and PM).
QString localizedDateText(Instant instant, const QString& skeleton, const WidgetCalendar& calendar,
                          const QString& localeTag);
// The interval from `from` to `to` for a skeleton, fields the two ends share written once
// ("Jun 9 – 15, 2026").
QString localizedDateIntervalText(Instant from, Instant to, const QString& skeleton, const WidgetCalendar& calendar,
                                  const QString& localeTag);
// The locale's abbreviated weekday names, Sunday first, and month names, January first, in
// the form used inside dates ("Mo.", "Juni" in "de-DE").
QStringList shortWeekdayNames(const QString& localeTag);
QStringList shortMonthNames(const QString& localeTag);

// `date` relative to `now` in the locale's long, named style: "now", "yesterday", "in 2 hours",
// "3 weeks ago". The unit is the largest one of which at least one whole unit has passed
// (seconds, minutes, hours, days, weeks below a month, months of 30 days, years of 365 days),
// counted toward zero.
QString localizedRelativeDateText(Instant date, Instant now, const QString& localeTag);
