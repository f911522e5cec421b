// Hashing of the editor's small values (the case's position, then the payloads in order) and
// the text form of a selection.
#include "widget/editor/editor_values.h"

#include <QHashFunctions>

#include <type_traits>
#include <utility>
#include <variant>

namespace editor {

namespace {

// Makes the editor's selections, targets and routes usable as hash keys, and writes a selection as
// text. Each hash mixes in the position of the case first and then just the fields that this case
// uses, so cases holding the same id are fed differently. The hashes build on each other: a route
// takes in its payload, and targets take in a selection or another target. The text form quotes
// ids, so that their own characters cannot be mistaken for its punctuation.
template <typename E>
size_t position(E kind) {
    return size_t(std::to_underlying(kind));
}

}  // namespace

// Wraps the id in double quotes and escapes quotes, backslashes, line breaks, carriage returns and
// tabs; other characters pass unchanged. An empty id gives just the two quotes.
QString quotedText(const QString& id) {
    QString text = QStringLiteral("\"");
    for (const QChar c : id) {
        switch (c.unicode()) {
        case '"':
            text += QStringLiteral("\\\"");
            break;
        // Without this case an id holding a backslash followed by an n would give the same text as
        // one holding a line break.
        case '\\':
            text += QStringLiteral("\\\\");
            break;
        case '\n':
            text += QStringLiteral("\\n");
            break;
        case '\r':
            text += QStringLiteral("\\r");
            break;
        case '\t':
            text += QStringLiteral("\\t");
            break;
        default:
            text += c;
        }
    }
    return text + QLatin1Char('"');
}

size_t qHash(const Selection& selection, size_t seed) {
    QtPrivate::QHashCombine combine;
    seed = combine(seed, position(selection.kind));
    // The background ignores `id`, so a leftover id there does not change the hash.
    return selection.kind == Selection::Case::background ? seed : combine(seed, selection.id);
}

// The case name is part of the text, so a layer and an element that share the id a stay apart:
// layer("a") and element("a").
QString selectionText(const Selection& selection) {
    switch (selection.kind) {
    case Selection::Case::layer:
        return QStringLiteral("layer(") + quotedText(selection.id) + QLatin1Char(')');
    case Selection::Case::element:
        return QStringLiteral("element(") + quotedText(selection.id) + QLatin1Char(')');
    case Selection::Case::background:
        break;
    }
    return QStringLiteral("background");
}

size_t qHash(const EditingLook& look, size_t seed) {
    QtPrivate::QHashCombine combine;
    return combine(combine(seed, look.selection), look.look);
}

size_t qHash(const DataTarget& target, size_t seed) {
    QtPrivate::QHashCombine combine;
    seed = combine(seed, position(target.kind));
    switch (target.kind) {
    case DataTarget::Case::text:
        return combine(seed, target.selection);
    case DataTarget::Case::progress:
        return combine(seed, target.layer);
    case DataTarget::Case::condition:
        // The index tells apart several conditions of one look on the same selection.
        return combine(combine(combine(seed, target.selection), target.look), target.index);
    case DataTarget::Case::newText:
    case DataTarget::Case::newGauge:
        break;
    }
    return seed;
}

size_t qHash(const SymbolTarget& target, size_t seed) {
    QtPrivate::QHashCombine combine;
    seed = combine(seed, position(target.kind));
    switch (target.kind) {
    case SymbolTarget::Case::icon:
        return combine(seed, target.layer);
    case SymbolTarget::Case::leading:
        return combine(seed, target.selection);
    case SymbolTarget::Case::newIcon:
        break;
    }
    return seed;
}

size_t qHash(const PlaceTarget& target, size_t seed) {
    QtPrivate::QHashCombine combine;
    seed = combine(seed, position(target.kind));
    return target.kind == PlaceTarget::Case::data ? combine(seed, target.data) : combine(seed, target.layer);
}

size_t qHash(const Route& route, size_t seed) {
    QtPrivate::QHashCombine combine;
    seed = combine(seed, position(route.kind));
    return std::visit(
        [&](const auto& payload) {
            // A route without a payload hashes by its kind alone. Another type added to the
            // variant needs a hash of its own that `combine` can call.
            if constexpr (std::is_same_v<std::decay_t<decltype(payload)>, std::monostate>)
                return seed;
            else
                return combine(seed, payload);
        },
        route.payload);
}

}  // namespace editor
