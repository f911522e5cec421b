/*
 * Runs the `health` commands and turns each outcome into an exit code. runHealthCommand looks at
 * the word after "health": check, import, link and unlink go on to functions of their own with the
 * whole argument list, while seed is carried out in its own body. check works from a manifest
 * alone and prints how its options resolve; seed, import and link write to the store they are
 * given, and unlink changes just the links. In the argument list "health" is at index 0, so the
 * first operand of a command is at index 2.
 */
#include "widget/data/tool/health_command.h"

#include "WidgetDataHealth/requests/health_queries.h"
#include "WidgetDataHealth/time/health_buckets.h"
#include "WidgetDataKit/widget_data_context.h"
#include "platform/foundation/json_writer.h"
#include "platform/foundation/locale_text.h"
#include "platform/foundation/shared_container.h"
#include "platform/healthstore/database/health_store.h"
#include "platform/healthstore/import/importer.h"
#include "platform/healthstore/import/linked_imports.h"
#include "platform/healthstore/import/workout_files.h"
#include "platform/healthstore/model/batch.h"
#include "widget/data/tool/tool_options.h"

#include <QCoroTask>
#include <QDateTime>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocale>

namespace {

// The singular goes with exactly 1, so 0 takes the plural: "1 route", "0 routes". Both words are
// read as Latin-1, so pass plain literals.
QString counted(qsizetype count, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

// Hands `code` back so that a caller can report and leave in one return statement. The flush
// pushes the buffered message out before the caller ends.
int failed(QTextStream& err, const QString& message, int code) {
    err << message << '\n';
    err.flush();
    return code;
}

// The instant in the calendar's zone, to the second with its offset.
QString zonedText(Instant instant, const WidgetCalendar& calendar) {
    return instant.toDateTime().toTimeZone(calendar.timeZone()).toString(Qt::ISODate);
}

// Prints how one series resolves: the range's start, interval, label and days, then the start of
// each bucket. A query with problems gets its name and a "not read" line, and its range is not
// resolved at all.
void writeSeries(QTextStream& out, const QString& name, const HealthSeriesQuery& query,
                 const WidgetDataContext& context) {
    out << "series " << name << '\n';
    if (!query.problems().isEmpty()) {
        out << "  not read: it has problems\n";
        return;
    }
    const HealthRange range = query.effectiveRange();
    // The range derives its own context from the caller's. Resolving, bucketing and printing below
    // all use this one's calendar; mixing in the caller's could print offsets that disagree with
    // the bucket starts.
    const WidgetDataContext rangeContext = range.context(context);
    const HealthRange::Resolved resolved = range.resolve(rangeContext);
    const WidgetCalendar& calendar = rangeContext.calendar;
    out << "  start " << zonedText(resolved.start, calendar) << '\n';
    out << "  interval " << zonedText(resolved.interval.start, calendar) << " to "
        << zonedText(resolved.interval.end, calendar) << '\n';
    out << "  label " << resolved.label << '\n';
    out << "  days " << resolved.days << '\n';
    // The grid covers the resolved interval, not the separately printed start. The bucket unit is
    // printed from the grid too, so the line describes the starts listed under it.
    const HealthBuckets grid(range.bucket, resolved.interval, calendar);
    out << "  " << rawValue(grid.bucket) << " buckets " << grid.starts.size() << '\n';
    for (const Instant start : grid.starts) out << "    " << zonedText(start, calendar) << '\n';
}

}  // namespace

// Settles the options first, then reads the manifest, then prints. Problems found inside the
// "health" value are part of the output and leave the exit code at 0; code 1 is for a file that
// can't be read or isn't a JSON object.
int runHealthCheck(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    const QString usage = QStringLiteral("usage: widget-data health check MANIFEST [--now ISO] [--tz ZONE] [--locale TAG]");
    // "health", "check" and MANIFEST make 3, and each option adds a name and a value, so a
    // well-formed count is odd: 3, 5 or 7. A count of 4 means an option lacks its value. After
    // this check the loop below finds a value for each option.
    if (arguments.size() < 3 || arguments.size() % 2 == 0) return failed(err, usage, 2);
    WidgetDataContext context(Instant::now(), WidgetCalendar::current(), currentLocaleTag());
    // Kept apart until the loop is done, since the calendar is rebuilt there from the zone and the
    // locale together. That way --tz and --locale may come in either order.
    std::optional<QTimeZone> zone;
    for (qsizetype index = 3; index + 1 < arguments.size(); index += 2) {
        const QString& option = arguments.at(index);
        const QString& value = arguments.at(index + 1);
        if (option == QLatin1String("--now")) {
            const std::optional<Instant> now = instantOption(value);
            if (!now) return failed(err, QStringLiteral("--now: not an ISO 8601 date and time: ") + value, 2);
            context.now = *now;
        } else if (option == QLatin1String("--tz")) {
            zone = timeZoneOption(value);
            if (!zone) return failed(err, QStringLiteral("--tz: unknown time zone: ") + value, 2);
        } else if (option == QLatin1String("--locale")) {
            context.locale = value;
        } else {
            return failed(err, QStringLiteral("Unknown option: ") + option, 2);
        }
    }
    // Weeks start on the locale's first day, so the output does not depend on the machine's.
    context.calendar = WidgetCalendar(QCalendar(QCalendar::System::Gregorian),
                                      zone.value_or(context.calendar.timeZone()),
                                      WidgetCalendar::weekdayFromQt(QLocale(context.locale).firstDayOfWeek()));

    const Result<QByteArray> text = readFile(arguments.at(2));
    if (!text) return failed(err, text.error().message, 1);
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(*text, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return failed(err, arguments.at(2) + QStringLiteral(": not a JSON object"), 1);

    // A manifest without a "health" member hands an undefined value to read, so it is not an error
    // at this point.
    const HealthOptions::Reading reading = HealthOptions::read(document.object().value(QStringLiteral("health")));
    // Options that can't be written as JSON leave the "options" line empty instead of ending the
    // command.
    const Result<QByteArray> coded = JsonWriter::compact(reading.options.coded());
    out << "options " << (coded ? QString::fromUtf8(*coded) : QString()) << '\n';
    for (const QString& problem : reading.problems) out << "problem " << problem << '\n';
    out << "fingerprint " << reading.options.fingerprint() << '\n';
    for (auto entry = reading.options.series.constBegin(); entry != reading.options.series.constEnd(); ++entry)
        writeSeries(out, entry.key(), *entry, context);
    out.flush();
    return 0;
}

// Takes each argument that isn't --activity or its value as a file, so files may stand before and
// after the option. The caller must have removed the tool's own options, or they would be counted
// as files.
int runHealthImport(const QStringList& arguments, healthstore::HealthStore& store, QTextStream& out, QTextStream& err) {
    const QString usage = QStringLiteral("usage: widget-data health import FILE... [--activity KEY] [--health FILE]");
    QStringList files;
    healthstore::ImportOptions options;
    for (qsizetype index = 2; index < arguments.size(); ++index) {
        const QString& argument = arguments.at(index);
        if (argument != QLatin1String("--activity")) {
            files.append(argument);
            continue;
        }
        // Steps on to the option's value. In `health import a.gpx --activity` the option is at
        // index 3 of 4, so the index becomes 4, equals the size, and the usage is printed.
        if (++index == arguments.size()) return failed(err, usage, 2);
        const QString key = arguments.at(index);
        // "other" is set directly and the remaining words are looked up. When --activity is given
        // twice, the later one counts.
        if (key == QLatin1String("other")) {
            options.defaultActivity = healthstore::Workout::other;
        } else if (const std::optional<healthstore::ActivityWord> word = healthstore::activityForWord(key)) {
            options.defaultActivity = word->activityType;
        } else {
            return failed(err, QStringLiteral("--activity: unknown activity: ") + key, 2);
        }
    }
    // Mistakes in the command line are answered with 2 before the store is looked at, so they give
    // the same code whether or not it can be opened.
    if (files.isEmpty()) return failed(err, usage, 2);
    if (!store.isAvailable()) return failed(err, QStringLiteral("The health store at %1 can't be opened.").arg(store.path()), 1);
    healthstore::Importer importer(store);
    // waitFor runs an event loop until the import has ended, so the reports are complete when the
    // loop below prints them.
    const QList<healthstore::ImportReport> reports = QCoro::waitFor(importer.importFiles(files, options));
    bool allRead = true;
    for (const healthstore::ImportReport& report : reports) {
        out << report.line() << '\n';
        // A problem turns the exit code to 1 but does not cut the list short: each report still
        // gets its line.
        allRead = allRead && !report.problem;
    }
    out.flush();
    return allRead ? 0 : 1;
}

// Serves both verbs. Linking records the link before it imports, so a failed import gives 1 and
// leaves the link in place. Unlinking returns before the store is touched and therefore works when
// the store can't be opened.
int runHealthLink(const QStringList& arguments, healthstore::HealthStore& store, const DefaultsStore& defaults,
                  QTextStream& out, QTextStream& err) {
    if (arguments.size() != 3) return failed(err, QStringLiteral("usage: widget-data health link|unlink PATH"), 2);
    // Both verbs pass on the absolute form, so the link does not depend on the working folder:
    // from /data, `tracks` becomes /data/tracks.
    const QString path = QFileInfo(arguments.at(2)).absoluteFilePath();
    if (arguments.at(1) == QLatin1String("unlink")) {
        if (!healthstore::unlinkSource(defaults, path)) return failed(err, QStringLiteral("%1 isn't linked.").arg(path), 1);
        out << "Unlinked " << path << ".\n";
        out.flush();
        return 0;
    }
    // Checked for linking only, after unlink has returned, so that the link to a deleted file or
    // folder can still be removed.
    if (!QFileInfo::exists(path)) return failed(err, QStringLiteral("%1: no such file or folder.").arg(path), 1);
    if (!healthstore::linkSource(defaults, path))
        return failed(err, QStringLiteral("%1 is linked already or the links can't be written.").arg(path), 1);
    out << "Linked " << path << ".\n";
    if (!store.isAvailable()) return failed(err, QStringLiteral("The health store at %1 can't be opened.").arg(store.path()), 1);
    healthstore::Importer importer(store);
    const QList<healthstore::ImportReport> reports = QCoro::waitFor(importer.importFiles(healthstore::filesOfLink(path)));
    bool allRead = true;
    for (const healthstore::ImportReport& report : reports) {
        out << report.line() << '\n';
        allRead = allRead && !report.problem;
    }
    out.flush();
    return allRead ? 0 : 1;
}

int runHealthCommand(const QStringList& arguments, healthstore::HealthStore& store, QTextStream& out, QTextStream& err) {
    if (arguments.size() >= 2 && arguments.at(1) == QLatin1String("check")) return runHealthCheck(arguments, out, err);
    if (arguments.size() >= 2 && arguments.at(1) == QLatin1String("import")) return runHealthImport(arguments, store, out, err);
    if (arguments.size() >= 2 && (arguments.at(1) == QLatin1String("link") || arguments.at(1) == QLatin1String("unlink")))
        return runHealthLink(arguments, store, healthstore::linkDefaults(), out, err);
    if (arguments.size() != 3 || arguments.at(0) != QLatin1String("health") || arguments.at(1) != QLatin1String("seed")) {
        err << "usage: widget-data health seed FIXTURE [--health FILE]\n";
        err.flush();
        return 2;
    }
    // The absolute path becomes part of the origin below. With a relative one, the same fixture
    // seeded from another folder would have another origin and would not replace its earlier
    // samples.
    const QString fixture = QFileInfo(arguments.at(2)).absoluteFilePath();
    const Result<QByteArray> text = readFile(fixture);
    if (!text) {
        err << text.error().message << '\n';
        err.flush();
        return 1;
    }
    // The fixture is parsed as a whole before anything is saved, so one that can't be read leaves
    // the store as it was.
    const Result<healthstore::Batch> batch = healthstore::Batch::fromJson(*text);
    if (!batch) {
        err << fixture << ": " << batch.error().message << '\n';
        err.flush();
        return 1;
    }
    if (!store.isAvailable()) {
        err << "The health store at " << store.path() << " can't be opened.\n";
        err.flush();
        return 1;
    }
    // The fixture's path is the origin: seeding it again replaces exactly what it wrote.
    const Result<healthstore::SaveCounts> saved = QCoro::waitFor(store.save(*batch, QStringLiteral("seed:") + fixture));
    if (!saved) {
        err << saved.error().message << '\n';
        err.flush();
        return 1;
    }
    out << "Wrote " << counted(saved->quantitySamples, "quantity sample", "quantity samples") << ", "
        << counted(saved->categorySamples, "category sample", "category samples") << " and "
        << counted(saved->preferredUnits, "preferred unit", "preferred units") << " to " << store.path() << ".\n";
    // Printed when at least one of the four counts isn't 0, and then with all four, zeros
    // included: "With them 2 workouts, 0 routes, 0 activity summaries and 1 characteristic."
    if (saved->workouts || saved->routes || saved->activitySummaries || saved->characteristics)
        out << "With them " << counted(saved->workouts, "workout", "workouts") << ", " << counted(saved->routes, "route", "routes")
            << ", " << counted(saved->activitySummaries, "activity summary", "activity summaries") << " and "
            << counted(saved->characteristics, "characteristic", "characteristics") << ".\n";
    out.flush();
    return 0;
}
