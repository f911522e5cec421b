// Carrying out a row rule on an answer's rows: filters on texts, numbers and days from today, a
// sort that keeps rows without a number or moment last, and a limit.
#include "WidgetDataWeb/answers/answer_field.h"
#include "WidgetDataWeb/source/web_payload.h"
#include "WidgetDataWeb/source/web_request_query.h"
#include "WidgetDataWeb/values/value_path.h"
#include "platform/foundation/instant.h"
#include "platform/foundation/numbers.h"
#include "platform/foundation/widget_calendar.h"

#include <QCollator>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <variant>

namespace web {

namespace {

// The first field wins when a shape lists a key twice. Without a shape the table is empty, so each
// lookup finds no field and the rule works on plain texts and numbers.
WebRowRule::FieldTable fieldTable(const WebAnswerShape* shape) {
    WebRowRule::FieldTable table;
    if (!shape) return table;
    for (const AnswerField& field : shape->fields)
        if (!table.contains(field.key)) table.insert(field.key, field);
    return table;
}

// The pointer leads into the table itself, so it holds only while that table lives and stays
// unchanged.
const AnswerField* findField(const WebRowRule::FieldTable& fields, const QString& key) {
    const auto found = fields.constFind(key);
    return found == fields.cend() ? nullptr : &*found;
}

// A key the shape doesn't describe counts as text, so a sort on it compares texts even when the
// rows hold numbers.
AnswerFieldKind kindOf(const WebRowRule::FieldTable& fields, const QString& key) {
    const AnswerField* field = findField(fields, key);
    return field ? field->kind : AnswerFieldKind::text;
}

// Both sides of a text test pass through here, so " Paris " in a row matches a filter on "paris".
QString folded(const QString& text) { return text.trimmed().toLower(); }

// A missing value and one with no scalar text both give the empty text, so text filters can't tell
// them apart.
QString rowText(const JSONValue& row, const QString& field) {
    const std::optional<JSONValue> value = ValuePath::lookup(field, row);
    return value ? value->scalarText().value_or(QString()) : QString();
}

// A boolean, a number, or a text that reads as one; non-finite numbers count as none.
std::optional<double> plainNumber(const JSONValue& value) {
    std::optional<double> number;
    switch (value.kind()) {
    // True counts as 1 and false as 0, so "above 0" keeps the rows where the value is true.
    case JSONValue::Case::bool_: number = *value.boolValue() ? 1 : 0; break;
    case JSONValue::Case::integer:
    case JSONValue::Case::double_: number = value.doubleValue(); break;
    case JSONValue::Case::string: number = readCNumber(value.scalarText()->trimmed()); break;
    default: break;
    }
    if (number && !std::isfinite(*number)) return std::nullopt;
    return number;
}

// The check for a finite number matters for seconds too: a huge count times 1000 can overflow to
// infinity, which then counts as no moment.
std::optional<double> dateNumber(const std::optional<JSONValue>& value, const AnswerField* field,
                                 const WidgetCalendar& calendar) {
    if (!value) return std::nullopt;
    const std::optional<double> milliseconds = webDateMilliseconds(*value, field, calendar);
    if (!milliseconds || !std::isfinite(*milliseconds)) return std::nullopt;
    return milliseconds;
}

// Whole days from today's start to the start of the value's day, halves away from zero, so a
// short or long day still counts one.
std::optional<double> daysFromToday(const std::optional<JSONValue>& value, const AnswerField* field, Instant now,
                                    const WidgetCalendar& calendar) {
    const std::optional<double> milliseconds = dateNumber(value, field, calendar);
    if (!milliseconds) return std::nullopt;
    const Instant day = calendar.startOfDay(Instant::fromMillisecondsSince1970(*milliseconds));
    const Instant today = calendar.startOfDay(now);
    // Where clocks go forward, tomorrow starts 23 hours after today: 82800 / 86400 is 0.958, which
    // rounds to 1. A 25-hour day gives 1.04, also 1. Earlier days come out negative, yesterday as
    // -1.
    return roundHalfAway(day.secondsSince(today) / 86400.0);
}

bool keeps(const WebRowRule::Filter& filter, const JSONValue& row, const WebRowRule::FieldTable& fields, Instant now,
           const WidgetCalendar& calendar) {
    const bool above = filter.test == u"above";
    if (above || filter.test == u"below") {
        // A numeric test without a number to compare with drops each row; it isn't skipped like an
        // unknown test.
        if (!filter.number) return false;
        const std::optional<JSONValue> value = ValuePath::lookup(filter.field, row);
        const AnswerField* field = findField(fields, filter.field);
        std::optional<double> number;
        // Date fields are compared in days from today, not in milliseconds: "below 7" keeps a day
        // up to 6 days ahead, and past days too, as they are negative.
        if (field && isDateOrTime(field->kind))
            number = daysFromToday(value, field, now, calendar);
        else if (value)
            number = plainNumber(*value);
        // A row whose value is missing or doesn't read as a number fails both "above" and "below".
        // Both tests are strict, so a value equal to the limit is dropped as well.
        if (!number) return false;
        return above ? *number > *filter.number : *number < *filter.number;
    }
    // An absent filter text counts as empty: "is" then keeps the rows without text, and "isNot"
    // those with some.
    const QString needle = folded(filter.text.value_or(QString()));
    const QString text = folded(rowText(row, filter.field));
    if (filter.test == u"is") return text == needle;
    if (filter.test == u"isNot") return text != needle;
    if (filter.test == u"contains") return needle.isEmpty() || text.contains(needle);
    // A test with an unknown name filters nothing.
    return true;
}

// Tells which alternative of SortValue a sort uses. One sort has one kind, so its values all hold
// the same alternative, which comesBefore relies on.
enum class SortCase { number, text };

SortCase sortCase(AnswerFieldKind kind) {
    return isNumeric(kind) || isDateOrTime(kind) ? SortCase::number : SortCase::text;
}

// A number (none when missing) for numbers and moments, a text (empty when missing) for the rest.
using SortValue = std::variant<std::optional<double>, QString>;

SortValue sortValue(const JSONValue& row, AnswerFieldKind kind, const QString& key,
                    const WebRowRule::FieldTable& fields, const WidgetCalendar& calendar) {
    const std::optional<JSONValue> value = ValuePath::lookup(key, row);
    if (sortCase(kind) == SortCase::text) return value ? value->scalarText().value_or(QString()) : QString();
    // A sort uses the exact moment, unlike a filter, so two times on the same day still get an
    // order. The field is needed here for its unit, seconds or milliseconds.
    if (isDateOrTime(kind)) return dateNumber(value, findField(fields, key), calendar);
    return value ? plainNumber(*value) : std::nullopt;
}

// Must be a strict order, as std::sort requires: an entry doesn't come before itself. Both values
// must hold the same alternative, or std::get throws.
bool comesBefore(const SortValue& a, qsizetype aPosition, const SortValue& b, qsizetype bPosition, bool descending,
                 const QCollator& collator) {
    int order = 0;
    if (const auto* aNumber = std::get_if<std::optional<double>>(&a)) {
        const std::optional<double>& bNumber = std::get<std::optional<double>>(b);
        // This is settled before `descending` is looked at, which keeps rows without a number last
        // in both directions. Among themselves they stay in their earlier order.
        if (!*aNumber) return !bNumber && aPosition < bPosition;
        if (!bNumber) return true;
        order = **aNumber < *bNumber ? -1 : **aNumber > *bNumber ? 1 : 0;
    } else {
        order = collator.compare(std::get<QString>(a), std::get<QString>(b));
    }
    // Ties ignore the direction: the values 5, 3, 5 sorted descending give the positions 0, 2, 1,
    // so the two fives aren't swapped.
    if (order == 0) return aPosition < bPosition;
    return descending ? order > 0 : order < 0;
}

struct SortEntry {
    SortValue value;
    // The row's index before the sort. It breaks ties and later fetches the row itself, so rows
    // aren't moved while sorting.
    qsizetype position = 0;
};

std::optional<QDate> dayOf(QStringView text) {
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    const QRegularExpressionMatch match = pattern.match(text.toString());
    if (!match.hasMatch()) return std::nullopt;
    const QDate day(match.capturedView(1).toInt(), match.capturedView(2).toInt(), match.capturedView(3).toInt());
    // The pattern checks digits only; a day such as 2023-02-30 matches it and is turned away here.
    if (!day.isValid()) return std::nullopt;
    return day;
}

// Takes whole seconds and an explicit zone, `Z` or an offset. A text with fractions of a second or
// without a zone gives none.
std::optional<double> internetDateTime(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral(
        "^(\\d{4}-\\d{2}-\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})(?:Z|([+-])(\\d{2}):(\\d{2}))$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) return std::nullopt;
    const std::optional<QDate> day = dayOf(match.capturedView(1));
    const QTime time(match.capturedView(2).toInt(), match.capturedView(3).toInt(), match.capturedView(4).toInt());
    if (!day || !time.isValid()) return std::nullopt;
    int offset = 0;
    if (match.hasCaptured(5)) {
        const int hours = match.capturedView(6).toInt();
        const int minutes = match.capturedView(7).toInt();
        if (hours > 23 || minutes > 59) return std::nullopt;
        // An offset of +02:30 gives 2 * 3600 + 30 * 60 = 9000 seconds, so 12:00 there is 09:30
        // UTC. With `Z` the offset stays 0.
        offset = (hours * 3600 + minutes * 60) * (match.capturedView(5) == u"-" ? -1 : 1);
    }
    const QDateTime moment(*day, time, QTimeZone(offset));
    // QTimeZone takes a narrower range than the 23:59 let through above, so an offset like +20:00
    // ends here as none.
    if (!moment.isValid()) return std::nullopt;
    return double(moment.toMSecsSinceEpoch());
}

}  // namespace

std::optional<double> webDateMilliseconds(const JSONValue& value, const AnswerField* field,
                                          const WidgetCalendar& calendar) {
    switch (value.kind()) {
    case JSONValue::Case::integer:
    case JSONValue::Case::double_: {
        const double number = *value.doubleValue();
        // Numbers are milliseconds unless the field says seconds: 1700000000 then becomes
        // 1700000000000.
        return field && field->seconds.value_or(false) ? number * 1000 : number;
    }
    case JSONValue::Case::string: {
        const QString text = *value.scalarText();
        // Up to 11 characters, the first 10 are read as a day, so one trailing character is
        // ignored, as in "2024-05-01Z". A longer text must be a full moment.
        if (text.size() > 11) return internetDateTime(text);
        const std::optional<QDate> day = dayOf(QStringView(text).first(std::min<qsizetype>(10, text.size())));
        if (!day) return std::nullopt;
        // A written day is a Gregorian one, whatever calendar the user has, so its year mustn't be
        // read in another calendar. The day still starts at the user's own midnight.
        const WidgetCalendar gregorian(QCalendar(QCalendar::System::Gregorian), calendar.timeZone(),
                                       calendar.firstWeekday());
        DateComponents parts;
        parts.year = day->year();
        parts.month = day->month();
        parts.day = day->day();
        const std::optional<Instant> start = gregorian.date(parts);
        if (!start) return std::nullopt;
        return start->secondsSince1970 * 1000;
    }
    default: return std::nullopt;
    }
}

// Gives the order of apply for a single pair, provided the caller passes the kind that the table
// has for the key. It reads both values on each call, which apply avoids for whole lists.
bool WebRowRule::sortsBefore(const PositionedRow& a, const PositionedRow& b, AnswerFieldKind kind, const QString& key,
                             const FieldTable& fields, bool descending, const WidgetCalendar& calendar,
                             const QCollator& collator) {
    return comesBefore(sortValue(a.row, kind, key, fields, calendar), a.position,
                       sortValue(b.row, kind, key, fields, calendar), b.position, descending, collator);
}

// The order of steps matters: the limit comes after the sort, so "descending, limit 3" gives the
// three highest of the rows that passed the filters. Without a rule the rows come back as they
// were.
QList<JSONValue> WebRowRule::apply(const std::optional<WebRowRule>& rule, QList<JSONValue> rows,
                                   const WebAnswerShape* shape, Instant now, const WidgetCalendar& calendar,
                                   const QLocale& locale) {
    if (!rule) return rows;
    const FieldTable fields = fieldTable(shape);
    for (const Filter& filter : rule->filters.value_or(QList<Filter>())) {
        // Filters add up: a row must pass each of them to stay.
        rows.removeIf([&](const JSONValue& row) { return !keeps(filter, row, fields, now, calendar); });
    }
    if (rule->sort) {
        const AnswerFieldKind kind = kindOf(fields, *rule->sort);
        const bool descending = rule->descending.value_or(false);
        const QCollator collator(locale);
        // Each row's value is read once; the position breaks ties, so the order is the one order.
        QList<SortEntry> entries;
        entries.reserve(rows.size());
        for (qsizetype i = 0; i < rows.size(); ++i)
            entries.append({sortValue(rows[i], kind, *rule->sort, fields, calendar), i});
        std::sort(entries.begin(), entries.end(), [&](const SortEntry& a, const SortEntry& b) {
            return comesBefore(a.value, a.position, b.value, b.position, descending, collator);
        });
        QList<JSONValue> sorted;
        sorted.reserve(rows.size());
        // The positions refer to the unsorted list, so `rows` must stay as it is until the last
        // row is copied.
        for (const SortEntry& entry : entries) sorted.append(rows[entry.position]);
        rows = std::move(sorted);
    }
    // A limit of 0 or less is ignored and leaves all rows, as does one that reaches the number of
    // rows.
    if (rule->limit && *rule->limit >= 1 && *rule->limit < rows.size()) rows.resize(*rule->limit);
    return rows;
}

}  // namespace web
