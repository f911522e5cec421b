/*
 * Runs the `web` commands, each of which puts one part of the web library to work and prints what
 * comes out. runWebCommand matches the first word, removes it and passes on the rest, so the
 * functions above it count from their own first operand. answer, request and fetch share
 * EndpointOptions, which reads the common options and leaves the others to a callback of the
 * command. A command line that isn't understood gives 2, input or an operation that fails gives 1,
 * and results go to `out`.
 */
#include "widget/data/tool/web_commands.h"

#include "WidgetDataWeb/answers/answer_conventions.h"
#include "WidgetDataWeb/requests/request_builder.h"
#include "WidgetDataWeb/requests/web_client.h"
#include "WidgetDataWeb/requests/web_credentials.h"
#include "WidgetDataWeb/requests/web_defaults.h"
#include "WidgetDataWeb/services/service.h"
#include "WidgetDataWeb/services/service_catalog.h"
#include "WidgetDataWeb/source/response_tree.h"
#include "WidgetDataWeb/source/web_request_query.h"
#include "WidgetDataWeb/values/api_error.h"
#include "WidgetDataWeb/values/relative_date.h"
#include "WidgetDataWeb/values/value_path.h"
#include "platform/foundation/json_writer.h"
#include "platform/foundation/shared_container.h"
#include "platform/foundation/widget_calendar.h"
#include "widget/data/tool/tool_options.h"

#include <QCoroTask>
#include <QFileInfo>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocale>
#include <QTextStream>

#include <expected>
#include <functional>
#include <optional>

namespace {

// Returns the code it is given, so a caller can say what went wrong and stop in one statement.
int problem(QTextStream& err, const QString& sentence, int code) {
    err << sentence << '\n';
    err.flush();
    return code;
}

// Prints three things: the path as the library describes it, its coded form, and the value it
// reaches in the JSON. A path that reaches nothing prints "none" and still ends with 0, since the
// path and the JSON were both readable.
int pathCommand(const QStringList& arguments, QIODevice& input, QTextStream& out, QTextStream& err) {
    const std::optional<web::ValuePath> path = web::ValuePath::parse(arguments.at(0));
    if (!path) return problem(err, QStringLiteral("Not a value path: ") + arguments.at(0), 2);
    // runWebCommand lets one or two arguments through, so a size other than 2 means that no file
    // was named and the JSON is read from `input` to its end.
    Result<QByteArray> bytes = arguments.size() == 2 ? readFile(arguments.at(1)) : Result<QByteArray>(input.readAll());
    if (!bytes) return problem(err, bytes.error().message, 1);
    const Result<JSONValue> value = JSONValue::fromData(*bytes);
    if (!value) return problem(err, QStringLiteral("The JSON couldn't be read: ") + value.error().message, 1);
    const Result<QByteArray> coded = JsonWriter::write(path->encode(), JsonWriter::Options{});
    const std::optional<JSONValue> reached = path->resolve(*value);
    out << path->description() << '\n'
        << (coded ? QString::fromUtf8(*coded) : coded.error().message) << '\n'
        << (reached ? reached->displayText() : QStringLiteral("none")) << '\n';
    out.flush();
    return 0;
}

// The rows an answer holds: the list the list finder finds, or the object itself.
QList<JSONValue> answerRows(const JSONValue& answer) {
    const JSONValue found = web::AnswerConventions::listFinder(answer);
    if (const std::optional<JSONValue::Array> rows = found.arrayValue()) return *rows;
    const std::optional<JSONValue::Object> row = found.objectValue();
    // An empty object or a plain value gives no rows, rather than one row without fields.
    return row && !row->isEmpty() ? QList<JSONValue>{found} : QList<JSONValue>{};
}

// Reads an answer, takes its rows from answerRows and prints one line for each field inferred from
// them: key, name and kind, two spaces apart. An answer without rows isn't an error here.
int fieldsCommand(const QString& file, QTextStream& out, QTextStream& err) {
    const Result<QByteArray> bytes = readFile(file);
    if (!bytes) return problem(err, bytes.error().message, 1);
    const Result<JSONValue> answer = JSONValue::fromData(*bytes);
    if (!answer) return problem(err, QStringLiteral("The JSON couldn't be read: ") + answer.error().message, 1);
    constexpr qsizetype limit = 40;
    for (const web::AnswerField& field : web::AnswerConventions::inferFields(answerRows(*answer), {}, limit)) {
        out << field.key << "  " << field.name << "  " << rawValue(field.kind);
        // The flag is optional, and an unset one counts as false, so the word appears just for
        // fields marked as seconds.
        if (field.seconds.value_or(false)) out << "  seconds";
        out << '\n';
    }
    out.flush();
    return 0;
}

// A value that can't be written gives the error's message in place of the JSON. Callers print the
// text either way, so such a failure doesn't change their exit code.
QString prettyJSON(const JSONValue& value) {
    JsonWriter::Options options;
    options.pretty = true;
    const Result<QByteArray> bytes = JsonWriter::write(value.toJson(), options);
    return bytes ? QString::fromUtf8(*bytes) : bytes.error().message;
}

// A file that can't be read passes its error on unchanged, while JSON that can't be parsed gets a
// sentence with the file's name, as the commands that use this read more than one file.
Result<JSONValue> jsonFile(const QString& file) {
    const Result<QByteArray> bytes = readFile(file);
    if (!bytes) return failure(bytes.error());
    Result<JSONValue> value = JSONValue::fromData(*bytes);
    if (!value) return failure(QStringLiteral("The JSON of %1 couldn't be read: %2").arg(file, value.error().message));
    return value;
}

// The endpoint of a service read from its JSON file (without hooks).
Result<std::pair<web::Service, web::Endpoint>> serviceEndpoint(const QString& serviceFile, const QString& endpointID) {
    const Result<JSONValue> serviceJSON = jsonFile(serviceFile);
    if (!serviceJSON) return failure(serviceJSON.error());
    const Result<web::Service> service = web::Service::fromJson(serviceJSON->toJson());
    // The key path says where in the service's JSON the reading stopped, which the message alone
    // may not tell.
    if (!service)
        return failure(QStringLiteral("The service couldn't be read at \"%1\": %2")
                           .arg(service.error().keyPath, service.error().message));
    const std::optional<web::Endpoint> endpoint = service->endpoint(endpointID);
    if (!endpoint) return failure(QStringLiteral("The service has no endpoint ") + endpointID);
    // Service and endpoint are copied into the pair, so the caller may change them, as `named`
    // does with the base address.
    return std::pair(*service, *endpoint);
}

// "--values": a JSON object.
std::optional<JSONValue::Object> valuesOption(const QString& value) {
    // Text that isn't JSON and JSON that isn't an object, such as `[1]`, both give none; callers
    // report the two with the same sentence.
    const Result<JSONValue> read = JSONValue::fromData(value.toUtf8());
    return read ? read->objectValue() : std::nullopt;
}

// The options both endpoint commands take.
struct EndpointOptions {
    // serviceFile keeps the text of --service as it was typed. `named` also accepts a built-in
    // service's id in it.
    QString serviceFile, endpointID;
    // Filled from --values. A second --values replaces the whole map instead of adding to it.
    QMap<QString, JSONValue> values;
    // "--defaults": start from the endpoint's resolved defaults, in `locale`.
    bool defaults = false;
    // Without --locale this is the application's default locale. It matters to startingValues when
    // --defaults is given.
    QLocale locale;
    // "--address": replaces the service's base address.
    std::optional<QString> address;

    // Reads the option pairs, handing those of the command to `other`, which gives an exit code
    // to stop with; the exit code after a problem was said, or none.
    std::optional<int> read(const QStringList& arguments, QTextStream& err,
                            const std::function<std::optional<int>(const QString&, const QString&)>& other) {
        // Goes forward by a name and its value at a time. The names known here are handled first,
        // so the callback sees just the remaining ones and can't take over a shared name.
        for (qsizetype index = 0; index < arguments.size(); index += 2) {
            const QString& option = arguments.at(index);
            if (option == QLatin1String("--defaults")) {
                defaults = true;
                // --defaults has no value, so the index goes back by one to make the loop's step
                // of 2 a step of 1: from 4 to 3, then on to 5.
                --index;
                continue;
            }
            if (index + 1 >= arguments.size()) return problem(err, option + QStringLiteral(": a value is missing"), 2);
            const QString& value = arguments.at(index + 1);
            if (option == QLatin1String("--locale")) {
                locale = QLocale(value);
            } else if (option == QLatin1String("--address")) {
                address = value;
            } else if (option == QLatin1String("--service")) {
                serviceFile = value;
            } else if (option == QLatin1String("--endpoint")) {
                endpointID = value;
            } else if (option == QLatin1String("--values")) {
                const std::optional<JSONValue::Object> members = valuesOption(value);
                if (!members) return problem(err, QStringLiteral("--values: not a JSON object: ") + value, 2);
                values = *members;
            } else if (const std::optional<int> stop = other(option, value)) {
                // The callback has already said what was wrong, so its code is passed up without
                // another message. None from it means that the option was taken.
                return stop;
            }
        }
        return std::nullopt;
    }

    // The service and endpoint the options name, or the exit code after the problem was said.
    std::expected<std::pair<web::Service, web::Endpoint>, int> named(QTextStream& err, const char* command) const {
        if (serviceFile.isEmpty() || endpointID.isEmpty())
            return std::unexpected(
                problem(err, QStringLiteral("web %1 needs --service and --endpoint").arg(QLatin1String(command)), 2));
        // A built-in service by id, else a service's JSON file.
        const web::ServiceCatalog& catalog = web::ServiceCatalog::builtIn();
        Result<std::pair<web::Service, web::Endpoint>> read = serviceEndpoint(serviceFile, endpointID);
        // The text was first tried as a file. When it is a built-in id and no file of that name
        // exists, the catalog's answer replaces that result, including its error about the missing
        // file. A file named like a built-in service therefore wins over the service.
        if (const std::optional<web::Service> builtIn = catalog.service(serviceFile);
            builtIn && !QFileInfo::exists(serviceFile)) {
            Result<web::Endpoint> endpoint = catalog.endpoint(serviceFile, endpointID);
            if (!endpoint) return std::unexpected(problem(err, endpoint.error().message, 1));
            read = std::pair(*builtIn, std::move(*endpoint));
        }
        if (!read) return std::unexpected(problem(err, read.error().message, 1));
        // Done after both ways of finding the service, so --address works for a file and for a
        // built-in one. It changes the copy in the pair, not the catalog's entry.
        if (address) read->first.baseURL = *address;
        return std::move(*read);
    }

    // The values a request starts from: the resolved defaults with "--values" laid over them
    // when "--defaults" is given, else "--values" alone.
    QMap<QString, JSONValue> startingValues(const web::Service& service, const web::Endpoint& endpoint) const {
        if (!defaults) return values;
        QMap<QString, JSONValue> start = web::WebDefaults::resolveLookupTokens(endpoint, &service, locale);
        // Inserting a map overwrites the keys both have, so the order matters: defaults {a: 1, b:
        // 2} with values {b: 3} give {a: 1, b: 3}. The other way round, the defaults would undo
        // what the user typed.
        start.insert(values);
        return start;
    }
};

// The endpoint's answer value for the answer in a file, then its shape completed from the
// value's rows: a list's elements, any other present value as one row.
int answerCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    EndpointOptions options;
    QString answerFile;
    const std::optional<int> stopped =
        options.read(arguments, err, [&](const QString& option, const QString& value) -> std::optional<int> {
            // --answer is the one option this command adds, so a different name that gets this far
            // is unknown.
            if (option != QLatin1String("--answer")) return problem(err, QStringLiteral("Unknown option: ") + option, 2);
            answerFile = value;
            return std::nullopt;
        });
    if (stopped) return *stopped;
    if (options.serviceFile.isEmpty() || options.endpointID.isEmpty() || answerFile.isEmpty())
        return problem(err, QStringLiteral("web answer needs --service, --endpoint and --answer"), 2);
    // Reads the service as a file without going through `named`, so a built-in service's id isn't
    // looked up in the catalog here.
    const Result<std::pair<web::Service, web::Endpoint>> read = serviceEndpoint(options.serviceFile, options.endpointID);
    if (!read) return problem(err, read.error().message, 1);
    // The two names refer into `read`, which must stay alive and unchanged while they are used.
    const auto& [service, endpoint] = *read;
    const Result<JSONValue> answer = jsonFile(answerFile);
    if (!answer) return problem(err, answer.error().message, 1);

    const JSONValue value = endpoint.answerValue(*answer, service.hooks, options.values);
    QList<JSONValue> rows;
    // The answer value [1, 2] gives two rows and {"a": 1} gives one. A null value leaves the list
    // empty, so the shape is then completed from no rows at all.
    if (const std::optional<JSONValue::Array> elements = value.arrayValue())
        rows = *elements;
    else if (!value.isNull())
        rows = {value};
    const web::AnswerShape filled = endpoint.answer.filledIn(rows);
    out << prettyJSON(value) << '\n' << prettyJSON(JSONValue::fromAny(filled.toJson())) << '\n';
    out.flush();
    return 0;
}

// A built-in endpoint's sample answer for the values, then its answer value. "--tz" sets the
// calendar the samples write their days in.
int sampleCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    // SERVICE and ENDPOINT are told by their place, not by an option name, so the pairs begin at
    // index 2.
    if (arguments.size() < 2) return problem(err, QStringLiteral("web sample needs SERVICE ENDPOINT"), 2);
    QMap<QString, JSONValue> values;
    Instant now = Instant::now();
    for (qsizetype index = 2; index < arguments.size(); index += 2) {
        const QString& option = arguments.at(index);
        if (index + 1 >= arguments.size()) return problem(err, option + QStringLiteral(": a value is missing"), 2);
        const QString& value = arguments.at(index + 1);
        if (option == QLatin1String("--values")) {
            const std::optional<JSONValue::Object> members = valuesOption(value);
            if (!members) return problem(err, QStringLiteral("--values: not a JSON object: ") + value, 2);
            values = *members;
        } else if (option == QLatin1String("--now")) {
            const std::optional<Instant> moment = instantOption(value);
            if (!moment) return problem(err, QStringLiteral("--now: not an ISO 8601 date and time: ") + value, 2);
            now = *moment;
        } else if (option == QLatin1String("--tz")) {
            const std::optional<QTimeZone> zone = timeZoneOption(value);
            if (!zone) return problem(err, QStringLiteral("--tz: unknown time zone: ") + value, 2);
            // sampleAnswer takes a moment but no calendar, so the zone has to go into the shared
            // current calendar before the sample is made. Nothing here puts the former calendar
            // back, so it also holds for code that runs afterwards in the same process.
            WidgetCalendar::setCurrentForTesting(WidgetCalendar::current().withTimeZone(*zone));
        } else {
            return problem(err, QStringLiteral("Unknown option: ") + option, 2);
        }
    }
    const web::ServiceCatalog& catalog = web::ServiceCatalog::builtIn();
    const Result<web::Endpoint> endpoint = catalog.endpoint(arguments.at(0), arguments.at(1));
    if (!endpoint) return problem(err, endpoint.error().message, 1);
    // Dereferenced without a test because the catalog has just found an endpoint under this
    // service id. Moved above that check, an unknown id would dereference an empty optional.
    const web::Service service = *catalog.service(arguments.at(0));
    const JSONValue sample = service.sampleAnswer(*endpoint, values, now);
    // The sample and its answer value are made from the same values, so the second text shows what
    // the endpoint reads out of the first.
    out << prettyJSON(sample) << '\n' << prettyJSON(endpoint->answerValue(sample, service.hooks, values)) << '\n';
    out.flush();
    return 0;
}

// The request line and headers of each request an endpoint's values make, with "<key>" where
// the key stands; or the sentence of the first build that fails.
int requestCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    EndpointOptions options;
    std::optional<QString> key;
    Instant now = Instant::now();
    // A copy that --tz changes and the builder receives as an argument. Unlike in sampleCommand,
    // the shared current calendar stays as it is.
    WidgetCalendar calendar = WidgetCalendar::current();
    const std::optional<int> stopped =
        options.read(arguments, err, [&](const QString& option, const QString& value) -> std::optional<int> {
            if (option == QLatin1String("--key")) {
                key = value;
            } else if (option == QLatin1String("--now")) {
                const std::optional<Instant> moment = instantOption(value);
                if (!moment) return problem(err, QStringLiteral("--now: not an ISO 8601 date and time: ") + value, 2);
                now = *moment;
            } else if (option == QLatin1String("--tz")) {
                const std::optional<QTimeZone> zone = timeZoneOption(value);
                if (!zone) return problem(err, QStringLiteral("--tz: unknown time zone: ") + value, 2);
                calendar = calendar.withTimeZone(*zone);
            } else {
                return problem(err, QStringLiteral("Unknown option: ") + option, 2);
            }
            return std::nullopt;
        });
    if (stopped) return *stopped;
    const std::expected<std::pair<web::Service, web::Endpoint>, int> read = options.named(err, "request");
    if (!read) return read.error();
    const auto& [service, endpoint] = *read;

    const web::RequestBuilder builder;
    const web::ServiceAuth& auth = service.auth;
    // One endpoint can make several requests, one for each set of values. They are printed as they
    // are built, so when a later set fails, the earlier requests are already in the output and the
    // failure's sentence follows them on `out` with code 1.
    for (const QMap<QString, JSONValue>& set : builder.valueSets(endpoint, options.startingValues(service, endpoint))) {
        const auto request = builder.request(service, endpoint, set, now, calendar, key);
        if (!request) {
            out << request.error().description() << '\n';
            out.flush();
            return 1;
        }
        // The fully encoded form is needed for the comparison below, which looks for the key in
        // its percent-encoded spelling.
        QString address = request->address.toString(QUrl::FullyEncoded);
        if (auth.kind == web::ServiceAuth::Case::apiKeyQuery) {
            // The query item as it is expected at the end of the address. With the name "appid"
            // and the key "k1" this is "appid=k1", and an address ending in "?q=1&appid=k1" is
            // printed with "?q=1&appid=<key>".
            const QString keyItem = web::percentEncoded(auth.name) + QLatin1Char('=') + web::percentEncoded(*key);
            const qsizetype query = address.indexOf(QLatin1Char('?'));
            // When the address doesn't end in that item, because the key stands elsewhere or is
            // spelled differently, the place of the key isn't known. The whole query is then
            // replaced by "<query>".
            address = address.endsWith(keyItem)
                          ? address.chopped(keyItem.size()) + web::percentEncoded(auth.name) + QStringLiteral("=<key>")
                          : address.left(query) + QStringLiteral("?<query>");
        }
        out << request->method << ' ' << address << '\n';
        for (const auto& [name, value] : request->headers) {
            // Header names don't depend on case in HTTP, so the name is compared that way. The
            // prefix stays visible: with the prefix "Bearer " the line shows "Bearer <key>".
            const bool isKey = auth.kind == web::ServiceAuth::Case::apiKeyHeader &&
                               name.compare(auth.name, Qt::CaseInsensitive) == 0;
            out << name << ": " << (isKey ? auth.valuePrefix.value_or(QString()) + QStringLiteral("<key>") : value) << '\n';
        }
    }
    out.flush();
    return 0;
}

// Fetches through the shared client over the network, `--repeat` times one after another, and
// prints each fetch's raw answer, value and partial error, or the error's sentence. Without
// `--key` the stored key is read.
int fetchCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    EndpointOptions options;
    std::optional<QString> key;
    int repeat = 1;
    const std::optional<int> stopped =
        options.read(arguments, err, [&](const QString& option, const QString& value) -> std::optional<int> {
            if (option == QLatin1String("--key")) {
                key = value;
            } else if (option == QLatin1String("--repeat")) {
                bool read = false;
                repeat = value.toInt(&read);
                // toInt clears the flag for text that isn't a number or doesn't fit an int, and
                // the second test turns away 0 and negative counts, so the loop below runs at
                // least once.
                if (!read || repeat < 1) return problem(err, QStringLiteral("--repeat: not a whole number above 0: ") + value, 2);
            } else {
                return problem(err, QStringLiteral("Unknown option: ") + option, 2);
            }
            return std::nullopt;
        });
    if (stopped) return *stopped;
    const std::expected<std::pair<web::Service, web::Endpoint>, int> read = options.named(err, "fetch");
    if (!read) return read.error();
    const auto& [service, endpoint] = *read;

    // One failed fetch sets the code to 1 for good, even when later turns succeed. The remaining
    // turns are still made.
    int code = 0;
    for (int turn = 0; turn < repeat; ++turn) {
        // The moment is read anew for each turn, so a value that depends on the time can change
        // between repeats. waitFor finishes one fetch before the next begins, so the turns don't
        // overlap.
        const Result<web::WebFetch> fetched = QCoro::waitFor(web::WebClient::shared().fetch(
            service, endpoint, options.startingValues(service, endpoint), Instant::now(), WidgetCalendar::current(), key));
        if (!fetched) {
            // A fetch error is a result of its turn and goes to `out` among the other turns, in
            // order, rather than to `err`.
            out << fetched.error().description() << '\n';
            code = 1;
            continue;
        }
        out << "raw: " << prettyJSON(fetched->raw) << '\n'
            << "value: " << prettyJSON(fetched->value) << '\n'
            << "partialError: " << fetched->partialError.value_or(QStringLiteral("none")) << '\n';
    }
    out.flush();
    return code;
}

// The date text is the first argument and the option pairs follow it. Without options it is
// resolved against the present moment in the current calendar.
int dateCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    Instant now = Instant::now();
    WidgetCalendar calendar = WidgetCalendar::current();
    for (qsizetype index = 1; index < arguments.size(); index += 2) {
        const QString& option = arguments.at(index);
        if (index + 1 >= arguments.size()) return problem(err, option + QStringLiteral(": a value is missing"), 2);
        const QString& value = arguments.at(index + 1);
        if (option == QLatin1String("--now")) {
            const std::optional<Instant> moment = instantOption(value);
            if (!moment) return problem(err, QStringLiteral("--now: not an ISO 8601 date and time: ") + value, 2);
            now = *moment;
        } else if (option == QLatin1String("--tz")) {
            const std::optional<QTimeZone> zone = timeZoneOption(value);
            if (!zone) return problem(err, QStringLiteral("--tz: unknown time zone: ") + value, 2);
            calendar = calendar.withTimeZone(*zone);
        } else {
            return problem(err, QStringLiteral("Unknown option: ") + option, 2);
        }
    }
    // Text that can't be resolved prints "none" and ends with 0, so a script has to look at the
    // output, not at the exit code.
    out << web::RelativeDate::resolve(arguments.at(0), now, calendar).value_or(QStringLiteral("none")) << '\n';
    out.flush();
    return 0;
}

// The API key of a service in the keyring; no key is ever printed.
int keyCommand(const QStringList& arguments, QIODevice& input, QTextStream& out, QTextStream& err) {
    const QString& verb = arguments.at(0);
    const QString& service = arguments.at(1);
    web::WebCredentials& credentials = web::WebCredentials::shared();
    if (verb == QLatin1String("set")) {
        // The key is read up to the end of the input, so nothing is saved until the input is
        // closed. It comes from the input and not from an argument, which keeps it out of the
        // command line.
        const auto saved = QCoro::waitFor(credentials.save(QString::fromUtf8(input.readAll()), service));
        if (!saved) return problem(err, saved.error().description(), 1);
        return 0;
    }
    if (verb == QLatin1String("has")) {
        // hasKey answers at once, without a task to wait for, so the refresh for this service has
        // to be finished before it is asked.
        QCoro::waitFor(credentials.refresh({service}));
        // Both answers end with 0; the difference is in the printed word alone.
        out << (credentials.hasKey(service) ? "yes" : "no") << '\n';
        return 0;
    }
    // runWebCommand lets through just set, has and delete, so what is left here is delete. A new
    // verb would need its own branch above, or it would delete the key.
    const auto deleted = QCoro::waitFor(credentials.delete_(service));
    if (!deleted) return problem(err, deleted.error().description(), 1);
    return 0;
}

// The manifest's accepted web requests with their fingerprints, then the messages.
int requestsCommand(const QString& file, QTextStream& out, QTextStream& err) {
    const Result<QByteArray> bytes = readFile(file);
    if (!bytes) return problem(err, bytes.error().message, 1);
    QJsonParseError parsed;
    const QJsonDocument manifest = QJsonDocument::fromJson(*bytes, &parsed);
    if (parsed.error != QJsonParseError::NoError || !manifest.isObject())
        return problem(err, QStringLiteral("The manifest isn't a JSON object: ") + parsed.errorString(), 1);
    // A manifest without a "web" member passes an undefined value on and isn't an error here.
    const web::WebRequestQuery::ManifestRequests read = web::WebRequestQuery::fromManifest(manifest.object().value(u"web"));
    for (auto entry = read.requests.cbegin(); entry != read.requests.cend(); ++entry)
        out << entry.key() << "  " << entry->fingerprint().value_or(QStringLiteral("none")) << '\n';
    // Messages about requests are printed after the accepted ones and leave the exit code at 0.
    for (const QString& message : read.messages) out << message << '\n';
    out.flush();
    return 0;
}

// "--choice IDENTITY=first|every|N".
std::optional<std::pair<QString, web::ArrayChoice>> choiceOption(const QString& value) {
    // Splits at the last "=", so the identity may contain that sign itself: "a=b=2" is the
    // identity "a=b" with item 2. The choice can't contain one.
    const qsizetype equals = value.lastIndexOf(QLatin1Char('='));
    if (equals < 0) return std::nullopt;
    const QString identity = value.left(equals);
    const QString choice = value.mid(equals + 1);
    if (choice == QLatin1String("first")) return std::pair(identity, web::ArrayChoice::first());
    if (choice == QLatin1String("every")) return std::pair(identity, web::ArrayChoice::every());
    // What is neither of the two words must be a whole decimal number, else the option as a whole
    // is refused.
    const std::optional<qint64> number = JSONValue::decimalInteger(choice);
    if (!number) return std::nullopt;
    return std::pair(identity, web::ArrayChoice::item(*number));
}

// Prints a node before its children and goes down one branch before the next, with two spaces more
// for each level, so a node at depth 2 starts after four spaces.
void printNode(const web::ResponseNode& node, int depth, QTextStream& out) {
    out << QString(depth * 2, QLatin1Char(' ')) << node.id() << "  " << node.summary() << "  "
        << web::ResponseNode::pathLabel(node.path) << '\n';
    for (const web::ResponseNode& child : node.children) printNode(child, depth + 1, out);
}

// The response tree of an answer under an endpoint's response schema (a JSON list of fields).
int treeCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    QString schemaFile, answerFile;
    bool list = false;
    QMap<QString, web::ArrayChoice> choices;
    // Goes on by one argument, since --list stands alone; an option with a value takes it by
    // moving the index itself.
    for (qsizetype index = 0; index < arguments.size(); ++index) {
        const QString& option = arguments.at(index);
        if (option == QLatin1String("--list")) {
            list = true;
            continue;
        }
        if (index + 1 >= arguments.size()) return problem(err, option + QStringLiteral(": a value is missing"), 2);
        const QString& value = arguments.at(++index);
        if (option == QLatin1String("--schema")) {
            schemaFile = value;
        } else if (option == QLatin1String("--answer")) {
            answerFile = value;
        } else if (option == QLatin1String("--choice")) {
            const auto choice = choiceOption(value);
            if (!choice) return problem(err, QStringLiteral("--choice: not IDENTITY=first|every|N: ") + value, 2);
            // Choices for different identities add up. For the same identity the later one
            // replaces the earlier.
            choices.insert(choice->first, choice->second);
        } else {
            return problem(err, QStringLiteral("Unknown option: ") + option, 2);
        }
    }
    if (schemaFile.isEmpty() || answerFile.isEmpty()) return problem(err, QStringLiteral("web tree needs --schema and --answer"), 2);
    const Result<JSONValue> schemaJSON = jsonFile(schemaFile);
    if (!schemaJSON) return problem(err, schemaJSON.error().message, 1);
    QList<web::ResponseField> schema;
    const QJsonValue fields = schemaJSON->toJson();
    // The file may be valid JSON and still not a list, so this is tested before the fields are
    // read.
    if (!fields.isArray()) return problem(err, QStringLiteral("The schema isn't a JSON list of fields"), 1);
    for (const QJsonValue& field : fields.toArray()) {
        const Result<web::ResponseField> read = web::ResponseField::fromJson(field);
        // The first field that can't be read ends the command before the answer file is opened, so
        // no tree is printed from a partial schema.
        if (!read)
            return problem(err, QStringLiteral("A schema field couldn't be read at \"%1\": %2").arg(read.error().keyPath, read.error().message), 1);
        schema.append(*read);
    }
    const Result<JSONValue> answer = jsonFile(answerFile);
    if (!answer) return problem(err, answer.error().message, 1);
    printNode(web::ResponseNode::root(schema, *answer, list, choices), 0, out);
    out.flush();
    return 0;
}

}  // namespace

// The arguments begin with the command's own word, such as "path", without "web" before it. Counts
// are checked here for path, date, fields, key and requests, whose functions use their operands
// untested; the others check their own. A word or count that fits no line falls through to the
// usage with code 2.
int runWebCommand(const QStringList& arguments, QIODevice& input, QTextStream& out, QTextStream& err) {
    if (arguments.size() >= 2 && arguments.size() <= 3 && arguments.first() == QLatin1String("path"))
        return pathCommand(arguments.mid(1), input, out, err);
    if (arguments.size() >= 2 && arguments.first() == QLatin1String("date")) return dateCommand(arguments.mid(1), out, err);
    if (arguments.size() == 2 && arguments.first() == QLatin1String("fields")) return fieldsCommand(arguments.at(1), out, err);
    // The verb is checked along with the count, which keyCommand relies on when it treats a verb
    // other than set and has as delete.
    if (arguments.size() == 3 && arguments.first() == QLatin1String("key") &&
        QStringList{QStringLiteral("set"), QStringLiteral("has"), QStringLiteral("delete")}.contains(arguments.at(1)))
        return keyCommand(arguments.mid(1), input, out, err);
    if (!arguments.isEmpty() && arguments.first() == QLatin1String("answer")) return answerCommand(arguments.mid(1), out, err);
    if (!arguments.isEmpty() && arguments.first() == QLatin1String("request")) return requestCommand(arguments.mid(1), out, err);
    if (!arguments.isEmpty() && arguments.first() == QLatin1String("sample")) return sampleCommand(arguments.mid(1), out, err);
    if (arguments.size() == 2 && arguments.first() == QLatin1String("requests")) return requestsCommand(arguments.at(1), out, err);
    if (!arguments.isEmpty() && arguments.first() == QLatin1String("tree")) return treeCommand(arguments.mid(1), out, err);
    if (!arguments.isEmpty() && arguments.first() == QLatin1String("fetch")) return fetchCommand(arguments.mid(1), out, err);
    return problem(err,
                   QStringLiteral("usage: widget-data web path PATH [FILE]\n"
                                  "       widget-data web date TEXT [--now ISO-DATE] [--tz ZONE]\n"
                                  "       widget-data web fields FILE\n"
                                  "       widget-data web key set|has|delete SERVICE   (set reads the key from standard input)\n"
                                  "       widget-data web answer --service FILE --endpoint ID --answer FILE [--values JSON]\n"
                                  "       widget-data web request --service FILE --endpoint ID [--values JSON] [--key TEXT]\n"
                                  "                               [--now ISO-DATE] [--tz ZONE]\n"
                                  "       widget-data web requests FILE\n"
                                  "       widget-data web tree --schema FILE --answer FILE [--list]\n"
                                  "                            [--choice IDENTITY=first|every|N]...\n"
                                  "       widget-data web fetch --service FILE --endpoint ID [--values JSON] [--key TEXT] [--repeat N]"),
                   2);
}
