/*
 * Reduces a JSON answer to the places a list of value paths reaches. A probe first decides for
 * each path whether its field is missing. The value is then built in one of two ways: a lone path
 * is walked directly and gives the bare value, while several paths are merged into a tree that
 * gives the answer's outline. Both walks put null where nothing is found, so what is missing is
 * known from the probe alone. Tree nodes are immutable; inserting a path makes new nodes along it
 * and shares the rest.
 */
#include "WidgetDataWeb/source/field_selection.h"

#include "WidgetDataKit/payload_coding.h"
#include "platform/foundation/text.h"

#include <algorithm>

namespace web {

namespace {

using Component = ValuePath::Component;
using Steps = FieldSelection::Steps;

// None means that the value is no object or has no such key; a member that holds null comes back
// as a null value. The value is read under the key memberKey returns, not under the key asked for.
std::optional<JSONValue> member(const JSONValue& value, const QString& key) {
    const std::optional<JSONValue::Object> members = value.objectValue();
    if (!members) return std::nullopt;
    const std::optional<QString> found = memberKey(*members, key);
    if (!found) return std::nullopt;
    return members->value(*found);
}

JSONValue resolvedOrNull(Steps steps, const JSONValue& value) {
    const ValuePath rest{QList<Component>(steps.begin(), steps.end())};
    return rest.resolve(value).value_or(JSONValue::null());
}

}  // namespace

// Which fields count depends on the kind. The factory functions set the matching ones, so a node
// of kind each or index has a child that can be read without a check.
struct FieldSelection::Node::Data {
    Case kind = Case::leaf;
    Pairs pairs;                      // object
    std::optional<Node> child;        // each, index
    qint64 position = 0;              // index
    QList<Component> steps;           // joined
};

void FieldSelection::toggle(const ValuePath& path) {
    const qsizetype at = paths.indexOf(path);
    if (at >= 0)
        paths.removeAt(at);
    else
        paths.append(path);
}

bool FieldSelection::isSingleValue() const {
    if (paths.size() != 1) return false;
    // A path with a `joined` step still counts as one value; an `each` step is what rules a path
    // out.
    const QList<Component>& steps = paths.first().components;
    return std::none_of(steps.cbegin(), steps.cend(), [](const Component& step) { return step.kind == Component::Case::each; });
}

// Tells three outcomes apart: the place exists, it is missing, or the data is too empty to tell.
// `lenient` changes one case, a key that an object lacks, from absent to vacuous; a value of the
// wrong type is absent either way.
FieldSelection::Probe FieldSelection::probe(Steps steps, const JSONValue& value, bool lenient) {
    // The end of the path is tested before null, so a path that ends on a null is resolved, while
    // one with steps left below a null is vacuous.
    if (steps.empty()) return Probe::resolved;
    if (value.isNull()) return Probe::vacuous;
    const Component& step = steps.front();
    const Steps rest = steps.subspan(1);
    switch (step.kind) {
    case Component::Case::key: {
        const std::optional<JSONValue::Object> members = value.objectValue();
        if (!members) return Probe::absent;
        const std::optional<QString> found = members->isEmpty() ? std::nullopt : memberKey(*members, step.keyText);
        if (!found) return lenient ? Probe::vacuous : Probe::absent;
        return probe(rest, members->value(*found), lenient);
    }
    case Component::Case::index: {
        const std::optional<JSONValue::Array> elements = value.arrayValue();
        if (!elements) return Probe::absent;
        // An empty list says nothing about its elements and is vacuous, but a list of 2 asked for
        // position 5 is absent.
        if (elements->isEmpty()) return Probe::vacuous;
        if (step.position < 0 || step.position >= elements->size()) return Probe::absent;
        return probe(rest, elements->at(step.position), lenient);
    }
    case Component::Case::each:
    case Component::Case::joined:
        break;
    }
    const std::optional<JSONValue::Array> elements = value.arrayValue();
    if (!elements) return Probe::absent;
    if (elements->isEmpty()) return Probe::vacuous;
    // One element that resolves is enough for the whole list; failing that, a vacuous element
    // outweighs absent ones. For the steps each, "a", "b" without `lenient`, [{"a":null},{}] gives
    // vacuous and then absent, so the list is vacuous.
    bool vacuous = false;
    for (const JSONValue& element : *elements) {
        const Probe one = probe(rest, element, lenient);
        if (one == Probe::resolved) return Probe::resolved;
        vacuous = vacuous || one == Probe::vacuous;
    }
    return vacuous ? Probe::vacuous : Probe::absent;
}

JSONValue FieldSelection::evaluate(Steps steps, const JSONValue& value) {
    if (steps.empty()) return value;
    const Component& step = steps.front();
    const Steps rest = steps.subspan(1);
    switch (step.kind) {
    case Component::Case::key: {
        const std::optional<JSONValue> found = member(value, step.keyText);
        return found ? evaluate(rest, *found) : JSONValue::null();
    }
    case Component::Case::index: {
        const std::optional<JSONValue::Array> elements = value.arrayValue();
        if (!elements || step.position < 0 || step.position >= elements->size()) return JSONValue::null();
        return evaluate(rest, elements->at(step.position));
    }
    case Component::Case::each: {
        const std::optional<JSONValue::Array> elements = value.arrayValue();
        if (!elements) return JSONValue::null();
        JSONValue::Array evaluated;
        evaluated.reserve(elements->size());
        // An element without the field leaves a null in its place, so the results line up with the
        // list: each, "id" on [{"id":1},{}] gives [1,null].
        for (const JSONValue& element : *elements) evaluated.append(evaluate(rest, element));
        return JSONValue(std::move(evaluated));
    }
    case Component::Case::joined:
        break;
    }
    // The remaining steps are handed over whole, the joined step included, because this walk does
    // not handle that step itself.
    return resolvedOrNull(steps, value);
}

FieldSelection::Node::Node() = default;

FieldSelection::Node FieldSelection::Node::object(Pairs pairs) {
    auto data = std::make_shared<Data>();
    data->kind = Case::object;
    data->pairs = std::move(pairs);
    return Node(std::move(data));
}

FieldSelection::Node FieldSelection::Node::each(Node child) {
    auto data = std::make_shared<Data>();
    data->kind = Case::each;
    data->child = std::move(child);
    return Node(std::move(data));
}

FieldSelection::Node FieldSelection::Node::index(qint64 position, Node child) {
    auto data = std::make_shared<Data>();
    data->kind = Case::index;
    data->position = position;
    data->child = std::move(child);
    return Node(std::move(data));
}

FieldSelection::Node FieldSelection::Node::joined(QList<Component> steps) {
    auto data = std::make_shared<Data>();
    data->kind = Case::joined;
    data->steps = std::move(steps);
    return Node(std::move(data));
}

FieldSelection::Node::Case FieldSelection::Node::kind() const {
    // A leaf has no data, so data_ may be read only once the kind is known to be something else.
    return data_ ? data_->kind : Case::leaf;
}

// Returns a new tree with one more path in it; this node and others that share its children stay
// as they were. The recursion takes one step per level.
FieldSelection::Node FieldSelection::Node::inserting(Steps steps) const {
    if (steps.empty()) return leaf();
    const Component& step = steps.front();
    const Steps rest = steps.subspan(1);
    const Case held = kind();
    switch (step.kind) {
    case Component::Case::key: {
        // The pairs are copied before the change, since the held data is const and may be shared.
        // A node that was no object starts with no pairs.
        Pairs pairs = held == Case::object ? data_->pairs : Pairs{};
        const auto same = std::find_if(pairs.begin(), pairs.end(),
                                       [&](const std::pair<QString, Node>& pair) { return textEquals(pair.first, step.keyText); });
        if (same != pairs.end())
            same->second = same->second.inserting(rest);
        else
            pairs.append({step.keyText, leaf().inserting(rest)});
        return object(std::move(pairs));
    }
    case Component::Case::index:
        // An index step and an `each` step on the same list merge under the one already held.
        // After each, "name", the path index 0, "id" adds "id" for every element; after an index,
        // an `each` step stays on that index.
        if (held == Case::each) return each(data_->child->inserting(rest));
        if (held == Case::index && data_->position == step.position) return index(step.position, data_->child->inserting(rest));
        return index(step.position, leaf().inserting(rest));
    case Component::Case::each:
        if (held == Case::each) return each(data_->child->inserting(rest));
        if (held == Case::index) return index(data_->position, data_->child->inserting(rest));
        return each(leaf().inserting(rest));
    case Component::Case::joined:
        break;
    }
    return joined(QList<Component>(steps.begin(), steps.end()));
}

JSONValue FieldSelection::Node::apply(const JSONValue& value, bool inList) const {
    switch (kind()) {
    case Case::leaf:
        return value;
    case Case::index: {
        const std::optional<JSONValue::Array> elements = value.arrayValue();
        if (!elements || data_->position < 0 || data_->position >= elements->size()) return JSONValue::null();
        return data_->child->apply(elements->at(data_->position), true);
    }
    case Case::each: {
        const std::optional<JSONValue::Array> elements = value.arrayValue();
        if (!elements) return JSONValue::null();
        JSONValue::Array applied;
        applied.reserve(elements->size());
        for (const JSONValue& element : *elements) applied.append(data_->child->apply(element, true));
        return JSONValue(std::move(applied));
    }
    case Case::joined:
        return resolvedOrNull(data_->steps, value);
    case Case::object:
        break;
    }
    // A member that is not there becomes null, so a selected key stays in the outline.
    const auto entry = [&](const QString& key) { return member(value, key).value_or(JSONValue::null()); };
    // One field of the elements of a list takes the element's place.
    if (inList && data_->pairs.size() == 1) {
        // With the one field "name", [{"name":"Ada","age":3}] becomes ["Ada"]; with "age" selected
        // too, the elements stay objects. The child is given false, so an object directly inside
        // the element keeps its key.
        const auto& [key, child] = data_->pairs.first();
        return child.apply(entry(key), false);
    }
    JSONValue::Object kept;
    for (const auto& [key, child] : data_->pairs) kept.insert(key, child.apply(entry(key), false));
    return JSONValue(std::move(kept));
}

FieldSelection::Node FieldSelection::tree(const QList<ValuePath>& paths) {
    Node built;
    for (const ValuePath& path : paths) built = built.inserting(path.components);
    return built;
}

FieldSelection::Reduction FieldSelection::apply(const JSONValue& value, bool lenient) const {
    // No paths means the whole answer, with nothing missing.
    if (paths.isEmpty()) return {value, {}};
    Reduction reduced;
    for (const ValuePath& path : paths)
        if (probe(path.components, value, lenient) == Probe::absent) reduced.missing.append(path);
    // On {"a":{"b":1},"c":2,"d":3}, the path a.b alone gives 1, while a.b and c together give
    // {"a":{"b":1},"c":2}. `lenient` affects the missing list, not this value.
    reduced.value = paths.size() == 1 ? evaluate(paths.first().components, value) : tree(paths).apply(value, false);
    return reduced;
}

std::optional<JSONValue> FieldSelection::lookUp(const ValuePath& path, const JSONValue& value) {
    // This branch can answer none; below it, a missing field and a found null both come back as
    // null.
    if (!path.hasEach()) return path.resolve(value);
    Reduction reduced = single(path).apply(value, false);
    if (!reduced.missing.isEmpty()) return JSONValue::null();
    return std::move(reduced.value);
}

QJsonObject FieldSelection::toJson() const { return payloadJson(*this); }

Result<FieldSelection> FieldSelection::fromJson(const QJsonValue& value) { return readPayloadRecord<FieldSelection>(value); }

}  // namespace web
