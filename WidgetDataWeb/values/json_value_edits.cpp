/*
 * Rebuilds a JSON value with one place changed, by walking the path's steps recursively. Each call
 * handles one step, takes a copy of the object or array there, replaces the child with the result
 * of the next call and returns the copy. The input is left as it was, and a step that does not fit
 * returns its own value, which ends the walk on that branch.
 */
#include "WidgetDataWeb/values/json_value_edits.h"

#include "WidgetDataWeb/values/value_path.h"

namespace web {

namespace {

using Component = ValuePathComponent;

JSONValue settingFrom(const JSONValue& value, const JSONValue& newValue, const QList<Component>& steps, qsizetype at) {
    if (at == steps.size()) return newValue;
    const Component& step = steps.at(at);
    switch (step.kind) {
    case Component::Case::key: {
        // Null turns into an object, so missing levels are built on the way down: setting b.c to 1
        // in null gives {"b":{"c":1}}.
        if (value.isNull())
            return JSONValue(JSONValue::Object{{step.keyText, settingFrom(JSONValue(), newValue, steps, at + 1)}});
        std::optional<JSONValue::Object> members = value.objectValue();
        if (!members) return value;
        // A key that memberKey finds among the members is reused; otherwise the step's own text
        // becomes a new member.
        const QString key = memberKey(*members, step.keyText).value_or(step.keyText);
        members->insert(key, settingFrom(members->value(key), newValue, steps, at + 1));
        return JSONValue(std::move(*members));
    }
    case Component::Case::index: {
        std::optional<JSONValue::Array> elements = value.arrayValue();
        // The range check comes before at(), which must not be given a position outside the array.
        if (!elements || step.position < 0 || step.position >= elements->size()) return value;
        (*elements)[step.position] = settingFrom(elements->at(step.position), newValue, steps, at + 1);
        return JSONValue(std::move(*elements));
    }
    case Component::Case::each:
    case Component::Case::joined:
        break;
    }
    return value;
}

JSONValue removingFrom(const JSONValue& value, const QList<Component>& steps, qsizetype at) {
    if (at == steps.size()) return value;
    const Component& step = steps.at(at);
    // The last step must be handled in the parent, since a value cannot remove itself from its
    // container.
    const bool last = at + 1 == steps.size();
    switch (step.kind) {
    case Component::Case::key: {
        std::optional<JSONValue::Object> members = value.objectValue();
        if (!members) return value;
        const std::optional<QString> key = memberKey(*members, step.keyText);
        if (!key) return value;
        if (last)
            members->remove(*key);
        else
            members->insert(*key, removingFrom(members->value(*key), steps, at + 1));
        return JSONValue(std::move(*members));
    }
    case Component::Case::index: {
        std::optional<JSONValue::Array> elements = value.arrayValue();
        if (!elements || step.position < 0 || step.position >= elements->size()) return value;
        // Later elements move down by one place.
        if (last)
            elements->removeAt(step.position);
        else
            (*elements)[step.position] = removingFrom(elements->at(step.position), steps, at + 1);
        return JSONValue(std::move(*elements));
    }
    case Component::Case::each: {
        std::optional<JSONValue::Array> elements = value.arrayValue();
        // A path that ends in an each step removes nothing. With a key step "id" after it,
        // [{"id":1,"n":2},{"n":3}] becomes [{"n":2},{"n":3}].
        if (!elements || last) return value;
        for (JSONValue& element : *elements) element = removingFrom(element, steps, at + 1);
        return JSONValue(std::move(*elements));
    }
    case Component::Case::joined:
        break;
    }
    return value;
}

}  // namespace

JSONValue setting(const JSONValue& value, const JSONValue& newValue, const ValuePath& path) {
    return settingFrom(value, newValue, path.components, 0);
}

JSONValue removing(const JSONValue& value, const ValuePath& path) {
    return removingFrom(value, path.components, 0);
}

}  // namespace web
