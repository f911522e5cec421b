/*
 * Checks the Formula 1 service against fixed expectations: its addresses, endpoints, parameters,
 * field lists and styles, the transforms that reshape its answers, and the invented season
 * compiled in as sample data. Small helpers turn JSON and date text into values and read rows back
 * without failing on a missing key. The transform tests feed hand-written JSON or the samples
 * through one function and compare whole results, with the time passed in where it matters. The
 * last tests join the parts: lookup tokens resolve to starting values from the samples, and those
 * values go into the request builder.
 */
#include "WidgetDataWeb/services/builtin/formula1.h"

#include "WidgetDataWeb/answers/endpoint.h"
#include "WidgetDataWeb/model/parameter_lookup.h"
#include "WidgetDataWeb/requests/request_builder.h"
#include "WidgetDataWeb/requests/web_defaults.h"
#include "WidgetDataWeb/services/built_in_addresses.h"
#include "WidgetDataWeb/services/service.h"
#include "WidgetDataWeb/values/api_error.h"
#include "platform/foundation/widget_calendar.h"
#include "platform/symbols/symbol_table.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

#include <limits>

namespace formula1_test {

namespace {

namespace formula1 = web::formula1;

// The parse result is dereferenced unchecked, so the text has to be valid JSON. Text that is meant
// to be broken goes to parseSample instead.
JSONValue json(const char* text) { return *JSONValue::fromData(QByteArray(text)); }

// The format accepts milliseconds, and the texts used here end in Z, so the instant doesn't depend
// on the time zone of the machine running the tests.
Instant at(const char* text) { return Instant::fromDateTime(QDateTime::fromString(text, Qt::ISODateWithMs)); }

// A value of another kind becomes an empty object here, and an empty array in the next helper, so
// a wrong shape shows up as a failed expectation and not as a bad dereference.
JSONValue::Object object(const JSONValue& value) { return value.objectValue().value_or(JSONValue::Object{}); }
JSONValue::Array array(const JSONValue& value) { return value.arrayValue().value_or(JSONValue::Array{}); }
// Numbers come back as text too, so round 18 reads "18". A missing key, or a value with no scalar
// text, reads "-", which can't be confused with a real state or code.
QString text(const JSONValue& row, const char* key) { return object(row).value(key).scalarText().value_or("-"); }

// Keeps the order of the fields, so comparing the result with a list checks the order as well as
// the set of keys.
QStringList keys(const QList<web::AnswerField>& fields) {
    QStringList made;
    for (const web::AnswerField& field : fields) made.append(field.key);
    return made;
}

// Starts from the built-in addresses and then overwrites the three that the Formula 1 expectations
// mention, so these tests hold whatever values the build itself supplies for them.
web::BuiltInAddresses withBackend(QString backend, QString helmetMaker = {}) {
    web::BuiltInAddresses addresses = web::BuiltInAddresses::build();
    addresses.backend = std::move(backend);
    addresses.formula1Site = QStringLiteral("racing.test");
    addresses.helmetMaker = std::move(helmetMaker);
    return addresses;
}

TEST(Formula1, ServiceValuesFollowTheAddresses) {
    // With no backend the base URL is only the path "/f1/2026", which has no scheme or host. With
    // no helmet maker the terms leave out the clause about helmets.
    const web::Service empty = formula1::service(withBackend({}));
    EXPECT_EQ(empty.id, "f1");
    EXPECT_EQ(empty.name, "F1DB · racing.test");
    EXPECT_EQ(empty.credit, "Data: F1DB · racing.test");
    EXPECT_EQ(empty.baseURL, "/f1/2026");
    EXPECT_EQ(empty.terms,
              "Our own feed, built from F1DB (CC BY 4.0, the credit is required), racing.test's calendar. Pictures "
              "are Formula 1's.");
    EXPECT_FALSE(empty.words.noPie);
    EXPECT_EQ(empty.tint, "#E10600");

    // The same path now follows the backend's address, and the helmet maker's name adds its own
    // clause to the terms.
    const web::Service named = formula1::service(withBackend("https://backend.test", "Helmet Studio"));
    EXPECT_EQ(named.baseURL, "https://backend.test/f1/2026");
    EXPECT_EQ(named.terms,
              "Our own feed, built from F1DB (CC BY 4.0, the credit is required), racing.test's calendar and Helmet "
              "Studio' helmets. Pictures are Formula 1's.");

    // A service whose backend is missing is reported by its id, which lets callers find it without
    // trying a request.
    EXPECT_EQ(withBackend({}).unreachableServices(), QStringList{"f1"});
    EXPECT_TRUE(withBackend("https://backend.test").unreachableServices().isEmpty());
    EXPECT_EQ(web::BuiltInAddresses::build().backend, "");
}

TEST(Formula1, EndpointsInTheirOrder) {
    const web::Service service = formula1::service();
    // Rows are matched to endpoints by position, so a new endpoint needs its row at the same
    // place. Several endpoints share a path and differ only in transform, parameter or shape:
    // "drivers", "driver" and "someDrivers" all read /drivers.json.
    const struct {
        const char* id;
        const char* path;
        const char* transform;
        const char* parameter;  // "" for none
        bool single;
        bool partsOfWhole;
    } cases[] = {
        {"next", "/next.json", "races", "", true, false},
        {"weekend", "/next.json", "sessions", "", false, false},
        {"drivers", "/drivers.json", "standings", "", false, false},
        {"driver", "/drivers.json", "standings", "driver", true, false},
        {"someDrivers", "/drivers.json", "standings", "drivers", false, false},
        {"teams", "/teams.json", "standings", "", false, true},
        {"team", "/teams.json", "standings", "team", true, false},
        {"lastRace", "/last-race.json", "results", "", false, false},
        {"driverLastRace", "/last-race.json", "results", "driver", true, false},
        {"result", "/results/round-{round:00}.json", "results", "round", false, false},
        {"calendar", "/schedule.json", "races", "", false, false},
        {"upcoming", "/schedule.json", "toCome", "", false, false},
        {"winners", "/schedule.json", "soFar", "", false, false},
    };
    // Has to stop the test on a mismatch, because the loop uses the endpoint's index to read the
    // table and would run past its end.
    ASSERT_EQ(service.endpoints.size(), qsizetype(std::size(cases)));
    for (qsizetype i = 0; i < service.endpoints.size(); ++i) {
        const web::Endpoint& endpoint = service.endpoints.at(i);
        const auto& c = cases[i];
        EXPECT_EQ(endpoint.id, c.id);
        EXPECT_EQ(endpoint.path, c.path) << c.id;
        // Also stops the test, since the next line takes the first rewrite and an empty list has
        // none.
        ASSERT_EQ(endpoint.answer.rewrites.size(), 1) << c.id;
        EXPECT_EQ(endpoint.answer.rewrites.first(), web::AnswerRewrite::custom(c.transform)) << c.id;
        // A rewrite refers to its transform by name only. This ties the name to an entry in the
        // service's hooks, so renaming one side alone fails here.
        EXPECT_TRUE(service.hooks.transforms.contains(c.transform)) << c.id;
        QStringList parameters;
        for (const web::Parameter& parameter : endpoint.parameters) parameters.append(parameter.key);
        // Joining with commas makes one check of both count and key: no parameters give an empty
        // text, and an unexpected second one would give something like "driver,round".
        EXPECT_EQ(parameters.join(","), c.parameter) << c.id;
        EXPECT_EQ(endpoint.answer.single, c.single) << c.id;
        EXPECT_EQ(endpoint.answer.partsOfWhole, c.partsOfWhole) << c.id;
        EXPECT_TRUE(endpoint.offered) << c.id;
        EXPECT_TRUE(endpoint.sample.isNull()) << c.id;
        EXPECT_EQ(endpoint.responseMapping.errorMessagePaths, (QStringList{"message", "error"})) << c.id;
        // The known text may sit anywhere in the message, and the whole message is then replaced.
        // A message that matches nothing, such as "gone", comes back unchanged.
        EXPECT_EQ(endpoint.responseMapping.explain("x not_found y"), "Formula 1 has nothing there yet");
        EXPECT_EQ(endpoint.responseMapping.explain("SEASON_OVER"), "The season is over");
        EXPECT_EQ(endpoint.responseMapping.explain("gone"), "gone");
    }
}

TEST(Formula1, ParametersAndLookups) {
    // The last argument chooses between one driver and several. One driver is a plain string that
    // defaults to the first row of the lookup and is compared with each row's "code".
    const web::Parameter one = formula1::driverParameter("driver", "Driver", false);
    EXPECT_EQ(one.location, web::ParameterLocation::rows);
    EXPECT_EQ(one.type, web::ParameterType::string());
    EXPECT_EQ(one.defaultValue, JSONValue("$firstInLookup"));
    EXPECT_EQ(one.documentation, "Whose standing it shows.");
    EXPECT_FALSE(one.maximumCount);
    EXPECT_EQ(one.match, "code");
    // Several drivers are a comma-style array of at most 6, and the default token asks for the
    // first few rows instead of the first one.
    const web::Parameter many = formula1::driverParameter("drivers", "Drivers", true);
    EXPECT_EQ(many.type, web::ParameterType::array(web::ParameterType::string(), web::ArrayStyle::comma));
    EXPECT_EQ(many.defaultValue, JSONValue("$firstFewInLookup"));
    EXPECT_EQ(many.documentation, "The drivers to show, in this order.");
    EXPECT_EQ(many.maximumCount, 6);
    EXPECT_EQ(many.lookup, formula1::driverLookup());

    const web::Service service = formula1::service();
    // Teams are matched by "name", drivers by "code". The match key has to agree with the value
    // key of the lookup that fills the parameter, as the table below shows for both.
    const web::Parameter team = *service.endpoint("team")->parameter("team");
    EXPECT_EQ(team.match, "name");
    EXPECT_EQ(team.defaultValue, JSONValue("$firstInLookup"));
    // The round goes into the path and not into a filter on rows, so it has no match key. Its
    // default is the last row of the lookup, where the driver and team parameters take the first.
    const web::Parameter round = *service.endpoint("result")->parameter("round");
    EXPECT_EQ(round.name, "Race");
    EXPECT_EQ(round.location, web::ParameterLocation::path);
    EXPECT_EQ(round.defaultValue, JSONValue("$lastInLookup"));
    EXPECT_FALSE(round.match);
    // Whole parameters are compared, so both driver endpoints must keep the same name, default,
    // lookup and documentation.
    EXPECT_EQ(*service.endpoint("driverLastRace")->parameter("driver"), one);

    // The value column is what a parameter stores; the title and subtitle columns are field keys
    // of the same endpoint's rows.
    const struct {
        const web::ParameterLookup& lookup;
        const char* endpoint;
        const char* value;
        const char* subtitle;
    } lookups[] = {{formula1::driverLookup(), "drivers", "code", "team"},
                   {formula1::teamLookup(), "teams", "name", "drivers"},
                   {formula1::raceLookup(), "calendar", "round", "place"}};
    for (const auto& c : lookups) {
        EXPECT_EQ(c.lookup.endpointID, c.endpoint);
        EXPECT_EQ(c.lookup.value, c.value);
        EXPECT_EQ(c.lookup.title, QStringList{"name"});
        EXPECT_EQ(c.lookup.subtitle, QStringList{c.subtitle});
        EXPECT_TRUE(c.lookup.live && c.lookup.ordered) << c.endpoint;
        // Each lookup's endpoint has a compiled-in answer.
        EXPECT_TRUE(formula1::bundled(c.endpoint)) << c.endpoint;
    }
    // Only finished races can be chosen. With rounds 1 to 17 of the sample season done, the last
    // row of this lookup is round 17, which is what "$lastInLookup" then resolves to.
    EXPECT_EQ(formula1::raceLookup().onlyWhere, (QMap<QString, QStringList>{{"state", {"done"}}}));
    EXPECT_FALSE(formula1::teamLookup().onlyWhere);
    EXPECT_EQ(formula1::driverLookup().mark, "number");
    EXPECT_FALSE(formula1::bundled("next"));
}

TEST(Formula1, FieldListsInTheirOrder) {
    // Kept in a variable because the next race's list below is four session keys followed by
    // exactly these, so a key added to the race fields is entered once for both.
    const QStringList race{"short", "name", "round", "place", "flag", "raceStart", "start", "state", "live", "sprint",
                           "trackOutlineWhite", "trackOutlineBlack", "trackMap", "winner", "winnerCode", "winnerTeam",
                           "winnerFace", "podium", "practice1Start", "practice2Start", "practice3Start",
                           "sprintQualifyingStart", "sprintStart", "qualifyingStart", "raceEnd", "practice1End",
                           "practice2End", "practice3End", "sprintQualifyingEnd", "sprintEnd", "qualifyingEnd",
                           "officialName", "countryCode", "f1Url"};
    EXPECT_EQ(keys(formula1::raceFields()), race);
    EXPECT_EQ(keys(formula1::nextRaceFields()),
              QStringList({"nextSession", "nextSessionShort", "nextSessionStart", "nextSessionEnd"}) + race);
    EXPECT_EQ(keys(formula1::sessionFields()),
              (QStringList{"session", "short", "start", "end", "state", "live", "race", "round", "flag"}));
    EXPECT_EQ(keys(formula1::driverFields()),
              (QStringList{"position", "name", "points", "code", "team", "teamColor", "teamColorDark", "number",
                           "behind", "gapAhead", "wins", "podiums", "poles", "fastestLaps", "races", "firstName",
                           "lastName", "country", "flag", "age", "born", "face", "photoFront", "photoRight",
                           "photoLeft", "helmet", "numberWhite", "numberBlack", "positionText", "countryCode",
                           "f1Url"}));
    EXPECT_EQ(keys(formula1::teamFields()),
              (QStringList{"position", "name", "points", "color", "colorDark", "drivers", "behind", "gapAhead",
                           "wins", "podiums", "poles", "fastestLaps", "chassis", "engine", "logo", "logoWhite",
                           "logoBlack", "carRight", "carLeft", "carFront", "driver1", "driver1Code", "driver1Face",
                           "driver2", "driver2Code", "driver2Face", "positionText", "f1Url"}));
    EXPECT_EQ(keys(formula1::resultFields()),
              (QStringList{"position", "driver", "points", "code", "team", "teamColor", "positionText", "time",
                           "gained", "gainedText", "grid", "laps", "pitStops", "fastestLap", "driverOfTheDay",
                           "finished", "number", "flag", "face", "helmet", "race", "short", "round", "gap",
                           "interval", "retired"}));

    // Units, decimals and moments of a few telling entries.
    const auto find = [](const QList<web::AnswerField>& list, const char* key) {
        for (const web::AnswerField& field : list)
            if (field.key == key) return field;
        return web::AnswerField{};
    };
    // Loops over addresses because a braced list can't hold references. It relies on the three
    // functions returning references to lists that live on after the call.
    for (const auto* list : {&formula1::driverFields(), &formula1::teamFields(), &formula1::resultFields()}) {
        const web::AnswerField points = find(*list, "points");
        EXPECT_EQ(points.unit, "pts");
        EXPECT_FALSE(points.decimals);
    }
    EXPECT_EQ(find(formula1::driverFields(), "gapAhead").unit, "pts");
    EXPECT_FALSE(find(formula1::driverFields(), "wins").unit);
    EXPECT_EQ(find(formula1::sessionFields(), "round").decimals, 0);
    EXPECT_EQ(find(formula1::driverFields(), "born").kind, web::AnswerFieldKind::date);
    // The way a moment is shown belongs to the field list, not to the key: "start" is a day for a
    // race but a day with a time for a session.
    EXPECT_EQ(find(formula1::raceFields(), "start").moment, MomentStyle::day);
    EXPECT_EQ(find(formula1::sessionFields(), "start").moment, MomentStyle::dayTime);
    EXPECT_EQ(find(formula1::raceFields(), "qualifyingEnd").moment, MomentStyle::time);
    EXPECT_EQ(find(formula1::nextRaceFields(), "nextSessionStart").moment, MomentStyle::countdown);
}

TEST(Formula1, StylesInTheirOrder) {
    const QList<web::StartingStyle>& styles = formula1::styles();
    // Matched by position, like the endpoints. The color column holds a field key of the
    // endpoint's rows, such as "teamColor" for drivers and "color" for teams, not a colour value.
    const struct {
        const char* id;
        const char* endpoint;
        web::StartingStyle::Kind kind;
        std::optional<qint64> rows;
        std::optional<QString> color;
    } cases[] = {
        {"countdown", "next", web::StartingStyle::Kind::value, {}, {}},
        {"standings", "drivers", web::StartingStyle::Kind::list, 4, "teamColor"},
        {"teams", "teams", web::StartingStyle::Kind::list, 4, "color"},
        {"podium", "lastRace", web::StartingStyle::Kind::list, 3, "teamColor"},
        {"driver", "driver", web::StartingStyle::Kind::article, {}, "teamColor"},
        {"weekend", "weekend", web::StartingStyle::Kind::list, 4, {}},
        {"toCome", "upcoming", web::StartingStyle::Kind::list, 4, {}},
        {"pointsChart", "drivers", web::StartingStyle::Kind::chart, 6, {}},
    };
    // The count must be settled first, because the loop indexes an eight-row table with the
    // style's position.
    ASSERT_EQ(styles.size(), 8);
    for (qsizetype i = 0; i < styles.size(); ++i) {
        EXPECT_EQ(styles[i].id, cases[i].id);
        EXPECT_EQ(styles[i].endpoint, cases[i].endpoint) << cases[i].id;
        EXPECT_EQ(styles[i].kind, cases[i].kind) << cases[i].id;
        EXPECT_EQ(styles[i].rows, cases[i].rows) << cases[i].id;
        EXPECT_EQ(styles[i].color, cases[i].color) << cases[i].id;
        EXPECT_TRUE(styles[i].values.isEmpty());
        EXPECT_FALSE(styles[i].credit || styles[i].symbol || styles[i].decimals || styles[i].updated);
    }
    EXPECT_EQ(styles[0].moment, MomentStyle::countdown);
    EXPECT_EQ(styles[0].heading, "Formula 1");
    EXPECT_EQ(styles[6].moment, MomentStyle::day);
    // The points chart borrows the title of the standings style as its heading, so a change to
    // that title has to reach both.
    EXPECT_EQ(styles[7].heading, styles[1].title);
    // The podium leads with the text form of the position, which can say "DNF" where a number
    // would not fit.
    EXPECT_EQ(styles[3].lead, "positionText");
}

TEST(Formula1, EverySymbolIsInTheSymbolTable) {
    // Symbols are plain strings, so a misspelt one would otherwise go unnoticed until it is looked
    // up. The service's own symbol and those of its endpoints are all looked up here.
    const web::Service service = formula1::service();
    EXPECT_TRUE(symbols::has(service.symbol)) << service.symbol.toStdString();
    for (const web::Endpoint& endpoint : service.endpoints)
        EXPECT_TRUE(symbols::has(endpoint.symbol)) << endpoint.symbol.toStdString();
}

TEST(Formula1, SamplesHoldTheInventedSeason) {
    const formula1::Samples& samples = formula1::samples();
    const JSONValue::Object next = object(samples.nextRace);
    // 37 keys are the 33 of a schedule row plus the four that are removed again further down.
    EXPECT_EQ(next.size(), 37);
    const JSONValue::Array schedule = array(samples.schedule);
    // Stops the test when the count is off, since rows 16 and 17 are read by index later on.
    ASSERT_EQ(schedule.size(), 23);
    EXPECT_EQ(array(samples.drivers).size(), 22);
    EXPECT_EQ(array(samples.teams).size(), 11);
    const JSONValue::Array last = array(samples.lastRace);
    ASSERT_EQ(last.size(), 22);

    int sprints = 0;
    for (qsizetype i = 0; i < schedule.size(); ++i) {
        const JSONValue& race = schedule[i];
        // Rounds count from 1 and rows from 0, so the row at index 17 is round 18, the next race.
        // Rounds 1 to 17 are done, and 19 to 23 are upcoming.
        const qint64 round = i + 1;
        EXPECT_EQ(object(race).value("round"), JSONValue(round));
        const QString state = round <= 17 ? "done" : round == 18 ? "next" : "upcoming";
        EXPECT_EQ(text(race, "state"), state) << round;
        EXPECT_EQ(object(race).value("winner").isNull(), round > 17) << round;
        // Dereferenced unchecked, so every race in the schedule must carry "sprint" as a boolean.
        const bool sprint = *object(race).value("sprint").boolValue();
        sprints += sprint;
        // A sprint weekend has a sprint but no second practice, and a normal weekend the other way
        // round. The two null checks therefore mirror each other and follow the flag.
        EXPECT_EQ(object(race).value("practice2Start").isNull(), sprint) << round;
        EXPECT_EQ(object(race).value("sprintStart").isNull(), !sprint) << round;
    }
    EXPECT_EQ(sprints, 6);
    // The next race is round 18 of the schedule with four keys more.
    JSONValue::Object bare = next;
    // What remains must equal the schedule's row exactly, so an edit to round 18 in one sample has
    // to be made in the other too.
    for (const char* key : {"nextSession", "nextSessionStart", "nextSessionEnd", "live"}) bare.remove(key);
    EXPECT_EQ(JSONValue(bare), schedule[17]);
    EXPECT_EQ(text(samples.nextRace, "nextSession"), "Practice 1");
    // The last race is round 17: its winner heads the result, cars out come last.
    EXPECT_EQ(text(last.first(), "code"), text(schedule[16], "winnerCode"));
    EXPECT_EQ(text(last.last(), "positionText"), "DNF");
    // A car that is out has no count of places gained, and for such a null the results transform
    // adds no mark.
    EXPECT_TRUE(object(last.last()).value("gained").isNull());
    for (const JSONValue& row : array(samples.drivers))
        EXPECT_TRUE(text(row, "teamColor").contains(QRegularExpression("^#[0-9a-f]{6}$")));
}

// 190800 seconds are 53 hours. The first check picks a now exactly that long before the stored
// session, so the shift is 0 and the answer must equal the stored one.
TEST(Formula1, SampleMovesTheNextSessionTo53HoursAhead) {
    const QString stored = text(formula1::samples().nextRace, "nextSessionStart");
    const Instant storedAt = at(stored.toUtf8().constData());
    EXPECT_EQ(formula1::sample("next", {}, storedAt.addingSeconds(-190800)), formula1::samples().nextRace);

    // 53 hours are 2 days and 5 hours, so from 10 January 08:00 the session moves to 12 January
    // 13:00.
    const Instant now = at("2027-01-10T08:00:00.000Z");
    // The sample for "weekend" is the next race as one object. Splitting it into sessions is left
    // to the endpoint's transform.
    const JSONValue moved = *formula1::sample("weekend", {}, now);
    EXPECT_EQ(text(moved, "nextSessionStart"), "2027-01-12T13:00:00.000Z");
    // The same shift applies to the calendar as to the next race, so the races keep their
    // distances from one another and the two samples stay in step.
    const double shift = now.addingSeconds(190800).secondsSince(storedAt);
    const JSONValue calendar = *formula1::sample("calendar", {}, now);
    EXPECT_EQ(calendar, formula1::shiftDates(formula1::samples().schedule, shift));
    EXPECT_EQ(formula1::sample("drivers", {}, now), formula1::samples().drivers);
    // Whatever round is asked for, the sample for "result" is the last race, which is returned
    // unshifted like the standings.
    EXPECT_EQ(formula1::sample("result", {}, now), formula1::samples().lastRace);
    // Endpoint ids are compared with their case, so "Next" has no sample.
    EXPECT_FALSE(formula1::sample("Next", {}, now));
    // The bundled answer is the stored schedule without any shift, unlike the sample for the same
    // endpoint.
    EXPECT_EQ(formula1::bundled("calendar"), formula1::samples().schedule);
}

TEST(Formula1, ShiftDatesMovesOnlyDateTimes) {
    // A text moves only if all of it is a date-time with a zone. The result is written in UTC with
    // milliseconds: 10:00+02:00 is 08:00Z, and an hour more gives 09:00Z. Plain dates, zoneless
    // times and texts with something before or after the date stay as they are.
    const struct {
        const char* value;
        const char* moved;
    } cases[] = {
        {R"("2026-05-01T10:00:00.000Z")", R"("2026-05-01T11:00:00.000Z")"},
        {R"("2026-05-01T10:00:00+02:00")", R"("2026-05-01T09:00:00.000Z")"},
        {R"("2026-05-01T10:00:00Z")", R"("2026-05-01T11:00:00.000Z")"},
        {R"("2026-05-01T10:00:00")", R"("2026-05-01T10:00:00")"},  // 19 characters
        {R"("2026-05-01T10:00:00.000")", R"("2026-05-01T10:00:00.000")"},  // no zone
        {R"("2026-05-01")", R"("2026-05-01")"},
        {R"("2026-05-01T10:00:00.000 and more")", R"("2026-05-01T10:00:00.000 and more")"},
        {R"("x2026-05-01T10:00:00.000Z")", R"("x2026-05-01T10:00:00.000Z")"},
        {R"([{"a": "2026-12-31T23:30:00.000Z", "b": 3}])", R"([{"a": "2027-01-01T00:30:00.000Z", "b": 3}])"},
        {"null", "null"},
    };
    // The shift is 3600 seconds. The nested row shows that arrays and objects are walked through,
    // that numbers are left alone and that the hour can carry into the next year.
    for (const auto& c : cases) EXPECT_EQ(formula1::shiftDates(json(c.value), 3600), json(c.moved)) << c.value;
}

TEST(Formula1, RacesRewriteAndFilter) {
    // A given country is used as the short name, and an empty one counts as not given. Otherwise
    // the ending " Grand Prix" is cut off, unless nothing would be left, in which case the whole
    // name stays.
    EXPECT_EQ(formula1::shortRaceName("Nowhere Grand Prix", std::nullopt), "Nowhere");
    EXPECT_EQ(formula1::shortRaceName("Nowhere Grand Prix", "Elsewhere"), "Elsewhere");
    EXPECT_EQ(formula1::shortRaceName("Nowhere Grand Prix", ""), "Nowhere");
    EXPECT_EQ(formula1::shortRaceName(" Grand Prix", std::nullopt), " Grand Prix");
    EXPECT_EQ(formula1::shortRaceName("Riviera Grand Prix", std::nullopt), "Monaco");  // from the schedule

    // The country moves to "short" and its own key goes away, the state gets a capital letter, and
    // a known session name gains its abbreviation.
    const JSONValue rewritten = formula1::raceRewrite(
        json(R"({"name": "A Grand Prix", "country": "Aland", "state": "cancelled", "nextSession": "Sprint Qualifying"})"));
    EXPECT_EQ(rewritten, json(R"({"name": "A Grand Prix", "short": "Aland", "state": "Cancelled",
                                  "nextSession": "Sprint Qualifying", "nextSessionShort": "SQ"})"));
    // A session without a known abbreviation is repeated in full, so the short key is still
    // filled.
    EXPECT_EQ(text(formula1::raceRewrite(json(R"({"state": "odd", "nextSession": "Warm-up"})")), "nextSessionShort"),
              "Warm-up");

    const JSONValue schedule = formula1::samples().schedule;
    // Of 23 races 17 are done, which leaves rounds 18 to 23. The filter works on the stored
    // lower-case states, while the rows that come out carry the capitalised ones.
    const JSONValue::Array toCome = array(formula1::service().hooks.transforms["toCome"](schedule));
    ASSERT_EQ(toCome.size(), 6);
    EXPECT_EQ(text(toCome.first(), "round"), "18");
    EXPECT_EQ(text(toCome.first(), "state"), "Next");
    EXPECT_EQ(text(toCome.last(), "state"), "Upcoming");
    // Finished races come newest first, so round 17 leads although the schedule runs upwards.
    const JSONValue::Array soFar = array(formula1::service().hooks.transforms["soFar"](schedule));
    ASSERT_EQ(soFar.size(), 17);
    EXPECT_EQ(text(soFar.first(), "round"), "17");
    for (const JSONValue& race : soFar) {
        EXPECT_EQ(text(race, "state"), "Done");
        EXPECT_FALSE(object(race).contains("country"));
    }
    // Without a filter each entry is kept, even the 3 that isn't a race. With a filter, an entry
    // that has no matching state is dropped, the 3 included.
    const JSONValue odd = json(R"([{"state": "cancelled"}, {"state": "awaiting results"}, 3])");
    EXPECT_EQ(formula1::races(odd, std::nullopt, false),
              json(R"([{"state": "Cancelled"}, {"state": "Awaiting results"}, 3])"));
    EXPECT_EQ(formula1::races(odd, QSet<QString>{"done"}, true), json("[]"));
    // A single race is rewritten but not filtered: "next" isn't in the set, yet the race comes
    // back.
    EXPECT_EQ(formula1::races(json(R"({"state": "next"})"), QSet<QString>{"done"}, true), json(R"({"state": "Next"})"));
}

TEST(Formula1, ResultsMarkPlacesGained) {
    // The last row is the smallest 64-bit integer. Its magnitude is one more than the largest
    // positive value, so simply negating it would overflow. Fractions and null give no mark at
    // all.
    const struct {
        const char* gained;
        std::optional<QString> marked;
    } cases[] = {
        {"0", "–"},
        {"-3", "▼3"},
        {"10", "▲10"},
        {R"("+2")", "▲2"},
        {"2.5", std::nullopt},
        {"null", std::nullopt},
        {"-9223372036854775808", "▼9223372036854775808"},
    };
    for (const auto& c : cases) {
        // The case is pasted in as raw JSON, which is how one row can hold the number -3 and
        // another the string "+2".
        const JSONValue row = formula1::resultRow(
            json(QByteArray(R"({"race": "Nowhere Grand Prix", "gained": )") + c.gained + "}"));
        EXPECT_EQ(object(row).value("gainedText").scalarText(), c.marked) << c.gained;
        EXPECT_EQ(text(row, "short"), "Nowhere");
    }
    // A row without "race" gets no short name, and an entry that isn't an object passes through.
    // The next check shows that an answer that isn't a list is left untouched.
    EXPECT_EQ(formula1::results(json(R"([3, {"gained": 1}])")), json(R"([3, {"gained": 1, "gainedText": "▲1"}])"));
    EXPECT_EQ(formula1::results(json(R"({"gained": 1})")), json(R"({"gained": 1})"));
}

TEST(Formula1, StandingsAddGapsAndAges) {
    const Instant now = at("2026-06-01T12:00:00.000Z");
    // "behind" is the leader's points minus the row's own, and "gapAhead" is the previous row's
    // minus its own: 340 - 229 = 111 and 238 - 229 = 9. The leader has 0 for both. In the overflow
    // case the difference would be 3e308, above the largest double of about 1.8e308, so both keys
    // are left out.
    const struct {
        const char* rows;
        const char* expected;
    } cases[] = {
        {R"([{"points": 340}, {"points": 238}, {"points": 229}])",
         R"([{"points": 340, "behind": 0, "gapAhead": 0}, {"points": 238, "behind": 102, "gapAhead": 102},
             {"points": 229, "behind": 111, "gapAhead": 9}])"},
        {R"([{"points": 20}, {"points": 12.5}])",
         R"([{"points": 20, "behind": 0, "gapAhead": 0}, {"points": 12.5, "behind": 7.5, "gapAhead": 7.5}])"},
        {R"([{"points": "9"}, 4, {}])",
         R"([{"points": "9", "behind": 0, "gapAhead": 0}, 4, {"behind": 0, "gapAhead": 0}])"},
        // A difference beyond any double is stored as nothing.
        {R"([{"points": 1.5e308}, {"points": -1.5e308}])",
         R"([{"points": 1.5e308, "behind": 0, "gapAhead": 0}, {"points": -1.5e308}])"},
        {R"({"points": 3})", R"({"points": 3})"},
    };
    for (const auto& c : cases) EXPECT_EQ(formula1::standings(json(c.rows), now), json(c.expected)) << c.rows;

    // Ages are whole years completed by the given day. Someone born on 29 February turns a year
    // older on 28 February when the year has no 29th. Only the day part of the birth text counts,
    // so 05:00 doesn't delay the birthday, and a month 13 gives no age.
    const struct {
        const char* born;
        const char* now;
        std::optional<qint64> age;
    } ages[] = {
        {"2000-06-01", "2026-06-01T00:00:00.000Z", 26},
        {"2000-06-01", "2026-05-31T23:59:59.999Z", 25},
        {"2000-02-29", "2026-02-28T00:00:00.000Z", 26},
        {"2000-02-29", "2026-02-27T23:00:00.000Z", 25},
        {"2000-02-29", "2028-02-29T00:00:00.000Z", 28},
        {"2000-06-01T05:00", "2026-06-01T00:00:00.000Z", 26},
        {"2000-13-01", "2026-06-01T00:00:00.000Z", std::nullopt},
    };
    for (const auto& c : ages) {
        const JSONValue rows = JSONValue::array({JSONValue::object({{"points", 1}, {"born", c.born}})});
        const JSONValue row = array(formula1::standings(rows, at(c.now))).first();
        EXPECT_EQ(object(row).value("age").intValue(), c.age) << c.born << " " << c.now;
    }
}

// Condenses each row to its short name and state, such as "FP1 Next", so one comparison covers the
// order, the selection and the states of a whole weekend.
QStringList states(const JSONValue& rows) {
    QStringList made;
    for (const JSONValue& row : array(rows)) made.append(text(row, "short") + " " + text(row, "state"));
    return made;
}

TEST(Formula1, SessionsOfTheNextRace) {
    const JSONValue race = formula1::samples().nextRace;
    const Instant first = at(text(race, "practice1Start").toUtf8().constData());
    // One second before the first practice nothing has begun. The first session still to come is
    // "Next" and those after it are "Later".
    EXPECT_EQ(states(formula1::sessions(race, first.addingSeconds(-1))),
              (QStringList{"FP1 Next", "FP2 Later", "FP3 Later", "Quali Later", "Race Later"}));
    // Once a session is running, "Next" passes to the one after it, so both states can appear in
    // the same list.
    const JSONValue during = formula1::sessions(race, first.addingSeconds(60));
    EXPECT_EQ(states(during), (QStringList{"FP1 On now", "FP2 Next", "FP3 Later", "Quali Later", "Race Later"}));
    const JSONValue::Object row = object(array(during).first());
    EXPECT_EQ(row.value("live"), JSONValue(true));
    EXPECT_EQ(row.value("start"), object(race).value("practice1Start"));
    EXPECT_EQ(row.value("round"), JSONValue(18));
    // The session's "race" is the country of the race, not its full name.
    EXPECT_EQ(row.value("race"), JSONValue(text(race, "country")));

    // No end: on for an hour, then done; sorted by start whatever the table's order.
    const JSONValue bare = json(R"({"raceStart": "2026-05-03T13:00:00.000Z",
                                    "qualifyingStart": "2026-05-02T14:00:00.000Z",
                                    "practice1Start": "2026-05-01T10:00:00.000Z", "practice1End": "soon"})");
    // "soon" can't be read as a time, so the hour counts from the start: 10:00 to 11:00. At 10:59
    // the session is on, and at exactly 11:00 it is done.
    EXPECT_EQ(states(formula1::sessions(bare, at("2026-05-01T10:59:00.000Z"))),
              (QStringList{"FP1 On now", "Quali Next", "Race Later"}));
    EXPECT_EQ(states(formula1::sessions(bare, at("2026-05-01T11:00:00.000Z"))),
              (QStringList{"FP1 Done", "Quali Next", "Race Later"}));
    const JSONValue::Object bareRow = object(array(formula1::sessions(bare, at("2026-05-01T11:00:00.000Z"))).first());
    // The unreadable end is still passed on as it came; only the working out of the state ignores
    // it. A missing round becomes null, while a missing country leaves "race" out altogether.
    EXPECT_EQ(bareRow.value("end"), JSONValue("soon"));
    EXPECT_TRUE(bareRow.value("round").isNull());
    EXPECT_FALSE(bareRow.contains("race"));
    // Sessions are read from an object, so any other shape gives an empty list and not an error.
    EXPECT_EQ(formula1::sessions(json("[1]"), first), json("[]"));
}

TEST(Formula1, ParseSampleReadsAnyJSON) {
    EXPECT_EQ(formula1::parseSample("3"), JSONValue(3));
    EXPECT_EQ(formula1::parseSample(R"({"a": [1]})"), json(R"({"a": [1]})"));
    // Broken text becomes null, so a caller can't tell it apart from a sample that is literally
    // null.
    EXPECT_TRUE(formula1::parseSample("{nope").isNull());
}

// The starting values of an endpoint, its tokens resolved from the compiled-in answers.
QMap<QString, JSONValue> defaults(const web::Service& service, const char* endpointID) {
    // The C locale keeps the result independent of the machine's own settings. The endpoint id
    // must exist, since the lookup is dereferenced unchecked.
    return web::WebDefaults::resolveLookupTokens(*service.endpoint(endpointID), &service, QLocale::c());
}

TEST(Formula1, DefaultsComeFromTheCompiledInAnswers) {
    const web::Service service = formula1::service();
    const JSONValue::Array drivers = array(formula1::samples().drivers);
    EXPECT_EQ(defaults(service, "driver").value("driver"), object(drivers[0]).value("code"));
    // "The first few" means three drivers here, although the parameter allows up to 6.
    EXPECT_EQ(defaults(service, "someDrivers").value("drivers"),
              JSONValue::array({object(drivers[0]).value("code"), object(drivers[1]).value("code"),
                                object(drivers[2]).value("code")}));
    EXPECT_EQ(defaults(service, "team").value("team"), object(array(formula1::samples().teams)[0]).value("name"));
    // The schedule has 23 rounds, but the lookup offers only the finished ones, so its last row is
    // 17.
    EXPECT_EQ(defaults(service, "result").value("round").intValue(), 17);
}

// Returns either the finished address or the error's description as one text, so success and
// failure are compared in the same way. The calendar is pinned to UTC.
QString requested(const web::Service& service, const char* endpointID, const QMap<QString, JSONValue>& values) {
    const WidgetCalendar calendar(QCalendar(), QTimeZone(QByteArrayLiteral("UTC")), 2);
    const auto request =
        web::RequestBuilder().request(service, *service.endpoint(endpointID), values, Instant::now(), calendar);
    return request ? request->address.toString() : request.error().description();
}

TEST(Formula1, RequestsNeedABackend) {
    const web::Service without = formula1::service(withBackend({}));
    const web::Service with = formula1::service(withBackend("https://backend.test"));
    for (const web::Endpoint& endpoint : without.endpoints) {
        // Starting values come from the compiled-in answers, so they resolve even for the service
        // that has no backend.
        const QMap<QString, JSONValue> values = defaults(without, endpoint.id.toUtf8().constData());
        EXPECT_EQ(requested(without, endpoint.id.toUtf8().constData(), values), "This request can't be sent")
            << endpoint.id.toStdString();
        // An answer is a list or a single object, and each helper returns empty for the other
        // kind. Only when both are empty is there really no sample.
        EXPECT_FALSE(array(without.sampleAnswer(endpoint, values, Instant::now())).isEmpty() &&
                     object(without.sampleAnswer(endpoint, values, Instant::now())).isEmpty())
            << endpoint.id.toStdString();
    }
    // "{round:00}" in the path pads to two digits: 3 becomes 03 and 23 stays as it is.
    EXPECT_EQ(requested(with, "result", {{"round", 3}}), "https://backend.test/f1/2026/results/round-03.json");
    EXPECT_EQ(requested(with, "result", {{"round", 23}}), "https://backend.test/f1/2026/results/round-23.json");
    // The message uses the parameter's display name "Race", not its key "round".
    EXPECT_EQ(requested(with, "result", {{"round", "x"}}), "Race must be a whole number");
    // The drivers select rows of the answer, so they don't appear in the address.
    EXPECT_EQ(requested(with, "someDrivers", {{"drivers", JSONValue::array({"VAR"})}}),
              "https://backend.test/f1/2026/drivers.json");
}

}  // namespace

}  // namespace formula1_test
