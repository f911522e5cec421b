/*
 * Turns catalog JSON into filter groups and families and back, and answers questions about a
 * single family. The first call of main() registers the resource and goes through load() to
 * decode(), which hands the nested objects to the decoders above it. These read through a
 * StrictObject and ask failed() before giving up their value, so an error deep in one family
 * travels up to decode(), and load() then turns it into an empty catalog. The questions about
 * style and weight rest on the variant names alone, unless the family has a "wght" axis, which
 * takes over in nearestWeight().
 */
#include "widget/fonts/google_font_catalog.h"

#include "platform/foundation/text.h"
#include "widget/document/coding/lenient.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

// Registers the generated catalog resource of this static library; outside any namespace.
static void initCatalogResource() {
    // A linker may drop the resource data of a static library when nothing refers to it. This call
    // is such a reference; without it the ":/" path opened by main() might not exist.
    Q_INIT_RESOURCE(google_fonts_catalog);
}

namespace {

using document::coding::StrictObject;
using document::coding::objectOf;
using document::coding::readNumber;
using document::coding::readText;

// Texts that many families repeat (categories, variants, subsets, tags, axis names) are kept
// once and shared, which keeps decoding the whole catalog close to the cost of parsing it.
class TextPool {
public:
    // Gives back the copy stored first for an equal text. QString shares its data between copies,
    // so a thousand families naming one subset hold one buffer.
    QString shared(const QString& text) {
        auto it = texts_.constFind(text);
        if (it == texts_.constEnd()) it = texts_.insert(text, text);
        return it.value();
    }
    // The returned reader keeps a pointer to this pool, so it must not be used after the pool is
    // gone. A value that is not a text is refused instead of being read as an empty one.
    auto reader() {
        return [this](const QJsonValue& value) -> Result<QString> {
            if (!value.isString()) return failure(document::coding::typeMismatch());
            return shared(value.toString());
        };
    }

private:
    // Key and value are the same text. The pool may go away after decoding, since the strings
    // handed out hold their own reference to the data.
    QHash<QString, QString> texts_;
};

// The members are read one after another without a check in between; the single test of failed()
// at the end decides whether the axis counts, so a half-read axis is not returned.
Result<GoogleFontFamily::Axis> decodeAxis(const QJsonValue& value, TextPool& pool) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    StrictObject strict(*object);
    GoogleFontFamily::Axis axis;
    axis.tag = pool.shared(strict.requiredText(u"tag"));
    axis.min = strict.requiredNumber(u"min");
    axis.max = strict.requiredNumber(u"max");
    axis.defaultValue = strict.requiredNumber(u"defaultValue");
    axis.name = pool.shared(strict.requiredText(u"name"));
    if (const std::optional<qint64> precision = strict.optionalInteger(u"precision")) {
        // The number is read with 64 bits and must fit an int before it is narrowed: 4294967296
        // would otherwise turn into 0 and pass for a valid precision.
        if (*precision < std::numeric_limits<int>::min() || *precision > std::numeric_limits<int>::max())
            strict.fail(document::coding::typeMismatch(QStringLiteral("precision")));
        else
            axis.precision = int(*precision);
    }
    if (strict.failed()) return failure(strict.error());
    return axis;
}

// "tags": required, an object of numbers.
Result<QMap<QString, double>> decodeTags(const QJsonObject& family, TextPool& pool) {
    // Read from the raw object, since a missing key, a null and a value of another type each get
    // their own error here.
    const QJsonValue value = family.value(u"tags");
    if (value.isUndefined()) return failure(document::coding::keyNotFound(QStringLiteral("tags")));
    if (value.isNull()) return failure(document::coding::valueNotFound(QStringLiteral("tags")));
    if (!value.isObject()) return failure(document::coding::typeMismatch(QStringLiteral("tags")));
    const QJsonObject object = value.toObject();
    QMap<QString, double> tags;
    // QJsonObject runs through its keys in sorted order, so the end of the map is the right hint
    // for the insertion and saves a search per tag. A wrong hint would cost time but not
    // correctness.
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString key = it.key();
        if (!it.value().isDouble())
            return failure(document::coding::typeMismatch(QLatin1String("tags.") + key));
        tags.insert(tags.cend(), pool.shared(key), it.value().toDouble());
    }
    return tags;
}

// Texts that differ from family to family, such as the name and the licence address, bypass the
// pool, where they would take up room without being shared.
Result<GoogleFontFamily> decodeFamily(const QJsonValue& value, TextPool& pool) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    StrictObject strict(*object);
    GoogleFontFamily family;
    family.family = strict.requiredText(u"family");
    family.category = pool.shared(strict.requiredText(u"category"));
    family.variants = strict.requiredList<QString>(u"variants", pool.reader());
    family.subsets = strict.requiredList<QString>(u"subsets", pool.reader());
    family.axes = strict.requiredList<GoogleFontFamily::Axis>(
        u"axes", [&pool](const QJsonValue& axis) { return decodeAxis(axis, pool); });
    // decodeTags() works beside the StrictObject, so its error has to be handed over with fail().
    // It runs only while nothing has failed, which leaves an earlier error as it was.
    if (!strict.failed()) {
        if (Result<QMap<QString, double>> tags = decodeTags(*object, pool)) family.tags = std::move(*tags);
        else strict.fail(tags.error());
    }
    family.color = strict.requiredBool(u"color");
    family.licenseURL = strict.requiredText(u"licenseURL");
    family.licenseNotice = strict.optionalText(u"licenseNotice");
    family.version = pool.shared(strict.requiredText(u"version"));
    if (strict.failed()) return failure(strict.error());
    return family;
}

Result<GoogleFontCatalog::Group::Filter> decodeFilter(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    StrictObject strict(*object);
    GoogleFontCatalog::Group::Filter filter;
    filter.id = strict.requiredText(u"id");
    filter.label = strict.requiredText(u"label");
    filter.tags = strict.requiredList<QString>(u"tags", readText);
    filter.sample = strict.requiredText(u"sample");
    if (strict.failed()) return failure(strict.error());
    return filter;
}

// A filter that fails to decode fails its group, and through the group the whole catalog.
Result<GoogleFontCatalog::Group> decodeGroup(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    StrictObject strict(*object);
    GoogleFontCatalog::Group group;
    group.id = strict.requiredText(u"id");
    group.items = strict.requiredList<GoogleFontCatalog::Group::Filter>(u"items", decodeFilter);
    if (strict.failed()) return failure(strict.error());
    return group;
}

QJsonObject encodeFilter(const GoogleFontCatalog::Group::Filter& filter) {
    return QJsonObject{{QStringLiteral("id"), filter.id},
                       {QStringLiteral("label"), filter.label},
                       {QStringLiteral("tags"), QJsonArray::fromStringList(filter.tags)},
                       {QStringLiteral("sample"), filter.sample}};
}

QJsonObject encodeAxis(const GoogleFontFamily::Axis& axis) {
    QJsonObject object{{QStringLiteral("tag"), axis.tag},
                       {QStringLiteral("min"), axis.min},
                       {QStringLiteral("max"), axis.max},
                       {QStringLiteral("defaultValue"), axis.defaultValue},
                       {QStringLiteral("name"), axis.name}};
    // Left out when absent, so that an axis without a precision does not come back from its JSON
    // with an explicit 0.
    if (axis.precision) object.insert(QStringLiteral("precision"), *axis.precision);
    return object;
}

// True for the empty text as well. Lets family() skip the full text comparison for plain names.
bool isAscii(const QString& text) {
    for (QChar c : text)
        if (c.unicode() > 0x7F) return false;
    return true;
}

// Whole decimal number with an optional sign, fitting an int.
std::optional<int> wholeNumber(QStringView text) {
    qsizetype index = 0;
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        index = 1;
    }
    // Nothing is left after the sign, or the text was empty: without a digit there is no number.
    if (index == text.size()) return std::nullopt;
    qint64 value = 0;
    for (; index < text.size(); ++index) {
        const char16_t c = text.at(index).unicode();
        if (c < u'0' || c > u'9') return std::nullopt;
        value = value * 10 + (c - u'0');
        // Tested after each digit, so the 64-bit value cannot overflow however long the text is.
        // The limit is one above the largest int because the sign is applied later: "-2147483648"
        // has to get through here, while "2147483648" is turned away by the range test after the
        // loop.
        if (value > qint64(std::numeric_limits<int>::max()) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
    return int(value);
}

// A double clamped into the int range first, so that the conversion is always defined.
int truncatedToInt(double value) {
    // NaN compares false with everything, so it would slip past both range tests into a conversion
    // that is undefined for it.
    if (std::isnan(value)) return 0;
    if (value <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (value >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    // Rounds toward zero: 450.9 gives 450.
    return int(std::trunc(value));
}

// Case matters: "italic" and "700italic" count, "Italic" does not. The style questions and
// variantWeights() all use this one test, so a variant belongs to exactly one style.
bool isItalicVariant(const QString& variant) {
    return variant.contains(QLatin1String("italic"));
}

}  // namespace

// --- Catalog ------------------------------------------------------------------------------

const GoogleFontCatalog& GoogleFontCatalog::main() {
    // A function-local static: one thread reads, the others wait for it.
    static const GoogleFontCatalog catalog = [] {
        // Must come before load(), which opens a path inside the resource.
        initCatalogResource();
        return load(QStringLiteral(":/GoogleFontsCatalog.json"));
    }();
    return catalog;
}

// A file that cannot be opened and one that does not decode end the same way, so a caller sees no
// error, just a catalog without families.
GoogleFontCatalog GoogleFontCatalog::load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return decode(file.readAll()).value_or(GoogleFontCatalog{});
}

Result<GoogleFontCatalog> GoogleFontCatalog::decode(const QByteArray& json) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return failure(document::coding::dataCorrupted(QString(), parseError.errorString()));
    // object() of a document holding an array would be an empty object, and the error would then
    // speak of missing keys instead of the wrong type.
    if (!document.isObject()) return failure(document::coding::typeMismatch());
    const QJsonObject object = document.object();
    StrictObject strict(object);
    GoogleFontCatalog catalog;
    catalog.generatedAt = strict.requiredText(u"generatedAt");
    catalog.sources = strict.requiredList<QString>(u"sources", readText);
    catalog.groups = strict.requiredList<Group>(u"groups", decodeGroup);
    // One pool for all families, declared before the list is read because the reader below refers
    // to it.
    TextPool pool;
    catalog.families = strict.requiredList<GoogleFontFamily>(
        u"families", [&pool](const QJsonValue& family) { return decodeFamily(family, pool); });
    if (strict.failed()) return failure(strict.error());
    return catalog;
}

// Groups, filters and families are written in list order, which matters because family() takes the
// first match.
QJsonObject GoogleFontCatalog::encode() const {
    QJsonArray groupArray;
    for (const Group& group : groups) {
        QJsonArray items;
        for (const Group::Filter& filter : group.items) items.append(encodeFilter(filter));
        groupArray.append(QJsonObject{{QStringLiteral("id"), group.id}, {QStringLiteral("items"), items}});
    }
    QJsonArray familyArray;
    for (const GoogleFontFamily& family : families) familyArray.append(family.encode());
    return QJsonObject{{QStringLiteral("generatedAt"), generatedAt},
                       {QStringLiteral("sources"), QJsonArray::fromStringList(sources)},
                       {QStringLiteral("groups"), groupArray},
                       {QStringLiteral("families"), familyArray}};
}

// The result points into `families`, so it is valid only while that list lives unchanged; do not
// pass a temporary list and keep the pointer.
const GoogleFontFamily* GoogleFontCatalog::family(const QString& name, const QList<GoogleFontFamily>& families) {
    // Names compare as texts do everywhere (canonically equivalent texts are equal); two ASCII
    // names are equivalent only when they are the same.
    const bool asciiName = isAscii(name);
    // Both comparisons are made on a candidate before the next is looked at, so list order
    // decides: an equivalent spelling found earlier wins over an identical one further on.
    for (const GoogleFontFamily& candidate : families) {
        if (candidate.family == name) return &candidate;
        if ((!asciiName || !isAscii(candidate.family)) && textEquals(candidate.family, name)) return &candidate;
    }
    return nullptr;
}

// --- Family -------------------------------------------------------------------------------

int GoogleFontFamily::variantWeight(const QString& variant) {
    QString rest = variant;
    // Plain "italic" leaves an empty text, which is no number, and so weighs 400 like "regular".
    rest.remove(QLatin1String("italic"));
    return wholeNumber(rest).value_or(400);
}

// False for a family without variants; hasUpright() is false then too, so the two are not
// opposites.
bool GoogleFontFamily::hasItalic() const {
    return std::any_of(variants.cbegin(), variants.cend(), isItalicVariant);
}

bool GoogleFontFamily::hasUpright() const {
    return std::any_of(variants.cbegin(), variants.cend(), [](const QString& v) { return !isItalicVariant(v); });
}

// The pointer leads into this family's own list and ends with it. Tags are compared exactly, case
// included.
const GoogleFontFamily::Axis* GoogleFontFamily::axis(const QString& tag) const {
    for (const Axis& candidate : axes)
        if (candidate.tag == tag) return &candidate;
    return nullptr;
}

QList<int> GoogleFontFamily::variantWeights(bool italic) const {
    QList<int> weights;
    for (const QString& variant : variants)
        if (isItalicVariant(variant) == italic) weights.append(variantWeight(variant));
    return weights;
}

int GoogleFontFamily::nearestWeight(int wanted, bool italic) const {
    // With a weight axis neither the variants nor `italic` play a part. On an axis from 300 to
    // 700, a wanted 900 gives 700, 100 gives 300 and 450 stays 450.
    if (const Axis* weightAxis = axis(QStringLiteral("wght"))) {
        double value = wanted;
        if (value < weightAxis->min) value = weightAxis->min;
        if (value > weightAxis->max) value = weightAxis->max;
        return truncatedToInt(value);
    }
    const QList<int> candidates = variantWeights(italic);
    // Has to precede first(), which requires a list that is not empty.
    if (candidates.isEmpty()) return 400;
    int kept = candidates.first();
    for (int candidate : candidates) {
        // The strict comparison keeps the earlier weight on a tie: for 500 wanted of 400 and 600,
        // both are 100 away and 400 stays. The difference is taken in 64 bits because two ints far
        // apart could overflow an int.
        if (std::llabs(qint64(candidate) - wanted) < std::llabs(qint64(kept) - wanted)) kept = candidate;
    }
    return kept;
}

bool GoogleFontFamily::matches(const GoogleFontCatalog::Group::Filter& filter) const {
    // The fixed ids answer before the tags are looked at, so tags on such a filter have no effect.
    // A family with axes and color matches both of the first two, and never the third.
    if (filter.id == u"Technology/Variable") return !axes.isEmpty();
    if (filter.id == u"Technology/Color") return color;
    if (filter.id == u"Technology/None") return axes.isEmpty() && !color;
    // One tag scored high enough is sufficient. A filter without tags matches no family.
    for (const QString& tag : filter.tags) {
        // The prefix is a view into `tag`, cut before the star. A lone "*" leaves an empty prefix,
        // which fits any tag, so the score alone decides. In the other branch a tag the family
        // lacks counts as 0 and cannot match.
        if (tag.endsWith(QLatin1Char('*'))) {
            const QStringView prefix = QStringView(tag).chopped(1);
            for (auto it = tags.cbegin(); it != tags.cend(); ++it)
                if (it.key().startsWith(prefix) && it.value() >= 50) return true;
        } else if (tags.value(tag, 0) >= 50) {
            return true;
        }
    }
    return false;
}

QJsonObject GoogleFontFamily::encode() const {
    QJsonArray axisArray;
    for (const Axis& axis : axes) axisArray.append(encodeAxis(axis));
    QJsonObject tagObject;
    for (auto it = tags.cbegin(); it != tags.cend(); ++it) tagObject.insert(it.key(), it.value());
    QJsonObject object{{QStringLiteral("family"), family},
                       {QStringLiteral("category"), category},
                       {QStringLiteral("variants"), QJsonArray::fromStringList(variants)},
                       {QStringLiteral("subsets"), QJsonArray::fromStringList(subsets)},
                       {QStringLiteral("axes"), axisArray},
                       {QStringLiteral("tags"), tagObject},
                       {QStringLiteral("color"), color},
                       {QStringLiteral("licenseURL"), licenseURL},
                       {QStringLiteral("version"), version}};
    // The key is written only when there is a notice, matching decodeFamily(), which reads it as
    // optional.
    if (licenseNotice) object.insert(QStringLiteral("licenseNotice"), *licenseNotice);
    return object;
}
