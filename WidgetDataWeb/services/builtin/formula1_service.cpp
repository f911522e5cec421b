// The Formula 1 service value: thirteen endpoints over five feed documents, their parameters,
// lookups, answer fields and the eight ready-made styles.
#include "WidgetDataWeb/services/builtin/formula1.h"

#include "WidgetDataWeb/answers/answer_rewrite.h"
#include "WidgetDataWeb/answers/answer_shape.h"
#include "WidgetDataWeb/answers/endpoint.h"
#include "WidgetDataWeb/answers/response_mapping.h"
#include "WidgetDataWeb/model/parameter_lookup.h"
#include "WidgetDataWeb/services/built_in_addresses.h"
#include "WidgetDataWeb/services/builtin/service_building.h"
#include "WidgetDataWeb/services/service.h"

namespace web::formula1 {

namespace {

using Kind = AnswerFieldKind;

// A field with only a kind, or with decimals 0, the unit "pts" or a moment.
AnswerField plain(const char* key, const char* name, Kind kind) {
    return builtin::field(key, name, kind);
}
AnswerField whole(const char* key, const char* name) {
    // The two empty arguments hold the places before the decimals, so that the 0 lands on the
    // right parameter.
    return builtin::field(key, name, Kind::number, {}, {}, 0);
}
AnswerField points(const char* key, const char* name) {
    // Passes a unit but no decimals, so unlike whole() it doesn't declare the number to be whole;
    // Formula 1 can award half points.
    return builtin::field(key, name, Kind::number, QStringLiteral("pts"));
}
// The style is set after the field is made, because builtin::field() is given just the kind here.
// It is the field's own way of showing the time; a ready-made style can set a `moment` of its own,
// as countdown and toCome do.
AnswerField moment(const char* key, const char* name, MomentStyle style) {
    AnswerField made = builtin::field(key, name, Kind::time);
    made.moment = style;
    return made;
}

const ResponseMapping& mapping() {
    // Filled by position, so the entries must keep the order in which ResponseMapping declares its
    // members; the first and the last stay unset. The pairs in the middle put a readable sentence
    // beside each of the feed's two error words.
    static const ResponseMapping made{
        std::nullopt,
        {QStringLiteral("message"), QStringLiteral("error")},
        {{QStringLiteral("not_found"), QStringLiteral("Formula 1 has nothing there yet")},
         {QStringLiteral("season_over"), QStringLiteral("The season is over")}},
        std::nullopt};
    return made;
}

// The common part of the three lookups. `value`, `title` and `subtitle` are keys in the rows of
// the named endpoint's answer, and the title and subtitle become lists of one key. Callers add
// what differs, such as pictures, colours or a filter, to the returned copy.
ParameterLookup lookup(const char* endpointID, const char* value, const char* title, const char* subtitle,
                       const char* noun) {
    ParameterLookup made;
    made.endpointID = QString::fromUtf8(endpointID);
    made.value = QString::fromUtf8(value);
    made.title = {QString::fromUtf8(title)};
    made.subtitle = {QString::fromUtf8(subtitle)};
    made.noun = QString::fromUtf8(noun);
    made.live = true;
    made.ordered = true;
    return made;
}

// Builds a required-looking choice from a lookup for either place a value can go: `rows` for the
// team, `path` for the race. `fallback` may be a token such as "$firstInLookup", which
// WebDefaults::resolveLookupTokens() later swaps for an entry of the compiled-in lookup answer.
Parameter rowsOrPath(const char* key, const char* name, ParameterLocation location, const char* documentation,
                     const char* fallback, const ParameterLookup& choices) {
    Parameter made = builtin::parameter(key, name, location, ParameterType::string(), true, JSONValue(fallback), {},
                                        documentation);
    made.lookup = choices;
    return made;
}

const Parameter& teamParameter() {
    static const Parameter made = [] {
        Parameter team = rowsOrPath("team", "Team", ParameterLocation::rows, "Whose standing it shows.",
                                    "$firstInLookup", teamLookup());
        // Names the row field to compare with the chosen value. It has to be the field
        // teamLookup() takes its values from, "name", or a picked team would match no row.
        team.match = QStringLiteral("name");
        return team;
    }();
    return made;
}

const Parameter& roundParameter() {
    // The key "round" is also the name inside the braces of the "result" endpoint's path, so the
    // two must change together. The default takes the last entry of the lookup and not the first,
    // which gives the latest race as long as the calendar runs in date order.
    static const Parameter made = rowsOrPath("round", "Race", ParameterLocation::path, "A race that has finished.",
                                             "$lastInLookup", raceLookup());
    return made;
}

// One line of the shapes table, holding what differs between the endpoints' answers. `title`,
// `number`, `date` and `image` are keys that should also appear in the list `fields` returns,
// since both describe the same rows.
struct ShapeRow {
    const char* id;
    bool single;
    const char* many;
    const char* one;
    const char* title;
    const char* number;  // null: unset
    const char* date;
    const char* image;
    const char* empty;
    // A function and not a list, so the table holds no copies and each field list is built when
    // shape() first calls for it.
    const QList<AnswerField>& (*fields)();
};

// Keeps null and empty apart: null leaves the value unset, while "" would give a set but empty
// text.
std::optional<QString> optionalText(const char* text) {
    if (!text) return std::nullopt;
    return QString::fromUtf8(text);
}

AnswerShape shape(const ShapeRow& row, const char* transform) {
    AnswerShape made;
    made.single = row.single;
    made.many = QString::fromUtf8(row.many);
    made.one = QString::fromUtf8(row.one);
    made.title = optionalText(row.title);
    made.number = optionalText(row.number);
    made.date = optionalText(row.date);
    made.image = optionalText(row.image);
    // Just the "teams" row gets this, not the single "team" one. It is also the sole use of the
    // row's id: the endpoint takes its own id from the other table.
    made.partsOfWhole = QLatin1String(row.id) == QLatin1String("teams");
    made.empty = QString::fromUtf8(row.empty);
    // The transform travels as a name. It must be one of the six keys that service() registers in
    // hooks.transforms, as nothing here checks it.
    made.rewrites = {AnswerRewrite::custom(QString::fromUtf8(transform))};
    made.fields = row.fields();
    return made;
}

// One line of the endpoint table: what identifies and describes the endpoint, the feed document it
// reads and the transform that rewrites the answer. Several lines share a document, for example
// "drivers", "driver" and "someDrivers", and differ by their shape and parameters.
struct EndpointRow {
    const char* id;
    const char* name;
    const char* summary;
    const char* symbol;
    const char* path;
    const char* transform;
};

const QList<Endpoint>& endpoints() {
    // Built at the first call and then shared. The tables it draws on are function statics too;
    // they may call one another but must not lead back here, since re-entering a static's
    // initialisation is undefined behaviour.
    static const QList<Endpoint> made = [] {
        const EndpointRow rows[] = {
            {"next", "Next race", "Where and when, and its next session counted down", "flag.checkered", "/next.json",
             "races"},
            {"weekend", "This weekend", "The next race's sessions, each with its time", "calendar.day.timeline.left",
             "/next.json", "sessions"},
            {"drivers", "Driver standings", "Every driver by points, with their team's colour", "person.3.fill",
             "/drivers.json", "standings"},
            {"driver", "A driver", "One driver's standing, pictures and numbers", "person.crop.circle.fill",
             "/drivers.json", "standings"},
            {"someDrivers", "Drivers you pick", "A few drivers side by side: teammates, rivals", "person.2.fill",
             "/drivers.json", "standings"},
            {"teams", "Team standings", "Every team by points, with its colour, logo and car", "car.side.fill",
             "/teams.json", "standings"},
            {"team", "A team", "One team's standing, car, logo and drivers", "car.fill", "/teams.json", "standings"},
            {"lastRace", "Last race", "How the latest race finished, everyone in order", "trophy.fill",
             "/last-race.json", "results"},
            {"driverLastRace", "A driver's last race", "Where one driver finished, started and gained",
             "person.badge.clock.fill", "/last-race.json", "results"},
            {"result", "A race's result", "How any race of the season finished", "list.number",
             "/results/round-{round:00}.json", "results"},
            {"calendar", "Season calendar", "Every round, its dates, track and winner", "calendar", "/schedule.json",
             "races"},
            {"upcoming", "Races to come", "The next races, soonest first", "calendar.badge.clock", "/schedule.json",
             "toCome"},
            {"winners", "Winners so far", "Each race that's done and who won it, newest first", "medal.fill",
             "/schedule.json", "soFar"},
        };
        // Runs parallel to `rows`: entry i here describes the answer of entry i there, and the
        // loop below pairs them by index without comparing ids. A new endpoint therefore needs a
        // line at the same position in both tables.
        const ShapeRow shapes[] = {
            {"next", true, "races", "race", "short", "round", "nextSessionStart", "trackOutlineWhite",
             "The season is over", nextRaceFields},
            {"weekend", false, "sessions", "session", "session", nullptr, "start", nullptr, "The season is over",
             sessionFields},
            {"drivers", false, "drivers", "driver", "name", "points", nullptr, "face", "No standings yet",
             driverFields},
            {"driver", true, "drivers", "driver", "name", "points", nullptr, "face",
             "That driver isn't in the standings", driverFields},
            {"someDrivers", false, "drivers", "driver", "name", "points", nullptr, "face", "Pick some drivers",
             driverFields},
            {"teams", false, "teams", "team", "name", "points", nullptr, "logo", "No standings yet", teamFields},
            {"team", true, "teams", "team", "name", "points", nullptr, "carRight", "That team isn't in the standings",
             teamFields},
            {"lastRace", false, "drivers", "driver", "driver", "points", nullptr, "face", "No race finished yet",
             resultFields},
            {"driverLastRace", true, "drivers", "driver", "driver", "position", nullptr, "face",
             "That driver wasn't in the last race", resultFields},
            {"result", false, "drivers", "driver", "driver", "points", nullptr, "face",
             "That race hasn't finished yet", resultFields},
            {"calendar", false, "races", "race", "short", "round", "raceStart", "trackOutlineWhite",
             "No races this season", raceFields},
            {"upcoming", false, "races", "race", "short", "round", "raceStart", "trackOutlineWhite",
             "No races left this season", raceFields},
            {"winners", false, "races", "race", "short", "round", "raceStart", "winnerFace", "No race finished yet",
             raceFields},
        };
        // Keyed by endpoint id. "driver" and "driverLastRace" get the same parameter because both
        // the standings and the result rows carry a "code" field to match on.
        const QMap<QString, QList<Parameter>> parameters{
            {"driver", {driverParameter("driver", "Driver", false)}},
            {"driverLastRace", {driverParameter("driver", "Driver", false)}},
            {"someDrivers", {driverParameter("drivers", "Drivers", true)}},
            {"team", {teamParameter()}},
            {"result", {roundParameter()}},
        };
        QList<Endpoint> list;
        // Counts `rows` alone, so `shapes` must have at least as many entries or the index runs
        // past its end.
        for (qsizetype i = 0; i < qsizetype(std::size(rows)); ++i) {
            const EndpointRow& row = rows[i];
            Endpoint endpoint;
            endpoint.id = QString::fromUtf8(row.id);
            endpoint.name = QString::fromUtf8(row.name);
            endpoint.summary = QString::fromUtf8(row.summary);
            endpoint.symbol = QString::fromUtf8(row.symbol);
            endpoint.method = HTTPMethod::get;
            endpoint.path = QString::fromUtf8(row.path);
            // An id not in the map gives an empty list, which is how the eight endpoints without
            // parameters get theirs.
            endpoint.parameters = parameters.value(endpoint.id);
            endpoint.responseMapping = mapping();
            endpoint.answer = shape(shapes[i], row.transform);
            endpoint.offered = true;
            list.append(std::move(endpoint));
        }
        return list;
    }();
    return made;
}

// The helmet clause only when its maker is named.
QString terms(const BuiltInAddresses& addresses) {
    // Ends with the site's name on purpose: both branches below go on with "'s calendar" and
    // complete the phrase.
    QString text = QStringLiteral("Our own feed, built from F1DB (CC BY 4.0, the credit is required), ") +
                   addresses.formula1Site;
    if (addresses.helmetMaker.isEmpty())
        text += QStringLiteral("'s calendar.");
    else
        text += QStringLiteral("'s calendar and ") + addresses.helmetMaker + QStringLiteral("' helmets.");
    return text + QStringLiteral(" Pictures are Formula 1's.");
}

}  // namespace

// One builder for both forms, so that they share the lookup and the matching. With `many` the type
// is a comma-style array and the default token gives a list; otherwise it is one string and the
// default gives one code. The default has to fit the type, which is why the two choices turn on
// the same flag.
Parameter driverParameter(const QString& key, const QString& name, bool many) {
    Parameter made = builtin::parameter(
        key, name, ParameterLocation::rows,
        many ? ParameterType::array(ParameterType::string(), ArrayStyle::comma) : ParameterType::string(), true,
        JSONValue(many ? "$firstFewInLookup" : "$firstInLookup"), {},
        many ? QStringLiteral("The drivers to show, in this order.") : QStringLiteral("Whose standing it shows."));
    made.lookup = driverLookup();
    // The default stays within this limit, as "$firstFewInLookup" resolves to at most three codes.
    if (many) made.maximumCount = 6;
    // The same field driverLookup() takes its values from, so a picked code finds its row in the
    // standings as well as in a race result.
    made.match = QStringLiteral("code");
    return made;
}

// Built once and handed out by reference; driverParameter() stores its own copy, so changing a
// parameter's lookup leaves this one as it is.
const ParameterLookup& driverLookup() {
    static const ParameterLookup made = [] {
        ParameterLookup drivers = lookup("drivers", "code", "name", "team", "driver");
        // These are keys of the standings rows, not values: for each driver the car number, flag,
        // face and team colour are read from the row under these names.
        drivers.mark = QStringLiteral("number");
        drivers.flagFrom = QStringLiteral("flag");
        drivers.picture = QStringLiteral("face");
        drivers.color = QStringLiteral("teamColor");
        return drivers;
    }();
    return made;
}

const ParameterLookup& teamLookup() {
    static const ParameterLookup made = [] {
        // "name" serves as both value and title: the team parameter is matched by the name a user
        // sees. A team renamed in the feed would therefore no longer match a stored choice.
        ParameterLookup teams = lookup("teams", "name", "name", "drivers", "team");
        teams.picture = QStringLiteral("logo");
        teams.color = QStringLiteral("color");
        return teams;
    }();
    return made;
}

const ParameterLookup& raceLookup() {
    static const ParameterLookup made = [] {
        // The value is the round, which the "result" endpoint puts into its path, while the user
        // picks by name and place.
        ParameterLookup races = lookup("calendar", "round", "name", "place", "race");
        races.flagFrom = QStringLiteral("flag");
        // Compares the feed's own state word, the same "done" that the "soFar" transform passes to
        // races(). A race without a result would otherwise be on offer, and its document is only
        // there once the race has finished.
        races.onlyWhere = QMap<QString, QStringList>{{QStringLiteral("state"), {QStringLiteral("done")}}};
        return races;
    }();
    return made;
}

// Shared by the "calendar", "upcoming" and "winners" endpoints and the tail of nextRaceFields().
// The session keys are a prefix from sessionTable() plus "Start" or "End", so "practice1" gives
// "practice1Start" and "practice1End"; renaming one side breaks that link.
const QList<AnswerField>& raceFields() {
    static const QList<AnswerField> fields{
        plain("short", "Race", Kind::text),
        plain("name", "Grand Prix", Kind::text),
        whole("round", "Round"),
        plain("place", "City", Kind::text),
        plain("flag", "Flag", Kind::flag),
        moment("raceStart", "Race starts", MomentStyle::dayTime),
        moment("start", "Weekend starts", MomentStyle::day),
        plain("state", "State", Kind::text),
        plain("live", "On now", Kind::bool_),
        plain("sprint", "Sprint weekend", Kind::bool_),
        plain("trackOutlineWhite", "Track, white", Kind::image),
        plain("trackOutlineBlack", "Track, black", Kind::image),
        plain("trackMap", "Track map", Kind::image),
        plain("winner", "Winner", Kind::text),
        plain("winnerCode", "Winner's code", Kind::text),
        plain("winnerTeam", "Winner's team", Kind::text),
        plain("winnerFace", "Winner's face", Kind::image),
        plain("podium", "Podium", Kind::text),
        moment("practice1Start", "Practice 1", MomentStyle::dayTime),
        moment("practice2Start", "Practice 2", MomentStyle::dayTime),
        moment("practice3Start", "Practice 3", MomentStyle::dayTime),
        moment("sprintQualifyingStart", "Sprint qualifying", MomentStyle::dayTime),
        moment("sprintStart", "Sprint", MomentStyle::dayTime),
        moment("qualifyingStart", "Qualifying", MomentStyle::dayTime),
        moment("raceEnd", "Race ends", MomentStyle::dayTime),
        moment("practice1End", "Practice 1 ends", MomentStyle::time),
        moment("practice2End", "Practice 2 ends", MomentStyle::time),
        moment("practice3End", "Practice 3 ends", MomentStyle::time),
        moment("sprintQualifyingEnd", "Sprint qualifying ends", MomentStyle::time),
        moment("sprintEnd", "Sprint ends", MomentStyle::time),
        moment("qualifyingEnd", "Qualifying ends", MomentStyle::time),
        plain("officialName", "Official name", Kind::text),
        plain("countryCode", "Country code", Kind::text),
        plain("f1Url", "Race page", Kind::link),
    };
    return fields;
}

const QList<AnswerField>& nextRaceFields() {
    // The next-session fields go in front and the race fields follow unchanged, so a field added
    // to raceFields() appears here too. The first call here also builds that list.
    static const QList<AnswerField> fields = QList<AnswerField>{
        plain("nextSession", "Next session", Kind::text),
        plain("nextSessionShort", "Next session, short", Kind::text),
        moment("nextSessionStart", "Next session starts", MomentStyle::countdown),
        moment("nextSessionEnd", "Next session ends", MomentStyle::dayTime),
    } + raceFields();
    return fields;
}

// Describes rows that the "sessions" transform makes out of a single race, one for each session.
// "short" is therefore the session's short form, where in raceFields() the same key holds the
// race's.
const QList<AnswerField>& sessionFields() {
    static const QList<AnswerField> fields{
        plain("session", "Session", Kind::text),
        plain("short", "Session, short", Kind::text),
        moment("start", "Starts", MomentStyle::dayTime),
        moment("end", "Ends", MomentStyle::time),
        plain("state", "State", Kind::text),
        plain("live", "On now", Kind::bool_),
        plain("race", "Race", Kind::text),
        whole("round", "Round"),
        plain("flag", "Flag", Kind::flag),
    };
    return fields;
}

// "behind", "gapAhead" and "age" are worked out by the "standings" transform, so these fields
// count on an answer that has been through it. The age depends on the moment at which that
// transform runs.
const QList<AnswerField>& driverFields() {
    static const QList<AnswerField> fields{
        whole("position", "Position"),
        plain("name", "Driver", Kind::text),
        points("points", "Points"),
        plain("code", "Code", Kind::text),
        plain("team", "Team", Kind::text),
        plain("teamColor", "Team colour", Kind::color),
        plain("teamColorDark", "Team colour, dark", Kind::color),
        whole("number", "Car number"),
        points("behind", "Behind the leader"),
        points("gapAhead", "Behind the one ahead"),
        whole("wins", "Wins"),
        whole("podiums", "Podiums"),
        whole("poles", "Poles"),
        whole("fastestLaps", "Fastest laps"),
        whole("races", "Races"),
        plain("firstName", "First name", Kind::text),
        plain("lastName", "Last name", Kind::text),
        plain("country", "Country", Kind::text),
        plain("flag", "Flag", Kind::flag),
        whole("age", "Age"),
        plain("born", "Born", Kind::date),
        plain("face", "Face", Kind::image),
        plain("photoFront", "Photo", Kind::image),
        plain("photoRight", "Photo, facing right", Kind::image),
        plain("photoLeft", "Photo, facing left", Kind::image),
        plain("helmet", "Helmet", Kind::image),
        plain("numberWhite", "Number, white", Kind::image),
        plain("numberBlack", "Number, black", Kind::image),
        plain("positionText", "Place", Kind::text),
        plain("countryCode", "Country code", Kind::text),
        plain("f1Url", "Driver page", Kind::link),
    };
    return fields;
}

// The colour key is "color" here but "teamColor" in the driver and result rows. Lookups and styles
// have to pick the one that belongs to their endpoint.
const QList<AnswerField>& teamFields() {
    static const QList<AnswerField> fields{
        whole("position", "Position"),
        plain("name", "Team", Kind::text),
        points("points", "Points"),
        plain("color", "Colour", Kind::color),
        plain("colorDark", "Colour, dark", Kind::color),
        plain("drivers", "Drivers", Kind::text),
        points("behind", "Behind the leader"),
        points("gapAhead", "Behind the one ahead"),
        whole("wins", "Wins"),
        whole("podiums", "Podiums"),
        whole("poles", "Poles"),
        whole("fastestLaps", "Fastest laps"),
        plain("chassis", "Car", Kind::text),
        plain("engine", "Engine", Kind::text),
        plain("logo", "Logo", Kind::image),
        plain("logoWhite", "Logo, white", Kind::image),
        plain("logoBlack", "Logo, black", Kind::image),
        plain("carRight", "Car, facing right", Kind::image),
        plain("carLeft", "Car, facing left", Kind::image),
        plain("carFront", "Car, from the front", Kind::image),
        plain("driver1", "First driver", Kind::text),
        plain("driver1Code", "First driver's code", Kind::text),
        plain("driver1Face", "First driver's face", Kind::image),
        plain("driver2", "Second driver", Kind::text),
        plain("driver2Code", "Second driver's code", Kind::text),
        plain("driver2Face", "Second driver's face", Kind::image),
        plain("positionText", "Place", Kind::text),
        plain("f1Url", "Team page", Kind::link),
    };
    return fields;
}

// The driver's name sits under "driver", not "name" as in the standings, so a style for results
// can't reuse the standings' title key. "short" and "gainedText" come from the "results"
// transform.
const QList<AnswerField>& resultFields() {
    static const QList<AnswerField> fields{
        whole("position", "Position"),
        plain("driver", "Driver", Kind::text),
        points("points", "Points"),
        plain("code", "Code", Kind::text),
        plain("team", "Team", Kind::text),
        plain("teamColor", "Team colour", Kind::color),
        plain("positionText", "Finished", Kind::text),
        plain("time", "Time or gap", Kind::text),
        whole("gained", "Places gained"),
        plain("gainedText", "Places gained, marked", Kind::text),
        whole("grid", "Started"),
        whole("laps", "Laps"),
        whole("pitStops", "Pit stops"),
        plain("fastestLap", "Fastest lap", Kind::bool_),
        plain("driverOfTheDay", "Driver of the day", Kind::bool_),
        plain("finished", "Classified", Kind::bool_),
        whole("number", "Car number"),
        plain("flag", "Flag", Kind::flag),
        plain("face", "Face", Kind::image),
        plain("helmet", "Helmet", Kind::image),
        plain("race", "Grand Prix", Kind::text),
        plain("short", "Race", Kind::text),
        whole("round", "Round"),
        plain("gap", "Gap", Kind::text),
        plain("interval", "Interval", Kind::text),
        plain("retired", "Why they stopped", Kind::text),
    };
    return fields;
}

// Each style names an endpoint by id and then picks keys from that endpoint's field list. A key
// renamed in a field list must be renamed here as well, because they are plain texts that the
// compiler can't compare.
const QList<StartingStyle>& styles() {
    static const QList<StartingStyle> made = [] {
        using StyleKind = StartingStyle::Kind;
        const auto text = [](const char* value) { return std::optional<QString>(QString::fromUtf8(value)); };
        StartingStyle countdown =
            builtin::style("countdown", "Next session", "Counted down, with the track", StyleKind::value, "next");
        countdown.image = text("trackOutlineWhite");
        countdown.titleField = text("nextSession");
        countdown.detail = text("name");
        // The number shown is a moment, so it is the countdown setting below that makes it tick
        // down to the next session.
        countdown.number = text("nextSessionStart");
        countdown.heading = text("Formula 1");
        countdown.moment = MomentStyle::countdown;

        // A four-row list of lead, title and points in a colour.
        const auto ranking = [&](const char* id, const char* title, const char* summary, const char* endpoint,
                                 const char* color) {
            StartingStyle list = builtin::style(id, title, summary, StyleKind::list, endpoint);
            list.lead = text("position");
            list.titleField = text("name");
            list.number = text("points");
            list.rows = 4;
            list.rowStyle = text("line");
            list.color = text(color);
            return list;
        };
        StartingStyle standings =
            ranking("standings", "Driver standings", "Position, driver and points", "drivers", "teamColor");
        StartingStyle teams = ranking("teams", "Team standings", "Each team in its colour", "teams", "color");

        StartingStyle podium =
            builtin::style("podium", "Last race podium", "The top three, with their faces", StyleKind::list, "lastRace");
        // Uses the result rows' keys: "driver" for the name and "positionText" as the lead. Three
        // rows suffice because the "lastRace" rows come in finishing order.
        podium.image = text("face");
        podium.lead = text("positionText");
        podium.titleField = text("driver");
        podium.detail = text("time");
        podium.rows = 3;
        podium.rowStyle = text("line");
        podium.color = text("teamColor");

        // Reads the "driver" endpoint, whose answer is a single row, so no row count is set. Which
        // driver appears follows from that endpoint's parameter and its default, the first entry
        // of the lookup.
        StartingStyle driver =
            builtin::style("driver", "Your driver", "Their photo, place and points", StyleKind::article, "driver");
        driver.image = text("face");
        driver.titleField = text("name");
        driver.detail = text("team");
        driver.number = text("points");
        driver.color = text("teamColor");

        StartingStyle weekend =
            builtin::style("weekend", "This weekend", "Every session and when it starts", StyleKind::list, "weekend");
        weekend.titleField = text("session");
        // A moment field serves as the detail. No style is set for it here, unlike in toCome
        // below, so the field's own day-and-time style is the one declared.
        weekend.detail = text("start");
        weekend.rows = 4;
        weekend.rowStyle = text("line");

        StartingStyle toCome = builtin::style("toCome", "Races to come", "Flag, race and day", StyleKind::list, "upcoming");
        toCome.lead = text("flag");
        toCome.titleField = text("short");
        toCome.detail = text("raceStart");
        toCome.rows = 4;
        toCome.rowStyle = text("line");
        // Differs from the field's own day-and-time style: a list of coming races shows the day
        // alone.
        toCome.moment = MomentStyle::day;

        StartingStyle chart =
            builtin::style("pointsChart", "Points race", "The top six's points as bars", StyleKind::chart, "drivers");
        // Bars are named by the driver's code, which is shorter than the name and distinct for
        // each driver. The row limit keeps the six that the summary promises.
        chart.titleField = text("code");
        chart.number = text("points");
        chart.heading = text("Driver standings");
        chart.rows = 6;
        return QList<StartingStyle>{countdown, standings, teams, podium, driver, weekend, toCome, chart};
    }();
    return made;
}

// Puts the whole service together from the cached endpoints and styles plus the texts that depend
// on `addresses`. It returns a new value each time and changes nothing shared, so a test can build
// one against its own server while the shared service stays as it is.
Service service(const BuiltInAddresses& addresses) {
    const QString dot = QStringLiteral(" · ");
    Service made;
    // BuiltInAddresses::unreachableServices() reports this id as text when there is no backend, so
    // both must change together.
    made.id = QStringLiteral("f1");
    made.name = QStringLiteral("F1DB") + dot + addresses.formula1Site;
    made.title = QStringLiteral("Formula 1");
    made.summary = QStringLiteral(
        "This season's races, standings and results, with the drivers, teams, cars and tracks, as they happen.");
    made.tint = QStringLiteral("#E10600");
    made.symbol = QStringLiteral("flag.checkered");
    made.documentationURL = addresses.f1dbRepository;
    // The backend carries no path, and the base ends without a slash because each endpoint's path
    // begins with one: "/f1/2026" and "/next.json" make "/f1/2026/next.json". The season is part
    // of the base, so all endpoints move to another one together.
    made.baseURL = addresses.backend + QStringLiteral("/f1/2026");
    made.auth = ServiceAuth::none();
    made.credit = QStringLiteral("Data: F1DB") + dot + addresses.formula1Site;
    made.terms = terms(addresses);
    made.endpoints = endpoints();
    made.words.styles = QStringLiteral("Formula 1 · this season, live");
    made.words.real = QStringLiteral("with this season's real races");
    made.words.examples = QStringLiteral("The next race and its countdown, standings, results");
    made.words.chart = QStringLiteral("Drivers' or teams' points side by side, named by who.");
    made.words.search = QStringLiteral(
        "F1 Formula One Grand Prix GP racing motorsport race driver team standings championship lights out");
    made.styles = styles();
    // sample() lists the ids of all thirteen endpoints and gives no value for others, so a new
    // endpoint needs its id there too.
    made.hooks.sample = sample;
    // Supplies the lookup answers from which the starting values are taken without a request,
    // among them the first driver for "$firstInLookup".
    made.hooks.bundled = bundled;
    // The keys are the transform names in the endpoint table. "races", "toCome" and "soFar" are
    // one function with different settings: all states in feed order, the two states still ahead
    // in feed order, and finished races reversed so that the newest comes first.
    made.hooks.transforms = {
        {QStringLiteral("races"), [](const JSONValue& answer) { return races(answer, std::nullopt, false); }},
        {QStringLiteral("toCome"),
         [](const JSONValue& answer) {
             return races(answer, QSet<QString>{QStringLiteral("next"), QStringLiteral("upcoming")}, false);
         }},
        {QStringLiteral("soFar"),
         [](const JSONValue& answer) { return races(answer, QSet<QString>{QStringLiteral("done")}, true); }},
        {QStringLiteral("standings"), [](const JSONValue& answer) { return standings(answer, Instant::now()); }},
        {QStringLiteral("sessions"), [](const JSONValue& answer) { return sessions(answer, Instant::now()); }},
        {QStringLiteral("results"), results},
    };
    return made;
}

const Service& service() {
    // Calls the overload that takes addresses, so this is no recursion. The result lasts until the
    // program ends, and references to it stay valid; the addresses are read once, at the first
    // call.
    static const Service shared = service(BuiltInAddresses::build());
    return shared;
}

}  // namespace web::formula1
