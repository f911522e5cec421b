// The Formula 1 season feed on the product's backend: the next race, its weekend, standings,
// results and the calendar, rewritten by six transforms, with an invented sample season.
#pragma once

#include "platform/foundation/instant.h"
#include "widget/document/model/json_value.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <optional>

namespace web {
struct AnswerField;
struct BuiltInAddresses;
struct Parameter;
struct ParameterLookup;
struct Service;
struct StartingStyle;
}  // namespace web

namespace web::formula1 {

// The service on the backend of `addresses`; its base is the backend followed by "/f1/2026".
Service service(const BuiltInAddresses& addresses);
// The service of this build's addresses, made once.
const Service& service();

// A driver parameter: one driver (`many` false) or up to six, matched by code.
Parameter driverParameter(const QString& key, const QString& name, bool many);
const ParameterLookup& driverLookup();
const ParameterLookup& teamLookup();
// Finished races only.
const ParameterLookup& raceLookup();

const QList<AnswerField>& raceFields();
// The four next-session fields, then the race fields.
const QList<AnswerField>& nextRaceFields();
const QList<AnswerField>& sessionFields();
const QList<AnswerField>& driverFields();
const QList<AnswerField>& teamFields();
const QList<AnswerField>& resultFields();
const QList<StartingStyle>& styles();

struct Session {
    QString prefix;  // followed by "Start" or "End", the race's key of the session's times
    QString name;
    QString shortName;
};

// A race's state as shown, by the feed's word.
const QMap<QString, QString>& statusWords();
// The sessions of a weekend in their order.
const QList<Session>& sessionTable();
// Short form by session name.
const QMap<QString, QString>& sessionShortNames();
// Country by race name, from the schedule sample; the first of a repeated name kept.
const QMap<QString, QString>& raceCountries();

// Reads ISO 8601 date-times with fractional seconds and an offset; none when it does not read.
std::optional<QDateTime> readDateTime(const QString& text);
// In UTC, "yyyy-MM-ddTHH:mm:ss.zzzZ".
QString writeDateTime(const QDateTime& moment);
// A "yyyy-MM-dd" day; none when it does not read.
std::optional<QDate> readDay(const QString& text);
// Whole Gregorian years from `born` to `now` in UTC; none when `now` is no date.
std::optional<qint64> age(QDate born, Instant now);

struct Samples {
    JSONValue nextRace;
    JSONValue schedule;
    JSONValue drivers;
    JSONValue teams;
    JSONValue lastRace;
};
// The five compiled-in answers, read once.
const Samples& samples();
// A text as JSON, a bare value allowed; null when it is not JSON.
JSONValue parseSample(const QString& text);

// The `sample` hook: the next session 53 hours after `now`; none for an id it does not list.
std::optional<JSONValue> sample(const QString& endpointID, const QMap<QString, JSONValue>& values, Instant now);
// The `bundled` hook: "drivers", "teams" and "calendar" as stored.
std::optional<JSONValue> bundled(const QString& endpointID);

// Every date-time text moved by `seconds`; other values unchanged.
JSONValue shiftDates(const JSONValue& value, double seconds);
QString shortRaceName(const QString& name, const std::optional<QString>& country);
// One race with "short", its state's word and the next session's short form, "country" removed.
JSONValue raceRewrite(const JSONValue& race);
// The races whose feed state is in `states` (all when none), reversed when `newestFirst`.
JSONValue races(const JSONValue& answer, const std::optional<QSet<QString>>& states, bool newestFirst);
// A result row with its short race name and its places gained marked.
JSONValue resultRow(const JSONValue& row);
JSONValue results(const JSONValue& answer);
// The gaps to the leader and to the row ahead, and a driver's age at `now`.
JSONValue standings(const JSONValue& answer, Instant now);
// One row per session of the next race, with its state at `now`.
JSONValue sessions(const JSONValue& answer, Instant now);

}  // namespace web::formula1
