/*
 * Converts looks, size looks, conditions and the changes they apply between structs and JSON. A
 * look carries a list of conditions and one LookChange, and a size look carries sizes and the same
 * kind of change. LookChange in turn nests the list and calendar changes handled further down.
 * Change fields are optional, so an unset field stays distinct from one set to false or zero, and
 * that difference has to survive both directions. Failures travel upward as Result values until a
 * caller either passes them on or replaces them with a fallback.
 */
#include "widget/document/coding/look_coding.h"

#include "platform/foundation/uuid.h"
#include "widget/document/coding/binding_coding.h"
#include "widget/document/coding/chart_coding.h"
#include "widget/document/coding/json_fields.h"
#include "widget/document/coding/lenient.h"
#include "widget/document/coding/style_coding.h"

#include <QJsonArray>
#include <QSet>
#include <algorithm>

namespace document {

using namespace coding;

namespace {

// Binds the paint decoder to the lenient nested read, so the colour keys of look and calendar
// changes share one rule.
std::optional<Paint> paintIfPresent(const QJsonObject& object, QStringView key) {
    return decodeNestedIfPresent<Paint>(object, key, decodePaint);
}

// Leaves the key out when no paint is set, so reading it back gives an unset paint again.
void putPaint(QJsonObject& object, const QString& key, const std::optional<Paint>& paint) {
    if (paint) object.insert(key, encodePaint(*paint));
}

// Keeps an unset number unset and pulls a set one into low..high. Clamping happens on the 64-bit
// value, so the cast to int cannot overflow as long as both bounds are ints. With bounds 1 and
// 100, 5000 gives 100 and -4 gives 1.
std::optional<int> clampedInteger(std::optional<qint64> number, int low, int high) {
    if (!number) return std::nullopt;
    return int(std::clamp<qint64>(*number, low, high));
}

}  // namespace

// Reads the conditions first and refuses the look before filling in any other field. The id, name
// and change have fallbacks, but the conditions do not, because dropping one would alter when the
// look applies.
Result<Look> decodeLook(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    const QJsonValue when = object->value(u"when");
    Look look;
    // Counts the conditions the JSON offered, so the check after the loop can tell whether one was
    // skipped.
    qsizetype elements = 0;
    if (when.isArray()) {
        const QJsonArray array = when.toArray();
        elements = array.size();
        for (const QJsonValue& element : array)
            if (Result<Condition> condition = decodeCondition(element)) look.when.append(*condition);
    }
    // A missing key, a non-array and an empty array all leave look.when empty and fail on the
    // first test. The second test catches partial reads: three elements with one unreadable leave
    // two conditions, and 2 < 3 refuses the look.
    if (look.when.isEmpty() || look.when.size() < elements)
        return failure(dataCorrupted(QStringLiteral("when"), QString::fromLatin1(kLookWhenSentence)));
    // Without a readable id the look gets a newly made one, so decoding the same JSON twice need
    // not give equal ids. Encode the look afterwards if the id has to last.
    look.id = decodeStringIfPresent(*object, u"id").value_or(freshUUIDString());
    look.name = decodeStringIfPresent(*object, u"name").value_or(QStringLiteral("Look"));
    // A missing or refused change becomes an empty one, and the look itself is still accepted.
    look.change = decodeNestedIfPresent<LookChange>(*object, u"change", decodeLookChange).value_or(LookChange{});
    return look;
}

// Writes all four keys even when the change is empty. A look without conditions is written too,
// with an empty "when" that decodeLook refuses to read back.
QJsonObject encodeLook(const Look& look) {
    QJsonArray when;
    for (const Condition& condition : look.when) when.append(encodeCondition(condition));
    return QJsonObject{{QStringLiteral("id"), look.id},
                       {QStringLiteral("name"), look.name},
                       {QStringLiteral("when"), when},
                       {QStringLiteral("change"), encodeLookChange(look.change)}};
}

// Needs at least one non-empty size and fails otherwise. The id and change fall back in the same
// way as in decodeLook.
Result<SizeLook> decodeSizeLook(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    QStringList sizes = lenientTexts(object->value(u"sizes")).value_or(QStringList{});
    // Empty names are removed before the emptiness test, so a list holding only empty texts is
    // refused just like a missing one.
    sizes.removeIf([](const QString& size) { return size.isEmpty(); });
    if (sizes.isEmpty())
        return failure(dataCorrupted(QStringLiteral("sizes"), QString::fromLatin1(kSizeLookSentence)));
    SizeLook sizeLook;
    sizeLook.id = decodeStringIfPresent(*object, u"id").value_or(freshUUIDString());
    // Repeated sizes are dropped while the first occurrence keeps its place: "a", "b", "a" becomes
    // "a", "b". The set only answers whether a size was seen, since a QSet has no stable order to
    // build the list from.
    QSet<QString> seen;
    for (const QString& size : sizes) {
        if (seen.contains(size)) continue;
        seen.insert(size);
        sizeLook.sizes.append(size);
    }
    sizeLook.change =
        decodeNestedIfPresent<LookChange>(*object, u"change", decodeLookChange).value_or(LookChange{});
    return sizeLook;
}

// Writes the sizes in their stored order and without checks, so an empty list produces JSON that
// decodeSizeLook refuses.
QJsonObject encodeSizeLook(const SizeLook& sizeLook) {
    return QJsonObject{{QStringLiteral("id"), sizeLook.id},
                       {QStringLiteral("sizes"), QJsonArray::fromStringList(sizeLook.sizes)},
                       {QStringLiteral("change"), encodeLookChange(sizeLook.change)}};
}

// Insists on a binding with a field name and on a known test, then reads number, text and days as
// optional extras. It does not check that the extras suit the test, so a test that needs a number
// can arrive without one.
Result<Condition> decodeCondition(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    // Built up front because the binding and the test fail with this same error. A caller
    // therefore cannot tell from it which of the two was at fault.
    const Error unknownTest = dataCorrupted(QStringLiteral("test"), QString::fromLatin1(kConditionSentence));
    Condition condition;
    auto binding = decodeNestedIfPresent<DataBinding>(*object, u"binding", decodeDataBinding);
    // A binding that decodes but names no field counts as missing.
    if (!binding || binding->field.isEmpty()) return failure(unknownTest);
    condition.binding = *binding;
    auto test = decodeRawIfPresent<ConditionTest>(*object, u"test");
    if (!test) return failure(unknownTest);
    condition.test = *test;
    condition.number = decodeNumberIfPresent(*object, u"number");
    condition.text = decodeStringIfPresent(*object, u"text");
    const QJsonValue days = object->value(u"days");
    if (days.isArray()) {
        // Collected aside and assigned only after the whole array has been read, so a failure
        // midway leaves condition.days unset and not half filled.
        QList<int> kept;
        bool readable = true;
        for (const QJsonValue& element : days.toArray()) {
            const std::optional<qint64> day = asInteger(element);
            if (!day) {
                readable = false;
                break;
            }
            // An integer outside 0 to 6 is skipped alone, whereas a non-integer gives up the whole
            // field. So [1, 9, 3] keeps 1 and 3, while [1, "x", 3] leaves days unset. Duplicates
            // and order are kept.
            if (*day >= 0 && *day <= 6) kept.append(int(*day));
        }
        // The result can be set and yet empty, for example from [] or [9]. That is a different
        // state from unset, so code using days must handle both.
        if (readable) condition.days = kept;
    }
    return condition;
}

QJsonObject encodeCondition(const Condition& condition) {
    QJsonObject object;
    object.insert(QStringLiteral("binding"), encodeDataBinding(condition.binding));
    object.insert(QStringLiteral("test"), rawValue(condition.test));
    putNumber(object, QStringLiteral("number"), condition.number);
    putText(object, QStringLiteral("text"), condition.text);
    // Tests whether the list is set, not whether it has entries, so an empty list is written as []
    // and reads back as empty instead of unset.
    if (condition.days) {
        QJsonArray days;
        for (int day : *condition.days) days.append(day);
        object.insert(QStringLiteral("days"), days);
    }
    return object;
}

// Reads each key on its own into an optional field, so an unreadable value only leaves that field
// unset. Numbers such as zoom, darken and width are taken without a range check here, and code
// that applies the change has to cope with what it gets. A new field needs a line here and one in
// encodeLookChange under the same key.
Result<LookChange> decodeLookChange(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    const QJsonObject& o = *object;
    auto text = [&](QStringView key) { return decodeStringIfPresent(o, key); };
    auto number = [&](QStringView key) { return decodeNumberIfPresent(o, key); };
    auto flag = [&](QStringView key) { return decodeBoolIfPresent(o, key); };

    LookChange change;
    change.style = decodeNestedIfPresent<Style>(o, u"style", decodeStyle);
    change.text = text(u"text");
    change.binding = decodeNestedIfPresent<DataBinding>(o, u"binding", decodeDataBinding);
    change.symbol = decodeNestedIfPresent<Symbol>(o, u"symbol", decodeSymbol);
    change.hidden = flag(u"hidden");
    change.value = number(u"value");
    change.track = paintIfPresent(o, u"track");
    change.thickness = number(u"thickness");
    change.shape = decodeRawIfPresent<ShapeKind>(o, u"shape");
    change.colorFrom = text(u"colorFrom");
    change.symbolFrom = text(u"symbolFrom");
    change.photo = text(u"photo");
    change.photoLink = text(u"photoLink");
    change.photoFit = decodeRawIfPresent<PhotoFit>(o, u"photoFit");
    change.focusX = number(u"focusX");
    change.focusY = number(u"focusY");
    change.zoom = number(u"zoom");
    change.darken = number(u"darken");
    change.blur = number(u"blur");
    change.mono = flag(u"mono");
    change.width = number(u"width");
    change.height = number(u"height");
    change.fillWidth = flag(u"fillWidth");
    change.fillHeight = flag(u"fillHeight");
    change.fitWidth = flag(u"fitWidth");
    change.fitHeight = flag(u"fitHeight");
    change.offset = decodeNestedIfPresent<Point>(o, u"offset", decodePoint);
    change.arrangement = decodeNestedIfPresent<Arrangement>(o, u"arrangement", decodeArrangement);
    change.list = decodeNestedIfPresent<ListChange>(o, u"list", decodeListChange);
    change.calendar = decodeNestedIfPresent<CalendarChange>(o, u"calendar", decodeCalendarChange);
    // Reduces a calendar change that sets nothing to no change, so later code can take a set
    // calendar as one with content. The list change above gets no such treatment: an empty "list"
    // object stays set with empty fields.
    if (change.calendar && change.calendar->isEmpty()) change.calendar.reset();
    change.chart = decodeNestedIfPresent<ChartSpec>(o, u"chart", decodeChartSpec);
    // Compares with a default-built ChartSpec, so a chart that spells out exactly the default
    // values is dropped as well.
    if (change.chart && *change.chart == ChartSpec{}) change.chart.reset();
    const QJsonValue cleared = o.value(u"cleared");
    if (cleared.isArray()) {
        // Names are gathered aside and kept only if every element is a text. One wrong element
        // leaves cleared unset, while an empty array gives a set but empty list.
        QStringList names;
        bool readable = true;
        for (const QJsonValue& element : cleared.toArray()) {
            if (!element.isString()) {
                readable = false;
                break;
            }
            names.append(element.toString());
        }
        if (readable) change.cleared = names;
    }
    return change;
}

// Mirrors decodeLookChange key by key. It does not drop an empty calendar or a default chart
// itself: a set one is written and then disappears on the next read, so such a change does not
// come back identical.
QJsonObject encodeLookChange(const LookChange& change) {
    QJsonObject object;
    if (change.style) object.insert(QStringLiteral("style"), encodeStyle(*change.style));
    putText(object, QStringLiteral("text"), change.text);
    if (change.binding) object.insert(QStringLiteral("binding"), encodeDataBinding(*change.binding));
    if (change.symbol) object.insert(QStringLiteral("symbol"), encodeSymbol(*change.symbol));
    putBool(object, QStringLiteral("hidden"), change.hidden);
    putNumber(object, QStringLiteral("value"), change.value);
    putPaint(object, QStringLiteral("track"), change.track);
    putNumber(object, QStringLiteral("thickness"), change.thickness);
    putRaw(object, QStringLiteral("shape"), change.shape);
    putText(object, QStringLiteral("colorFrom"), change.colorFrom);
    putText(object, QStringLiteral("symbolFrom"), change.symbolFrom);
    putText(object, QStringLiteral("photo"), change.photo);
    putText(object, QStringLiteral("photoLink"), change.photoLink);
    putRaw(object, QStringLiteral("photoFit"), change.photoFit);
    putNumber(object, QStringLiteral("focusX"), change.focusX);
    putNumber(object, QStringLiteral("focusY"), change.focusY);
    putNumber(object, QStringLiteral("zoom"), change.zoom);
    putNumber(object, QStringLiteral("darken"), change.darken);
    putNumber(object, QStringLiteral("blur"), change.blur);
    putBool(object, QStringLiteral("mono"), change.mono);
    putTexts(object, QStringLiteral("cleared"), change.cleared);
    putNumber(object, QStringLiteral("width"), change.width);
    putNumber(object, QStringLiteral("height"), change.height);
    putBool(object, QStringLiteral("fillWidth"), change.fillWidth);
    putBool(object, QStringLiteral("fillHeight"), change.fillHeight);
    putBool(object, QStringLiteral("fitWidth"), change.fitWidth);
    putBool(object, QStringLiteral("fitHeight"), change.fitHeight);
    if (change.offset) object.insert(QStringLiteral("offset"), encodePoint(*change.offset));
    if (change.arrangement) object.insert(QStringLiteral("arrangement"), encodeArrangement(*change.arrangement));
    if (change.list) object.insert(QStringLiteral("list"), encodeListChange(*change.list));
    if (change.calendar) object.insert(QStringLiteral("calendar"), encodeCalendarChange(*change.calendar));
    if (change.chart) object.insert(QStringLiteral("chart"), encodeChartSpec(*change.chart));
    return object;
}

// Shares the bounds of decodeListSpec for limit and rowHeight, but leaves missing keys unset
// instead of using defaults. Keep the two in step, or a look could carry a limit that the list
// itself would not accept.
Result<ListChange> decodeListChange(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    ListChange change;
    change.limit = clampedInteger(decodeIntegerIfPresent(*object, u"limit"), 1, 100);
    change.layout = decodeRawIfPresent<ListLayout>(*object, u"layout");
    change.rowHeight = decodeNumberIfPresent(*object, u"rowHeight");
    // A height of zero or less is discarded, so it means no change to the row height, not a
    // collapsed row.
    if (change.rowHeight && !(*change.rowHeight > 0)) change.rowHeight.reset();
    return change;
}

QJsonObject encodeListChange(const ListChange& change) {
    QJsonObject object;
    if (change.limit) object.insert(QStringLiteral("limit"), *change.limit);
    putRaw(object, QStringLiteral("layout"), change.layout);
    putNumber(object, QStringLiteral("rowHeight"), change.rowHeight);
    return object;
}

// Overlays nothing and knows no defaults: what the JSON does not give stays unset. Out-of-range
// numbers are pulled to the nearest bound instead of being dropped, unlike rowHeight in a list
// change.
Result<CalendarChange> decodeCalendarChange(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    const QJsonObject& o = *object;
    auto flag = [&](QStringView key) { return decodeBoolIfPresent(o, key); };
    auto paint = [&](QStringView key) { return paintIfPresent(o, key); };

    CalendarChange change;
    change.show = decodeRawIfPresent<CalendarShow>(o, u"show");
    // Limited to twelve either way, so 20 gives 12 and -30 gives -12. Zero is a valid set value
    // and differs from a missing offset.
    change.offset = clampedInteger(decodeIntegerIfPresent(o, u"offset"), -12, 12);
    change.weekStart = decodeRawIfPresent<WeekStart>(o, u"weekStart");
    change.weekNumbers = flag(u"weekNumbers");
    change.title = decodeRawIfPresent<CalendarTitle>(o, u"title");
    change.dayNames = decodeRawIfPresent<DayNames>(o, u"dayNames");
    change.dayNamesLine = flag(u"dayNamesLine");
    change.otherDays = decodeRawIfPresent<OtherDays>(o, u"otherDays");
    change.dayNamesColor = paint(u"dayNamesColor");
    change.titleColor = paint(u"titleColor");
    change.saturdayColor = paint(u"saturdayColor");
    change.sundayColor = paint(u"sundayColor");
    change.monthLine = flag(u"monthLine");
    change.monthLineColor = paint(u"monthLineColor");
    // Clamped only when a number is present, so a missing width does not turn into the minimum:
    // 0.5 gives 1.0, 9 gives 4.0, none stays unset.
    if (auto width = decodeNumberIfPresent(o, u"monthLineWidth")) change.monthLineWidth = std::clamp(*width, 1.0, 4.0);
    change.mark = decodeRawIfPresent<TodayMark>(o, u"mark");
    change.markColor = paint(u"markColor");
    change.todayColor = paint(u"todayColor");
    change.weekHighlight = flag(u"weekHighlight");
    change.weekColor = paint(u"weekColor");
    change.under = decodeRawIfPresent<CalendarUnder>(o, u"under");
    change.behind = decodeRawIfPresent<CalendarBehind>(o, u"behind");
    change.pastDays = decodeRawIfPresent<PastDays>(o, u"pastDays");
    change.note = decodeRawIfPresent<CalendarNote>(o, u"note");
    change.eventColor = paint(u"eventColor");
    change.yearStyle = decodeRawIfPresent<YearStyle>(o, u"yearStyle");
    change.beside = decodeRawIfPresent<CalendarBeside>(o, u"beside");
    change.countdownBar = flag(u"countdownBar");
    change.countdownStyle = decodeRawIfPresent<CountdownStyle>(o, u"countdownStyle");
    change.countdownUnits = decodeRawIfPresent<CountdownUnits>(o, u"countdownUnits");
    // Kept between 2 and 6, so a stored 1 reads as 2 and a stored 10 as 6.
    change.countdownCount = clampedInteger(decodeIntegerIfPresent(o, u"countdownCount"), 2, 6);
    change.healthColor = paint(u"healthColor");
    change.healthLegend = flag(u"healthLegend");
    return change;
}

// Writes numbers without clamping. A value set in code beyond the bounds of decodeCalendarChange
// is saved as it is and changes on the next read.
QJsonObject encodeCalendarChange(const CalendarChange& change) {
    QJsonObject object;
    putRaw(object, QStringLiteral("show"), change.show);
    // Checks that a value is present, not that it is non-zero, so an offset of 0 is still written.
    if (change.offset) object.insert(QStringLiteral("offset"), *change.offset);
    putRaw(object, QStringLiteral("weekStart"), change.weekStart);
    putBool(object, QStringLiteral("weekNumbers"), change.weekNumbers);
    putRaw(object, QStringLiteral("title"), change.title);
    putRaw(object, QStringLiteral("dayNames"), change.dayNames);
    putBool(object, QStringLiteral("dayNamesLine"), change.dayNamesLine);
    putRaw(object, QStringLiteral("otherDays"), change.otherDays);
    putPaint(object, QStringLiteral("dayNamesColor"), change.dayNamesColor);
    putPaint(object, QStringLiteral("titleColor"), change.titleColor);
    putPaint(object, QStringLiteral("saturdayColor"), change.saturdayColor);
    putPaint(object, QStringLiteral("sundayColor"), change.sundayColor);
    putBool(object, QStringLiteral("monthLine"), change.monthLine);
    putPaint(object, QStringLiteral("monthLineColor"), change.monthLineColor);
    putNumber(object, QStringLiteral("monthLineWidth"), change.monthLineWidth);
    putRaw(object, QStringLiteral("mark"), change.mark);
    putPaint(object, QStringLiteral("markColor"), change.markColor);
    putPaint(object, QStringLiteral("todayColor"), change.todayColor);
    putBool(object, QStringLiteral("weekHighlight"), change.weekHighlight);
    putPaint(object, QStringLiteral("weekColor"), change.weekColor);
    putRaw(object, QStringLiteral("under"), change.under);
    putRaw(object, QStringLiteral("behind"), change.behind);
    putRaw(object, QStringLiteral("pastDays"), change.pastDays);
    putRaw(object, QStringLiteral("note"), change.note);
    putPaint(object, QStringLiteral("eventColor"), change.eventColor);
    putRaw(object, QStringLiteral("yearStyle"), change.yearStyle);
    putRaw(object, QStringLiteral("beside"), change.beside);
    putBool(object, QStringLiteral("countdownBar"), change.countdownBar);
    putRaw(object, QStringLiteral("countdownStyle"), change.countdownStyle);
    putRaw(object, QStringLiteral("countdownUnits"), change.countdownUnits);
    if (change.countdownCount) object.insert(QStringLiteral("countdownCount"), *change.countdownCount);
    putPaint(object, QStringLiteral("healthColor"), change.healthColor);
    putBool(object, QStringLiteral("healthLegend"), change.healthLegend);
    return object;
}

}  // namespace document
