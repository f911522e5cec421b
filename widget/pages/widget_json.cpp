/*
 * Turns a visual widget document into a JSON envelope for sharing and back again, refusing content
 * that would not survive the trip. Export goes through make and then encoded. Import goes through
 * read, which checks the raw object, decodes it, encodes the result again, compares that with the
 * file, and ends in the same validate that make uses. mergeSpecialDays then joins the envelope's
 * days with the user's own. The first problem found ends the work and travels as one message,
 * while WidgetJSONFile only moves bytes to and from disk under the same size limit.
 */
#include "widget/pages/widget_json.h"

#include "platform/foundation/base64.h"
#include "platform/foundation/json_values.h"
#include "platform/foundation/json_writer.h"
#include "platform/foundation/shared_container.h"
#include "platform/foundation/uuid.h"
#include "widget/document/coding/document_reader.h"
#include "widget/document/coding/document_writer.h"
#include "widget/document/looks/look_change_parts.h"
#include "widget/document/looks/reading_kinds.h"
#include "widget/document/queries/document_queries.h"
#include "widget/document/tree/layer_descendants.h"
#include "widget/pages/page_compiler.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSet>

namespace pages {

const QString WidgetJSON::formatTag = QStringLiteral("vorlane-widget");
const QString WidgetJSON::tooLargeMessage = QStringLiteral("This widget exceeds the 50 MB JSON file limit.");

namespace {

using Failure = WidgetJSON::Failure;

// These two frame the messages of an import: the prefix goes before a parse or decoding error, and
// the suffix, which starts with its own full stop, goes straight after a path.
const QString readPrefix = QStringLiteral("Couldn't read this widget JSON: ");
const QString notImported = QStringLiteral(". Nothing was imported.");

std::unexpected<Failure> fail(const QString& message) { return std::unexpected(Failure{message}); }

// A decoding error of the envelope, in the form `describeDecodingError` writes.
enum class DecodingKind { wrongType, nullValue, missingKey, corrupted };

struct DecodingError {
    DecodingKind kind;
    // Parts of the coding path: keys, or indexes as "[i]".
    QStringList path;
    QString detail;  // the expected type, or the corrupted data's description
};

// An index part attaches without a dot: document, layers, [2], kind becomes
// document.layers[2].kind. An empty path stands for the file as a whole.
QString codingPathText(const QStringList& path) {
    QString text;
    for (const QString& part : path) {
        if (!part.startsWith(QLatin1Char('[')) && !text.isEmpty()) text += QLatin1Char('.');
        text += part;
    }
    return text.isEmpty() ? QStringLiteral("the file") : QLatin1Char('`') + text + QLatin1Char('`');
}

QString describeDecodingError(const DecodingError& error) {
    const QString path = codingPathText(error.path);
    switch (error.kind) {
    case DecodingKind::wrongType: return path + QStringLiteral(" should be ") + error.detail + QLatin1Char('.');
    case DecodingKind::nullValue: return path + QStringLiteral(" is empty (null).");
    case DecodingKind::missingKey: return path + QStringLiteral(" is missing.");
    case DecodingKind::corrupted: return path + QStringLiteral(": ") + error.detail;
    }
    return error.detail;
}

// A key path of the document's readers ("layers.2.kind") in coding-path parts.
QStringList codingParts(const QString& keyPath) {
    // The path layers.2.kind gives layers, [2] and kind. Any part that parses as an integer is
    // taken for an index, and an empty key path gives no parts, so the error then points at the
    // parent.
    QStringList parts;
    for (const QString& part : keyPath.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
        bool isIndex = false;
        part.toLongLong(&isIndex);
        parts.append(isIndex ? QLatin1Char('[') + part + QLatin1Char(']') : part);
    }
    return parts;
}

std::unexpected<DecodingError> decodingError(DecodingKind kind, QStringList path, QString detail = {}) {
    return std::unexpected(DecodingError{kind, std::move(path), std::move(detail)});
}

// Whether the value is present, not null and of the wanted kind; the error otherwise.
std::optional<DecodingError> checkedValue(const QJsonObject& object, const QString& key, QJsonValue::Type type,
                                          const QString& typeName, const QStringList& parent) {
    // A missing key reads as undefined, which differs from null. Both are tested before the type,
    // because otherwise they would be reported as a wrong type instead of as missing or empty.
    const QJsonValue value = object.value(key);
    const QStringList path = parent + QStringList{key};
    if (value.isUndefined()) return DecodingError{DecodingKind::missingKey, path, {}};
    if (value.isNull()) return DecodingError{DecodingKind::nullValue, path, {}};
    if (value.type() != type) return DecodingError{DecodingKind::wrongType, path, typeName};
    return std::nullopt;
}

std::expected<SpecialDay, DecodingError> decodeSpecialDay(const QJsonValue& value, const QStringList& path) {
    if (value.isNull()) return decodingError(DecodingKind::nullValue, path);
    if (!value.isObject()) return decodingError(DecodingKind::wrongType, path, QStringLiteral("dictionary"));
    Result<SpecialDay> day = SpecialDay::fromJSON(value);
    // The reader's own key path is relative to the day, so it is appended to the path of the array
    // element.
    if (!day) return decodingError(DecodingKind::corrupted, path + codingParts(day.error().keyPath), day.error().message);
    return *day;
}

// The envelope as its decoder reads it: the document through its own lenient reader.
std::expected<WidgetJSON, DecodingError> decodeEnvelope(const QJsonObject& object) {
    // The fields are decoded in a fixed order, and the first one that fails decides which message
    // the user sees.
    WidgetJSON envelope;
    if (auto error = checkedValue(object, QStringLiteral("format"), QJsonValue::String, QStringLiteral("string"), {}))
        return std::unexpected(*error);
    envelope.format = object.value(QStringLiteral("format")).toString();
    const QJsonValue version = object.value(QStringLiteral("formatVersion"));
    const std::optional<qint64> formatVersion = jsonInteger(version);
    if (!formatVersion) {
        if (version.isUndefined()) return decodingError(DecodingKind::missingKey, {QStringLiteral("formatVersion")});
        return decodingError(DecodingKind::wrongType, {QStringLiteral("formatVersion")}, QStringLiteral("int"));
    }
    envelope.formatVersion = *formatVersion;
    if (auto error = checkedValue(object, QStringLiteral("name"), QJsonValue::String, QStringLiteral("string"), {}))
        return std::unexpected(*error);
    envelope.name = object.value(QStringLiteral("name")).toString();
    if (auto error =
            checkedValue(object, QStringLiteral("document"), QJsonValue::Object, QStringLiteral("dictionary"), {}))
        return std::unexpected(*error);
    // What the lenient reader drops or alters passes unnoticed at this point. The comparison in
    // read finds it later, so that step must stay when this one is used for an import.
    Result<VisualWidgetDocument> document = document::decodeDocument(object.value(QStringLiteral("document")));
    if (!document)
        return decodingError(DecodingKind::corrupted,
                             QStringList{QStringLiteral("document")} + codingParts(document.error().keyPath),
                             document.error().message);
    envelope.document = *document;
    const QJsonValue days = object.value(QStringLiteral("specialDays"));
    // Absent and null both decode as no days. In read only the absent form gets through, because
    // compareRoundTrip refuses every null in the file.
    if (days.isUndefined() || days.isNull()) return envelope;
    if (!days.isArray())
        return decodingError(DecodingKind::wrongType, {QStringLiteral("specialDays")}, QStringLiteral("array"));
    const QJsonArray array = days.toArray();
    for (qsizetype i = 0; i < array.size(); ++i) {
        auto day = decodeSpecialDay(array.at(i), {QStringLiteral("specialDays"),
                                                  QLatin1Char('[') + QString::number(i) + QLatin1Char(']')});
        if (!day) return std::unexpected(day.error());
        envelope.specialDays.append(*day);
    }
    return envelope;
}

// All five keys are written, even when there are no special days. A file that leaves out
// specialDays still passes the round trip, because that walks the file's keys and not the written
// ones.
QJsonObject envelopeObject(const WidgetJSON& envelope) {
    QJsonArray days;
    for (const SpecialDay& day : envelope.specialDays) days.append(day.toJSON());
    return QJsonObject{{QStringLiteral("format"), envelope.format},
                       {QStringLiteral("formatVersion"), envelope.formatVersion},
                       {QStringLiteral("name"), envelope.name},
                       {QStringLiteral("document"), document::encodeDocument(envelope.document)},
                       {QStringLiteral("specialDays"), days}};
}

bool isEmptyContainer(const QJsonValue& value) {
    return (value.isArray() && value.toArray().isEmpty()) || (value.isObject() && value.toObject().isEmpty());
}

// Numbers are compared by their double value, so 1 and 1.0 agree. Other values must match in type
// too: the text "1" does not equal the number 1.
bool sameScalar(const QJsonValue& file, const QJsonValue& written) {
    if (file.isDouble() && written.isDouble()) return file.toDouble() == written.toDouble();
    return file == written;
}

// The file's value against the re-encoded one; the first difference fails.
std::expected<void, Failure> compareRoundTrip(const QJsonValue& file, const QJsonValue& written, const QString& path) {
    if (file.isObject() && written.isObject()) {
        const QJsonObject fileObject = file.toObject();
        const QJsonObject writtenObject = written.toObject();
        // The comparison runs one way. Keys found only in the written object, such as defaults
        // added by the encoder, are ignored, while a key of the file must come back or hold an
        // empty container. With the file {"a":1,"c":5} and the written {"a":1,"b":0}, b is
        // accepted and c fails at widget.c.
        for (auto it = fileObject.begin(); it != fileObject.end(); ++it) {
            const QString keyPath = path + QLatin1Char('.') + it.key();
            if (writtenObject.contains(it.key())) {
                auto compared = compareRoundTrip(it.value(), writtenObject.value(it.key()), keyPath);
                if (!compared) return compared;
            } else if (!isEmptyContainer(it.value())) {
                return fail(QStringLiteral("Unsupported or invalid setting at ") + keyPath + notImported);
            }
        }
        return {};
    }
    if (file.isArray() && written.isArray()) {
        const QJsonArray fileArray = file.toArray();
        const QJsonArray writtenArray = written.toArray();
        // The lengths are compared first, since a dropped element would shift the later ones and
        // the reported path would point at the wrong place.
        if (fileArray.size() != writtenArray.size())
            return fail(QStringLiteral("Unsupported or invalid content at ") + path + notImported);
        for (qsizetype i = 0; i < fileArray.size(); ++i) {
            auto compared = compareRoundTrip(fileArray.at(i), writtenArray.at(i),
                                             path + QLatin1Char('[') + QString::number(i) + QLatin1Char(']'));
            if (!compared) return compared;
        }
        return {};
    }
    // Scalars end here, and so do pairs of different kinds, such as an object against an array,
    // which never compare equal. A null in the file fails even if the written value is null as
    // well.
    if (file.isNull() || !sameScalar(file, written))
        return fail(QStringLiteral("Unsupported or invalid value at ") + path + notImported);
    return {};
}

const QSet<QString>& supportedMainSizes() {
    static const QSet<QString> sizes{QStringLiteral("small"), QStringLiteral("medium"), QStringLiteral("large"),
                                     QStringLiteral("extraLarge"), QStringLiteral("extraLargePortrait")};
    return sizes;
}

// The text after the first comma must decode as Base64 to at least one byte. A value that ends
// right after data:image/png;base64, therefore counts as missing. The prefix and the image format
// are not examined.
bool holdsEmbeddedPhoto(const QMap<QString, QString>& photos, const QString& key) {
    const auto found = photos.constFind(key);
    if (found == photos.constEnd()) return false;
    const qsizetype comma = found->indexOf(QLatin1Char(','));
    if (comma < 0) return false;
    const std::optional<QByteArray> bytes = strictBase64Decode(QStringView(*found).mid(comma + 1));
    return bytes && !bytes->isEmpty();
}

// Returns the message for a binding that cannot be resolved, or none when it is fine. A photos
// binding with a photo is accepted before any lookup. After that the scope decides the catalog:
// without one the field must be a data field, with one it must be an item field.
std::optional<QString> bindingProblem(const document::DataBinding& binding, const document::ReadingCatalogs& catalogs) {
    if (binding.field == QLatin1String("photos") && binding.photo) return std::nullopt;
    if (!binding.scope) {
        const std::optional<document::DataFieldFacts> field = catalogs.dataField(binding.field);
        if (!field) return QStringLiteral("Unknown data field: ") + binding.field + QLatin1Char('.');
        // A field that lists no ranges places no restriction, so a range is refused only when the
        // field has a list and the range is not in it.
        if (binding.range && !field->ranges.isEmpty() && !field->ranges.contains(rawValue(*binding.range)))
            return QStringLiteral("Unsupported range for ") + binding.field + QLatin1Char('.');
        return std::nullopt;
    }
    if (!catalogs.itemField(binding.field)) return QStringLiteral("Unknown item field: ") + binding.field + QLatin1Char('.');
    return std::nullopt;
}

// Calendar settings rewritten with the new special-day ids, through children or list rows.
void renameSpecialDays(QList<document::Layer>& layers, const QHash<QString, QString>& renamed) {
    // Each id is looked up once in a finished table, so a replacement is never itself replaced.
    // Ids without an entry stay as they are.
    for (document::Layer& layer : layers) {
        if (layer.calendar) {
            document::CalendarSpec& calendar = *layer.calendar;
            if (calendar.countdownDay && renamed.contains(*calendar.countdownDay))
                calendar.countdownDay = renamed.value(*calendar.countdownDay);
            // An absent list must stay absent, because specialDaysUsed reads it as all of the
            // user's days, whereas an empty list selects none.
            if (calendar.specialDayIDs)
                for (QString& id : *calendar.specialDayIDs)
                    if (renamed.contains(id)) id = renamed.value(id);
        }
        // A list layer is followed through its rows and every other kind through its children, so
        // a new kind that nests layers elsewhere needs its own branch here.
        if (layer.kind == document::LayerKind::list)
            renameSpecialDays(layer.rows, renamed);
        else
            renameSpecialDays(layer.children, renamed);
    }
}

}  // namespace

WidgetJSON::Outcome<WidgetJSON> WidgetJSON::make(const QString& name, const VisualWidgetDocument& document,
                                                 const QList<SpecialDay>& userDays, const WidgetJSONChecks& checks) {
    // The work is done on a copy, so the caller's document keeps its preview state. The two editor
    // fields have to be cleared before validate, which refuses a document that still has them.
    VisualWidgetDocument cleared = document;
    cleared.editorPreview = false;
    cleared.editorLook.reset();
    WidgetJSON envelope;
    envelope.name = name;
    // The days must be picked before the next line moves the document away.
    envelope.specialDays = specialDaysUsed(cleared, userDays);
    envelope.document = std::move(cleared);
    if (auto checked = envelope.validate(checks); !checked) return std::unexpected(checked.error());
    return envelope;
}

// The limit applies to the indented text, which is larger than a compact form of the same content.
// Since make does not look at the size, an envelope it accepted can still fail here.
WidgetJSON::Outcome<QByteArray> WidgetJSON::encoded() const {
    JsonWriter::Options options;
    options.pretty = true;
    Result<QByteArray> bytes = JsonWriter::write(envelopeObject(*this), options);
    if (!bytes) return fail(bytes.error().description());
    if (bytes->size() > maximumBytes) return fail(tooLargeMessage);
    return *bytes;
}

WidgetJSON::Outcome<WidgetJSON> WidgetJSON::read(const QByteArray& bytes, const WidgetJSONChecks& checks) {
    if (bytes.size() > maximumBytes) return fail(tooLargeMessage);
    QJsonParseError parseError;
    const QJsonDocument parsed = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) return fail(readPrefix + parseError.errorString());
    if (!parsed.isObject()) return fail(QStringLiteral("Choose a widget JSON object."));
    const QJsonObject object = parsed.object();
    // The format and both versions are checked on the raw object before decoding, so a foreign or
    // newer file gets a message of its own instead of a decoding error about some field.
    const QJsonValue format = object.value(QStringLiteral("format"));
    if (object.isEmpty() || !format.isString() || format.toString() != formatTag)
        return fail(QStringLiteral("This isn't a widget JSON file."));
    // The comparison is with an optional, so a version that is absent or not an integer also
    // differs from 1 and is refused. The document version below works the same way with 2.
    if (jsonInteger(object.value(QStringLiteral("formatVersion"))) != 1)
        return fail(QStringLiteral("This widget uses an unsupported file version. Update the app to import it."));
    const QJsonValue documentValue = object.value(QStringLiteral("document"));
    if (!documentValue.isObject() || documentValue.toObject().isEmpty() ||
        jsonInteger(documentValue.toObject().value(QStringLiteral("version"))) != 2)
        return fail(QStringLiteral("This widget uses an unsupported editor document version."));

    auto decoded = decodeEnvelope(object);
    if (!decoded) return fail(readPrefix + describeDecodingError(decoded.error()));
    WidgetJSON envelope = std::move(*decoded);

    // The decoded envelope is written out and parsed again so that both sides of the comparison
    // are parsed JSON. If the decoder ignored a setting, it is absent from this text and the
    // import stops instead of losing it silently.
    Outcome<QByteArray> written = envelope.encoded();
    if (!written) return std::unexpected(written.error());
    const QJsonDocument reparsed = QJsonDocument::fromJson(*written, &parseError);
    if (parseError.error != QJsonParseError::NoError) return fail(readPrefix + parseError.errorString());
    if (auto compared = compareRoundTrip(object, reparsed.object(), QStringLiteral("widget")); !compared)
        return std::unexpected(compared.error());

    // The content rules come last, so they judge a document already known to carry everything the
    // file said.
    if (auto checked = envelope.validate(checks); !checked) return std::unexpected(checked.error());
    return envelope;
}

// Both export and import pass through these checks, so a rule added here also applies to files
// that were shared earlier. The cheap checks on single fields come before the walk over layers,
// photos and data needs.
std::expected<void, WidgetJSON::Failure> WidgetJSON::validate(const WidgetJSONChecks& checks) const {
    if (name.trimmed().isEmpty()) return fail(QStringLiteral("The widget needs a name."));
    if (document.base || !document.overrides.isEmpty())
        return fail(QStringLiteral("Only widgets created entirely in the visual editor can be shared as JSON."));
    if (document.editorPreview || document.editorLook)
        return fail(QStringLiteral("The JSON contains temporary editor preview settings."));
    // A document without a main size counts as medium and passes.
    if (!supportedMainSizes().contains(document.mainSize.value_or(QStringLiteral("medium"))))
        return fail(QStringLiteral("The widget's main size isn't supported."));

    // One set serves the whole list from allLayers, so an id may not occur twice anywhere in it,
    // not just among siblings.
    QSet<QString> layerIDs;
    for (const document::Layer& layer : document::allLayers(document)) {
        if (layer.id.isEmpty() || layerIDs.contains(layer.id))
            return fail(QStringLiteral("Every layer needs a unique, nonempty ID."));
        layerIDs.insert(layer.id);
        for (const document::DataBinding& binding : document::allBindings(layer))
            if (auto problem = bindingProblem(binding, checks.catalogs)) return fail(*problem);
    }

    // Only the keys the document uses are checked; a stored photo that nothing refers to does not
    // matter here.
    for (const QString& key : document::usedPhotoKeys(document))
        if (!holdsEmbeddedPhoto(document.photos, key))
            return fail(QStringLiteral("The widget is missing its embedded photo ") + key + QLatin1Char('.'));

    // The limits count the combined needs of the document and not its layers, and they are
    // inclusive: 16 series pass and 17 fail.
    const VisualDataNeeds needs = dataNeeds(document, checks.contributors);
    if (needs.series.size() > 16 || needs.calendarLists.size() > 8 || needs.reminderLists.size() > 8 ||
        needs.workoutLists.size() > 4 || needs.calendarDays.size() > 8)
        return fail(QStringLiteral("This widget exceeds the app's data query limits. Nothing was imported."));

    // Unique ids are what lets mergeSpecialDays map an old id to exactly one new one.
    QSet<QString> dayIDs;
    for (const SpecialDay& day : specialDays) {
        if (dayIDs.contains(day.id)) return fail(QStringLiteral("Special day IDs must be unique."));
        dayIDs.insert(day.id);
    }
    return {};
}

// Collects the ids that calendar layers refer to and returns the matching days in the user's
// order. An id with no matching day is left out without an error, and a document without calendars
// gets no days.
QList<SpecialDay> WidgetJSON::specialDaysUsed(const VisualWidgetDocument& document, const QList<SpecialDay>& userDays) {
    QSet<QString> used;
    bool usesAll = false;
    bool hasCalendar = false;
    for (const document::Layer& layer : document::allLayers(document)) {
        if (!layer.calendar) continue;
        hasCalendar = true;
        // A calendar without a list shows every day, so the search can stop: no later layer could
        // add to the full set.
        if (!layer.calendar->specialDayIDs) {
            usesAll = true;
            break;
        }
        for (const QString& id : *layer.calendar->specialDayIDs) used.insert(id);
        if (layer.calendar->countdownDay) used.insert(*layer.calendar->countdownDay);
    }
    if (!hasCalendar) return {};
    if (usesAll) return userDays;
    QList<SpecialDay> days;
    for (const SpecialDay& day : userDays)
        if (used.contains(day.id)) days.append(day);
    return days;
}

// Joins the envelope's days to the user's without changing any of the user's. An unknown id is
// appended, an identical day is skipped, and a different day under a known id gets a fresh id. If
// the user has d1 and the file brings another d1, the file's day is added under a new id and the
// returned document refers to that one.
std::pair<VisualWidgetDocument, QList<SpecialDay>> WidgetJSON::mergeSpecialDays(const QList<SpecialDay>& userDays) const {
    QList<SpecialDay> merged = userDays;
    QHash<QString, QString> renamed;
    // The list is captured by reference, so days appended during the loop are found too. The
    // returned pointer goes into that list and may dangle after an append, so it must not be used
    // past one.
    const auto dayWithID = [&merged](const QString& id) -> const SpecialDay* {
        for (const SpecialDay& day : merged)
            if (day.id == id) return &day;
        return nullptr;
    };
    for (const SpecialDay& day : specialDays) {
        const SpecialDay* existing = dayWithID(day.id);
        if (!existing) {
            merged.append(day);
            continue;
        }
        if (*existing == day) continue;
        QString freshID = freshUUIDString();
        while (dayWithID(freshID)) freshID = freshUUIDString();
        SpecialDay renamedDay = day;
        renamedDay.id = freshID;
        renamed.insert(day.id, freshID);
        merged.append(renamedDay);
    }
    // The references are rewritten after the loop, once the table is complete, and in a copy, so
    // the envelope itself stays unchanged.
    VisualWidgetDocument rewritten = document;
    if (!renamed.isEmpty()) renameSpecialDays(rewritten.layers, renamed);
    return {rewritten, merged};
}

// Loads the raw bytes without parsing them; that is left to WidgetJSON::read. A missing path, a
// folder and a file that does not open all give the same message.
std::expected<WidgetJSONFile, WidgetJSON::Failure> WidgetJSONFile::readFrom(const QString& path) {
    const QFileInfo info(path);
    const QString corrupt = QStringLiteral("The file couldn't be opened because it isn't in the correct format.");
    if (!info.isFile()) return fail(corrupt);
    if (info.size() > WidgetJSON::maximumBytes) return fail(WidgetJSON::tooLargeMessage);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return fail(corrupt);
    // The size reported by the file system can be out of date by now, so one byte beyond the limit
    // is requested. Getting it proves that the file is too large, without reading the rest.
    const QByteArray data = file.read(WidgetJSON::maximumBytes + 1);
    if (data.size() > WidgetJSON::maximumBytes) return fail(WidgetJSON::tooLargeMessage);
    return WidgetJSONFile{data};
}

// The size is checked before the path is touched, so data over the limit leaves an existing file
// as it was.
std::expected<void, WidgetJSON::Failure> WidgetJSONFile::writeTo(const QString& path) const {
    if (data.size() > WidgetJSON::maximumBytes) return fail(WidgetJSON::tooLargeMessage);
    Result<void> written = writeFileAtomically(path, data);
    if (!written) return fail(written.error().description());
    return {};
}

}  // namespace pages
