/*
 * Turns what a person types for a date into ISO text, and offers the helpers for reading and
 * labelling such texts. resolve tries the strictest reading first: text already in ISO form, then
 * a fixed phrase or a counted offset, then the free text detector. A moment found is written by
 * dayText, or by dateTimeText when the text named a clock time. Both write in the Gregorian
 * calendar and in the time zone of the calendar passed in.
 */
#include "WidgetDataWeb/values/relative_date.h"

#include "platform/foundation/text.h"
#include "platform/foundation/widget_calendar.h"
#include "widget/document/model/json_value.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>

#include <limits>

namespace web::RelativeDate {

namespace {

// Splits on runs of white space and yields no empty words, so extra spaces do not upset the word
// count in offset.
QStringList wordsOf(const QString& text) {
    QStringList words;
    QString word;
    for (const QChar c : text) {
        if (c.isSpace()) {
            if (!word.isEmpty()) words.append(std::exchange(word, QString()));
        } else {
            word += c;
        }
    }
    if (!word.isEmpty()) words.append(word);
    return words;
}

// The calendar's arithmetic takes counts of the int range; larger ones are beyond it.
std::optional<Instant> adding(const Offset& step, Instant now, const WidgetCalendar& calendar) {
    qint64 amount = step.amount;
    // Years are added as months: 2 years become 24. The product is checked for overflow before the
    // range test, and the casts to int below rely on that test.
    if (step.unit == Unit::year && qMulOverflow(amount, qint64(12), &amount)) return std::nullopt;
    if (amount < std::numeric_limits<int>::min() || amount > std::numeric_limits<int>::max()) return std::nullopt;
    return step.unit == Unit::day ? calendar.addingDays(now, int(amount)) : calendar.addingMonths(now, int(amount));
}

}  // namespace

std::optional<QString> resolve(const QString& text, Instant now, const WidgetCalendar& calendar) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    // This tests the shape, not the calendar, and a match is returned as typed apart from the
    // outer spaces.
    static const QRegularExpression isoDate(QStringLiteral(
        R"(^\d{4}-\d{2}-\d{2}(T\d{2}:\d{2}(:\d{2}(\.\d+)?)?(Z|[+-]\d{2}:?\d{2})?)?$)"));
    if (isoDate.match(trimmed).hasMatch()) return trimmed;
    // offset compares with lower-case words, hence toLower. If the step is too large to add, the
    // text still goes on to the detector.
    if (const std::optional<Offset> step = offset(trimmed.toLower())) {
        if (const std::optional<Instant> moment = adding(*step, now, calendar)) return dayText(*moment, calendar);
    }
    if (const std::optional<Detection> found = detect(trimmed, now, calendar))
        return found->namesClockTime ? dateTimeText(found->date, calendar) : dayText(found->date, calendar);
    return std::nullopt;
}

// Reads a whole phrase, or a count and a unit: "in 3 weeks" gives 21 days and "2 days ago" gives
// -2 days. The unit year is kept for adding to convert.
std::optional<Offset> offset(const QString& lowercased) {
    static const struct {
        const char16_t* text;
        Offset offset;
    } phrases[] = {
        {u"today", {Unit::day, 0}},      {u"now", {Unit::day, 0}},         {u"tomorrow", {Unit::day, 1}},
        {u"yesterday", {Unit::day, -1}}, {u"next week", {Unit::day, 7}},   {u"last week", {Unit::day, -7}},
        {u"next month", {Unit::month, 1}},
    };
    for (const auto& phrase : phrases)
        if (lowercased == QStringView(phrase.text)) return phrase.offset;

    QStringList words = wordsOf(lowercased);
    qint64 sign = 1;
    if (!words.isEmpty() && words.first() == u"in") words.removeFirst();
    if (!words.isEmpty() && words.last() == u"ago") {
        words.removeLast();
        sign = -1;
    }
    if (words.size() != 2) return std::nullopt;
    QStringView countText = words.at(0);
    if (countText.startsWith(u'+')) countText = countText.mid(1);
    // A minus flips the sign that "ago" may have set, so "-2 days ago" means two days ahead.
    if (countText.startsWith(u'-')) {
        countText = countText.mid(1);
        sign = -sign;
    }
    const std::optional<qint64> count = JSONValue::decimalInteger(countText);
    if (!count) return std::nullopt;
    qint64 amount = 0;
    if (qMulOverflow(sign, *count, &amount)) return std::nullopt;
    const QString& unit = words.at(1);
    if (unit == u"day" || unit == u"days") return Offset{Unit::day, amount};
    if (unit == u"week" || unit == u"weeks") {
        if (qMulOverflow(amount, qint64(7), &amount)) return std::nullopt;
        return Offset{Unit::day, amount};
    }
    if (unit == u"month" || unit == u"months") return Offset{Unit::month, amount};
    if (unit == u"year" || unit == u"years") return Offset{Unit::year, amount};
    return std::nullopt;
}

// Keeps the time zone and first weekday, so a moment falls on the same local day and just its
// numbering changes.
WidgetCalendar gregorianCalendar(const WidgetCalendar& calendar) {
    return WidgetCalendar(QCalendar(QCalendar::System::Gregorian), calendar.timeZone(), calendar.firstWeekday());
}

// Reads the first ten characters and ignores the rest, so "2024-05-06T10:00" gives 6 May 2024.
std::optional<QDate> isoDay(const QString& text) {
    if (text.size() < 10) return std::nullopt;
    const QString day = text.left(10);
    for (qsizetype index = 0; index < 10; ++index) {
        const bool dash = index == 4 || index == 7;
        // isDigit also accepts digits of other scripts; the upper bound leaves 0 to 9.
        if (dash ? day.at(index) != QLatin1Char('-') : !day.at(index).isDigit() || day.at(index).unicode() > u'9')
            return std::nullopt;
    }
    const QDate date(day.left(4).toInt(), day.mid(5, 2).toInt(), day.mid(8, 2).toInt());
    // The shape can be right for a day that does not exist, such as 2023-02-30.
    if (!date.isValid()) return std::nullopt;
    return date;
}

QString dayText(Instant moment, const WidgetCalendar& calendar) {
    const DateComponents parts = gregorianCalendar(calendar).components(moment);
    return QString::asprintf("%04d-%02d-%02d", parts.year.value_or(0), parts.month.value_or(0), parts.day.value_or(0));
}

QString dateTimeText(Instant moment, const WidgetCalendar& calendar) {
    const DateComponents parts = gregorianCalendar(calendar).components(moment);
    QString text = dayText(moment, calendar) +
                   QString::asprintf("T%02d:%02d:%02d", parts.hour.value_or(0), parts.minute.value_or(0),
                                     parts.second.value_or(0));
    const QDateTime utc = moment.toDateTime();
    // The offset is asked for this moment, so it follows daylight saving time.
    const int offsetSeconds = utc.isValid() ? calendar.timeZone().offsetFromUtc(utc) : 0;
    if (offsetSeconds == 0) return text + QStringLiteral("Z");
    // The sign is written separately, so the division works on a positive number: -12600 seconds
    // is 210 minutes, written "-03:30".
    const int magnitude = std::abs(offsetSeconds) / 60;
    return text + QString::asprintf("%c%02d:%02d", offsetSeconds < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
}

QString label(const QString& text) {
    const QString trimmed = text.trimmed();
    const QString lower = trimmed.toLower();
    if (lower == u"today") return QStringLiteral("Today");
    if (lower == u"tomorrow") return QStringLiteral("Tomorrow");
    if (lower == u"next week") return QStringLiteral("Next week");
    // The first character as the reader sees it (a grapheme), upper-cased.
    const QString first = graphemePrefix(trimmed, 1);
    // The rest is cut by the length of the original first character, since upper-casing can change
    // it: "ß" becomes "SS".
    return first.toUpper() + trimmed.mid(first.size());
}

QList<Preset> presets() {
    // The first text of each pair is a phrase that offset knows, the second is what label gives
    // for it. Keep the three places in step.
    return {{QStringLiteral("today"), QStringLiteral("Today")},
            {QStringLiteral("tomorrow"), QStringLiteral("Tomorrow")},
            {QStringLiteral("next week"), QStringLiteral("Next week")}};
}

}  // namespace web::RelativeDate
