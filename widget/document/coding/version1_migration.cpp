/*
 * Turns first-format records into current layers and element edits in two steps: a decoder copies
 * the JSON keys into a V1Element or V1Override without judging their values, then a migrate
 * function maps the names and fills in defaults. Elements and overrides share one binding table
 * and one alignment mapping, so a name means the same in both. They differ on absent keys: an
 * element gets concrete defaults for its colour, text and place, while an override leaves the
 * matching field of the edit unset. No state is kept between calls.
 */
#include "widget/document/coding/version1_migration.h"

#include "widget/document/coding/lenient.h"
#include "widget/document/coding/style_coding.h"

namespace document {

using namespace coding;

namespace {

// One row of the binding table. Both names are compared or converted as Latin-1, so they have to
// stay within that character set.
struct V1Binding {
    const char* name;
    const char* field;
    // Today for steps and distance, latest for the three heart readings. The other rows carry no
    // range, and the migrated binding then has none either.
    std::optional<DataRange> range;
};

// "nextEvent" is the first format's name for the next event's title.
const V1Binding kV1Bindings[] = {
    {"date", "date.weekdayMonthDay", std::nullopt},
    {"time", "time.time", std::nullopt},
    {"weather", "weather.temperature", std::nullopt},
    {"steps", "health.stepCount", DataRange::today},
    {"recentHeartRate", "health.heartRate", DataRange::latest},
    {"heartRateVariability", "health.heartRateVariabilitySDNN", DataRange::latest},
    {"restingHeartRate", "health.restingHeartRate", DataRange::latest},
    {"distance", "health.distanceWalkingRunning", DataRange::today},
    {"moveProgress", "health.moveRing", std::nullopt},
    {"workouts", "health.workouts", std::nullopt},
    {"nextEvent", "calendar.nextTitle", std::nullopt},
    {"battery", "device.battery", std::nullopt},
};

}  // namespace

// The keys are read straight through and the strict reader is asked once at the end whether one of
// them failed, so the half-filled element must not be used before that check. An unknown kind
// still passes here; migrateV1Element is what drops it.
Result<V1Element> decodeV1Element(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    StrictObject strict(*object);
    V1Element element;
    element.id = strict.optionalText(u"id");
    element.name = strict.optionalText(u"name");
    element.kind = strict.optionalText(u"kind");
    element.binding = strict.optionalText(u"binding");
    element.text = strict.optionalText(u"text");
    element.color = strict.optionalText(u"color");
    element.fontSize = strict.optionalNumber(u"fontSize");
    element.alignment = strict.optionalText(u"alignment");
    element.x = strict.optionalNumber(u"x");
    element.y = strict.optionalNumber(u"y");
    element.width = strict.optionalNumber(u"width");
    element.height = strict.optionalNumber(u"height");
    element.placements = strict.optionalMap<Placement>(u"placements", decodePlacement);
    element.progress = strict.optionalNumber(u"progress");
    element.rounded = strict.optionalNumber(u"rounded");
    element.visible = strict.optionalBool(u"visible");
    element.showUnit = strict.optionalBool(u"showUnit");
    element.showMeasurementTime = strict.optionalBool(u"showMeasurementTime");
    if (strict.failed()) return failure(strict.error());
    return element;
}

// Works like decodeV1Element. Texts are kept as they came: a binding of "fixed" gets its special
// meaning only in migrateV1Override.
Result<V1Override> decodeV1Override(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    StrictObject strict(*object);
    V1Override override_;
    override_.color = strict.optionalText(u"color");
    override_.fontSize = strict.optionalNumber(u"fontSize");
    override_.background = strict.optionalText(u"background");
    override_.alignment = strict.optionalText(u"alignment");
    override_.padding = strict.optionalNumber(u"padding");
    override_.binding = strict.optionalText(u"binding");
    override_.text = strict.optionalText(u"text");
    override_.showUnit = strict.optionalBool(u"showUnit");
    override_.showMeasurementTime = strict.optionalBool(u"showMeasurementTime");
    if (strict.failed()) return failure(strict.error());
    return override_;
}

// Searches the table for an exact, case-sensitive match. For example "steps" with showUnit false
// gives health.stepCount with range today and showUnit false. "fixed" is not in the table and so
// gives no binding, which migrateV1Override relies on.
std::optional<DataBinding> migrateV1Binding(const std::optional<QString>& name, bool showUnit, bool showTime) {
    if (!name) return std::nullopt;
    for (const V1Binding& entry : kV1Bindings) {
        if (*name != QLatin1String(entry.name)) continue;
        DataBinding binding;
        binding.field = QString::fromLatin1(entry.field);
        binding.range = entry.range;
        binding.showUnit = showUnit;
        binding.showTime = showTime;
        return binding;
    }
    return std::nullopt;
}

// Unknown text ends the same way as a missing alignment, so a misspelt value costs the element its
// alignment but not its place in the document.
std::optional<TextAlignment> migrateV1Alignment(const std::optional<QString>& alignment) {
    if (!alignment) return std::nullopt;
    if (*alignment == u"left") return TextAlignment::leading;
    if (*alignment == u"center") return TextAlignment::center;
    if (*alignment == u"right") return TextAlignment::trailing;
    return std::nullopt;
}

std::optional<Layer> migrateV1Element(const V1Element& element) {
    // A missing kind counts as text, while an unrecognised one returns before a layer is made.
    // "divider" is the one name that changes, to line.
    const QString kindText = element.kind.value_or(QStringLiteral("text"));
    LayerKind kind;
    if (kindText == u"text") kind = LayerKind::text;
    else if (kindText == u"shape") kind = LayerKind::shape;
    else if (kindText == u"ring") kind = LayerKind::ring;
    else if (kindText == u"divider") kind = LayerKind::line;
    else return std::nullopt;

    // Has to come first: the lines below overwrite what makeLayer set, and without a stored id the
    // layer keeps the one it has from there.
    Layer layer = makeLayer(kind);
    if (element.id) layer.id = *element.id;
    layer.name = element.name;
    // Set whatever the kind, as is value below: a shape without text also carries "Text" and 72.
    layer.text = element.text.value_or(QStringLiteral("Text"));
    layer.binding = migrateV1Binding(element.binding, element.showUnit.value_or(true),
                                     element.showMeasurementTime.value_or(true));
    const QString color = element.color.value_or(QStringLiteral("#FFFFFF"));
    layer.style.color = Paint::solid(color);
    // White, given or defaulted, also gets a dark lightColor. The text is compared exactly, so
    // "#ffffff" does not get one.
    if (color == u"#FFFFFF") layer.style.lightColor = Paint::solid(QStringLiteral("#171A24"));
    // A fontSize on a shape, ring or divider is not carried over; in the same way, rounded counts
    // only for shapes.
    if (kind == LayerKind::text) layer.style.size = element.fontSize.value_or(24);
    layer.style.alignment = migrateV1Alignment(element.alignment);
    if (kind == LayerKind::line) layer.thickness = 1;
    if (kind == LayerKind::shape) layer.style.cornerRadius = element.rounded.value_or(18);
    layer.value = element.progress.value_or(72);
    // Each number falls back on its own: an element with only x = 10 is placed at 10, 8, 84, 20.
    layer.placement = Placement{element.x.value_or(8), element.y.value_or(8), element.width.value_or(84),
                                element.height.value_or(20)};
    layer.placements = element.placements.value_or(QMap<QString, Placement>{});
    // Compares the optional itself with false. An absent value is not equal to false, so only an
    // explicit false hides the layer.
    layer.hidden = element.visible == false;
    return layer;
}

// Absent keys stay unset in the edit, so it names only what the override changed.
ElementEdit migrateV1Override(const V1Override& override_) {
    ElementEdit edit;
    if (override_.color) edit.style.color = Paint::solid(*override_.color);
    edit.style.size = override_.fontSize;
    if (override_.background) {
        Background background;
        background.fill = Paint::solid(*override_.background);
        edit.style.background = background;
    }
    edit.style.alignment = migrateV1Alignment(override_.alignment);
    edit.style.padding = override_.padding;
    // The text counts only when the binding is "fixed"; with missing text it becomes an empty
    // string, which is still a set value. With "steps" the edit gets a binding and no text, with
    // "fixed" a text and no binding.
    if (override_.binding == u"fixed") edit.text = override_.text.value_or(QString());
    edit.binding = migrateV1Binding(override_.binding, override_.showUnit.value_or(true),
                                    override_.showMeasurementTime.value_or(true));
    return edit;
}

}  // namespace document
