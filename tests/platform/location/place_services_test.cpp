// The place services against the loopback server, answering in the services' documented forms:
// reverse lookups (addresses of a town, a village, a city state and a place without a locality,
// "Unable to geocode", a server error, a late reply) with their spacing, and place search with
// its debounce, supersession and kept answers.
#include "platform/location/nominatim_reverse.h"
#include "platform/location/place_search.h"
#include "platform/location/place_services.h"
#include "platform/location/request_turns.h"

#include "platform/foundation/continuous_clock.h"
#include "tests/support/event_wait.h"
#include "tests/support/loopback_server.h"
#include "tests/support/run_task.h"

#include <QFile>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace place_services_test {

using namespace std::chrono_literals;

// A fixture that cannot be opened gives an empty body, so the failure shows up later, in the test
// that uses it, and not here.
QByteArray fixture(const char* name) {
    QFile file(QStringLiteral(LOCATION_FIXTURES "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The path and encoded query as they stand in a request line, so that a route can be tied to one
// exact lookup and not just to its path.
QString targetOf(const QUrl& url) { return url.path() + QLatin1Char('?') + url.query(QUrl::FullyEncoded); }

// The largest answer the place services read.
constexpr qint64 answerCap = 1024 * 1024;

// The same JSON, padded with blanks to a size.
QByteArray paddedTo(const QByteArray& json, qint64 size) { return json + QByteArray(size - json.size(), ' '); }

// A null pointer becomes an absent value. The text is read as UTF-8 because the expected names
// contain umlauts.
std::optional<QString> text(const char* value) { return value ? std::optional<QString>(QString::fromUtf8(value)) : std::nullopt; }

TEST(NominatimReverse, AnswersBecomeAddressesNoAddressOrFixedSentences) {
    LoopbackServer server;
    const NominatimReverse service(QUrl(server.address()));
    // The error field selects the branch in the loop below. When it is set, the lookup must fail
    // with exactly that sentence; otherwise it must succeed, and an empty expected value then
    // means that the service knows no address there.
    struct Case {
        const char* what;
        LoopbackServer::Route route;
        std::chrono::milliseconds limit;
        std::optional<Placemark> expected;
        std::optional<QString> error;
    };
    Placemark town;
    town.name = text("Bahnhofstrasse");
    town.locality = text("Wädenswil");
    town.administrativeArea = text("Zürich");
    town.subAdministrativeArea = text("Bezirk Horgen");
    town.thoroughfare = text("Bahnhofstrasse");
    town.subThoroughfare = text("7");
    town.postalCode = text("8820");
    town.country = text("Schweiz/Suisse/Svizzera/Svizra");
    town.isoCountryCode = text("CH");
    // There is no street, so the expected name is that of the locality.
    Placemark village;
    village.name = text("Stepantsminda");
    village.locality = text("Stepantsminda");
    village.administrativeArea = text("Mtskheta-Mtianeti");
    village.country = text("Georgia");
    village.isoCountryCode = text("GE");
    // The administrative area stays unset here, and the comparison requires it to be absent.
    Placemark cityState;
    cityState.name = text("Raffles Place");
    cityState.locality = text("Singapore");
    cityState.subLocality = text("Downtown Core");
    cityState.thoroughfare = text("Raffles Place");
    cityState.subThoroughfare = text("1");
    cityState.postalCode = text("048616");
    cityState.country = text("Singapore");
    cityState.isoCountryCode = text("SG");
    // Without a street or a locality there is nothing to take a name from, so the name stays
    // absent while the lookup still succeeds.
    Placemark rural;
    rural.administrativeArea = text("Wyoming");
    rural.subAdministrativeArea = text("Teton County");
    rural.country = text("United States");
    rural.isoCountryCode = text("US");
    // Where time is not the point the limit is 60 s, which a slow machine will not reach. The two
    // timeouts set 1500 ms against a reply delayed by 2500 ms and one that trickles for 40 × 50 =
    // 2000 ms. "Unable to geocode" counts as no address even with status 400, while the text of a
    // server error must not show in the message. At the cap, 1048576 bytes are still read and one
    // more is refused.
    const Case cases[] = {
        {"town", {.body = fixture("town.json")}, 60s, town, std::nullopt},
        {"village", {.body = fixture("village.json")}, 60s, village, std::nullopt},
        {"city state", {.body = fixture("city-state.json")}, 60s, cityState, std::nullopt},
        {"no locality", {.body = fixture("no-locality.json")}, 60s, rural, std::nullopt},
        {"unable to geocode", {.body = fixture("unable.json")}, 60s, std::nullopt, std::nullopt},
        {"unable to geocode, error status", {.status = 400, .body = fixture("unable.json")}, 60s, std::nullopt,
         std::nullopt},
        {"server error", {.status = 500, .body = "<html>Internal error at /reverse?lat=</html>"}, 60s, std::nullopt,
         text("The place service refused the request.")},
        {"not JSON", {.body = "<html></html>"}, 60s, std::nullopt, text("The place service gave an unreadable answer.")},
        {"late reply", {.body = fixture("town.json"), .delayMs = 2500}, 1500ms, std::nullopt,
         text("The place service took too long to answer.")},
        // A byte every 50 ms never pauses long, yet takes two seconds.
        {"trickled reply", {.size = 40, .trickleMs = 50}, 1500ms, std::nullopt,
         text("The place service took too long to answer.")},
        {"exactly the cap", {.body = paddedTo(fixture("town.json"), answerCap), .sendsLength = false}, 60s, town,
         std::nullopt},
        {"a byte over the cap", {.body = paddedTo(fixture("town.json"), answerCap + 1)}, 60s, std::nullopt,
         text("The place service gave an unreadable answer.")},
    };
    // Moves by one degree for each case, so every lookup has a target and a route of its own.
    double latitude = 10;
    QList<ContinuousClock::Duration> gone;
    for (const Case& c : cases) {
        latitude += 1;
        // The route must stand before the lookup starts, and it is built with the same reverseUrl
        // arguments that lookUp gets.
        server.setRoute(targetOf(service.reverseUrl(latitude, 8.5, QStringLiteral("de-CH"))), c.route);
        const Result<std::optional<Placemark>> answer =
            runTask(service.lookUp(latitude, 8.5, QStringLiteral("de-CH"), c.limit));
        // The turns are shared by all lookups, not held by this service object. Since the cases
        // run one after another, the last departure right after a lookup belongs to that lookup.
        gone.append(NominatimReverse::turns().lastGone().value_or(ContinuousClock::Duration::zero()));
        if (c.error) {
            ASSERT_FALSE(answer.has_value()) << c.what;
            EXPECT_EQ(answer.error().message, *c.error) << c.what;
        } else {
            // The streamed message is evaluated only when the assertion fails, so error() is not
            // called on a good answer.
            ASSERT_TRUE(answer.has_value()) << c.what << ": " << answer.error().message.toStdString();
            EXPECT_EQ(*answer, c.expected) << c.what;
        }
    }

    // Every request names the application, asks JSON v2 with address details in the language,
    // and went at least a second after the one before.
    const QList<LoopbackServer::Request> requests = server.requests();
    // One request for each case: the failed and timed-out ones were sent too, and none was
    // repeated. This also keeps the indexes of requests and departures in step.
    ASSERT_EQ(requests.size(), qsizetype(std::size(cases)));
    for (qsizetype index = 0; index < requests.size(); ++index) {
        const LoopbackServer::Request& request = requests.at(index);
        EXPECT_TRUE(request.headers.value("user-agent").startsWith("WidgetZindle/")) << request.headers.value("user-agent").constData();
        const QUrlQuery query(QUrl(request.target).query());
        EXPECT_EQ(query.queryItemValue(QStringLiteral("format")), QStringLiteral("jsonv2"));
        EXPECT_EQ(query.queryItemValue(QStringLiteral("addressdetails")), QStringLiteral("1"));
        EXPECT_EQ(query.queryItemValue(QStringLiteral("accept-language")), QStringLiteral("de-CH"));
        if (index > 0) {
            // Departures are compared as the client recorded them, not arrivals at the server,
            // which delivery could push closer together.
            EXPECT_GE(gone.at(index) - gone.at(index - 1), NominatimReverse::spacing) << index;
        }
    }
}

TEST(NominatimReverse, ARequestWhoseTurnComesTooLateIsNotSent) {
    LoopbackServer server;
    const NominatimReverse service(QUrl(server.address()));
    // A route set by its path alone answers whatever the query is.
    server.setRoute(QStringLiteral("/reverse"), {.body = fixture("village.json")});
    // A QCoro task starts running when it is created, so this lookup takes its turn before the
    // second one asks for one.
    QCoro::Task<Result<std::optional<Placemark>>> first = service.lookUp(1, 2, QStringLiteral("en-US"), 60s);
    // Its turn is a second after the first one's: beyond half a second.
    const ContinuousClock::Duration start = ContinuousClock::now();
    const Result<std::optional<Placemark>> second = runTask(service.lookUp(3, 4, QStringLiteral("en-US"), 500ms));
    // Well below the 500 ms limit: the second lookup is refused as soon as its turn is known to be
    // too late, not after waiting the limit out.
    EXPECT_LT(durationSeconds(ContinuousClock::now() - start), 0.3);
    ASSERT_FALSE(second.has_value());
    EXPECT_EQ(second.error().message, QStringLiteral("The place service took too long to answer."));
    // The refusal must not disturb the lookup ahead of it. A task can only be moved, hence the
    // std::move.
    EXPECT_TRUE(runTask(std::move(first)).has_value());
    EXPECT_EQ(server.requests().size(), 1);
}

TEST(NominatimReverse, AStoppedRequestEndsWithTheCancellation) {
    LoopbackServer server;
    const NominatimReverse service(QUrl(server.address()));
    // The server holds the reply back, so within the limit the lookup can end only through the
    // cancellation.
    server.setRoute(QStringLiteral("/reverse"), {.body = fixture("village.json"), .held = true});
    const CancellationToken token;
    QCoro::Task<Result<std::optional<Placemark>>> lookup = service.lookUp(5, 6, QStringLiteral("en-US"), 60s, token);
    // Waits until the request has arrived, so that the cancellation meets one in flight and not
    // one still waiting for its turn.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == 1; }, kEventWaitMs));
    token.cancel();
    const Result<std::optional<Placemark>> stopped = runTask(std::move(lookup));
    ASSERT_FALSE(stopped.has_value());
    // A cancellation is told apart from the service's failures by its kind, not by a sentence.
    EXPECT_TRUE(stopped.error().isCancellation());
}

// When a request went, or none when its turn came too late.
using Went = Result<std::optional<ContinuousClock::Duration>>;

TEST(RequestTurns, ARequestGoesASpacingAfterTheOneBeforeWentEvenWhenThatOneWentLate) {
    // An instance of its own with a short spacing, independent of the turns shared by the reverse
    // lookups.
    constexpr auto spacing = 200ms;
    RequestTurns turns(spacing);
    const Went first = runTask(turns.wait(ContinuousClock::now() + 60s, {}));
    // The outer result tells whether the wait ended without an error, the inner one whether the
    // request went; both are needed before the double dereference.
    ASSERT_TRUE(first.has_value() && first->has_value());
    const ContinuousClock::Duration start = **first;
    // Turns one, two and three spacings after the first; the last may wait a quarter spacing more.
    QCoro::Task<Went> second = turns.wait(start + 60s, {});
    QCoro::Task<Went> third = turns.wait(start + 60s, {});
    // The limit is 650 ms after the start. With every turn on time the fourth would go at 600 ms
    // and fit. The busy loop holds the second back to 300 ms, which moves the third to at least
    // 500 ms and the fourth to at least 700 ms, too late.
    QCoro::Task<Went> fourth = turns.wait(start + spacing * 13 / 4, {});
    // The thread stays busy past the second turn (its event loop does not run), so the second
    // request goes late.
    const ContinuousClock::Duration busyUntil = start + spacing * 3 / 2;
    while (ContinuousClock::now() < busyUntil) std::this_thread::yield();
    QList<ContinuousClock::Duration> gone{start};
    for (QCoro::Task<Went>* waiting : {&second, &third}) {
        const Went went = runTask(std::move(*waiting));
        ASSERT_TRUE(went.has_value() && went->has_value());
        gone.append(**went);
    }
    // Nothing here relies on which of the two waiting requests goes first, so the times are sorted
    // before the gaps are checked.
    std::sort(gone.begin(), gone.end());
    // Nothing could go while the thread was busy, so the next departure is at least 300 ms after
    // the first.
    EXPECT_GE(gone.at(1) - start, spacing * 3 / 2);
    for (qsizetype index = 1; index < gone.size(); ++index)
        EXPECT_GE(gone.at(index) - gone.at(index - 1), spacing) << index;
    EXPECT_EQ(turns.lastGone(), gone.last());
    // Moved back past its limit, the fourth does not go.
    const Went late = runTask(std::move(fourth));
    // A turn that comes too late is an ordinary result without a time, not an error.
    ASSERT_TRUE(late.has_value());
    EXPECT_FALSE(late->has_value());
    // A request that does not go leaves the last departure alone, so it cannot push back those
    // after it.
    EXPECT_EQ(turns.lastGone(), gone.last());
}

TEST(PlaceSearch, SuggestionsHaveTitlesSurroundingsAndPoints) {
    const QList<PlaceSuggestion> suggestions = PlaceSearch::suggestionsFromAnswer(QJsonDocument::fromJson(fixture("search.json")));
    // Two entries share the title "Berlin", and only the surroundings tell them apart for a
    // reader. A house number belongs to the title, and the latitude comes before the longitude.
    const QList<PlaceSuggestion> expected = {
        {QStringLiteral("Berlin"), QStringLiteral("Germany"), 52.5170365, 13.3888599},
        {QString::fromUtf8("Berliner Straße 5"), QStringLiteral("Potsdam, Brandenburg, Germany"), 52.52, 13.4},
        {QStringLiteral("Berlin"), QStringLiteral("Connecticut, United States"), 41.6, -72.7},
    };
    EXPECT_EQ(suggestions, expected);
}

TEST(PlaceSearch, TheLanguageGoesAlongWhereTheServiceHasIt) {
    // The address is never contacted: this test only builds URLs.
    const PlaceSearch search(PlaceSearch::Settings{QUrl(QStringLiteral("https://search.example"))});
    // The region is cut off, so "de-DE" is sent as "de".
    EXPECT_EQ(QUrlQuery(search.searchUrl(QStringLiteral("a&b"), QStringLiteral("de-DE"))).queryItemValue(QStringLiteral("lang")),
              QStringLiteral("de"));
    // For a language the service lacks, the parameter is left out altogether and not sent with a
    // substitute.
    const QUrl other = search.searchUrl(QStringLiteral("a&b"), QStringLiteral("ka-GE"));
    EXPECT_FALSE(QUrlQuery(other).hasQueryItem(QStringLiteral("lang")));
    // The ampersand has to be encoded in the URL; left bare, it would end the value and the query
    // would read back as "a".
    EXPECT_EQ(QUrlQuery(other).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), QStringLiteral("a&b"));
    EXPECT_EQ(other.path(), QStringLiteral("/api/"));
}

TEST(PlaceSearch, TypingWaitsSupersedesAndKeepsAnswers) {
    LoopbackServer server;
    server.setRoute(QStringLiteral("/api/"), {.body = fixture("search.json")});
    PlaceSearch search(PlaceSearch::Settings{QUrl(server.address())});
    QCoro::Task<Result<QList<PlaceSuggestion>>> early = search.suggestions(QStringLiteral("ber"), QStringLiteral("en-US"));
    // Started before the event loop has run again, so the first search is still in its typing
    // delay when this one replaces it.
    QCoro::Task<Result<QList<PlaceSuggestion>>> later = search.suggestions(QStringLiteral("berlin"), QStringLiteral("en-US"));
    const Result<QList<PlaceSuggestion>> superseded = runTask(std::move(early));
    ASSERT_FALSE(superseded.has_value());
    // The replaced search ends as cancelled and not as failed, so a caller can drop it without
    // showing a message.
    EXPECT_TRUE(superseded.error().isCancellation());
    const Result<QList<PlaceSuggestion>> found = runTask(std::move(later));
    ASSERT_TRUE(found.has_value()) << found.error().message.toStdString();
    EXPECT_EQ(found->size(), 3);
    // A single request, for the later text: the first search was given up before it reached the
    // server.
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(QUrlQuery(QUrl(server.requests().first().target)).queryItemValue(QStringLiteral("q")), QStringLiteral("berlin"));

    // Kept per query and language: the same search answers at once without a request.
    const ContinuousClock::Duration start = ContinuousClock::now();
    // The blanks around the text are trimmed before the kept answers are searched, so " berlin "
    // finds the answer to "berlin".
    EXPECT_EQ(runTask(search.suggestions(QStringLiteral(" berlin "), QStringLiteral("en-US"))), found);
    EXPECT_LT(durationSeconds(ContinuousClock::now() - start), 0.1);
    EXPECT_EQ(server.requests().size(), 1);
    (void)runTask(search.suggestions(QStringLiteral("berlin"), QStringLiteral("de-DE")));
    // The same text in another language is a separate entry and has to be asked for again.
    EXPECT_EQ(server.requests().size(), 2);
    // Blank text succeeds with an empty list; it is not an error.
    EXPECT_TRUE(runTask(search.suggestions(QStringLiteral("  "), QStringLiteral("en-US")))->isEmpty());
}

TEST(PlaceSearch, ANewerSearchStopsTheRequestInFlight) {
    LoopbackServer server;
    // Held replies keep the first search open for as long as the test needs it.
    server.setRoute(QStringLiteral("/api/"), {.body = fixture("search.json"), .held = true});
    PlaceSearch search(PlaceSearch::Settings{QUrl(server.address())});
    QCoro::Task<Result<QList<PlaceSuggestion>>> first = search.suggestions(QStringLiteral("paris"), QStringLiteral("fr-FR"));
    // Once the request has arrived, the typing delay is over, so the next search has to stop a
    // transfer and not just a wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == 1; }, kEventWaitMs));
    QCoro::Task<Result<QList<PlaceSuggestion>>> second = search.suggestions(QStringLiteral("parish"), QStringLiteral("fr-FR"));
    const Result<QList<PlaceSuggestion>> stopped = runTask(std::move(first));
    ASSERT_FALSE(stopped.has_value());
    EXPECT_TRUE(stopped.error().isCancellation());
    // The second request must be at the server before the held replies are released, so that there
    // is a reply to let go.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == 2; }, kEventWaitMs));
    server.releaseHeld();
    EXPECT_TRUE(runTask(std::move(second)).has_value());
}

TEST(PlaceSearch, SlowAndOversizedAnswersEndAtTheirLimitsAndAreNotKept) {
    LoopbackServer server;
    // A short limit for the trickle; one a busy machine never reaches for the megabyte.
    PlaceSearch quick(PlaceSearch::Settings{.base = QUrl(server.address()), .debounce = 0ms, .limit = 500ms});
    // Each object keeps its own answers, which is why both are asked again at the end.
    PlaceSearch patient(PlaceSearch::Settings{.base = QUrl(server.address()), .debounce = 0ms, .limit = 60s});
    // The first reply takes 40 × 50 = 2000 ms against a limit of 500 ms. The second does not
    // announce its length, so the excess shows only as bytes arrive. The third announces it, and
    // at one byte a second the body would far outlast the 60 s limit: getting the "unreadable"
    // sentence and not the "too long" one shows that the announced length alone is enough to
    // refuse.
    const struct {
        const char* what;
        LoopbackServer::Route route;
        PlaceSearch* search;
        const char* sentence;
    } cases[] = {
        {"trickled past the time limit", {.size = 40, .trickleMs = 50}, &quick,
         "The place service took too long to answer."},
        {"a byte over the cap", {.body = paddedTo(fixture("search.json"), answerCap + 1), .sendsLength = false},
         &patient, "The place service gave an unreadable answer."},
        {"announced over the cap", {.size = answerCap + 1, .trickleMs = 1000}, &patient,
         "The place service gave an unreadable answer."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.setRoute(QStringLiteral("/api/"), c.route);
        // Every case asks for the same text and language, so an answer wrongly kept from one would
        // show up in the next or in the final check.
        const Result<QList<PlaceSuggestion>> refused =
            runTask(c.search->suggestions(QStringLiteral("bern"), QStringLiteral("de-CH")));
        ASSERT_FALSE(refused.has_value());
        EXPECT_EQ(refused.error().message, QString::fromUtf8(c.sentence));
    }
    // Nothing was kept: the same search asks again. (A transfer stopped just as the server hangs
    // up may be sent twice by the network layer, so only this last request is counted.)
    server.setRoute(QStringLiteral("/api/"), {.body = fixture("search.json")});
    for (PlaceSearch* search : {&quick, &patient}) {
        // Counted just before the search and compared as a difference, so the number of requests
        // made by the cases above does not matter.
        const qsizetype asked = server.requests().size();
        const Result<QList<PlaceSuggestion>> found =
            runTask(search->suggestions(QStringLiteral("bern"), QStringLiteral("de-CH")));
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->size(), 3);
        EXPECT_EQ(server.requests().size(), asked + 1);
    }
}

}  // namespace place_services_test
