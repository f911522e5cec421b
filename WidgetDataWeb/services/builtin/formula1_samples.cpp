// The Formula 1 service's compiled-in answers and the hooks that hand them out.
#include "WidgetDataWeb/services/builtin/formula1.h"

#include "WidgetDataWeb/services/builtin/compiled_answer.h"

namespace web::formula1 {

namespace {

// The next session of the sample season starts this long after the moment asked for.
constexpr double nextSessionLead = 190800;

// A missing resource gives empty bytes, which parse to null, so a lost sample shows up as a null
// answer and not as a failure.
JSONValue resource(const char* name) {
    return parseSample(QString::fromUtf8(compiledText(QStringLiteral(":/web/samples/") + QString::fromUtf8(name))));
}

}  // namespace

const Samples& samples() {
    // Filled by position: the files must stand in the order in which Samples declares its members.
    static const Samples read{
        resource("f1_next_race.json"),    resource("f1_schedule.json"), resource("f1_driver_standings.json"),
        resource("f1_team_standings.json"), resource("f1_last_race.json"),
    };
    return read;
}

std::optional<JSONValue> sample(const QString& endpointID, const QMap<QString, JSONValue>&, Instant now) {
    const Samples& stored = samples();
    const std::optional<JSONValue::Object> next = stored.nextRace.objectValue();
    const std::optional<QString> startText =
        next ? next->value(QStringLiteral("nextSessionStart")).scalarText() : std::nullopt;
    const std::optional<QDateTime> start = startText ? readDateTime(*startText) : std::nullopt;
    const Instant from = start ? Instant::fromDateTime(*start) : now;
    // Moves the stored next session to 190800 seconds, or 53 hours, after `now`. If it is stored
    // nine days (777600 seconds) before `now`, the shift is 968400. Without a readable start
    // `from` is `now` and the shift is 190800.
    const double shift = now.addingSeconds(nextSessionLead).secondsSince(from);

    const auto is = [&](std::initializer_list<const char*> ids) {
        for (const char* id : ids)
            if (endpointID == QLatin1String(id)) return true;
        return false;
    };
    if (is({"next", "weekend"})) return shiftDates(stored.nextRace, shift);
    // Uses the shift worked out from the next race, so both documents keep their dates in step.
    if (is({"calendar", "upcoming", "winners"})) return shiftDates(stored.schedule, shift);
    if (is({"drivers", "driver", "someDrivers"})) return stored.drivers;
    if (is({"teams", "team"})) return stored.teams;
    if (is({"lastRace", "driverLastRace", "result"})) return stored.lastRace;
    return std::nullopt;
}

// Dates stay as stored, and the three ids are those the driver, team and race lookups name as
// their endpoint.
std::optional<JSONValue> bundled(const QString& endpointID) {
    if (endpointID == QLatin1String("drivers")) return samples().drivers;
    if (endpointID == QLatin1String("teams")) return samples().teams;
    if (endpointID == QLatin1String("calendar")) return samples().schedule;
    return std::nullopt;
}

}  // namespace web::formula1
