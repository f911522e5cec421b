// The Formula 1 answer rewriting: races, sessions, standings and results, and the date-times
// they read and write.
#include "WidgetDataWeb/services/builtin/formula1.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace web::formula1 {

namespace {

// Turns parsed answers into rows with display fields added: short names, status words, gaps, ages
// and live marks. The rewriters copy an object or array out of its JSONValue, change the copy and
// wrap it again, so the caller's value stays as it was. Race, result and session rows take their
// short race name from shortRaceName, which may fall back on a table built from the samples. The
// current moment comes in as an argument, and date-times pass through readDateTime, which refuses
// a text without a zone.
const JSONValue& member(const JSONValue::Object& object, const QString& key) {
    // A missing key answers this one shared default value, so callers can chain a call without a
    // check. A found key answers a reference into `object`, good only until that object changes or
    // goes away.
    static const JSONValue none;
    const auto found = object.constFind(key);
    return found == object.cend() ? none : *found;
}

std::optional<QString> textOf(const JSONValue::Object& object, const QString& key) {
    return member(object, key).scalarText();
}

std::optional<double> numberOf(const JSONValue& value) {
    // A number written as text, such as "12", does not count as a number here, unlike in textOf,
    // which goes by scalarText.
    if (value.kind() != JSONValue::Case::integer && value.kind() != JSONValue::Case::double_) return std::nullopt;
    return value.doubleValue();
}

// An integer when whole and within 64 bits, else a double; none when not finite, which JSON
// cannot hold.
std::optional<JSONValue> difference(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    // The range is tested before the cast because converting a double outside qint64 is undefined.
    // The upper bound is exclusive: 2^63 is itself a double but one past the largest qint64. So
    // 25.0 becomes the integer 25, while 2.5 stays a double.
    if (value == std::trunc(value) && value >= -0x1p63 && value < 0x1p63) return JSONValue(qint64(value));
    return JSONValue(value);
}

void setDifference(JSONValue::Object& row, const QString& key, double value) {
    // When nothing can be written the key is removed, so that a value the row already had under it
    // is not taken for a computed one.
    if (const std::optional<JSONValue> written = difference(value))
        row.insert(key, *written);
    else
        row.remove(key);
}

std::optional<QDateTime> readMember(const JSONValue::Object& object, const QString& key) {
    // A missing key, a value without scalar text and an unreadable date-time all end as none, so
    // callers need one check only.
    const std::optional<QString> text = textOf(object, key);
    return text ? readDateTime(*text) : std::nullopt;
}

}  // namespace

const QMap<QString, QString>& statusWords() {
    // The keys match by exact spelling, case included. raceRewrite shows a word that is not listed
    // here as it came.
    static const QMap<QString, QString> words{
        {"done", "Done"},
        {"next", "Next"},
        {"upcoming", "Upcoming"},
        {"awaiting results", "Awaiting results"},
        {"cancelled", "Cancelled"},
    };
    return words;
}

const QList<Session>& sessionTable() {
    // sessions() appends "Start" and "End" to the prefix to find a session's times, so "race"
    // reads "raceStart" and "raceEnd". The order matters too: it settles which of two sessions
    // with the same start comes first.
    static const QList<Session> table{
        {"practice1", "Practice 1", "FP1"},
        {"practice2", "Practice 2", "FP2"},
        {"practice3", "Practice 3", "FP3"},
        {"sprintQualifying", "Sprint Qualifying", "SQ"},
        {"sprint", "Sprint", "Sprint"},
        {"qualifying", "Qualifying", "Quali"},
        {"race", "Race", "Race"},
    };
    return table;
}

const QMap<QString, QString>& sessionShortNames() {
    static const QMap<QString, QString> names = [] {
        QMap<QString, QString> made;
        // Derived from the session table, so a session added there gets its short name here as
        // well. The key is the full name, such as "Practice 1", not the prefix.
        for (const Session& session : sessionTable()) made.insert(session.name, session.shortName);
        return made;
    }();
    return names;
}

const QMap<QString, QString>& raceCountries() {
    // Built from the sample schedule on first use. Making the samples must not call back into this
    // function, as re-entering the initialiser of a static is undefined.
    static const QMap<QString, QString> countries = [] {
        QMap<QString, QString> made;
        for (const JSONValue& race : samples().schedule.arrayValue().value_or(JSONValue::Array{})) {
            const std::optional<JSONValue::Object> object = race.objectValue();
            if (!object) continue;
            const std::optional<QString> name = textOf(*object, QStringLiteral("name"));
            const std::optional<QString> country = textOf(*object, QStringLiteral("country"));
            // The first row of a name wins; a later row with the same name and another country
            // changes nothing.
            if (name && country && !made.contains(*name)) made.insert(*name, *country);
        }
        return made;
    }();
    return countries;
}

std::optional<QDateTime> readDateTime(const QString& text) {
    // "2026-03-08T15:00:00Z" and "2026-03-08T15:00:00+01:00" both pass, and the result keeps the
    // offset it was written with.
    const QDateTime read = QDateTime::fromString(text, Qt::ISODateWithMs);
    // A text without a zone would be read in the machine's own zone.
    if (!read.isValid() || read.timeSpec() == Qt::LocalTime) return std::nullopt;
    return read;
}

QString writeDateTime(const QDateTime& moment) {
    // The Z is a quoted literal in the format, so the conversion to UTC has to come first: 15:00
    // at +01:00 is written as 14:00:00.000Z.
    return moment.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
}

std::optional<QDate> readDay(const QString& text) {
    // Only the first ten characters count, so a full date-time is read as its written day, with no
    // zone conversion.
    const QDate day = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid()) return std::nullopt;
    return day;
}

std::optional<qint64> age(QDate born, Instant now) {
    const QDateTime moment = now.toDateTime();
    if (!born.isValid() || !moment.isValid()) return std::nullopt;
    // The day is the UTC one, so the age does not depend on the machine's zone.
    const QDate today = moment.toUTC().date();
    qint64 years = today.year() - born.year();
    // Takes a year off while this year's birthday is still ahead: born 2000-10-16, on 2026-10-15
    // the difference of 26 becomes 25. addYears moves 29 February to the 28th in a common year, so
    // the age goes up on that day. A birth date after today gives a negative age.
    if (born.addYears(int(years)) > today) --years;
    return years;
}

JSONValue parseSample(const QString& text) {
    Result<JSONValue> read = JSONValue::fromData(text.toUtf8());
    // A text that does not parse gives a default value instead of an error, so a broken sample
    // shows up only as missing data.
    return read ? std::move(*read) : JSONValue();
}

JSONValue shiftDates(const JSONValue& value, double seconds) {
    switch (value.kind()) {
    case JSONValue::Case::object: {
        JSONValue::Object object = *value.objectValue();
        // Only the values are shifted, at any depth; keys stay. Inside this loop `member` is the
        // value and hides the lookup function of that name.
        for (JSONValue& member : object) member = shiftDates(member, seconds);
        return JSONValue(std::move(object));
    }
    case JSONValue::Case::array: {
        JSONValue::Array array = *value.arrayValue();
        for (JSONValue& element : array) element = shiftDates(element, seconds);
        return JSONValue(std::move(array));
    }
    case JSONValue::Case::string: {
        // A cheap filter that skips ordinary text; readDateTime still decides whether the match is
        // a real date-time.
        thread_local const QRegularExpression pattern(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}[T ]\\d{2}:\\d{2}"),
                                                      QRegularExpression::UseUnicodePropertiesOption);
        const QString text = *value.scalarText();
        // "2026-03-08T15:00:00" has exactly 19 characters and no room for a zone, so it stays as
        // it is; with a final Z it has 20 and goes on.
        if (text.size() <= 19 || !pattern.match(text).hasMatch()) return value;
        const std::optional<QDateTime> read = readDateTime(text);
        // The limit below is written as a negated "less than" so that NaN fails it too. Both
        // checks must precede the cast to qint64, which is undefined for NaN or a value out of
        // range.
        const double milliseconds = std::round(seconds * 1000.0);
        // A move past any writable date leaves the text.
        if (!read || !(std::abs(milliseconds) < 1e15)) return value;
        const QDateTime moved = read->addMSecs(qint64(milliseconds));
        // A moved text is always rewritten in UTC with milliseconds, even for a shift of zero, so
        // its offset and length can change.
        return moved.isValid() ? JSONValue(writeDateTime(moved)) : value;
    }
    default:
        return value;
    }
}

QString shortRaceName(const QString& name, const std::optional<QString>& country) {
    // The race's own country comes first, then the sample table, then the shortened name. An empty
    // country counts as none.
    if (country && !country->isEmpty()) return *country;
    const auto known = raceCountries().constFind(name);
    if (known != raceCountries().cend()) return *known;
    QString stripped = name;
    // Removes the words wherever they stand, with the space before them: "Dutch Grand Prix" gives
    // "Dutch". A name that is just "Grand Prix" has no such space and stays whole.
    stripped.remove(QStringLiteral(" Grand Prix"));
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype first = 0;
    qsizetype last = stripped.size();
    while (first < last && blank(stripped.at(first))) ++first;
    while (last > first && blank(stripped.at(last - 1))) --last;
    stripped = stripped.mid(first, last - first);
    // A name that consists of nothing else would end up empty, so the full name is given back.
    return stripped.isEmpty() ? name : stripped;
}

JSONValue raceRewrite(const JSONValue& race) {
    std::optional<JSONValue::Object> object = race.objectValue();
    if (!object) return race;
    if (const std::optional<QString> name = textOf(*object, QStringLiteral("name")))
        object->insert(QStringLiteral("short"), shortRaceName(*name, textOf(*object, QStringLiteral("country"))));
    // The country may go only now, after the short name has used it. A second pass over the same
    // race could therefore give another "short", so each race should be rewritten once.
    object->remove(QStringLiteral("country"));
    if (const std::optional<QString> state = textOf(*object, QStringLiteral("state")))
        object->insert(QStringLiteral("state"), statusWords().value(*state, *state));
    if (const std::optional<QString> next = textOf(*object, QStringLiteral("nextSession")))
        object->insert(QStringLiteral("nextSessionShort"), sessionShortNames().value(*next, *next));
    return JSONValue(std::move(*object));
}

JSONValue races(const JSONValue& answer, const std::optional<QSet<QString>>& states, bool newestFirst) {
    const std::optional<JSONValue::Array> array = answer.arrayValue();
    // An answer that is not a list is taken as a single race; the filter and the order do not
    // apply to it.
    if (!array) return raceRewrite(answer);
    JSONValue::Array kept;
    for (const JSONValue& race : *array) {
        // The filter compares the service's own words, such as "done", and so runs before
        // raceRewrite turns them into "Done". Without `states` each race is kept; an empty set
        // keeps none.
        if (states) {
            const std::optional<JSONValue::Object> object = race.objectValue();
            const std::optional<QString> state = object ? textOf(*object, QStringLiteral("state")) : std::nullopt;
            if (!state || !states->contains(*state)) continue;
        }
        kept.append(race);
    }
    // Only turns the list round without comparing dates, so the result is newest first just when
    // the answer came oldest first.
    if (newestFirst) std::reverse(kept.begin(), kept.end());
    for (JSONValue& race : kept) race = raceRewrite(race);
    return JSONValue(std::move(kept));
}

JSONValue resultRow(const JSONValue& row) {
    std::optional<JSONValue::Object> object = row.objectValue();
    if (!object) return row;
    if (const std::optional<QString> race = textOf(*object, QStringLiteral("race")))
        object->insert(QStringLiteral("short"), shortRaceName(*race, std::nullopt));
    // This refers into `object`, so it has to be read before "gainedText" is inserted below.
    const JSONValue& gained = member(*object, QStringLiteral("gained"));
    // An integer or a text of one; a double is neither.
    const std::optional<qint64> places =
        gained.kind() == JSONValue::Case::double_ ? std::nullopt : gained.intValue();
    if (places) {
        // The magnitude is the text without its sign: negating the smallest 64-bit number overflows.
        const QString digits = QString::number(*places);
        // 3 gives ▲3, -2 gives ▼2 as mid(1) drops the minus sign, and 0 gives the dash alone.
        const QString marked = *places >= 1 ? QStringLiteral("▲") + digits
                               : *places < 0 ? QStringLiteral("▼") + digits.mid(1)
                                             : QStringLiteral("–");
        object->insert(QStringLiteral("gainedText"), marked);
    }
    return JSONValue(std::move(*object));
}

JSONValue results(const JSONValue& answer) {
    std::optional<JSONValue::Array> array = answer.arrayValue();
    if (!array) return answer;
    // A row that is not an object comes back unchanged and keeps its place in the list.
    for (JSONValue& row : *array) row = resultRow(row);
    return JSONValue(std::move(*array));
}

JSONValue standings(const JSONValue& answer, Instant now) {
    std::optional<JSONValue::Array> array = answer.arrayValue();
    if (!array) return answer;
    const QString pointsKey = QStringLiteral("points");
    const auto pointsOf = [&](const JSONValue& row) -> std::optional<double> {
        const std::optional<JSONValue::Object> object = row.objectValue();
        return object ? numberOf(member(*object, pointsKey)) : std::nullopt;
    };
    // The leader is the first row, not the highest score, so the answer must come in ranking
    // order. The test for an empty list guards first(), which needs an element.
    const double leader = array->isEmpty() ? 0 : pointsOf(array->first()).value_or(0);
    std::optional<double> previous;
    for (JSONValue& row : *array) {
        const std::optional<double> own = pointsOf(row);
        const std::optional<double> ahead = previous;
        // Set before the row can be skipped, so the next row compares with its direct neighbour.
        // If that neighbour has no points, the next gap is 0.
        previous = own;
        std::optional<JSONValue::Object> object = row.objectValue();
        if (!object) continue;
        const double points = own.value_or(0);
        // With 100, 90 and 75 points the third row gets "behind" 25 and "gapAhead" 15; the first
        // row gets 0 for both. A row without points counts as 0.
        setDifference(*object, QStringLiteral("behind"), leader - points);
        setDifference(*object, QStringLiteral("gapAhead"), ahead.value_or(points) - points);
        if (const std::optional<QString> born = textOf(*object, QStringLiteral("born"))) {
            const std::optional<QDate> day = readDay(*born);
            // An unreadable birth date writes no age and leaves the rest of the row intact.
            if (const std::optional<qint64> years = day ? age(*day, now) : std::nullopt)
                object->insert(QStringLiteral("age"), *years);
        }
        row = JSONValue(std::move(*object));
    }
    return JSONValue(std::move(*array));
}

JSONValue sessions(const JSONValue& answer, Instant now) {
    const std::optional<JSONValue::Object> race = answer.objectValue();
    // Anything but an object gives an empty list here, where the other rewrites hand the answer
    // back.
    if (!race) return JSONValue(JSONValue::Array{});
    // Keeps the instants beside the row, so that sorting and the choice of state need not read the
    // texts again.
    struct Made {
        JSONValue::Object row;
        Instant start;
        Instant finished;  // the session's end as read, else its start
        bool live = false;
    };
    QList<Made> made;
    const std::optional<QString> name = textOf(*race, QStringLiteral("name"));
    for (const Session& session : sessionTable()) {
        const QString startKey = session.prefix + QStringLiteral("Start");
        const QString endKey = session.prefix + QStringLiteral("End");
        const std::optional<QDateTime> start = readMember(*race, startKey);
        // A session without a readable start gets no row at all.
        if (!start) continue;
        const std::optional<QDateTime> end = readMember(*race, endKey);
        const Instant startAt = Instant::fromDateTime(*start);
        // Without an end, a session counts as live for an hour from its start. This assumed end is
        // not written to the row.
        const Instant endAt = end ? Instant::fromDateTime(*end) : startAt.addingSeconds(3600);
        // The end is exclusive: at the very moment of `endAt` the session is no longer live.
        const bool live = startAt <= now && now < endAt;
        JSONValue::Object row{
            {QStringLiteral("session"), session.name},
            {QStringLiteral("short"), session.shortName},
            {QStringLiteral("start"), member(*race, startKey)},
            {QStringLiteral("end"), member(*race, endKey)},
            {QStringLiteral("live"), live},
            {QStringLiteral("round"), member(*race, QStringLiteral("round"))},
            {QStringLiteral("flag"), member(*race, QStringLiteral("flag"))},
        };
        if (name)
            row.insert(QStringLiteral("race"), shortRaceName(*name, textOf(*race, QStringLiteral("country"))));
        made.append({std::move(row), startAt, end ? Instant::fromDateTime(*end) : startAt, live});
    }
    // The states below depend on this order, since the first session still to come is the next
    // one. Being stable, the sort keeps table order for equal starts.
    std::stable_sort(made.begin(), made.end(), [](const Made& a, const Made& b) { return a.start < b.start; });
    JSONValue::Array rows;
    bool nextGiven = false;
    for (Made& session : made) {
        QString state;
        // Live is tested first because a session without an end has its start as `finished` and
        // would otherwise read as done while on. During the second practice the rows might read
        // Done, On now, Next, then Later: a live session does not use up "Next".
        if (session.live) {
            state = QStringLiteral("On now");
        } else if (session.finished <= now) {
            state = QStringLiteral("Done");
        } else {
            state = nextGiven ? QStringLiteral("Later") : QStringLiteral("Next");
            nextGiven = true;
        }
        session.row.insert(QStringLiteral("state"), state);
        rows.append(JSONValue(std::move(session.row)));
    }
    return JSONValue(std::move(rows));
}

}  // namespace web::formula1
