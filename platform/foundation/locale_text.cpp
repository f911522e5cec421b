/*
 * Turns locale tags, numbers and dates into locale texts through ICU. A tag becomes an ICU locale
 * first, and dates go on to a Gregorian variant of it and take their zone from the widget
 * calendar. Qt strings are converted on the way in and ICU strings on the way out. ICU reports
 * failure through a status variable, and a call handed a status that already failed does nothing,
 * so one check can cover several calls. A failed date text comes back empty, while a failed number
 * text falls back to Qt's plain form.
 */
#include "platform/foundation/locale_text.h"

#include "platform/foundation/instant.h"
#include "platform/foundation/widget_calendar.h"

#include <unicode/dtfmtsym.h>
#include <unicode/dtitvfmt.h>
#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/reldatefmt.h>
#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <memory>

namespace {

// The length is passed along because ICU's buffer need not end in a zero. QString copies the
// characters, so the result outlives `text`.
QString qStringFrom(const icu::UnicodeString& text) {
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

icu::UnicodeString icuStringFrom(const QString& text) {
    return icu::UnicodeString(reinterpret_cast<const char16_t*>(text.utf16()), int32_t(text.size()));
}

// The ICU locale of a tag; the C locale, an empty tag and an unreadable one are "en-US".
icu::Locale icuLocale(const QString& tag) {
    if (tag.isEmpty() || tag == QLatin1String("C") || tag == QLatin1String("POSIX")) return icu::Locale::getUS();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(tag.toStdString(), status);
    if (U_FAILURE(status) || locale.isBogus()) return icu::Locale::getUS();
    return locale;
}

// Dates here are Gregorian whatever calendar the locale prefers.
icu::Locale gregorianLocale(const QString& tag) {
    icu::Locale locale = icuLocale(tag);
    UErrorCode status = U_ZERO_ERROR;
    // Without this, "th-TH" would write Buddhist years, 2569 for 2026.
    locale.setKeywordValue("calendar", "gregorian", status);
    return locale;
}

// The calendar's zone for ICU: by its IANA id, or as a fixed offset for a zone ICU does not
// know (Qt's "UTC+02:00").
std::unique_ptr<icu::TimeZone> icuTimeZone(const WidgetCalendar& calendar) {
    const QByteArray id = calendar.timeZone().id();
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id.toStdString())));
    // ICU answers an id it does not know with its unknown zone, not with null, so the fallback
    // hangs on this comparison.
    if (*zone != icu::TimeZone::getUnknown()) return zone;
    // Qt gives the offset in seconds and ICU wants milliseconds: two hours are 7200 here and
    // 7200000 below. The fallback zone has no daylight saving rules.
    const int offset = calendar.timeZone().standardTimeOffset(QDateTime::currentDateTimeUtc());
    return std::make_unique<icu::SimpleTimeZone>(offset * 1000, icu::UnicodeString::fromUTF8(id.toStdString()));
}

// ICU counts dates in milliseconds since 1970.
UDate udate(Instant instant) { return instant.secondsSince1970 * 1000.0; }

}  // namespace

QString localeTag(const QLocale& locale) {
    // QLocale names this locale "C", which is no language tag.
    if (locale.language() == QLocale::C) return QStringLiteral("en-US");
    QString name = locale.name();  // language_TERRITORY
    name.replace(QLatin1Char('_'), QLatin1Char('-'));
    return name;
}

QString currentLocaleTag() { return localeTag(QLocale()); }

QString localeRegion(const QString& tag) {
    return QString::fromLatin1(icuLocale(tag).getCountry()).toUpper();
}

QString localizedNumberText(double value, const QString& tag) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString formatted = icu::number::NumberFormatter::withLocale(icuLocale(tag))
                                             .roundingMode(UNUM_ROUND_HALFEVEN)
                                             .formatDouble(value, status)
                                             .toString(status);
    // Qt's fallback has no grouping and keeps six significant digits, so 1234567.5 would read
    // "1.23457e+06".
    if (U_FAILURE(status)) return QString::number(value);
    return qStringFrom(formatted);
}

QString localizedDateText(Instant instant, const QString& skeleton, const WidgetCalendar& calendar,
                          const QString& tag) {
    const icu::Locale locale = gregorianLocale(tag);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status)) return {};
    // The skeleton only says which fields to show; the generator picks their order and
    // punctuation, so "yMMMd" becomes "MMM d, y" in "en-US".
    const icu::UnicodeString pattern = generator->getBestPattern(icuStringFrom(skeleton), status);
    icu::SimpleDateFormat format(pattern, locale, status);
    if (U_FAILURE(status)) return {};
    // The format takes ownership of the zone, hence the release().
    format.adoptTimeZone(icuTimeZone(calendar).release());
    icu::UnicodeString text;
    format.format(udate(instant), text);
    return qStringFrom(text);
}

QString localizedDateIntervalText(Instant from, Instant to, const QString& skeleton, const WidgetCalendar& calendar,
                                  const QString& tag) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateIntervalFormat> format(
        icu::DateIntervalFormat::createInstance(icuStringFrom(skeleton), gregorianLocale(tag), status));
    // Checked before the first use, as the pointer may be null after a failure.
    if (U_FAILURE(status)) return {};
    format->adoptTimeZone(icuTimeZone(calendar).release());
    const icu::DateInterval interval(udate(from), udate(to));
    icu::UnicodeString text;
    icu::FieldPosition position;
    format->format(&interval, text, position, status);
    if (U_FAILURE(status)) return {};
    return qStringFrom(text);
}

namespace {

using SymbolNames = const icu::UnicodeString* (icu::DateFormatSymbols::*)(int32_t&) const;

// The format-context names of one kind from `first` on (ICU keeps an empty slot before Sunday).
QStringList symbolNames(const QString& tag, SymbolNames names, int32_t first) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::DateFormatSymbols symbols(gregorianLocale(tag), status);
    if (U_FAILURE(status)) return {};
    int32_t count = 0;
    const icu::UnicodeString* list = (symbols.*names)(count);
    QStringList texts;
    // The list belongs to `symbols`, so the names are copied out before that object goes away.
    for (int32_t i = first; i < count; ++i) texts.append(qStringFrom(list[i]));
    return texts;
}

}  // namespace

QStringList shortWeekdayNames(const QString& tag) {
    // UCAL_SUNDAY is 1, which skips the empty slot: ICU's eight entries give seven names.
    return symbolNames(tag, &icu::DateFormatSymbols::getShortWeekdays, UCAL_SUNDAY);
}

QStringList shortMonthNames(const QString& tag) { return symbolNames(tag, &icu::DateFormatSymbols::getShortMonths, 0); }

QString localizedRelativeDateText(Instant date, Instant now, const QString& tag) {
    struct Unit {
        double seconds;
        URelativeDateTimeUnit unit;
    };
    // Ordered from the largest unit down, because the loop below takes the first one that fits. A
    // smaller unit placed earlier would hide the larger ones.
    static constexpr Unit units[] = {
        {365.0 * 86400, UDAT_REL_UNIT_YEAR}, {30.0 * 86400, UDAT_REL_UNIT_MONTH}, {7.0 * 86400, UDAT_REL_UNIT_WEEK},
        {86400, UDAT_REL_UNIT_DAY},          {3600, UDAT_REL_UNIT_HOUR},          {60, UDAT_REL_UNIT_MINUTE},
    };
    const double elapsed = date.secondsSince(now);
    // Stays in force when less than a minute lies between the two instants.
    Unit chosen{1, UDAT_REL_UNIT_SECOND};
    for (const Unit& unit : units)
        if (std::abs(elapsed) >= unit.seconds) {
            chosen = unit;
            break;
        }
    // Ten days ago is -864000 seconds, which picks weeks: -864000 / 604800 is about -1.43 and
    // gives -1. Rounding down would give -2, a week that has not fully passed.
    const double count = std::trunc(elapsed / chosen.seconds);
    UErrorCode status = U_ZERO_ERROR;
    const icu::RelativeDateTimeFormatter format(icuLocale(tag), nullptr, UDAT_STYLE_LONG,
                                                UDISPCTX_CAPITALIZATION_NONE, status);
    if (U_FAILURE(status)) return {};
    icu::UnicodeString text;
    // Truncating -0.4 leaves -0.0, which also equals 0, so ICU gets a plain zero without the sign
    // of the past.
    format.format(count == 0 ? 0.0 : count, chosen.unit, text, status);
    if (U_FAILURE(status)) return {};
    return qStringFrom(text);
}
