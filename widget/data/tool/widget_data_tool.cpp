/*
 * Runs one command line of the tool and answers its exit code. The health options are taken out
 * first, then the health, library and fields commands are handed on and the catalog and render
 * commands are answered from the given hub. For load, sample and perform, sourceCommand turns the
 * arguments into a SourceCommand, and the "OfRun" functions build sources from it that replace the
 * hub's own in a copy, so the caller's hub stays as it was. Grants and the health lock are
 * different: some are set on process-wide shared stores, so they must be set before a source reads
 * from them.
 */
#include "widget/data/tool/widget_data_tool.h"

#include "WidgetDataEventKit/calendar_source.h"
#include "WidgetDataEventKit/special_days_source.h"
#include "WidgetDataKit/page_source_options.h"
#include "WidgetDataWeather/device_location.h"
#include "WidgetDataWeather/location_source.h"
#include "WidgetDataWeather/weather_source.h"
#include "platform/foundation/numbers.h"
#include "platform/location/nominatim_reverse.h"
#include "WidgetDataEventKit/reminders_source.h"
#include "platform/weather/open_meteo.h"
#include "WidgetDataHealth/source/health_source.h"
#include "WidgetDataKit/data_catalog.h"
#include "widget/data/application_data_hub.h"
#include "widget/data/tool/tool_options.h"
#include "platform/foundation/json_writer.h"
#include "platform/foundation/shared_container.h"

#include "widget/data/tool/fields_command.h"
#include "widget/data/tool/health_command.h"
#include "widget/data/tool/library_command.h"
#include "widget/data/tool/photos_run.h"
#include "platform/defaults/access_grants.h"
#include "platform/eventstore/event_store.h"
#include "platform/healthstore/database/health_store.h"

#include <QCoroTask>
#include <QDateTime>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTimeZone>
#include <QUrl>

namespace {

// Written to the error stream, with exit code 2, when the arguments match no command or an option
// is unknown or has no value. The web commands are listed here too, but main takes them before
// runWidgetDataTool is called.
const char usage[] =
    "usage: widget-data catalog\n"
    "       widget-data render TEMPLATE\n"
    "       widget-data load KEY [OPTIONS]\n"
    "       widget-data sample KEY [OPTIONS]\n"
    "       widget-data perform ACTION [OPTIONS]\n"
    "       widget-data health seed FIXTURE [--health FILE]\n"
    "       widget-data health import FILE... [--activity KEY] [--health FILE]\n"
    "       widget-data health link|unlink PATH [--health FILE]\n"
    "       widget-data health check MANIFEST [--now ISO-DATE] [--tz ZONE] [--locale TAG]\n"
    "       widget-data web path PATH [FILE]\n"
    "       widget-data web date TEXT [--now ISO-DATE] [--tz ZONE]\n"
    "       widget-data web fields FILE\n"
    "       widget-data web answer --service FILE --endpoint ID --answer FILE [--values JSON]\n"
    "       widget-data web request --service FILE|ID --endpoint ID [--values JSON] [--defaults] [--locale NAME]\n"
    "                 [--address URL] [--key TEXT] [--now ISO-DATE] [--tz ZONE]\n"
    "       widget-data web sample SERVICE ENDPOINT [--values JSON] [--now ISO-DATE] [--tz ZONE]\n"
    "       widget-data web fetch --service FILE|ID --endpoint ID [--values JSON] [--defaults] [--locale NAME]\n"
    "                 [--address URL] [--key TEXT] [--trust FILE] [--repeat N]\n"
    "       widget-data web catalog [--json]\n"
    "       widget-data web startup TEXT\n"
    "       widget-data library --pictures DIR [--index FILE]\n"
    "       widget-data fields [ID]\n"
    "\n"
    "catalog          writes the reference document of W.data\n"
    "render TEMPLATE  writes TEMPLATE with its widget-data markers and includes filled\n"
    "load KEY         loads the source now and writes its entry of W.data\n"
    "sample KEY       writes the source's sample entry\n"
    "perform ACTION   carries out a page action (\"reminders.toggle:<id>\") through the hub\n"
    "health seed FIXTURE  writes the fixture's samples and units into the health store, replacing\n"
    "                 what the same fixture wrote before, and prints what it wrote\n"
    "health import FILE...  imports GPX and TCX workout files (\".gz\" too) and Gadgetbridge\n"
    "                 database exports into the health store,\n"
    "                 each replacing what it wrote before, and prints a line per file; --activity\n"
    "                 KEY (\"running\", \"cycling\", \"other\", ...) for workouts that name none\n"
    "health link PATH  links a file or folder for the application to import again when it changes,\n"
    "                 imports it now and prints a line per file; health unlink PATH removes the link\n"
    "health check MANIFEST  reads the \"health\" value of the manifest's JSON and prints the coded\n"
    "                 options, the problems, the fingerprint and each series' resolved range with\n"
    "                 its bucket starts\n"
    "web path PATH    reads JSON from FILE or standard input and writes the path's text, its\n"
    "                 coded form and the text of the value it reaches, or \"none\"\n"
    "web date TEXT    writes the day or date-time a request's date text names, or \"none\"\n"
    "web fields FILE  writes the fields inferred from the rows of the JSON answer in FILE (at most\n"
    "                 40), one line each: key, name, kind and \"seconds\" when set\n"
    "web answer       reads a service's JSON (without hooks) and prints the endpoint's value of the\n"
    "                 answer in FILE for the request values, then the endpoint's answer shape\n"
    "                 completed from that value's rows\n"
    "web request      prints the request line and headers of each request the endpoint's values\n"
    "                 make (\"<key>\" where the key stands), or the sentence of the failed build;\n"
    "                 a built-in service's id, --address replacing its base address, and\n"
    "                 --defaults starting from the endpoint's resolved defaults in --locale\n"
    "web sample       prints a built-in endpoint's sample answer for the values, then its answer\n"
    "                 value; --tz sets the zone its days are written in\n"
    "web fetch        fetches the endpoint over the network and prints each fetch's raw answer,\n"
    "                 value and partial error; --trust adds the certificates of a PEM or DER file\n"
    "                 to the trusted ones (a local HTTPS server)\n"
    "web catalog      prints each built-in service id with its endpoint count; --json writes the\n"
    "                 built-in catalog's JSON form, the text of catalogs/web.json\n"
    "web startup TEXT prints the slug a pasted startup page link or slug names, or \"none\"\n"
    "library --pictures DIR  scans DIR with full access for this run (the index in a temporary\n"
    "                 file unless --index FILE) and prints one JSON line per picture, then how\n"
    "                 many files it opened\n"
    "fields [ID]      prints each family of the data field catalog with its count, or the\n"
    "                 field's page entry and what it needs at its first range\n"
    "\n"
    "options of every command:\n"
    "  --health FILE         the health store's database file (default: the application's)\n"
    "  --grant health        health data may be read, for this run only\n"
    "  --health-locked       every health store read fails as while the store is locked (error 6),\n"
    "                        for this run only\n"
    "\n"
    "options of load, sample and perform:\n"
    "  --now ISO-DATE        the draw's instant (default: now)\n"
    "  --tz ZONE             the calendar's time zone (default: the system's)\n"
    "  --first-weekday N     1 = Sunday ... 7 = Saturday\n"
    "  --locale TAG          such as en-US\n"
    "  --grant KIND          access of that kind (\"calendar\", \"reminders\", \"location\",\n"
    "                        \"photos\") for this run only\n"
    "  --container DIR       the container whose caches and files the sources use\n"
    "  --calendars DIR       the calendar, reminders and special days sources read this\n"
    "                        calendars folder alone\n"
    "  --manifest FILE       the calendar source carries the lists and day summaries of the\n"
    "                        manifest's \"calendar\" value, the reminders source the lists of\n"
    "                        its \"reminders\" value, the health source the options of its\n"
    "                        \"health\" value, the photos source the lists of its \"photos\" value\n"
    "  --pictures DIR        the photos source reads a library over DIR with full access for\n"
    "                        this run (its index in a temporary file)\n"
    "  --proc, --sys, --etc DIR   other roots for the device readings\n"
    "  --fixed LAT,LON[,NAME]   the location and weather sources read this fixed place (decimal\n"
    "                        degrees)\n"
    "  --geocoder URL        the location and photos sources look places up at this\n"
    "                        reverse-lookup service\n"
    "  --place-search URL    the photos source finds a list's place at this place search\n"
    "  --weather URL         the weather source asks this forecast service\n";

// The entry indented, keys sorted; the hub writes the same object compactly.
void writeEntry(QTextStream& out, const QJsonObject& entry) {
    // The entry goes to the output stream as UTF-8 text with one line end after it. When the
    // writer fails, its message is written in the entry's place.
    JsonWriter::Options options;
    options.pretty = true;
    const Result<QByteArray> text = JsonWriter::write(entry, options);
    out << (text ? QString::fromUtf8(*text) : text.error().message) << '\n';
    out.flush();
}

// "load KEY", "sample KEY" or "perform ACTION" with its options.
struct SourceCommand {
    // With both flags false the command is a load. sourceCommand sets at most one of them, from
    // the first argument.
    bool sample = false;
    bool perform = false;
    // The source's key for load and sample. For perform it holds the whole action text, such as
    // "reminders.toggle:<id>", which is parsed only when the action is carried out.
    QString key;
    // These values stand until an option replaces them. The locale starts as en-US whatever the
    // system's is, while the instant and the calendar come from the running system.
    WidgetDataContext context{Instant::now(), WidgetCalendar::current(), QStringLiteral("en-US")};
    HostRoots roots;
    // True once any of --proc, --sys or --etc is given. A root that was not named keeps the value
    // HostRoots gives it, so one option alone moves one root.
    bool otherRoots = false;
    // The kinds as typed, in the order given. They are not checked while parsing: each function
    // below looks for the kind it knows, so a kind that none of them looks for has no effect and
    // gives no message.
    QStringList grants;
    std::optional<QString> calendarsFolder;
    std::optional<QString> manifestPath;
    // Records only that the option was there, not its directory. specialDaysSourceOfRun reads it
    // to decide whether the special days must be opened again.
    bool containerGiven = false;
    // Set by --fixed with the key "location". The location source uses it as it is, and the
    // weather source works on a changed copy.
    std::optional<FixedPlaceSource> fixedPlace;
    std::optional<QUrl> geocoder;
    std::optional<QUrl> weather;
    std::optional<QString> pictures;
    std::optional<QUrl> placeSearch;
};

// "LAT,LON" or "LAT,LON,NAME" in decimal degrees; the name may hold commas.
std::optional<FixedPlaceSource> fixedPlaceOption(const QString& value) {
    // Splitting at every comma and joining the rest again keeps commas in the name:
    // "48.85,2.35,Paris, France" gives four parts, the first two are the numbers, and the last two
    // become "Paris, France" once more.
    const QStringList parts = value.split(QLatin1Char(','));
    if (parts.size() < 2) return std::nullopt;
    // Spaces around the numbers are allowed, so "48.85, 2.35" reads the same as "48.85,2.35". Text
    // that is not a number makes the whole option none, and sourceCommand turns that into its
    // message.
    const std::optional<double> latitude = readCNumber(parts.at(0).trimmed());
    const std::optional<double> longitude = readCNumber(parts.at(1).trimmed());
    if (!latitude || !longitude) return std::nullopt;
    FixedPlaceSource place{QStringLiteral("location"), *latitude, *longitude,
                           fixedPlaceCacheName(*latitude, *longitude), std::nullopt};
    // With two parts the name stays unset. A trailing comma, as in "48.85,2.35,", gives a third,
    // empty part, so the name is then set but empty.
    if (parts.size() > 2) place.placeName = parts.mid(2).join(QLatin1Char(','));
    return place;
}

// None when the command line is not understood; `problem` says why when an option's value is bad.
std::optional<SourceCommand> sourceCommand(const QStringList& arguments, QString& problem) {
    // The command word and its key or action must both be there, as arguments.at(1) is read
    // without another check. A lone "load" therefore ends in the usage text.
    if (arguments.size() < 2) return std::nullopt;
    SourceCommand command;
    if (arguments.first() == QLatin1String("sample"))
        command.sample = true;
    else if (arguments.first() == QLatin1String("perform"))
        command.perform = true;
    else if (arguments.first() != QLatin1String("load"))
        return std::nullopt;
    command.key = arguments.at(1);
    // The zone and the first weekday wait here until the loop has ended, then both are applied to
    // the calendar. So their order on the command line does not matter.
    std::optional<QTimeZone> zone;
    std::optional<int> firstWeekday;
    // Each option takes exactly one value, so the loop moves on by two. A flag without a value
    // would shift every later pair, which is why withoutHealthOptions must take out
    // --health-locked before the arguments come here.
    for (qsizetype index = 2; index < arguments.size(); index += 2) {
        // An option at the end without its value leaves `problem` empty, so the caller prints the
        // usage text and not a single sentence.
        if (index + 1 >= arguments.size()) return std::nullopt;
        const QString& option = arguments.at(index);
        const QString& value = arguments.at(index + 1);
        if (option == QLatin1String("--proc")) {
            command.roots.proc = value;
            command.otherRoots = true;
        } else if (option == QLatin1String("--sys")) {
            command.roots.sys = value;
            command.otherRoots = true;
        } else if (option == QLatin1String("--etc")) {
            command.roots.etc = value;
            command.otherRoots = true;
        } else if (option == QLatin1String("--now")) {
            const std::optional<Instant> now = instantOption(value);
            if (!now) {
                problem = QStringLiteral("--now: not an ISO 8601 date and time: ") + value;
                return std::nullopt;
            }
            command.context.now = *now;
        } else if (option == QLatin1String("--tz")) {
            zone = timeZoneOption(value);
            if (!zone) {
                problem = QStringLiteral("--tz: unknown time zone: ") + value;
                return std::nullopt;
            }
        } else if (option == QLatin1String("--first-weekday")) {
            bool ok = false;
            // toInt answers 0 for text that is not a number and reports that through `ok`, so `ok`
            // is tested first. "1" to "7" pass; "0", "8" and "Monday" are refused.
            firstWeekday = value.toInt(&ok);
            if (!ok || *firstWeekday < 1 || *firstWeekday > 7) {
                problem = QStringLiteral("--first-weekday: a number from 1 (Sunday) to 7 (Saturday): ") + value;
                return std::nullopt;
            }
        } else if (option == QLatin1String("--locale")) {
            command.context.locale = value;
        } else if (option == QLatin1String("--grant")) {
            // Repeated grants add up, so one run can have both calendar and reminders access. For
            // the options that store a value, a repeated one keeps the last value given.
            command.grants.append(value);
        } else if (option == QLatin1String("--container")) {
            // The root is set before the hub is made (widget_data_main.cpp).
            command.containerGiven = true;
        } else if (option == QLatin1String("--calendars")) {
            command.calendarsFolder = value;
        } else if (option == QLatin1String("--manifest")) {
            command.manifestPath = value;
        } else if (option == QLatin1String("--fixed")) {
            command.fixedPlace = fixedPlaceOption(value);
            if (!command.fixedPlace) {
                problem = QStringLiteral("--fixed: LAT,LON[,NAME] in decimal degrees: ") + value;
                return std::nullopt;
            }
        } else if (option == QLatin1String("--pictures")) {
            command.pictures = value;
        } else if (option == QLatin1String("--geocoder") || option == QLatin1String("--weather") ||
                   option == QLatin1String("--place-search")) {
            const QUrl url(value, QUrl::StrictMode);
            if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) ||
                url.host().isEmpty()) {
                // The message starts with the option as typed, since three options share this
                // branch.
                problem = option + QStringLiteral(": not an http or https address: ") + value;
                return std::nullopt;
            }
            if (option == QLatin1String("--geocoder"))
                command.geocoder = url;
            else if (option == QLatin1String("--weather"))
                command.weather = url;
            else
                command.placeSearch = url;
        } else {
            // An unknown option is answered with the usage text, so `problem` stays empty. It is
            // filled only where the option is known and its value is bad.
            return std::nullopt;
        }
    }
    // This must come before the event stores are made, because eventStoreOfRun and
    // specialDaysSourceOfRun read the time zone from this calendar when they open a calendars
    // folder.
    if (zone) command.context.calendar = command.context.calendar.withTimeZone(*zone);
    if (firstWeekday) command.context.calendar = command.context.calendar.withFirstWeekday(*firstWeekday);
    return command;
}

// The event store of the run: over the calendars folder alone when one is given, else the shared
// one; with the run's grants in memory only (requestFullAccess alone writes the user's defaults).
// None when the run changes nothing about it.
std::shared_ptr<EventStore> eventStoreOfRun(const SourceCommand& command) {
    const bool events = command.grants.contains(QLatin1String(AccessGrants::calendarKind));
    const bool reminders = command.grants.contains(QLatin1String(AccessGrants::remindersKind));
    // A null answer tells eventSourcesOfRun to keep the store of the shared source. It is not a
    // failure.
    if (!command.calendarsFolder && !events && !reminders) return nullptr;
    std::shared_ptr<EventStore> store =
        command.calendarsFolder
            ? std::make_shared<EventStore>(*command.calendarsFolder, command.context.calendar.timeZone())
            : std::shared_ptr<EventStore>(&EventStore::shared(), [](EventStore*) {});
    // Without --calendars this changes the status on the process's shared store, so other users of
    // that store see the grant as well. With a folder, only the store made above is changed.
    if (events) store->setAuthorizationStatus(EventStoreEntityType::event, EventStoreAccess::fullAccess);
    if (reminders) store->setAuthorizationStatus(EventStoreEntityType::reminder, EventStoreAccess::fullAccess);
    return store;
}

// The manifest object of the run; empty without one.
Result<QJsonObject> manifestOfRun(const SourceCommand& command) {
    // A run without --manifest succeeds with an empty object. Callers that must tell "no manifest"
    // from "a manifest without this value" test manifestPath, not the object.
    if (!command.manifestPath) return QJsonObject();
    const Result<QByteArray> text = readFile(*command.manifestPath);
    if (!text) return failure(text.error());
    QJsonParseError parseError;
    const QJsonDocument manifest = QJsonDocument::fromJson(*text, &parseError);
    // Valid JSON is not enough: a file whose top level is an array, such as "[]", is refused too,
    // because the callers look up values by name.
    if (parseError.error != QJsonParseError::NoError || !manifest.isObject())
        return failure(Error(QStringLiteral("badManifest"), *command.manifestPath + QStringLiteral(": not a JSON object")));
    return manifest.object();
}

// The hub with the run's calendar and reminders sources: the run's store, the manifest's lists.
WidgetDataHub eventSourcesOfRun(WidgetDataHub hub, const SourceCommand& command, const QJsonObject& manifest) {
    const std::shared_ptr<EventStore> store = eventStoreOfRun(command);
    // The source is replaced only when the hub has one and the run changes its store or its lists.
    // Otherwise the hub's own source stays in place.
    if (hub.source(QStringLiteral("calendar")) && (store || command.manifestPath)) {
        const std::shared_ptr<const CalendarSource> shared = CalendarSource::shared();
        // The key and configuration are taken from the shared source, so the replacement answers
        // to the same key. Only the store may differ, and it falls back to the shared source's
        // store when the run has none.
        CalendarSource source(shared->key(), shared->configuration(), store ? store : shared->store());
        if (command.manifestPath) {
            // When the manifest has no "calendar", this is an undefined value, and both readers
            // below still get it. The lists and the day summaries come from this same value.
            const QJsonValue calendar = manifest.value(QStringLiteral("calendar"));
            source = source.withQueries(CalendarListQuery::manifestLists(calendar).queries,
                                        CalendarDaysQuery::manifestDays(calendar).queries);
        }
        hub = hub.replacing(makeDataSource<CalendarSource>(std::move(source)));
    }
    // The same steps as for the calendar, over the same run store, so one --calendars folder or
    // one set of grants serves both sources.
    if (hub.source(QStringLiteral("reminders")) && (store || command.manifestPath)) {
        const std::shared_ptr<const RemindersSource> shared = RemindersSource::shared();
        RemindersSource source(shared->key(), shared->configuration(), store ? store : shared->store());
        if (command.manifestPath)
            source = source.withQueries(
                ReminderListQuery::manifestLists(manifest.value(QStringLiteral("reminders"))).queries);
        hub = hub.replacing(makeDataSource<RemindersSource>(std::move(source)));
    }
    return hub;
}

// The special days source of the run: the days of the container given now, over the calendars
// folder alone when one is given, with the run's grant. None when it stays the hub's.
std::optional<SpecialDaysSource> specialDaysSourceOfRun(const SourceCommand& command) {
    // Special days have no grant kind of their own: "--grant calendar" opens them along with the
    // calendar source.
    const bool granted = command.grants.contains(QLatin1String(AccessGrants::calendarKind));
    if (!command.calendarsFolder && !command.containerGiven && !granted) return std::nullopt;
    const std::shared_ptr<const SpecialDaysSource> shared = SpecialDaysSource::shared();
    // Starts as the shared source's store and is exchanged only for a calendars folder. A grant
    // without a folder is therefore set on the shared source's own store.
    std::shared_ptr<EventStore> store = shared->store();
    if (command.calendarsFolder)
        store = std::make_shared<EventStore>(*command.calendarsFolder, command.context.calendar.timeZone());
    // An in-memory grant: only requestFullAccess writes the user's defaults.
    if (granted) store->setAuthorizationStatus(EventStoreEntityType::event, EventStoreAccess::fullAccess);
    // The day store is opened here anew and not taken from the shared source, so that it reads the
    // container in force now. That is why --container alone is enough to replace the source.
    return SpecialDaysSource(shared->key(), SpecialDayStore::forAppGroup(QString::fromLatin1(SharedContainer::groupIdentifier)),
                             std::move(store));
}

// The location source of the run: at the fixed place, with the run's place service. None when it
// stays the hub's. The run's grant is set on the shared device location, in memory.
std::optional<LocationSource> locationSourceOfRun(const SourceCommand& command) {
    // Set before the early return below, so "--grant location" with no other option still changes
    // the shared status although no new source is made.
    if (command.grants.contains(QLatin1String(AccessGrants::locationKind)))
        DeviceLocation::shared()->setAuthorizationStatus(WidgetDataAuthorization::authorized);
    if (!command.fixedPlace && !command.geocoder) return std::nullopt;
    // --geocoder chooses the lookup service for both kinds of source below: the one at a fixed
    // place and the one at the device's own location.
    const LocationGeocode geocode = command.geocoder ? reverseGeocoder(NominatimReverse(*command.geocoder)) : reverseGeocoder();
    if (command.fixedPlace) return LocationSource::fixedPlace(*command.fixedPlace, geocode);
    return LocationSource::application(geocode);
}

// The weather source of the run: at the fixed place, asking the run's forecast service. None when
// it stays the hub's. The run's grant is the location source's, set on the shared device location.
std::optional<WeatherSource> weatherSourceOfRun(const SourceCommand& command) {
    // Repeated from locationSourceOfRun because that function runs only when the hub has a
    // location source. A hub with weather alone still gets the grant, and setting it twice changes
    // nothing.
    if (command.grants.contains(QLatin1String(AccessGrants::locationKind)))
        DeviceLocation::shared()->setAuthorizationStatus(WidgetDataAuthorization::authorized);
    if (!command.fixedPlace && !command.weather) return std::nullopt;
    // Stays empty when only --fixed is given and is passed on like that. It is filled only when
    // --weather names a forecast service.
    WeatherSource::Fetch fetch;
    if (command.weather) {
        OpenMeteoSettings settings;
        settings.service.forecastAddress = command.weather->toString();
        fetch = WeatherSource::fetchFromProvider(std::make_shared<OpenMeteoWeatherProvider>(std::move(settings)));
    }
    if (!command.fixedPlace) return WeatherSource::application(std::move(fetch));
    // A copy, because the command's place was built for the location source. Under its old key the
    // weather entry would pass for "location", so the key is changed and the name is dropped.
    FixedPlaceSource place = *command.fixedPlace;
    place.key = QStringLiteral("weather");
    place.placeName.reset();
    return WeatherSource::fixedPlace(place, std::move(fetch));
}

// The options of the run's photos source.
PhotosRunOptions photosRunOptions(const SourceCommand& command, const QJsonObject& manifest) {
    PhotosRunOptions options;
    options.granted = command.grants.contains(QLatin1String(AccessGrants::photosKind));
    options.pictures = command.pictures;
    options.placeSearch = command.placeSearch;
    options.geocoder = command.geocoder;
    // Set only when a manifest was given, so the photos run can tell a run without a manifest from
    // one whose manifest has no "photos" value.
    if (command.manifestPath) options.manifestPhotos = manifest.value(QStringLiteral("photos"));
    return options;
}

// Lists the keys the hub does have, so a mistyped key can be corrected from the message alone.
void writeUnknownSource(QTextStream& err, const QString& key, const WidgetDataHub& hub) {
    err << "Unknown data source: " << key << ". Available: " << hub.keys().join(QStringLiteral(", ")) << ".\n";
    err.flush();
}

// The arguments without the option pairs `--health FILE` (the file is set before the store's
// first use, widget_data_main.cpp) and `--grant health` and the flag `--health-locked`, which
// every command takes; the grant and the lock are set on the shared health store for this run.
QStringList withoutHealthOptions(const QStringList& arguments) {
    // Builds a new list and sets the run's health state along the way, so it must run before any
    // command reads the health store. For example, "load health --grant health --now X" becomes
    // "load health --now X", and the shared store is authorized.
    QStringList rest;
    for (qsizetype index = 0; index < arguments.size(); ++index) {
        const QString& argument = arguments.at(index);
        const bool hasValue = index + 1 < arguments.size();
        // Without a value after it, --health is kept in the list, where the later parsing does not
        // know it. The file name itself is dropped here, as main has already used it.
        if (argument == QLatin1String("--health") && hasValue) {
            // Steps over the value, and the loop then steps over the option. Without this the file
            // name would stay behind as a stray argument and shift the option pairs.
            ++index;
        } else if (argument == QLatin1String("--grant") && hasValue && arguments.at(index + 1) == QLatin1String("health")) {
            healthstore::HealthStore::shared().setAuthorizationStatusForRun(healthstore::HealthAccess::authorized);
            ++index;
        } else if (argument == QLatin1String("--health-locked")) {
            healthstore::HealthStore::shared().setForcedErrorForTesting(
                healthstore::HealthStore::ForcedError::databaseInaccessible);
        } else {
            // Grants of other kinds pass through whole: "--grant" is kept in this round and
            // "calendar" in the next, and sourceCommand reads them as a pair.
            rest.append(argument);
        }
    }
    return rest;
}

}  // namespace

// Answers 0 when the command was carried out, 1 when reading, rendering or performing failed, and
// 2 when the command line is not understood or the source is unknown. The health, library and
// fields commands answer with their own codes.
int runWidgetDataTool(const QStringList& givenArguments, const WidgetDataHub& hub, QTextStream& out, QTextStream& err) {
    // Comes first because the tests below look at the first argument. With a health option in
    // front, as in "--health-locked fields", the command word is first only after this call.
    const QStringList arguments = withoutHealthOptions(givenArguments);
    // These commands return before `hub` is used, which is why main can pass a hub without sources
    // for the health commands.
    if (!arguments.isEmpty() && arguments.first() == QLatin1String("health"))
        return runHealthCommand(arguments, healthstore::HealthStore::shared(), out, err);
    if (!arguments.isEmpty() && arguments.first() == QLatin1String("library")) return runLibraryCommand(arguments, out, err);
    if (!arguments.isEmpty() && arguments.first() == QLatin1String("fields")) return runFieldsCommand(arguments, out, err);
    // The catalog describes the hub as given, in a fixed reference context. The options of a run,
    // such as --now or --manifest, have no part in it.
    const WidgetDataCatalog catalog(hub, WidgetDataCatalog::referenceContext());
    // The whole list must be this one word. "catalog" with anything after it goes on to
    // sourceCommand, which does not know the word, and ends in the usage text.
    if (arguments == QStringList{QStringLiteral("catalog")}) {
        out << catalog.markdown();
        out.flush();
        return 0;
    }
    if (arguments.size() == 2 && arguments.first() == QLatin1String("render")) {
        const QString templatePath = arguments.at(1);
        const Result<QByteArray> templateText = readFile(templatePath);
        if (!templateText) {
            err << templateText.error().message << '\n';
            return 1;
        }
        // The template's own folder is passed along with its text, so the result does not depend
        // on the directory the tool was started in.
        const Result<QString> rendered =
            catalog.render(QString::fromUtf8(*templateText), QFileInfo(templatePath).absolutePath());
        if (!rendered) {
            err << rendered.error().message << '\n';
            return 1;
        }
        out << *rendered;
        out.flush();
        return 0;
    }
    QString problem;
    if (const auto command = sourceCommand(arguments, problem)) {
        // Replacements go into this copy one after another, and each call to replacing gives a hub
        // that takes the place of the last.
        WidgetDataHub runHub = hub;
        // Other device roots matter to the "device" source alone, so for any other key they are
        // read and then left unused.
        if (command->otherRoots && command->key == QLatin1String("device"))
            runHub = runHub.replacing(applicationDeviceSource(command->roots));
        // Read once for all sources and before any of them is replaced. A manifest that cannot be
        // read ends the run with 1, even when the chosen source takes nothing from it.
        const Result<QJsonObject> manifest = manifestOfRun(*command);
        if (!manifest) {
            err << manifest.error().message << '\n';
            err.flush();
            return 1;
        }
        runHub = eventSourcesOfRun(std::move(runHub), *command, *manifest);
        if (command->manifestPath && runHub.source(QStringLiteral("health"))) {
            const HealthOptions options = HealthOptions::read(manifest->value(QStringLiteral("health"))).options;
            runHub = runHub.replacing(makeDataSource<HealthSource>(HealthSource::application().withOptions(options)));
        }
        // Actions are carried out here, after the device, calendar, reminders and health sources
        // are in place. The replacements further down are made for load and sample only.
        if (command->perform) {
            const std::optional<WidgetAction> action = WidgetAction::parse(command->key);
            // waitFor runs an event loop until the coroutine has finished, so this function can
            // stay an ordinary blocking call. Text that is not an action becomes a failure here
            // without asking the hub.
            const Result<bool> done =
                action ? QCoro::waitFor(runHub.perform(*action, command->context))
                       : Result<bool>(failure(WidgetDataError::unsupportedAction(command->key).error()));
            // There are three outcomes: true means a source did it and gives 0, false means no
            // source took the action, and a failure carries its own message. The last two both
            // give 1.
            if (done && *done) return 0;
            err << (done ? QStringLiteral("No data source carries out ") + command->key : done.error().message) << '\n';
            err.flush();
            return 1;
        }
        if (runHub.source(QString::fromLatin1(SpecialDaysSource::applicationKey))) {
            if (auto specialDays = specialDaysSourceOfRun(*command))
                runHub = runHub.replacing(makeDataSource<SpecialDaysSource>(std::move(*specialDays)));
        }
        if (runHub.source(QStringLiteral("location"))) {
            if (std::optional<LocationSource> location = locationSourceOfRun(*command))
                runHub = runHub.replacing(makeDataSource<LocationSource>(std::move(*location)));
        }
        if (runHub.source(QStringLiteral("weather"))) {
            if (std::optional<WeatherSource> weather = weatherSourceOfRun(*command))
                runHub = runHub.replacing(makeDataSource<WeatherSource>(std::move(*weather)));
        }
        // Declared outside the block below so that it lives until the entry is loaded and written,
        // as the hub's photos source comes from it.
        std::unique_ptr<PhotosRun> photosRun;
        if (runHub.source(QStringLiteral("photos"))) {
            Result<std::unique_ptr<PhotosRun>> made = PhotosRun::make(photosRunOptions(*command, *manifest));
            if (!made) {
                err << made.error().message << '\n';
                err.flush();
                return 1;
            }
            photosRun = std::move(*made);
            // A successful result may still hold a null pointer. The hub then keeps its own photos
            // source, and the naming step at the end is skipped.
            if (photosRun) runHub = runHub.replacing(photosRun->source());
        }
        // Looked up only after all replacements. An earlier lookup would give the hub's own source
        // and miss the run's options.
        const auto source = runHub.source(command->key);
        if (!source) {
            writeUnknownSource(err, command->key, hub);
            return 2;
        }
        // The sample is answered directly, while a load is a coroutine and is waited for. Both use
        // the same run hub and context, so --now, --tz and --locale reach both.
        const SourceResult result = command->sample
                                        ? runHub.sampleResult(*source, command->context)
                                        : QCoro::waitFor(runHub.loadWhole(*source, command->context));
        writeEntry(out, result.json());
        // Comes after the entry is written, so the output does not wait for it.
        if (photosRun) PhotosRun::finishNaming();
        return 0;
    }
    // Filled only when a known option had a bad value. One sentence about that value is then
    // written in place of the long usage text, with the same exit code.
    if (!problem.isEmpty()) {
        err << problem << '\n';
        err.flush();
        return 2;
    }
    err << usage;
    err.flush();
    return 2;
}
