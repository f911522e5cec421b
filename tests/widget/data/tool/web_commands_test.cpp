/*
 * Runs the web commands and compares their exit codes and printed text with what scripts can
 * expect. The tests pass an argument list to run, which calls runWebCommand in this process and
 * hands back an Outcome, except for one that starts the built program as a separate process.
 * Across the cases code 0 means the command did its work, even when the result is none, code 1
 * that something it had to read, find or fetch failed, and code 2 that the command line itself was
 * wrong. Inputs come from fixture files, from files written to temporary folders, or from a
 * loopback server that also counts the requests it receives.
 */
#include "widget/data/tool/web_commands.h"

#include "WidgetDataWeb/requests/request_builder.h"
#include "WidgetDataWeb/services/built_in_addresses.h"
#include "WidgetDataWeb/services/service.h"
#include "WidgetDataWeb/services/service_catalog.h"
#include "platform/foundation/widget_calendar.h"
#include "tests/support/loopback_server.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QDirIterator>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

namespace web_commands_test {

namespace {

// Holds what one command left behind: its exit code and the text of each stream, kept apart so
// that a test can tell results from complaints.
struct Outcome {
    int code = 0;
    QString out;
    QString err;
};

// The input bytes take the place of standard input. They are copied because QBuffer needs a byte
// array it may modify, even when it is opened for reading. Both streams write straight into the
// strings of the result, so a test sees exactly what a terminal would.
Outcome run(const QStringList& arguments, const QByteArray& input = {}) {
    QByteArray bytes = input;
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    Outcome result;
    QTextStream out(&result.out);
    QTextStream err(&result.err);
    result.code = runWebCommand(arguments, in, out, err);
    return result;
}

// With no file argument the path command reads the JSON from its input. It prints three lines: the
// path as text, its coded form with one component per step, and the value found. The step [+]
// joins the values of all items into one text: x, nothing for the item without a name, then y
// gives xy.
TEST(WebCommands, PathPrintsItsTextCodedFormAndValue) {
    const Outcome joined = run({QStringLiteral("path"), QStringLiteral("items[+].name")},
                           R"({"items":[{"name":"x"},{},{"name":"y"}]})");
    EXPECT_EQ(joined.code, 0);
    EXPECT_EQ(joined.out, QStringLiteral("items[+].name\n"
                                         R"({"components":[{"key":{"_0":"items"}},{"joined":{}},{"key":{"_0":"name"}}]})"
                                         "\nxy\n"));

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("answer.json"));
    QFile answer(file);
    ASSERT_TRUE(answer.open(QIODevice::WriteOnly));
    answer.write(R"({"id":1234567890123456,"list":[]})");
    answer.close();
    // The 16-digit id must come out with all its digits; a default six-digit number format would
    // turn it into 1.23457e+15. An index into an empty list and a wildcard over it both print
    // none, and the command still succeeds.
    const struct {
        const char* path;
        const char* value;
    } cases[] = {{"id", "1234567890123456"}, {"list[0]", "none"}, {"list[*]", "none"}};
    for (const auto& c : cases) {
        // The third argument names a file, which is read in place of the input, empty here.
        const Outcome found = run({QStringLiteral("path"), QString::fromUtf8(c.path), file});
        EXPECT_EQ(found.code, 0);
        // The newline in front of the value makes this match the whole last line; without it a
        // longer value with the same ending would pass too.
        EXPECT_TRUE(found.out.endsWith(QStringLiteral("\n") + QString::fromUtf8(c.value) + QStringLiteral("\n")))
            << found.out.toStdString();
    }
}

// Each line gives the key, a label made from it and the kind of its values, with two spaces
// between columns. A label turns underscores into spaces and starts with a capital, so avatar_url
// becomes Avatar url. A time has a fourth column for its unit.
TEST(WebCommands, FieldsOfTheRowsTheListFinderFinds) {
    const Outcome fields = run({QStringLiteral("fields"), QStringLiteral(WEB_FIXTURES "/answer_rows.json")});
    EXPECT_EQ(fields.code, 0);
    EXPECT_EQ(fields.out, QStringLiteral("avatar_url  Avatar url  image\n"
                                         "created_at  Created at  time  seconds\n"
                                         "year  Year  year\n"));

    QTemporaryDir folder;
    // The cases without a single obvious list of rows. An object with no list describes its own
    // fields, sorted by key, so homepage comes before title although the JSON has them the other
    // way round. A list of plain numbers has no fields, which is a success with no lines. With two
    // lists neither is picked, and both are reported as fields of the object. JSON that breaks off
    // gives code 1 and prints nothing.
    const struct {
        const char* json;
        int code;
        const char* out;
    } cases[] = {
        {R"({"title":"One","homepage":"https://example.com/"})", 0, "homepage  Homepage  link\ntitle  Title  text\n"},
        {R"([1,2])", 0, ""},
        {R"({"a":[{"x":true}],"b":[{"y":1}]})", 0, "a  A  list\nb  B  list\n"},
        {R"({"a":)", 1, ""},
    };
    for (const auto& c : cases) {
        // Every case rewrites the same file from empty, so nothing of the previous JSON is left
        // behind a shorter one.
        const QString file = folder.filePath(QStringLiteral("answer.json"));
        QFile answer(file);
        ASSERT_TRUE(answer.open(QIODevice::WriteOnly | QIODevice::Truncate));
        answer.write(c.json);
        answer.close();
        const Outcome found = run({QStringLiteral("fields"), file});
        EXPECT_EQ(found.code, c.code) << c.json;
        EXPECT_EQ(found.out, QString::fromUtf8(c.out)) << c.json;
    }
    // Unlike path, this command does not fall back to its input when no file is named: that is a
    // wrong command line.
    EXPECT_EQ(run({QStringLiteral("fields")}).code, 2);
}

// Resolves a phrase against the moment given by --now, seen in the zone given by --tz.
TEST(WebCommands, DateResolvesInTheGivenZone) {
    // Two weeks after 25 January is day 39, which is 8 February, and a phrase without a clock time
    // prints a date alone. In the second case 17:00 UTC is noon in New York on 7 March, still the
    // same day there, and the offset is -05:00 because summer time starts a day later. The two
    // options may come in either order. A phrase that isn't understood prints none and still
    // counts as success.
    const struct {
        QStringList arguments;
        const char* out;
    } cases[] = {
        {{QStringLiteral("in 2 weeks"), QStringLiteral("--now"), QStringLiteral("2026-01-25T10:00:00Z"), QStringLiteral("--tz"),
          QStringLiteral("Europe/Berlin")},
         "2026-02-08\n"},
        {{QStringLiteral("today 14:30"), QStringLiteral("--tz"), QStringLiteral("America/New_York"), QStringLiteral("--now"),
          QStringLiteral("2026-03-07T17:00:00Z")},
         "2026-03-07T14:30:00-05:00\n"},
        {{QStringLiteral("three days"), QStringLiteral("--now"), QStringLiteral("2026-01-25T10:00:00Z")}, "none\n"},
    };
    for (const auto& c : cases) {
        const Outcome resolved = run(QStringList{QStringLiteral("date")} << c.arguments);
        EXPECT_EQ(resolved.code, 0);
        EXPECT_EQ(resolved.out, QString::fromUtf8(c.out)) << c.arguments.first().toStdString();
    }
}

TEST(WebCommands, RefusesWhatItCannotRead) {
    // Code 2 marks arguments that can't be understood: a malformed path, an unknown zone, a --now
    // that is no moment, an option without its value, a missing phrase or an unknown command. Code
    // 1 marks an answer that can't be read, either because the JSON breaks off or because the file
    // isn't there. The malformed path gets valid JSON, so its code 2 can come from nothing but the
    // path.
    const struct {
        QStringList arguments;
        QByteArray input;
        int code;
    } cases[] = {
        {{QStringLiteral("path"), QStringLiteral("a]")}, "{}", 2},
        {{QStringLiteral("path"), QStringLiteral("a")}, "{\"a\":", 1},
        {{QStringLiteral("path"), QStringLiteral("a"), QStringLiteral("/nonexistent/answer.json")}, {}, 1},
        {{QStringLiteral("date"), QStringLiteral("today"), QStringLiteral("--tz"), QStringLiteral("Nowhere/City")}, {}, 2},
        {{QStringLiteral("date"), QStringLiteral("today"), QStringLiteral("--now"), QStringLiteral("yesterday")}, {}, 2},
        {{QStringLiteral("date"), QStringLiteral("today"), QStringLiteral("--now")}, {}, 2},
        {{QStringLiteral("date")}, {}, 2},
        {{QStringLiteral("other")}, {}, 2},
    };
    for (const auto& c : cases) {
        const Outcome refused = run(c.arguments, c.input);
        EXPECT_EQ(refused.code, c.code) << c.arguments.join(u' ').toStdString();
        // A refusal explains itself on the error stream and leaves the output empty, so a pipe
        // that reads the output gets no half result.
        EXPECT_TRUE(refused.out.isEmpty());
        EXPECT_FALSE(refused.err.isEmpty());
    }
}

// Applies an endpoint's description to an answer stored in a file, so no server is needed. The
// output is the value as JSON followed by the completed shape as a second JSON object.
TEST(WebCommands, AnswerPrintsTheValueThenTheCompletedShape) {
    const Outcome answered = run({QStringLiteral("answer"), QStringLiteral("--service"),
                                  QStringLiteral(WEB_FIXTURES "/rate_service.json"), QStringLiteral("--endpoint"),
                                  QStringLiteral("rates"), QStringLiteral("--answer"),
                                  QStringLiteral(WEB_FIXTURES "/rate_answer.json"), QStringLiteral("--values"),
                                  QStringLiteral(R"({"quotes":["usd","EUR"]})")});
    ASSERT_EQ(answered.code, 0) << answered.err.toStdString();
    // Splits the output at the first line that begins with a brace. Objects inside the value are
    // indented, so they don't match, and the hit is the start of the shape.
    const qsizetype shapeStart = answered.out.indexOf(QStringLiteral("\n{"));
    ASSERT_GT(shapeStart, 0);
    QStringList quotes;
    // The raw string has its own delimiter because the pattern contains a closing parenthesis
    // followed by a quote, which would end a plain raw string too early.
    static const QRegularExpression quote(QStringLiteral(R"re("quote" : "(\w+)")re"));
    for (const QRegularExpressionMatch& match : quote.globalMatch(answered.out.first(shapeStart)))
        quotes.append(match.captured(1));
    // Order and letter case both count: USD and usd are two entries, and neither is folded into
    // the other.
    EXPECT_EQ(quotes, (QStringList{"USD", "usd", "eur", "GBP", "JPY"}));
    EXPECT_FALSE(answered.out.first(shapeStart).contains(QStringLiteral("extra")));
    EXPECT_TRUE(answered.out.sliced(shapeStart).contains(QStringLiteral(R"("number" : "rate")")));

    // An endpoint id that the service lacks and a file that doesn't describe a service are
    // failures of the data, code 1. Leaving out --answer, or giving --values a JSON list where an
    // object of names and values is needed, is a wrong command line, code 2.
    const struct {
        QStringList arguments;
        int code;
    } failures[] = {
        {{"answer", "--service", WEB_FIXTURES "/rate_service.json", "--endpoint", "nope", "--answer",
          WEB_FIXTURES "/rate_answer.json"}, 1},
        {{"answer", "--service", WEB_FIXTURES "/rate_answer.json", "--endpoint", "rates", "--answer",
          WEB_FIXTURES "/rate_answer.json"}, 1},
        {{"answer", "--service", WEB_FIXTURES "/rate_service.json", "--endpoint", "rates"}, 2},
        {{"answer", "--service", WEB_FIXTURES "/rate_service.json", "--endpoint", "rates", "--answer",
          WEB_FIXTURES "/rate_answer.json", "--values", "[1]"}, 2},
    };
    for (const auto& failure : failures) {
        const Outcome failed = run(failure.arguments);
        EXPECT_EQ(failed.code, failure.code) << failure.arguments.join(' ').toStdString();
        EXPECT_FALSE(failed.err.isEmpty());
    }
}

// Lists the accepted requests of a manifest, one per line with its name and compact JSON, and then
// the messages about the rest. Refused entries don't fail the command: the code stays 0 and the
// messages go to the normal output.
TEST(WebCommands, RequestsPrintsAcceptedNamesThenMessages) {
    const Outcome read = run({QStringLiteral("requests"), QStringLiteral(WEB_FIXTURES "/web_manifest.json")});
    EXPECT_EQ(read.code, 0);
    QString expected;
    // The number is padded with zeros to two digits, so the names run from r01 to r12 and their
    // alphabetical order is also their numeric order.
    for (int n = 1; n <= 12; ++n)
        expected += QStringLiteral("r%1  {\"endpoint\":\"rates\",\"service\":\"frankfurter\",\"values\":{}}\n")
                        .arg(n, 2, 10, QLatin1Char('0'));
    // The name 1a consists of a digit and a letter and is refused all the same, so a digit can't
    // come first.
    expected += QStringLiteral("`1a`: names are letters and digits.\nAt most 12 requests.\n");
    EXPECT_EQ(read.out, expected);
    EXPECT_EQ(run({QStringLiteral("requests"), QStringLiteral("/nonexistent/manifest.json")}).code, 1);
}

// Each line holds a label, a preview of the value and the readable path, with two spaces between
// them and two more in front for each level of depth. The root has an empty path, which is why its
// line ends in two spaces. Of a list, the first item alone is opened unless a choice says
// otherwise.
TEST(WebCommands, TreePrintsEachNodeIndentedByDepth) {
    const QStringList files = {QStringLiteral("--schema"), QStringLiteral(WEB_FIXTURES "/tree_schema.json"),
                               QStringLiteral("--answer"), QStringLiteral(WEB_FIXTURES "/tree_answer.json")};
    const Outcome first = run(QStringList{QStringLiteral("tree")} + files);
    EXPECT_EQ(first.code, 0);
    EXPECT_EQ(first.out, QStringLiteral("\u00B7root  { title: Moon, 2 more }  \n"
                                        "  title  Moon  title\n"
                                        "  pages  2 items \u00B7 Tides  pages\n"
                                        "    pages[0].id  1  pages \u203A first \u203A id\n"
                                        "    pages[0].name  Tides  pages \u203A first \u203A name\n"
                                        "  lang  en  lang\n"));
    // A choice counts items from 1 while labels count from 0: pages=2 opens the item labelled
    // pages[1], whose readable path says item 2.
    const Outcome second =
        run(QStringList{QStringLiteral("tree")} + files + QStringList{QStringLiteral("--choice"), QStringLiteral("pages=2")});
    EXPECT_EQ(second.code, 0);
    EXPECT_TRUE(second.out.contains(QStringLiteral("    pages[1].year  1969  pages \u203A item 2 \u203A year\n")))
        << second.out.toStdString();
    // A choice has to name both the list and the number of the item.
    EXPECT_EQ(run(QStringList{QStringLiteral("tree")} + files + QStringList{QStringLiteral("--choice"), QStringLiteral("pages")}).code, 2);
}

// Fetches from a loopback server through a service description that the test writes itself, first
// with success and then with an error status.
TEST(WebCommands, FetchPrintsEachFetchAndTheSharedClientSendsOnce) {
    LoopbackServer server;
    server.setRoute(QStringLiteral("/fetch/rates"), {.body = R"({"rates":[{"code":"USD"},{"code":"GBP"}]})"});
    web::Service service;
    service.id = QStringLiteral("board");
    service.name = QStringLiteral("Rate Board");
    service.baseURL = server.address();
    web::Endpoint endpoint;
    endpoint.id = QStringLiteral("rates");
    endpoint.path = QStringLiteral("/fetch/rates");
    endpoint.answer.rows = QStringLiteral("rates");
    // The server sends two rows and the limit keeps the first, so USD is printed and GBP is not.
    endpoint.answer.limit = 1;
    service.endpoints = {endpoint};
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("service.json"));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    // The description goes through toJson, so the command reads the same form that the library
    // writes.
    written.write(QJsonDocument(service.toJson()).toJson());
    written.close();

    const Outcome fetched = run({QStringLiteral("fetch"), QStringLiteral("--service"), file, QStringLiteral("--endpoint"),
                                 QStringLiteral("rates"), QStringLiteral("--repeat"), QStringLiteral("2")});
    ASSERT_EQ(fetched.code, 0) << fetched.err.toStdString();
    // The text that one fetch prints. It has to appear twice for --repeat 2 while the server
    // counts a single request, which shows that the second fetch was served from the first one's
    // answer.
    const QString one = QStringLiteral("value: [\n  {\n    \"code\" : \"USD\"\n  }\n]\npartialError: none\n");
    EXPECT_EQ(fetched.out.count(one), 2) << fetched.out.toStdString();
    EXPECT_EQ(server.requestCount(QStringLiteral("/fetch/rates")), 1);

    // The same service now points to a path that answers 404. The message uses the service's name,
    // not its id, and is printed to the normal output, since it is the result of the fetch; the
    // code is still 1.
    server.setRoute(QStringLiteral("/fetch/gone"), {.status = 404});
    written.open(QIODevice::WriteOnly | QIODevice::Truncate);
    service.endpoints.first().path = QStringLiteral("/fetch/gone");
    written.write(QJsonDocument(service.toJson()).toJson());
    written.close();
    const Outcome failed = run({QStringLiteral("fetch"), QStringLiteral("--service"), file, QStringLiteral("--endpoint"),
                                QStringLiteral("rates")});
    EXPECT_EQ(failed.code, 1);
    EXPECT_EQ(failed.out, QStringLiteral("Rate Board couldn't answer (error 404)\n"));
    // At least one fetch has to be asked for, so 0 is refused as a wrong command line.
    EXPECT_EQ(run({QStringLiteral("fetch"), QStringLiteral("--service"), file, QStringLiteral("--endpoint"),
                   QStringLiteral("rates"), QStringLiteral("--repeat"), QStringLiteral("0")})
                  .code,
              2);
}

// Prints the value an endpoint makes from its built-in sample. The moment and the zone are fixed
// because the dates in this sample follow the current day.
TEST(WebCommands, SampleOfABuiltInEndpointThenItsAnswerValue) {
    const Outcome history = run({"sample", "frankfurter", "history", "--now", "2026-10-16T12:00:00Z", "--tz", "UTC"});
    // Comes before the first ASSERT, which leaves the test when it fails: a calendar still set
    // would then reach later tests in this process.
    WidgetCalendar::setCurrentForTesting(std::nullopt);
    ASSERT_EQ(history.code, 0) << history.err.toStdString();
    // 17 to 30 September is 14 days and 1 to 16 October is 16, so the range holds 30 days with
    // both ends included. That matches the 30 Euro rows, and the 60 dates make two rows per day.
    EXPECT_EQ(history.out.count(QStringLiteral("\"date\" : ")), 60);
    EXPECT_EQ(history.out.count(QStringLiteral("\"quoteName\" : \"Euro\"")), 30);
    EXPECT_TRUE(history.out.contains(QStringLiteral("\"date\" : \"2026-09-17\",\n    \"quote\" : \"EUR\",\n    \"rate\" : 0.88628")));
    // A service that exists with an endpoint that doesn't is answered with a message for users and
    // code 1, not with the usage code.
    const Outcome unknown = run({"sample", "frankfurter", "nothing"});
    EXPECT_EQ(unknown.code, 1);
    EXPECT_TRUE(unknown.err.contains("This data isn't available in this version"));
}

// Prints the requests an endpoint would make, with its parameters filled from the defaults.
TEST(WebCommands, RequestOfABuiltInServiceFromItsDefaults) {
    const Outcome biggest = run({"request", "--service", "usgs", "--endpoint", "biggest", "--defaults", "--now",
                                 "2026-10-16T12:00:00Z", "--tz", "UTC"});
    ASSERT_EQ(biggest.code, 0) << biggest.err.toStdString();
    // The host comes from the build's own addresses, so the expectation holds for any build. The
    // start time is 30 days before the day given by --now: 16 October back to 16 September.
    EXPECT_TRUE(biggest.out.startsWith(
        "GET " + web::BuiltInAddresses::build().usgsFeeds +
        "/fdsnws/event/1/query?eventtype=earthquake&format=geojson&orderby=magnitude&starttime=2026-09-16"
        "&minmagnitude=4.5&limit=10\n"))
        << biggest.out.toStdString();
    // The German locale makes eur the default base, --address replaces the service's own base
    // address, and --values adds to the defaults instead of replacing them.
    const Outcome pairs = run({"request", "--service", "frankfurter", "--endpoint", "pairs", "--defaults", "--locale",
                               "de_DE", "--address", "https://127.0.0.1:9/v2", "--values", R"({"providers": "ecb"})"});
    // The providers value reaches all three requests, but two of them ask for a rate from eur; the
    // third has another path.
    EXPECT_EQ(pairs.out.count("GET https://127.0.0.1:9/v2/rate/eur/"), 2) << pairs.out.toStdString();
    EXPECT_EQ(pairs.out.count("?providers=ecb"), 3);
}

TEST(WebCommands, TheEncyclopaediasSampleAndRequest) {
    const Outcome read = run({"sample", "wikipedia", "mostRead"});
    ASSERT_EQ(read.code, 0) << read.err.toStdString();
    // Each place from 1 to 8 has to appear once, and the total below rules out further ones. The
    // comma after the number keeps place 1 from also matching 10 or 18.
    for (int place = 1; place <= 8; ++place)
        EXPECT_EQ(read.out.count(QStringLiteral("\"place\" : %1,\n").arg(place)), 1) << place;
    EXPECT_EQ(read.out.count(QStringLiteral("\"place\" : ")), 8);

    const Outcome births =
        run({"request", "--service", "wikipedia", "--endpoint", "births", "--values", R"({"lang":"fr","day":"2026-03-07"})"});
    ASSERT_EQ(births.code, 0) << births.err.toStdString();
    const web::BuiltInAddresses build = web::BuiltInAddresses::build();
    // A copy that can be modified, because replace changes the string in place when the language
    // is filled in.
    QString api = build.wikipediaAPI;
    const QString agent = "WidgetZindle/" + web::applicationVersionText() + " (" + build.productSite + "; " +
                          build.contactEmail + ")";
    // The day 2026-03-07 becomes 03/07 in the path: the year is dropped and the zeros stay. The
    // headers follow in alphabetical order, and both agent headers carry the same text.
    EXPECT_EQ(births.out, "GET " + api.replace("{lang}", "fr") + "/feed/onthisday/births/03/07\nAccept: application/json\n" +
                              "Api-User-Agent: " + agent + "\nUser-Agent: " + agent + "\n");
}

// The samples need no address, while real requests depend on a backend that a build may lack.
TEST(WebCommands, FormulaOneSamplesWorkWhileItsRequestsCannotBeSent) {
    const Outcome weekend = run({"sample", "f1", "weekend"});
    ASSERT_EQ(weekend.code, 0) << weekend.err.toStdString();
    EXPECT_EQ(weekend.out.count(QStringLiteral("\"state\" : \"Next\"")), 1);
    EXPECT_EQ(weekend.out.count(QStringLiteral("\"state\" : \"Later\"")), 4);
    // Exactly one session is Next, and it stands before the first of the four that are Later.
    EXPECT_LT(weekend.out.indexOf("\"state\" : \"Next\""), weekend.out.indexOf("\"state\" : \"Later\""));

    const QStringList result{"request", "--service", "f1", "--endpoint", "result", "--defaults"};
    // This check applies to builds without a backend address; other builds skip it, as they have
    // somewhere to send the request.
    if (web::BuiltInAddresses::build().backend.isEmpty()) {
        const Outcome refused = run(result);
        EXPECT_EQ(refused.code, 1);
        // Both streams are searched, since what matters is that the message appears, not where.
        EXPECT_TRUE((refused.out + refused.err).contains("This request can't be sent"));
    }
    // An address on the command line stands in for the backend, so this part holds in every build.
    const Outcome addressed = run(result + QStringList{"--address", "https://127.0.0.1:8443/f1/2026"});
    EXPECT_TRUE(addressed.out.startsWith("GET https://127.0.0.1:8443/f1/2026/results/round-17.json\n"))
        << addressed.out.toStdString();
}

TEST(WebCommands, FetchOfABuiltInServiceTrustsTheGivenCertificate) {
    LoopbackServer server(LoopbackServer::Scheme::https);
    // The route is in lower case although the values below are GBP and USD: the command lowers the
    // codes when it fills the path.
    server.setRoute("/v2/rate/gbp/usd", {.body = R"({"date":"2026-10-16","base":"GBP","quote":"USD","rate":1.3342})"});
    QTemporaryDir folder;
    const QString certificate = folder.filePath("loopback.pem");
    QFile written(certificate);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    // Writes the certificate that the loopback client configuration trusts as a PEM file, the form
    // --trust takes. With an empty list, value(0) gives a null certificate instead of reading out
    // of bounds.
    written.write(LoopbackServer::clientConfiguration().caCertificates().value(0).toPem());
    written.close();
    const QStringList fetch{"fetch", "--service", "frankfurter", "--endpoint", "rate", "--address",
                            server.address("localhost") + "/v2", "--values", R"({"from": "GBP", "to": "USD"})"};

    const Outcome trusted = run(fetch + QStringList{"--trust", certificate});
    ASSERT_EQ(trusted.code, 0) << trusted.err.toStdString() << trusted.out.toStdString();
    // The server doesn't send this name, so the command has added it to the answer.
    EXPECT_TRUE(trusted.out.contains("\"baseName\" : \"British Pound\"")) << trusted.out.toStdString();
    EXPECT_TRUE(trusted.out.contains("\"rate\" : 1.3342"));

    // Without --trust the connection fails before a request is sent, so the server's count stays
    // at 1. It also shows that the trust given to the run before doesn't carry over within the
    // process.
    const Outcome untrusted = run(fetch);
    EXPECT_EQ(untrusted.code, 1);
    EXPECT_EQ(server.requestCount("/v2/rate/gbp/usd"), 1);
    EXPECT_EQ(run(fetch + QStringList{"--trust", folder.filePath("none.pem")}).code, 1);
}

// One line per service with the number of its endpoints, in catalog order. The numbers add up to
// 33, the total that the next test checks, so a new endpoint has to be counted in both.
TEST(WebCommands, CatalogCountsTheBuiltInServicesEndpoints) {
    const Outcome counted = run({QStringLiteral("catalog")});
    EXPECT_EQ(counted.code, 0);
    EXPECT_EQ(counted.out, QStringLiteral("trustmrr 3\nf1 13\nfrankfurter 5\nwikipedia 10\nusgs 2\n"));
    EXPECT_EQ(run({QStringLiteral("catalog"), QStringLiteral("--pretty")}).code, 2);
}

TEST(WebCommands, TheBuildsCatalogFileIsTheBuiltInCatalog) {
    QFile file(QStringLiteral(WEB_CATALOG_FILE));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray built = file.readAll();
    // The build's run and this one write the same bytes: indented, "/" unescaped.
    const Outcome written = run({QStringLiteral("catalog"), QStringLiteral("--json")});
    EXPECT_EQ(written.code, 0);
    EXPECT_EQ(written.out.toUtf8(), built);
    // Either spacing around the colon is accepted; what counts is that the file is indented by two
    // spaces.
    EXPECT_TRUE(built.contains("\n  \"services\" : [") || built.contains("\n  \"services\": ["));
    EXPECT_FALSE(built.contains("\\/"));

    QJsonParseError parsed;
    const QJsonDocument document = QJsonDocument::fromJson(built, &parsed);
    ASSERT_EQ(parsed.error, QJsonParseError::NoError) << parsed.errorString().toStdString();
    // Reading the file back has to give a catalog equal to the built-in one, so writing loses
    // nothing that the comparison looks at.
    const Result<web::ServiceCatalog> read = web::ServiceCatalog::fromJson(document.object());
    ASSERT_TRUE(read) << read.error().message.toStdString() << " at " << read.error().keyPath.toStdString();
    EXPECT_EQ(*read, web::ServiceCatalog::builtIn());
    qsizetype endpoints = 0;
    for (const web::Service& service : read->services) endpoints += service.endpoints.size();
    EXPECT_EQ(read->services.size(), 5);
    EXPECT_EQ(endpoints, 33);
}

TEST(WebCommands, TheCatalogProgramTouchesNoContainer) {
    // Another process writes the same bytes and nothing in its home or data folders.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcess program;
    // Starts from the current environment, so that the program still finds what it needs to run,
    // and then moves the home and the XDG folders below the temporary one.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    // These folders are named but not created, so a program that made even an empty one would be
    // noticed.
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        environment.insert(QString::fromLatin1(variable), home.filePath(QString::fromLatin1(variable)));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(WIDGET_DATA_PROGRAM), {QStringLiteral("web"), QStringLiteral("catalog"), QStringLiteral("--json")});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    QFile file(QStringLiteral(WEB_CATALOG_FILE));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(program.readAllStandardOutput(), file.readAll());
    // Hidden entries are included because settings and caches often live in names that start with
    // a dot; without the flag they would be passed over.
    QDirIterator entries(home.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    QStringList made;
    while (entries.hasNext()) made.append(entries.next());
    EXPECT_TRUE(made.isEmpty()) << made.join(' ').toStdString();
}

// Turns a link, or a bare slug, into the lower-case slug.
TEST(WebCommands, StartupPrintsTheSlugALinkNames) {
    const QString host = web::BuiltInAddresses::build().trustmrrWebHost;
    const struct {
        QString text;
        const char* out;
    } cases[] = {
        {" https://www." + host + "/startup/Demo.md ", "demo\n"},
        {host + "/startup/demo/", "demo\n"},
        {"My-Startup", "my-startup\n"},
        {"https://elsewhere.test/startup/demo", "none\n"},
        {"demo.md", "none\n"},
    };
    for (const auto& c : cases) {
        const Outcome printed = run({QStringLiteral("startup"), c.text});
        EXPECT_EQ(printed.code, 0);
        EXPECT_EQ(printed.out, QString::fromUtf8(c.out)) << c.text.toStdString();
    }
}

}  // namespace

}  // namespace web_commands_test
