/*
 * Writes the documentation of a hub's data sources: TypeScript declarations, an overview table, a
 * full reference and JSON samples. The text comes from each source's descriptor, and the samples
 * from the hub's sample snapshot at the catalog's sample context. markdown joins overview and
 * reference into one document, while render puts the same pieces into a template in place of
 * marker lines. The pieces fit together by their line ends and code fences, so a change to how one
 * begins or ends affects those that embed it.
 */
#include "WidgetDataKit/data_catalog.h"

#include "WidgetDataKit/schema.h"
#include "platform/foundation/json_writer.h"
#include "platform/foundation/shared_container.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTimeZone>
#include <cstdlib>

namespace {

const QString ellipsis = QString(QChar(0x2026));
const QString enDash = QString(QChar(0x2013));

// Only line feeds at the two ends go; blank lines inside stay. Callers use it to place text
// directly against a fence or a neighbouring line. Text made of nothing but line feeds becomes
// empty.
QString trimmedLineFeeds(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) == QLatin1Char('\n')) ++start;
    while (end > start && text.at(end - 1) == QLatin1Char('\n')) --end;
    return text.mid(start, end - start);
}

QString trimmedBlanks(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(text.at(start))) ++start;
    while (end > start && blank(text.at(end - 1))) --end;
    return text.mid(start, end - start);
}

QString statusBlock() {
    return QStringList{
        QStringLiteral(R"(type SourceStatus = "ok" | "notDetermined" | "denied" | "restricted" | "failed";)"),
        QStringLiteral("/**"),
        QStringLiteral(R"( * A source's entry in `W.data`. When `status` is "ok" it has all of the source's fields; otherwise)"),
        QStringLiteral(R"( * only `status`, plus `error` for "failed". Always check `status` before reading fields.)"),
        QStringLiteral(" */"),
        QStringLiteral(R"(type Source<T> = ({ status: "ok" } & T) | { status: Exclude<SourceStatus, "ok">; error?: string };)"),
    }.join(QLatin1Char('\n'));
}

// The text ends inside an open ts fence. reference appends the declarations and then closes it, so
// this can't be used alone without leaving the fence open.
QString introduction() {
    return QStringList{
               QStringLiteral("A widget page receives `W.data`, an object with one entry per data source. Each entry is the"),
               QStringLiteral("source's payload plus a `status`:"),
               QString(),
               QStringLiteral("| `status` | Meaning | What the page should do |"),
               QStringLiteral("|---|---|---|"),
               QStringLiteral("| `ok` | Loaded. All fields below are present. | Draw it. |"),
               QStringLiteral(R"(| `notDetermined` | The user hasn't been asked for access yet. | Show "Open the app to allow access". |)"),
               QStringLiteral("| `denied` / `restricted` | Access refused (or not allowed on this device). | Same, or leave that part out. |"),
               QStringLiteral("| `failed` | Loading failed or timed out; `error` says why. | Leave that part out, or show a quiet placeholder. |"),
               QString(),
               QStringLiteral("Times are `Timestamp`s (milliseconds since 1970, UTC): `new Date(t)` turns one into a Date"),
               QStringLiteral(R"(in the device's time zone. Days are `"yyyy-MM-dd"` strings in the device's time zone.)"),
               QString(),
               QStringLiteral("A page must declare the sources it uses in its manifest. Only those are loaded, and the app"),
               QStringLiteral("only asks for their permissions."),
               QString(),
               QStringLiteral("## Types"),
               QString(),
               QStringLiteral("```ts"),
           }.join(QLatin1Char('\n')) +
           QLatin1Char('\n');
}

// Every line outside a fence that begins with "#" gets one more "#".
QString headingsOneLevelDeeper(const QString& text) {
    QStringList lines = text.split(QLatin1Char('\n'));
    bool inFence = false;
    for (QString& line : lines) {
        // Opening and closing lines both flip the state, so a line starting with "#" inside a code
        // block is left alone. Only fences at the very start of a line are seen.
        if (line.startsWith(QLatin1String("```"))) inFence = !inFence;
        if (!inFence && line.startsWith(QLatin1Char('#'))) line.prepend(QLatin1Char('#'));
    }
    return lines.join(QLatin1Char('\n'));
}

// ISO 8601 in the calendar's time zone, to whole seconds, the offset without a separator.
QString sampleTime(const WidgetDataContext& context) {
    const QDateTime time = context.now.toDateTime().toTimeZone(context.calendar.timeZone());
    const int offset = time.offsetFromUtc();
    QString zone = QStringLiteral("Z");
    if (offset != 0) {
        // The sign is written separately, so the division works on the absolute value: an offset
        // of -12600 seconds is 210 minutes and gives "-0330". An offset of zero keeps the "Z".
        const int minutes = std::abs(offset) / 60;
        zone = QStringLiteral("%1%2%3")
                   .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                   .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                   .arg(minutes % 60, 2, 10, QLatin1Char('0'));
    }
    return time.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) + zone;
}

// Shortens arrays at every depth: with a limit of 3, an array of five objects keeps its first
// three, and arrays inside those are cut as well. Objects keep all their keys, and without a limit
// nothing is dropped.
QJsonValue cutArrays(const QJsonValue& value, std::optional<int> maxArrayItems) {
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        QJsonArray cut;
        for (qsizetype i = 0; i < array.size(); ++i) {
            if (maxArrayItems && i >= *maxArrayItems) break;
            cut.append(cutArrays(array.at(i), maxArrayItems));
        }
        return cut;
    }
    if (value.isObject()) {
        // This is a copy, so writing through the iterator below leaves the caller's value
        // untouched.
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) *it = cutArrays(*it, maxArrayItems);
        return object;
    }
    return value;
}

QString actionCell(const QString& key, const WidgetActionDescriptor& action) {
    QString cell = key + QLatin1Char('.') + action.name;
    // An argument is shown as a placeholder: key "a", name "b" and argument "c" give "a.b:<c>".
    if (action.argument) cell += QStringLiteral(":<%1>").arg(*action.argument);
    return cell;
}

}  // namespace

WidgetDataCatalog::WidgetDataCatalog(WidgetDataHub hub, WidgetDataContext sampleContext)
    : hub_(std::move(hub)), sampleContext_(std::move(sampleContext)) {}

// A fixed moment in UTC with a fixed calendar and locale, so a catalog made with it doesn't depend
// on the machine's clock, time zone or language. It is built on the first call and shared
// afterwards.
const WidgetDataContext& WidgetDataCatalog::referenceContext() {
    static const WidgetDataContext context = [] {
        const WidgetCalendar calendar(QCalendar(QCalendar::System::Gregorian), QTimeZone::utc(), 2);
        const QDateTime now(QDate(2026, 1, 15), QTime(13, 40), QTimeZone::utc());
        return WidgetDataContext(Instant::fromDateTime(now), calendar, QStringLiteral("en-US"));
    }();
    return context;
}

QString WidgetDataCatalog::catalogCommand() { return QStringLiteral("widget-data catalog"); }

// One pass over the sources fills two lists: the declarations of each source, and the lines of the
// closing WidgetData interface that refers to them by type name. Both therefore follow the hub's
// order.
QString WidgetDataCatalog::typeScript() const {
    QStringList blocks{Schema::typeScriptPreamble(), statusBlock()};
    QStringList dataLines{QStringLiteral("/** `W.data`: one entry per source. */"), QStringLiteral("interface WidgetData {")};
    for (const AnyWidgetDataSource& source : hub_.sources()) {
        const WidgetDataDescriptor descriptor = source.descriptor();
        blocks.append(descriptor.schema.typeScriptDeclarations(descriptor.summary));
        dataLines.append(QStringLiteral("  /** %1. */").arg(descriptor.title));
        // Both values go into one arg call, which replaces the markers in a single pass; a percent
        // sign and digit inside the key would not be taken for a marker.
        dataLines.append(QStringLiteral("  %1: Source<%2>;").arg(source.key(), descriptor.schema.typeName()));
    }
    dataLines.append(QStringLiteral("}"));
    blocks.append(dataLines.join(QLatin1Char('\n')));
    return blocks.join(QStringLiteral("\n\n")) + QLatin1Char('\n');
}

QString WidgetDataCatalog::overview() const {
    QString text = QStringLiteral("| `W.data.%1` | What | Fields | Actions |\n|---|---|---|---|\n").arg(ellipsis);
    for (const AnyWidgetDataSource& source : hub_.sources()) {
        const QString key = source.key();
        const WidgetDataDescriptor descriptor = source.descriptor();
        QStringList fields;
        // Field names exist only for an object schema; any other kind leaves the Fields cell
        // empty.
        if (const auto* object = std::get_if<Schema::Object>(&descriptor.schema.kind))
            for (const Schema::Field& field : object->fields) fields.append(QStringLiteral("`%1`").arg(field.name));
        QStringList actions;
        for (const WidgetActionDescriptor& action : descriptor.actions)
            actions.append(QStringLiteral("`%1.%2`").arg(key, action.name));
        // A source without actions gets a dash in its cell. As all four texts are filled in at
        // once, a summary that contains something like "%3" stays as written.
        text += QStringLiteral("| `%1` | %2 | %3 | %4 |\n")
                    .arg(key, descriptor.summary, fields.join(QStringLiteral(", ")),
                         actions.isEmpty() ? enDash : actions.join(QStringLiteral(", ")));
    }
    return text;
}

QString WidgetDataCatalog::reference() const {
    // Closes the fence that introduction left open. The declarations are trimmed first because
    // typeScript ends with a line feed, which would put a blank line before the closing fence.
    QString text = introduction() + trimmedLineFeeds(typeScript()) + QStringLiteral("\n```\n");
    // The limit of 3 is also written out in the sample heading further down, "lists cut to 3
    // items", so the two have to change together.
    const QMap<QString, QString> samples = sampleJSON(true, 3);
    const QString time = sampleTime(sampleContext_);
    const QString zone = QString::fromUtf8(sampleContext_.calendar.timeZone().id());

    for (const AnyWidgetDataSource& source : hub_.sources()) {
        const QString key = source.key();
        const WidgetDataDescriptor descriptor = source.descriptor();
        text += QStringLiteral("\n## %1: `W.data.%2`\n\n%3\n").arg(descriptor.title, key, descriptor.summary);
        if (descriptor.options) {
            text += QStringLiteral("\n**Manifest options** (in the widget-manifest, as `\"%1\": { %2 }`):\n\n```ts\n%3\n```\n")
                        .arg(key, ellipsis, descriptor.options->typeScriptDeclarations());
        }
        // Options, actions, notes, details and requirements each appear only when the descriptor
        // has them, so no empty headings are written.
        if (!descriptor.actions.isEmpty()) {
            text += QStringLiteral(
                "\n**Actions** (put on any element as `data-action`; the widget runs them when it's tapped):\n\n"
                "| `data-action` | Does |\n|---|---|\n");
            for (const WidgetActionDescriptor& action : descriptor.actions)
                text += QStringLiteral("| `%1` | %2 |\n").arg(actionCell(key, action), action.summary);
        }
        if (!descriptor.notes.isEmpty()) {
            text += QStringLiteral("\n**Notes:**\n\n");
            for (const QString& note : descriptor.notes) text += QStringLiteral("- %1\n").arg(note);
        }
        if (descriptor.details) text += QStringLiteral("\n%1\n").arg(trimmedLineFeeds(*descriptor.details));
        if (!descriptor.requirements.isEmpty()) {
            text += QStringLiteral("\n**Host app requirements:**\n\n");
            for (const QString& requirement : descriptor.requirements) text += QStringLiteral("- %1\n").arg(requirement);
        }
        // Samples are looked up by key, since the map is sorted by key while the sections follow
        // the hub's order. A source without a sample simply gets no sample block.
        if (const auto sample = samples.constFind(key); sample != samples.constEnd()) {
            text += QStringLiteral("\n**Sample** (at `%1`, %2; lists cut to 3 items):\n\n```json\n%3\n```\n")
                        .arg(time, zone, *sample);
        }
    }
    return text;
}

QString WidgetDataCatalog::markdown() const {
    // overview already ends with a line feed, so the one added here makes the blank line that ends
    // the table before the reference begins.
    return QStringLiteral("# Widget data\n\n<!-- Generated by `%1`. Don't edit by hand. -->\n\n").arg(catalogCommand()) +
           overview() + QLatin1Char('\n') + reference();
}

// Works line by line: a line that consists of a marker is replaced, and other lines pass through
// unchanged. Inserted text is not searched for markers, so an included file can't include another.
// The first file that can't be read ends the whole rendering with its error.
Result<QString> WidgetDataCatalog::render(const QString& templateText, const std::optional<QString>& directory) const {
    QStringList lines = templateText.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        // Blanks around a marker are ignored for the comparison, and the indentation is lost when
        // the line is replaced. A marker with other text on its line isn't recognised.
        const QString marker = trimmedBlanks(line);
        if (marker == QLatin1String("<!-- widget-data:overview -->")) {
            line = trimmedLineFeeds(overview());
        } else if (marker == QLatin1String("<!-- widget-data:reference -->")) {
            // The sections of the reference start with "##" and become "###" here, so that they
            // sit below a second-level heading in the template.
            line = trimmedLineFeeds(headingsOneLevelDeeper(reference()));
        } else if (marker.startsWith(QLatin1String("<!-- include:")) && marker.endsWith(QLatin1String("-->"))) {
            const qsizetype start = QStringLiteral("<!-- include:").size();
            const qsizetype end = marker.size() - QStringLiteral("-->").size();
            // For "<!-- include: a.html -->", 24 characters long, start is 13 and end is 21; the 8
            // characters between them trim to "a.html".
            const QString path = trimmedBlanks(marker.mid(start, std::max<qsizetype>(0, end - start)));
            // A path without a leading slash is resolved against the given directory, or against
            // the current one when none is given.
            const QString file =
                path.startsWith(QLatin1Char('/')) ? path : QDir(directory.value_or(QStringLiteral("."))).filePath(path);
            const Result<QByteArray> bytes = readFile(file);
            if (!bytes) return failure(bytes.error());
            const QString language = QFileInfo(file).suffix() == QLatin1String("html") ? QStringLiteral("html") : QString();
            // The file's text is trimmed and filled in together with the language, so percent
            // markers inside it are not replaced. Only the suffix "html" names a language; other
            // files get a plain fence.
            line = QStringLiteral("```%1\n%2\n```").arg(language, trimmedLineFeeds(QString::fromUtf8(*bytes)));
        }
    }
    return lines.join(QLatin1Char('\n'));
}

// Takes the hub's sample snapshot apart again: its JSON text is parsed, and each top-level entry
// is cut and written as its own text under its key.
QMap<QString, QString> WidgetDataCatalog::sampleJSON(bool pretty, std::optional<int> maxArrayItems) const {
    const WidgetDataSnapshot snapshot = hub_.sampleSnapshot(sampleContext_);
    const QJsonDocument document = QJsonDocument::fromJson(snapshot.json.toUtf8());
    // Text that doesn't parse to an object gives an empty map, and the reference then has no
    // samples.
    if (!document.isObject()) return {};
    JsonWriter::Options options;
    options.pretty = pretty;
    QMap<QString, QString> samples;
    const QJsonObject entries = document.object();
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        const Result<QByteArray> written = JsonWriter::write(cutArrays(it.value(), maxArrayItems), options);
        // An entry that can't be written is left out without affecting the others.
        if (written) samples.insert(it.key(), QString::fromUtf8(*written));
    }
    return samples;
}
