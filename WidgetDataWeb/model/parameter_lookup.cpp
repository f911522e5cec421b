// Reading a lookup's choices from an answer, and the lookup's coding.
#include "WidgetDataWeb/model/parameter_lookup.h"

#include "WidgetDataKit/payload_coding.h"
#include "WidgetDataWeb/values/value_path.h"
#include "WidgetDataWeb/values/web_coding.h"
#include "widget/document/model/json_value.h"

#include <QSet>

namespace web {

namespace {

// The scalar text at a path inside an element; none when the path does not parse or resolve.
std::optional<QString> scalarAt(const QString& path, const JSONValue& element) {
    const auto reached = ValuePath::lookup(path, element);
    return reached ? reached->scalarText() : std::nullopt;
}

// A missing path, a path that does not resolve and an empty text all become none, so the caller
// has one case to test when it falls back.
std::optional<QString> nonEmptyAt(const std::optional<QString>& path, const JSONValue& element) {
    if (!path) return std::nullopt;
    auto text = scalarAt(*path, element);
    return text && !text->isEmpty() ? text : std::nullopt;
}

}  // namespace

size_t qHash(const LookupItem& item, size_t seed) {
    QtPrivate::QHashCombine combine;
    seed = combine(seed, item.value);
    seed = combine(seed, item.title);
    seed = combine(seed, item.subtitle);
    seed = combine(seed, item.mark);
    // The presence marker goes in before the text so that none and an empty text feed different
    // sequences. The fields hashed are those that equality compares, so equal items hash alike.
    for (const auto* part : {&item.flag, &item.picture, &item.color}) {
        seed = combine(seed, part->has_value());
        if (*part) seed = combine(seed, **part);
    }
    return seed;
}

QList<LookupItem> ParameterLookup::items(const JSONValue& json, const FlagFunction& flag) const {
    std::optional<JSONValue> source;
    if (itemsPath) source = ValuePath::lookup(*itemsPath, json);
    // When itemsPath is unset or does not resolve, the answer itself has to be the array; anything
    // else gives no choices.
    const auto elements = (source ? *source : json).arrayValue();
    if (!elements) return {};

    // An absent list allows every value, while a present but empty one allows none.
    std::optional<QSet<QString>> allowed;
    if (only) allowed = QSet<QString>(only->begin(), only->end());

    QList<LookupItem> result;
    for (const JSONValue& element : *elements) {
        const auto valueText = scalarAt(value, element);
        if (!valueText || valueText->isEmpty()) continue;
        if (allowed && !allowed->contains(*valueText)) continue;
        // Every entry must match: {"type": ["a", "b"]} keeps an element whose type is "a" and
        // drops one whose type is "c" or cannot be read.
        if (onlyWhere) {
            bool kept = true;
            for (auto entry = onlyWhere->cbegin(); kept && entry != onlyWhere->cend(); ++entry) {
                const auto text = scalarAt(entry.key(), element);
                kept = text && entry->contains(*text);
            }
            if (!kept) continue;
        }

        LookupItem item;
        item.value = *valueText;
        item.title = ValuePath::firstText(title, element).value_or(*valueText);
        QStringList parts;
        for (const QString& path : subtitle) {
            const auto text = scalarAt(path, element);
            if (text && !text->isEmpty()) parts.append(*text);
        }
        // Empty texts were skipped above, so no separator dangles: "A", "" and "B" give "A · B".
        item.subtitle = parts.join(QStringLiteral(" \u00B7 "));
        if (mark) item.mark = scalarAt(*mark, element).value_or(QString());
        // The element's own flag wins; the hook is asked only when that is missing or empty, and
        // its result is stored as it comes.
        if (auto own = nonEmptyAt(flagFrom, element))
            item.flag = std::move(own);
        else if (flag)
            item.flag = flag(*valueText);
        item.picture = nonEmptyAt(picture, element);
        item.color = nonEmptyAt(color, element);
        result.append(std::move(item));
    }
    return result;
}

QString ParameterLookup::pluralNoun() const { return many ? *many : noun + QLatin1Char('s'); }

// The new values replace an earlier `only` and are not intersected with it. With suggestions c, a,
// b and values b, a, the copy suggests a, b.
ParameterLookup ParameterLookup::restricted(const QStringList& values) const {
    ParameterLookup copy = *this;
    copy.only = values;
    copy.suggested.clear();
    for (const QString& entry : suggested)
        if (values.contains(entry)) copy.suggested.append(entry);
    return copy;
}

PAYLOAD_RECORD_CODING(ParameterLookup)

}  // namespace web
