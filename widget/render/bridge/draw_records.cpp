/*
 * Decodes the JSON found in a drawn page into typed records, tests points against a layer's mask
 * and hashes the records. Found::decode is the entry: it parses the bytes and hands each nested
 * value to the decode of its own type, and these are built from the strict field readers at the
 * top. The first bad field ends the whole decode, with the keys and indexes around it added to the
 * error on the way out. Look readings are the exception and decode leniently. A mask is stored as
 * text and is only unpacked when a point is tested.
 */
#include "widget/render/bridge/draw_records.h"

#include "platform/foundation/base64.h"
#include "platform/foundation/hashes.h"
#include "widget/document/coding/lenient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QtNumeric>

#include <algorithm>
#include <cmath>

namespace {

using namespace document::coding;

// A missing key reads as undefined, so this one test treats a key that is left out and a key set
// to null alike.
bool recordValueAbsent(const QJsonValue& value) { return value.isUndefined() || value.isNull(); }

// Strict field readers: a required key must be there with its type; an optional one may be
// missing or null, but not of another type.
Result<QString> requiredRecordText(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    // Absence is tested before the type, so a missing or null key is reported as not found and
    // only a present value as a mismatch. The readers below keep the same order.
    if (recordValueAbsent(value))
        return failure(keyNotFound(key));
    if (!value.isString())
        return failure(typeMismatch(key));
    return value.toString();
}

Result<double> requiredRecordNumber(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    if (recordValueAbsent(value))
        return failure(keyNotFound(key));
    // JSON has a single number type, so 12 and 12.5 both pass here; a number written as text does
    // not.
    if (!value.isDouble())
        return failure(typeMismatch(key));
    return value.toDouble();
}

Result<qint64> requiredRecordInteger(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    if (recordValueAbsent(value))
        return failure(keyNotFound(key));
    // A number that asInteger gives nothing for is reported as a type mismatch, just as a text
    // would be.
    const std::optional<qint64> integer = asInteger(value);
    if (!integer)
        return failure(typeMismatch(key));
    return *integer;
}

Result<bool> requiredRecordBool(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    if (recordValueAbsent(value))
        return failure(keyNotFound(key));
    // Only true and false pass; 0, 1 and "true" are mismatches.
    if (!value.isBool())
        return failure(typeMismatch(key));
    return value.toBool();
}

// The result has two levels: a failure means a value of the wrong type, while a success that holds
// nothing means a missing or null key. A caller has to look at the outer level first, as
// RECORD_TRY does.
Result<std::optional<QString>> optionalRecordText(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    if (recordValueAbsent(value))
        return std::optional<QString>();
    if (!value.isString())
        return failure(typeMismatch(key));
    return std::optional<QString>(value.toString());
}

Result<std::optional<double>> optionalRecordNumber(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    if (recordValueAbsent(value))
        return std::optional<double>();
    if (!value.isDouble())
        return failure(typeMismatch(key));
    return std::optional<double>(value.toDouble());
}

// The optional reader for nested records. The given function decodes the value, and its error is
// placed under this key, so a bad "x" inside "content" can be traced to "content".
template <typename T, typename Reader>
Result<std::optional<T>> optionalRecord(const QJsonObject& object, const QString& key, Reader read) {
    const QJsonValue value = object.value(key);
    if (recordValueAbsent(value))
        return std::optional<T>();
    Result<T> record = read(value);
    if (!record)
        return failure(record.error().nestedUnder(key));
    return std::optional<T>(std::move(*record));
}

// Every element must decode; the first that does not fails the array.
template <typename T, typename Reader>
Result<QList<T>> recordArray(const QJsonValue& value, const QString& key, Reader read) {
    if (!value.isArray())
        return failure(typeMismatch(key));
    QList<T> records;
    const QJsonArray array = value.toArray();
    records.reserve(array.size());
    for (qsizetype index = 0; index < array.size(); ++index) {
        Result<T> record = read(array.at(index));
        // The error path gets the index counted from 0: a third element of "rows" that fails is
        // reported under "rows.2".
        if (!record)
            return failure(record.error().nestedUnder(QStringLiteral("%1.%2").arg(key).arg(index)));
        records.append(std::move(*record));
    }
    return records;
}

// For arrays that must be there, though they may be empty. An array that may be missing goes to
// recordArray directly after its own absence test, as "lists" does in Found::decode.
template <typename T, typename Reader>
Result<QList<T>> requiredRecordArray(const QJsonObject& object, const QString& key, Reader read) {
    const QJsonValue value = object.value(key);
    if (recordValueAbsent(value))
        return failure(keyNotFound(key));
    return recordArray<T>(value, key, read);
}

// Reads x, y, width and height into the record.
template <typename T>
Result<void> readRecordBox(const QJsonObject& object, T& record) {
    // Pairs each key with a pointer to its field, so one loop reads all four. The fields must
    // share one type, or the braced list does not compile. On a failure the fields before the bad
    // one are already set, so callers drop the record.
    for (auto [key, field] : {std::pair{QStringLiteral("x"), &record.x}, std::pair{QStringLiteral("y"), &record.y},
                              std::pair{QStringLiteral("width"), &record.width},
                              std::pair{QStringLiteral("height"), &record.height}}) {
        const Result<double> number = requiredRecordNumber(object, key);
        if (!number)
            return failure(number.error());
        *field = *number;
    }
    return {};
}

// Evaluates the reader once, then moves its value into the target or returns its error from the
// enclosing function, which must therefore return a Result. The do/while makes it a single
// statement, which the unbraced if in front of found.lists needs. A comma outside parentheses, as
// between two template arguments, would split the expression into extra macro arguments.
#define RECORD_TRY(target, expression)                 \
    do {                                               \
        auto record_try_value = (expression);          \
        if (!record_try_value)                         \
            return failure(record_try_value.error());  \
        target = std::move(*record_try_value);         \
    } while (false)

}  // namespace

// Returns a plain reading and not a Result, so one odd reading cannot fail the whole Found. A
// value that is not an object gives a reading with its initial values.
HTMLWidgetRenderer::LookReading HTMLWidgetRenderer::LookReading::decode(const QJsonValue& value) {
    LookReading reading;
    if (!value.isObject())
        return reading;
    const QJsonObject object = value.toObject();
    reading.number = decodeNumberIfPresent(object, u"number");
    reading.text = decodeStringIfPresent(object, u"text").value_or(QString());
    // A reading that does not say otherwise counts as none: an object with only a "text" keeps
    // that text but has none set to true.
    reading.none = decodeBoolIfPresent(object, u"none").value_or(true);
    return reading;
}

Result<HTMLWidgetRenderer::EditableElement> HTMLWidgetRenderer::EditableElement::decode(const QJsonValue& value) {
    if (!value.isObject())
        return failure(typeMismatch());
    const QJsonObject object = value.toObject();
    EditableElement element;
    RECORD_TRY(element.selector, requiredRecordText(object, QStringLiteral("selector")));
    RECORD_TRY(element.parentSelector, optionalRecordText(object, QStringLiteral("parentSelector")));
    RECORD_TRY(element.depth, requiredRecordInteger(object, QStringLiteral("depth")));
    QString kind;
    RECORD_TRY(kind, requiredRecordText(object, QStringLiteral("kind")));
    // The kind arrives as text and must be one of the raw values of Kind. An unknown one fails
    // this element and with it the array it stands in.
    const std::optional<Kind> knownKind = fromRawValue<Kind>(kind);
    if (!knownKind)
        return failure(dataCorrupted(QStringLiteral("kind"), QStringLiteral("Cannot initialize Kind from invalid String value %1").arg(kind)));
    element.kind = *knownKind;
    RECORD_TRY(element.label, requiredRecordText(object, QStringLiteral("label")));
    RECORD_TRY(element.isContainer, requiredRecordBool(object, QStringLiteral("isContainer")));
    std::optional<QString> arrangement;
    RECORD_TRY(arrangement, optionalRecordText(object, QStringLiteral("arrangement")));
    if (arrangement) {
        element.arrangement = fromRawValue<Layout>(*arrangement);
        // Without this check an unknown arrangement would look the same as one that was left out,
        // which is allowed.
        if (!element.arrangement)
            return failure(dataCorrupted(QStringLiteral("arrangement"),
                                         QStringLiteral("Cannot initialize Layout from invalid String value %1").arg(*arrangement)));
    }
    RECORD_TRY(element.action, optionalRecordText(object, QStringLiteral("action")));
    RECORD_TRY(element.hidden, requiredRecordBool(object, QStringLiteral("hidden")));
    // The box fields stand directly in the element's own object, so their errors need no further
    // key around them.
    if (Result<void> box = readRecordBox(object, element); !box)
        return failure(box.error());
    return element;
}

// Used for the rows of a list and also for the content box of a layer.
Result<HTMLWidgetRenderer::ListFrame::Box> HTMLWidgetRenderer::ListFrame::Box::decode(const QJsonValue& value) {
    if (!value.isObject())
        return failure(typeMismatch());
    Box box;
    if (Result<void> read = readRecordBox(value.toObject(), box); !read)
        return failure(read.error());
    return box;
}

Result<HTMLWidgetRenderer::ListFrame::Part> HTMLWidgetRenderer::ListFrame::Part::decode(const QJsonValue& value) {
    if (!value.isObject())
        return failure(typeMismatch());
    const QJsonObject object = value.toObject();
    Part part;
    RECORD_TRY(part.id, requiredRecordText(object, QStringLiteral("id")));
    RECORD_TRY(part.row, requiredRecordInteger(object, QStringLiteral("row")));
    if (Result<void> read = readRecordBox(object, part); !read)
        return failure(read.error());
    return part;
}

Result<HTMLWidgetRenderer::ListFrame> HTMLWidgetRenderer::ListFrame::decode(const QJsonValue& value) {
    if (!value.isObject())
        return failure(typeMismatch());
    const QJsonObject object = value.toObject();
    ListFrame frame;
    RECORD_TRY(frame.id, requiredRecordText(object, QStringLiteral("id")));
    // The counts are taken as sent: nothing here compares them with each other or with the lengths
    // of rows and parts, so code that indexes by them has to check first.
    RECORD_TRY(frame.count, requiredRecordInteger(object, QStringLiteral("count")));
    RECORD_TRY(frame.wanted, requiredRecordInteger(object, QStringLiteral("wanted")));
    RECORD_TRY(frame.shown, requiredRecordInteger(object, QStringLiteral("shown")));
    RECORD_TRY(frame.rows, requiredRecordArray<Box>(object, QStringLiteral("rows"), &Box::decode));
    RECORD_TRY(frame.parts, requiredRecordArray<Part>(object, QStringLiteral("parts"), &Part::decode));
    // This is an optional Part with its own id, row and box, not a flag.
    RECORD_TRY(frame.empty, optionalRecord<Part>(object, QStringLiteral("empty"), &Part::decode));
    RECORD_TRY(frame.natural, optionalRecordNumber(object, QStringLiteral("natural")));
    RECORD_TRY(frame.scale, optionalRecordNumber(object, QStringLiteral("scale")));
    return frame;
}

// Only the types are checked here. Whether the counts are positive and the text holds enough bits
// is settled in LayerFrame::contains, which falls back to the layer's box when they do not fit.
Result<HTMLWidgetRenderer::LayerFrame::Mask> HTMLWidgetRenderer::LayerFrame::Mask::decode(const QJsonValue& value) {
    if (!value.isObject())
        return failure(typeMismatch());
    const QJsonObject object = value.toObject();
    Mask mask;
    RECORD_TRY(mask.columns, requiredRecordInteger(object, QStringLiteral("columns")));
    RECORD_TRY(mask.rows, requiredRecordInteger(object, QStringLiteral("rows")));
    RECORD_TRY(mask.bits, requiredRecordText(object, QStringLiteral("bits")));
    return mask;
}

Result<HTMLWidgetRenderer::LayerFrame> HTMLWidgetRenderer::LayerFrame::decode(const QJsonValue& value) {
    if (!value.isObject())
        return failure(typeMismatch());
    const QJsonObject object = value.toObject();
    LayerFrame frame;
    RECORD_TRY(frame.id, requiredRecordText(object, QStringLiteral("id")));
    if (Result<void> read = readRecordBox(object, frame); !read)
        return failure(read.error());
    // Content, font and mask may each be missing or null, but one that is present with the wrong
    // type fails the layer.
    RECORD_TRY(frame.content, optionalRecord<ListFrame::Box>(object, QStringLiteral("content"), &ListFrame::Box::decode));
    RECORD_TRY(frame.font, optionalRecordNumber(object, QStringLiteral("font")));
    RECORD_TRY(frame.mask, optionalRecord<Mask>(object, QStringLiteral("mask"), &Mask::decode));
    return frame;
}

Result<HTMLWidgetRenderer::Found> HTMLWidgetRenderer::Found::decode(const QByteArray& json) {
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return failure(dataCorrupted({}, QStringLiteral("The data isn't valid JSON.")));
    // Valid JSON may also have an array at the top, so this needs a check of its own after
    // parsing.
    if (!document.isObject())
        return failure(typeMismatch());
    const QJsonObject object = document.object();
    Found found;
    // Elements and layers must be present, even if empty. Lists and readings may be left out, and
    // the record then keeps its initial values for them.
    RECORD_TRY(found.elements, requiredRecordArray<EditableElement>(object, QStringLiteral("elements"),
                                                                    &EditableElement::decode));
    RECORD_TRY(found.layers, requiredRecordArray<LayerFrame>(object, QStringLiteral("layers"), &LayerFrame::decode));
    const QJsonValue lists = object.value(QStringLiteral("lists"));
    if (!recordValueAbsent(lists))
        RECORD_TRY(found.lists, recordArray<ListFrame>(lists, QStringLiteral("lists"), &ListFrame::decode));

    const QJsonValue readings = object.value(QStringLiteral("readings"));
    if (!recordValueAbsent(readings)) {
        if (!readings.isObject())
            return failure(typeMismatch(QStringLiteral("readings")));
        // Readings are kept by scope and then by key. A scope must be an object, but the values in
        // it decode leniently: {"a": 5} fails under "readings.a", while {"a": {"k": 5}} gives
        // scope "a" a key "k" with an initial reading.
        QMap<QString, QMap<QString, LookReading>> scopes;
        const QJsonObject scopeObject = readings.toObject();
        for (auto scope = scopeObject.begin(); scope != scopeObject.end(); ++scope) {
            if (!scope.value().isObject())
                return failure(typeMismatch(QStringLiteral("readings.") + scope.key()));
            QMap<QString, LookReading> keyed;
            const QJsonObject keys = scope.value().toObject();
            for (auto key = keys.begin(); key != keys.end(); ++key)
                keyed.insert(key.key(), LookReading::decode(key.value()));
            scopes.insert(scope.key(), keyed);
        }
        found.readings = scopes;
    }
    return found;
}

// Decides in two steps: the box, widened by the tolerance, can rule the point out, and then the
// mask can. A missing or unusable mask leaves the answer of the box standing, so the layer can
// still be hit.
bool HTMLWidgetRenderer::LayerFrame::contains(QPointF point, double tolerance) const {
    const double left = x - tolerance;
    const double top = y - tolerance;
    const double right = x + width + tolerance;
    const double bottom = y + height + tolerance;
    // The left and top edges belong to the box, the right and bottom ones do not: with x 10, width
    // 100 and no tolerance, 10 is inside and 110 is not. Layers side by side thus do not both
    // claim their shared edge. Writing the test as a negation also refuses NaN, for which every
    // comparison is false.
    if (!(point.x() >= left && point.x() < right && point.y() >= top && point.y() < bottom))
        return false;
    if (!mask)
        return true;
    const qint64 columns = mask->columns;
    const qint64 rows = mask->rows;
    // Keeps zero out of the divisions below and keeps the upper bound of the clamp, count - 1,
    // from falling under its lower bound 0. The negated comparisons catch NaN too.
    if (columns <= 0 || rows <= 0 || !(width > 0) || !(height > 0))
        return true;
    // Counts past 64 bits describe no mask a page could have sent.
    qint64 cells = 0;
    if (qMulOverflow(columns, rows, &cells))
        return true;
    const std::optional<QByteArray> bytes = strictBase64Decode(mask->bits);
    // There must be a bit for each cell: 10 columns by 3 rows need 30 bits, so 4 bytes pass and 3
    // do not. The highest index used below is cells - 1, so this check is what keeps the byte
    // access in range.
    if (!bytes || qint64(bytes->size()) * 8 < cells)
        return true;

    const double cellWidth = width / double(columns);
    const double cellHeight = height / double(rows);
    // Turns a distance from the layer's edge into a cell number, held between the first and the
    // last cell. With cells 2 wide, 5 gives cell 2, and -1 gives -1, which becomes 0. The clamp
    // works on the double, because casting one outside the range of qint64 is undefined.
    const auto cell = [](double offset, double length, qint64 count) {
        const double index = std::floor(offset / length);
        return qint64(std::clamp(index, 0.0, double(count - 1)));
    };
    // The tolerance makes the point a square, and the square a range of cells. With x 10, width 20
    // and 10 columns, a cell is 2 wide; a point at 15 with tolerance 3 covers the offsets 2 to 8,
    // so columns 1 to 4 are tested. One set bit in the range is enough for a hit.
    const qint64 firstColumn = cell(point.x() - tolerance - x, cellWidth, columns);
    const qint64 lastColumn = cell(point.x() + tolerance - x, cellWidth, columns);
    const qint64 firstRow = cell(point.y() - tolerance - y, cellHeight, rows);
    const qint64 lastRow = cell(point.y() + tolerance - y, cellHeight, rows);
    for (qint64 row = firstRow; row <= lastRow; ++row) {
        for (qint64 column = firstColumn; column <= lastColumn; ++column) {
            // Bits run row by row with no padding at the end of a row, lowest bit of each byte
            // first. With 10 columns, row 2 and column 3 give index 23, which is byte 2, shifted
            // by 7.
            const qint64 index = row * columns + column;
            if ((quint8(bytes->at(index / 8)) >> (index % 8)) & 1)
                return true;
        }
    }
    return false;
}

// One cell covers 2 units each way, rounded up so that a remainder at the edge gets a cell, and at
// least 1 for an empty layer: 155 by 3 gives 78 by 2 cells, and 0 by 0 gives 1 by 1.
std::pair<qint64, qint64> layerMaskCells(double width, double height) {
    return {std::max<qint64>(1, qint64(std::ceil(width / 2))), std::max<qint64>(1, qint64(std::ceil(height / 2)))};
}

// Here and below, hashOptional is called for its change to the seed, while qHashMulti returns the
// new one, so its result has to be assigned or returned for its fields to count. Records that
// compare equal must hash alike, so a field left out of the comparison must stay out of the hash
// as well.
size_t qHash(const HTMLWidgetRenderer::LookReading& reading, size_t seed) {
    hashOptional(seed, reading.number);
    return qHashMulti(seed, reading.text, reading.none);
}

size_t qHash(const HTMLWidgetRenderer::EditableElement& element, size_t seed) {
    seed = qHashMulti(seed, element.selector);
    hashOptional(seed, element.parentSelector);
    seed = qHashMulti(seed, element.depth, rawValue(element.kind), element.label, element.isContainer);
    // The enum values go in as their raw values, the arrangement inside an optional so that a
    // missing one takes the same path as the other optional fields.
    hashOptional(seed, element.arrangement ? std::optional<QString>(rawValue(*element.arrangement)) : std::nullopt);
    hashOptional(seed, element.action);
    return qHashMulti(seed, element.hidden, element.x, element.y, element.width, element.height);
}

size_t qHash(const HTMLWidgetRenderer::ListFrame::Box& box, size_t seed) {
    return qHashMulti(seed, box.x, box.y, box.width, box.height);
}

size_t qHash(const HTMLWidgetRenderer::ListFrame::Part& part, size_t seed) {
    return qHashMulti(seed, part.id, part.row, part.x, part.y, part.width, part.height);
}

size_t qHash(const HTMLWidgetRenderer::ListFrame& frame, size_t seed) {
    seed = qHashMulti(seed, frame.id, frame.count, frame.wanted, frame.shown);
    // The hash of a range depends on the order of its elements, as the equality of two lists does.
    // Each element goes through the qHash of Box or Part above.
    seed = qHashRange(frame.rows.cbegin(), frame.rows.cend(), seed);
    seed = qHashRange(frame.parts.cbegin(), frame.parts.cend(), seed);
    hashOptional(seed, frame.empty);
    hashOptional(seed, frame.natural);
    hashOptional(seed, frame.scale);
    return seed;
}

// The bits are hashed as the text they arrived in, without decoding them.
size_t qHash(const HTMLWidgetRenderer::LayerFrame::Mask& mask, size_t seed) {
    return qHashMulti(seed, mask.columns, mask.rows, mask.bits);
}

size_t qHash(const HTMLWidgetRenderer::LayerFrame& frame, size_t seed) {
    seed = qHashMulti(seed, frame.id, frame.x, frame.y, frame.width, frame.height);
    // The content box and the mask are hashed through their own qHash overloads, so a field added
    // to either of them needs no change here.
    hashOptional(seed, frame.content);
    hashOptional(seed, frame.font);
    hashOptional(seed, frame.mask);
    return seed;
}

#undef RECORD_TRY
