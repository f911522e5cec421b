/*
 * Reads special days and their event links from JSON, writes them back, and converts between
 * calendar instants and day or clock texts. Reading passes dates and times through the normalizing
 * functions, so accepted texts end up in one padded form, while bad optional values are dropped or
 * defaulted. There are two day readings: normalizedDayText checks ranges and guards the JSON
 * input, while dayComponents is looser and feeds dateOf, which leaves the arithmetic to a
 * calendar. Both build on readInteger, as does the clock reading.
 */
#include "WidgetDataKit/special_day.h"

#include "WidgetDataKit/day_text.h"
#include "platform/foundation/uuid.h"
#include "platform/foundation/hashes.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QJsonDocument>
#include <QRegularExpression>
#include <array>
#include <cmath>
#include <limits>

namespace {

// The ordinary integer reading: an optional "+" or "-", then ASCII digits, nothing else.
std::optional<qint64> readInteger(QStringView text) {
    qsizetype index = 0;
    bool negative = false;
    if (!text.isEmpty() && (text[0] == QLatin1Char('+') || text[0] == QLatin1Char('-'))) {
        negative = text[0] == QLatin1Char('-');
        index = 1;
    }
    // Refuses an empty text and a lone sign.
    if (index >= text.size()) return std::nullopt;
    qint64 value = 0;
    for (; index < text.size(); ++index) {
        const QChar c = text[index];
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        const int digit = c.unicode() - '0';
        // Checks before multiplying, because signed overflow is undefined. The maximum is
        // 9223372036854775807, so after 922337203685477580 a digit 7 still fits and an 8 is
        // refused. The sign is applied at the end, so the smallest qint64, whose magnitude is one
        // larger, is refused too.
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

// Treats an empty text and a value of another type alike as absent, so callers can fall back with
// value_or or leave the field unset.
std::optional<QString> nonEmptyText(const QJsonValue& value) {
    if (!value.isString() || value.toString().isEmpty()) return std::nullopt;
    return value.toString();
}

// True only for a JSON true; a number, a text or a missing key reads as false.
bool flag(const QJsonValue& value) { return value.isBool() && value.toBool(); }

const QString iconPrefix = QStringLiteral("data:image/png;base64,");

// The picture must be Base64 of an image in one of the formats the application reads.
bool isPictureDataURL(const QString& text) {
    if (!text.startsWith(iconPrefix)) return false;
    // One invalid character fails the whole decoding; without this option it would be skipped and
    // the rest decoded.
    const auto decoded = QByteArray::fromBase64Encoding(text.mid(iconPrefix.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty()) return false;
    static const QList<QByteArray> formats{"png", "jpeg", "jpg", "gif", "bmp", "webp", "tiff", "tif", "ico"};
    QBuffer buffer;
    buffer.setData(decoded.decoded);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The bytes decide the format, not the image/png in the prefix, so a JPEG behind that prefix
    // is accepted.
    reader.setDecideFormatFromContent(true);
    // Limits the formats to this list even when an installed Qt image plugin could read more.
    if (!formats.contains(reader.format().toLower())) return false;
    // Decodes the whole picture, since a recognizable header alone does not prove that the rest
    // can be read.
    return !reader.read().isNull();
}

const QRegularExpression& colorPattern() {
    // Compiled once, on first use. Anchoring makes the whole text count, so six or eight hex
    // digits match but seven do not.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("#([0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})")));
    return pattern;
}

}  // namespace

std::optional<QString> normalizedDayText(const QString& text) {
    // Empty pieces are kept so that stray separators fail: "-2026-10-29" gives four pieces and is
    // refused, though dayComponents would read it.
    const QStringList pieces = text.split(QLatin1Char('-'), Qt::KeepEmptyParts);
    if (pieces.size() != 3) return std::nullopt;
    const auto year = readInteger(pieces[0]);
    const auto month = readInteger(pieces[1]);
    const auto day = readInteger(pieces[2]);
    if (!year || !month || !day) return std::nullopt;
    // The day is compared with 31 whatever the month, so "2026-02-31" passes here. The ranges also
    // make the casts to int below lossless.
    if (*year < 1 || *year > 9999 || *month < 1 || *month > 12 || *day < 1 || *day > 31) return std::nullopt;
    return dayText(int(*year), int(*month), int(*day));
}

// Parses and writes back, so "7:5" becomes "07:05". The padded form matters because resolved
// compares a day's time with its link's time as texts.
std::optional<QString> normalizedClockText(const QString& text) {
    const auto clock = SpecialDay::clock(text);
    if (!clock) return std::nullopt;
    return clockText(clock->first, clock->second);
}

Result<SpecialDayLink> SpecialDayLink::fromJSON(const QJsonValue& value) {
    if (!value.isObject())
        return failure(Error::decoding(QStringLiteral("A link must be a JSON object."), QString()));
    const QJsonObject object = value.toObject();
    SpecialDayLink link;
    link.externalID = nonEmptyText(object.value(QStringLiteral("externalID")));
    link.eventID = nonEmptyText(object.value(QStringLiteral("eventID")));
    // One identifier is enough, because SpecialDayOccurrence::matches accepts a match on either.
    if (!link.externalID && !link.eventID)
        return failure(Error::decoding(QStringLiteral("A link needs an event's identifier"), QStringLiteral("eventID")));
    link.calendar = object.value(QStringLiteral("calendar")).toString();
    link.title = object.value(QStringLiteral("title")).toString();
    // An unreadable date becomes an empty text instead of failing the link; resolved then falls
    // back to the day's own date.
    link.date = normalizedDayText(object.value(QStringLiteral("date")).toString()).value_or(QString());
    link.time = normalizedClockText(object.value(QStringLiteral("time")).toString());
    link.repeating = flag(object.value(QStringLiteral("repeating")));
    link.every = flag(object.value(QStringLiteral("every")));
    link.missing = flag(object.value(QStringLiteral("missing")));
    return link;
}

QJsonObject SpecialDayLink::toJSON() const {
    QJsonObject object;
    if (externalID) object.insert(QStringLiteral("externalID"), *externalID);
    if (eventID) object.insert(QStringLiteral("eventID"), *eventID);
    object.insert(QStringLiteral("calendar"), calendar);
    object.insert(QStringLiteral("title"), title);
    object.insert(QStringLiteral("date"), date);
    if (time) object.insert(QStringLiteral("time"), *time);
    // The flags are written only when true; nothing is lost, since fromJSON reads a missing flag
    // as false.
    if (repeating) object.insert(QStringLiteral("repeating"), true);
    if (every) object.insert(QStringLiteral("every"), true);
    if (missing) object.insert(QStringLiteral("missing"), true);
    return object;
}

QString SpecialDay::freshID() { return freshUUIDString().left(8); }

Result<SpecialDay> SpecialDay::fromJSON(const QJsonValue& value) {
    if (!value.isObject())
        return failure(Error::decoding(QStringLiteral("A special day must be a JSON object."), QString()));
    const QJsonObject object = value.toObject();
    const auto text = [&](const char* key) { return object.value(QLatin1String(key)); };

    SpecialDay day;
    const auto date = normalizedDayText(text("date").toString());
    if (!text("date").isString() || !date)
        return failure(Error::decoding(QStringLiteral("A special day needs a date like 2026-10-29"), QStringLiteral("date")));
    day.date = *date;

    const QString color = text("color").toString();
    // The color is kept exactly as given, including its letter case, when it matches; a wrong type
    // or a malformed text gives the default.
    day.color = text("color").isString() && colorPattern().match(color).hasMatch() ? color : QStringLiteral("#FF9F0A");
    // A picture that does not decode is left out and the day is still read. This check decodes the
    // full image, so it is the costly part of reading a day.
    if (text("icon").isString() && isPictureDataURL(text("icon").toString())) day.icon = text("icon").toString();
    // A day stored without an id gets a different one at each reading, so the id is stable only
    // once the result has been written back.
    day.id = nonEmptyText(text("id")).value_or(freshID());
    day.name = text("name").toString();
    day.symbol = nonEmptyText(text("symbol")).value_or(QStringLiteral("star.fill"));
    day.weight = nonEmptyText(text("weight")).value_or(QStringLiteral("semibold"));
    // For these three fields an unknown text falls back just as a missing one does, to the same
    // value as the member's initializer.
    day.counts = fromRawValue<SpecialDayCounts>(text("counts").toString()).value_or(SpecialDayCounts::until);
    day.repeats = fromRawValue<SpecialDayRepeats>(text("repeats").toString()).value_or(SpecialDayRepeats::never);
    day.monthDay = fromRawValue<SpecialDayMonthDay>(text("monthDay").toString()).value_or(SpecialDayMonthDay::date);
    if (text("time").isString()) day.time = normalizedClockText(text("time").toString());
    if (const QJsonValue born = text("born"); born.isDouble()) {
        const double year = born.toDouble();
        // JSON numbers arrive as doubles: 1990 is kept, 1990.5 is dropped. The range is tested
        // before the cast, because converting a double that does not fit an int is undefined.
        if (year == std::floor(year) && year >= 1 && year <= 9999) day.born = int(year);
    }
    if (text("added").isString()) day.added = normalizedDayText(text("added").toString());
    // A link that fails to read leaves the day unlinked; its error is discarded.
    if (auto link = SpecialDayLink::fromJSON(text("link")); link) day.link = *link;
    return day;
}

QJsonObject SpecialDay::toJSON() const {
    QJsonObject object;
    object.insert(QStringLiteral("id"), id);
    object.insert(QStringLiteral("name"), name);
    object.insert(QStringLiteral("date"), date);
    object.insert(QStringLiteral("symbol"), symbol);
    object.insert(QStringLiteral("weight"), weight);
    object.insert(QStringLiteral("color"), color);
    object.insert(QStringLiteral("counts"), rawValue(counts));
    object.insert(QStringLiteral("repeats"), rawValue(repeats));
    if (monthDay != SpecialDayMonthDay::date) object.insert(QStringLiteral("monthDay"), rawValue(monthDay));
    if (time) object.insert(QStringLiteral("time"), *time);
    if (born) object.insert(QStringLiteral("born"), *born);
    if (added) object.insert(QStringLiteral("added"), *added);
    if (icon) object.insert(QStringLiteral("icon"), *icon);
    if (link) object.insert(QStringLiteral("link"), link->toJSON());
    return object;
}

// The symbol test is by prefix, so variants such as "birthday.cake.fill" count. A birth year or
// symbol alone is not enough: the day must also repeat yearly and count until.
bool SpecialDay::isBirthday() const {
    return repeats == SpecialDayRepeats::year && counts == SpecialDayCounts::until &&
           (born.has_value() || symbol.startsWith(QLatin1String("birthday.cake")) ||
            symbol.startsWith(QLatin1String("gift")));
}

std::optional<Instant> SpecialDay::day() const { return dateOf(date, WidgetCalendar::current()); }

std::optional<std::pair<int, int>> SpecialDay::clock() const {
    if (!time) return std::nullopt;
    return clock(*time);
}

// Turns an instant back into the text that dateOf reads. Both sides need the same calendar, since
// another time zone can place the instant on a neighboring day.
QString SpecialDay::key(Instant date, const WidgetCalendar& calendar) {
    const DateComponents components = calendar.components(date);
    return dayText(components.year.value_or(2000), components.month.value_or(1), components.day.value_or(1));
}

QString SpecialDay::timeKey(Instant date, const WidgetCalendar& calendar) {
    const DateComponents components = calendar.components(date);
    return clockText(components.hour.value_or(0), components.minute.value_or(0));
}

std::optional<DateComponents> SpecialDay::dayComponents(const QString& text) {
    QList<qint64> numbers;
    for (const QString& piece : text.split(QLatin1Char('-'), Qt::SkipEmptyParts)) {
        // Pieces that are not numbers are skipped, not refused: "2026-x-10-29" still yields 2026,
        // 10 and 29, while "2026-10" yields two numbers and fails below.
        if (const auto number = readInteger(piece)) numbers.append(*number);
    }
    if (numbers.size() != 3) return std::nullopt;
    // Keeps the casts below lossless; whether the month and day make sense is not checked here.
    for (qint64 number : numbers)
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) return std::nullopt;
    DateComponents components;
    components.year = int(numbers[0]);
    components.month = int(numbers[1]);
    components.day = int(numbers[2]);
    return components;
}

std::optional<Instant> SpecialDay::dateOf(const QString& text, const WidgetCalendar& calendar) {
    std::optional<DateComponents> components = dayComponents(text);
    if (!components) return std::nullopt;
    // Noon stays clear of clock changes, which in some time zones skip midnight itself.
    components->hour = 12;
    components->minute = 0;
    components->second = 0;
    return calendar.date(*components);
}

std::optional<std::pair<int, int>> SpecialDay::clock(const QString& text) {
    // Empty pieces are kept, so ":30" fails on its empty hour, and "7:05:00" fails for having
    // three pieces.
    const QStringList pieces = text.split(QLatin1Char(':'), Qt::KeepEmptyParts);
    if (pieces.size() != 2) return std::nullopt;
    const auto hour = readInteger(pieces[0]);
    const auto minute = readInteger(pieces[1]);
    if (!hour || !minute || *hour < 0 || *hour > 23 || *minute < 0 || *minute > 59) return std::nullopt;
    return std::pair<int, int>{int(*hour), int(*minute)};
}

// Covers the same fields as the defaulted equality. Equal links must hash equally, so a field
// removed from the comparison must be removed here as well.
size_t qHash(const SpecialDayLink& link, size_t seed) {
    hashOptional(seed, link.externalID);
    hashOptional(seed, link.eventID);
    seed = qHashMulti(seed, link.calendar, link.title, link.date);
    hashOptional(seed, link.time);
    return qHashMulti(seed, link.repeating, link.every, link.missing);
}

size_t qHash(const SpecialDay& day, size_t seed) {
    seed = qHashMulti(seed, day.id, day.name, day.date, day.symbol, day.weight, day.color, rawValue(day.counts),
                      rawValue(day.repeats), rawValue(day.monthDay));
    hashOptional(seed, day.time);
    hashOptional(seed, day.born);
    hashOptional(seed, day.added);
    hashOptional(seed, day.icon);
    // The link's presence is hashed first, and its content only when there is one to dereference.
    seed = qHashMulti(seed, day.link.has_value());
    if (day.link) seed = qHash(*day.link, seed);
    return seed;
}
