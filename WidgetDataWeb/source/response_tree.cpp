/*
 * Turns a schema of response fields and an optional answer into a tree of nodes, each with the
 * value path that reaches it. Building runs top down: schema fields come first, then members found
 * only in the answer. At a list, one ArrayChoice decides both which element is shown below it and
 * which step goes into the paths. Choices are keyed by the list's identity, its key names joined
 * by dots, and can be recovered from existing paths. Summaries, search and labels read the
 * finished tree or a path without changing it.
 */
#include "WidgetDataWeb/source/response_tree.h"

#include "platform/foundation/text.h"

#include <QHashFunctions>
#include <QLocale>

#include <algorithm>
#include <limits>

namespace web {

namespace {

using Component = ValuePath::Component;
using Kind = ResponseField::Kind;

// Shared by the search trails and the path labels, so both print a route the same way.
const QString trailSeparator = QStringLiteral(" \u203A ");

// The first `length` graphemes and "…" when the text has more than `length`.
QString cut(const QString& text, qsizetype length) {
    // Length is counted in graphemes, so a letter is not split from its combining marks; the
    // ellipsis comes on top of the limit.
    if (graphemeCount(text) <= length) return text;
    return graphemePrefix(text, length) + QChar(0x2026);
}

// Array steps take no part in an identity: an "items" list inside the elements of "data" is
// "data.items" whichever element is shown. ArrayChoice::choices builds the same strings, so the
// two must change together.
QString identityOf(const QString& prefix, const QString& key) {
    return prefix.isEmpty() ? key : prefix + QLatin1Char('.') + key;
}

ArrayChoice choiceOf(const QMap<QString, ArrayChoice>& choices, const QString& identity) {
    return choices.value(identity, ArrayChoice::first());
}

// None, for no value or a value that is no list, is kept apart from the 0 of an empty list: the
// summary prints "list" for the one and "0 items" for the other.
std::optional<qint64> countOf(const std::optional<JSONValue>& value) {
    if (!value) return std::nullopt;
    if (const std::optional<JSONValue::Array> list = value->arrayValue()) return list->size();
    return std::nullopt;
}

// Used for members the schema does not list, where the value is the only source of a kind.
Kind kindOfValue(const JSONValue& value) {
    switch (value.kind()) {
    case JSONValue::Case::bool_: return Kind::boolean;
    case JSONValue::Case::integer: return Kind::integer;
    case JSONValue::Case::double_: return Kind::number;
    case JSONValue::Case::string: return Kind::string;
    case JSONValue::Case::array: return Kind::array;
    case JSONValue::Case::object: return Kind::object;
    case JSONValue::Case::null: break;
    }
    return Kind::null;
}

// Declared ahead because node and buildChildren call each other, going one level deeper each
// round.
QList<ResponseNode> buildChildren(const QList<ResponseField>& schema, const std::optional<JSONValue>& value,
                                  const ValuePath& base, const QString& prefix, const QMap<QString, ArrayChoice>& choices);

ResponseNode node(const QString& key, Kind kind, const QString& documentation, const QList<ResponseField>& schemaChildren,
                  std::optional<JSONValue> value, const ValuePath& base, const QString& prefix,
                  const QMap<QString, ArrayChoice>& choices) {
    ResponseNode made;
    made.key = key;
    made.documentation = documentation;
    made.path = base.appending(Component::key(key));
    const QString identity = identityOf(prefix, key);
    // The given kind decides the shape even if the value disagrees: an array field that holds a
    // text gets no count, and its children come from the schema without values.
    if (kind == Kind::array) {
        const ArrayChoice choice = choiceOf(choices, identity);
        // Value and path below the list must follow the same choice. With Item 3 on "data", the
        // children read the element at position 2 and their paths continue from "data" with index
        // 2.
        made.children = buildChildren(schemaChildren, choice.pick(value), made.path.appending(choice.arrayStep()),
                                      identity, choices);
        made.shape = ResponseNode::Shape::array(countOf(value));
        made.arrayIdentity = identity;
    } else if (kind == Kind::object) {
        made.children = buildChildren(schemaChildren, value, made.path, identity, choices);
    } else {
        made.shape = ResponseNode::Shape::leaf(kind);
    }
    // Moved last, because the children and the count above are read from it.
    made.value = std::move(value);
    return made;
}

QList<ResponseNode> buildChildren(const QList<ResponseField>& schema, const std::optional<JSONValue>& value,
                                  const ValuePath& base, const QString& prefix, const QMap<QString, ArrayChoice>& choices) {
    const std::optional<JSONValue::Object> members = value ? value->objectValue() : std::nullopt;
    QList<ResponseNode> children;
    children.reserve(schema.size());
    for (const ResponseField& field : schema) {
        std::optional<JSONValue> found;
        // A schema field that the answer lacks still becomes a node, without a value, so the
        // outline shows even when there is no answer.
        if (members && members->contains(field.key)) found = members->value(field.key);
        children.append(node(field.key, field.kind, field.documentation, field.children, std::move(found), base, prefix, choices));
    }
    if (!members) return children;
    QStringList others;
    for (auto member = members->cbegin(); member != members->cend(); ++member)
        if (std::none_of(schema.cbegin(), schema.cend(), [&](const ResponseField& field) { return field.key == member.key(); }))
            others.append(member.key());
    // Sorting gives the unlisted members an order of their own after the schema's fields, which
    // keep the schema's order.
    std::stable_sort(others.begin(), others.end(), codePointLess);
    for (const QString& key : others) {
        const JSONValue& found = (*members)[key];
        // No schema children are passed, so whatever lies below an unlisted object or list is
        // found by this same loop one level down.
        children.append(node(key, kindOfValue(found), QString(), {}, found, base, prefix, choices));
    }
    return children;
}

bool isLeafWithValue(const ResponseNode& node) { return node.isLeaf() && node.value; }

// The first child under "name", "title", "full_name", "login", "display_name" or "id", in that
// order, that is a leaf with a value.
const ResponseNode* titleChild(const ResponseNode& parent) {
    static const QStringList keys = {QStringLiteral("name"),  QStringLiteral("title"),        QStringLiteral("full_name"),
                                     QStringLiteral("login"), QStringLiteral("display_name"), QStringLiteral("id")};
    for (const QString& key : keys) {
        for (const ResponseNode& child : parent.children)
            if (child.key == key && isLeafWithValue(child)) return &child;
    }
    return nullptr;
}

// Walks depth first and appends the matching leaves. `trail` holds the keys of the containers
// above the current child and is shared by the whole recursion, so a key added before going down
// has to be removed afterwards. A container's own key is not matched; it shows up in the trails of
// the leaves below it.
void search(const ResponseNode& parent, const QString& lowered, qsizetype limit, const QLocale& locale,
            QStringList& trail, QList<ResponseNode::Match>& found) {
    for (const ResponseNode& child : parent.children) {
        // Tested before each child, also after a deeper call has filled the list, so the result
        // cannot grow past the limit.
        if (found.size() >= limit) return;
        if (!child.isLeaf()) {
            trail.append(child.key);
            search(child, lowered, limit, locale, trail, found);
            trail.removeLast();
            continue;
        }
        // `lowered` must come from the same locale as the texts here, since lower-casing differs
        // between languages.
        const bool matched = locale.toLower(child.key).contains(lowered) ||
                             (child.value && locale.toLower(child.value->displayText()).contains(lowered));
        if (matched) found.append({child, trail.join(trailSeparator)});
    }
}

}  // namespace

QString ArrayChoice::title() const {
    switch (kind) {
    case Case::first: return QStringLiteral("First");
    case Case::item: return QStringLiteral("Item ") + QString::number(number);
    case Case::every: break;
    }
    return QStringLiteral("Every");
}

Component ArrayChoice::arrayStep() const {
    switch (kind) {
    case Case::first: return Component::index(0);
    // Item numbers count from 1 and path positions from 0, so Item 3 gives index 2.
    case Case::item: return Component::index(number > 1 ? number - 1 : 0);
    case Case::every: break;
    }
    return Component::each();
}

std::optional<JSONValue> ArrayChoice::pick(const std::optional<JSONValue>& value) const {
    const std::optional<JSONValue::Array> list = value ? value->arrayValue() : std::nullopt;
    if (!list) return std::nullopt;
    // First and Every both show the first element, which for Every stands as a sample of the list;
    // an empty list gives none.
    if (kind != Case::item) return list->isEmpty() ? std::nullopt : std::optional<JSONValue>(list->first());
    // A number outside the list gives a null value and not none: Item 4 of a list of 3 is null.
    if (number < 1 || number > list->size()) return JSONValue::null();
    return list->at(number - 1);
}

// Turns paths back into choices: the keys passed so far name the list at each array step. The path
// "data", index 2, "items", each gives Item 3 for "data" and Every for "data.items". A step before
// any key is stored under the empty string, which root looks up for a list answer. When two paths
// differ on a list, the later one wins.
QMap<QString, ArrayChoice> ArrayChoice::choices(const QList<ValuePath>& paths) {
    QMap<QString, ArrayChoice> chosen;
    for (const ValuePath& path : paths) {
        QStringList keys;
        for (const Component& step : path.components) {
            switch (step.kind) {
            case Component::Case::key:
                keys.append(step.keyText);
                continue;
            case Component::Case::index:
                // The largest index stays the largest number instead of overflowing.
                chosen.insert(keys.join(QLatin1Char('.')),
                              step.position == 0 ? first()
                                                 : item(step.position == std::numeric_limits<qint64>::max()
                                                            ? step.position
                                                            : step.position + 1));
                continue;
            case Component::Case::each:
            case Component::Case::joined:
                chosen.insert(keys.join(QLatin1Char('.')), every());
                continue;
            }
        }
    }
    return chosen;
}

size_t qHash(const ArrayChoice& choice, size_t seed) {
    return qHashMulti(seed, int(choice.kind), choice.number);
}

// Compares just the field that the kind uses, so a count held by a leaf makes no difference.
bool operator==(const ResponseNode::Shape& a, const ResponseNode::Shape& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
    case ResponseNode::Shape::Case::leaf: return a.leafKind == b.leafKind;
    case ResponseNode::Shape::Case::array: return a.count == b.count;
    case ResponseNode::Shape::Case::object: break;
    }
    return true;
}

bool operator==(const ResponseNode& a, const ResponseNode& b) = default;

QString ResponseNode::id() const {
    // The root's path is empty even when the answer is a list, so it needs a fixed id.
    return path.components.isEmpty() ? QStringLiteral("\u00B7root") : path.description();
}

ResponseNode ResponseNode::root(const QList<ResponseField>& schema, const std::optional<JSONValue>& answer, bool list,
                                const QMap<QString, ArrayChoice>& choices) {
    ResponseNode made;
    made.value = answer;
    if (!list) {
        made.children = buildChildren(schema, answer, ValuePath{}, QString(), choices);
        return made;
    }
    const ArrayChoice choice = choiceOf(choices, QString());
    // The children's paths begin with the array step, although the root's own path stays empty.
    made.children = buildChildren(schema, choice.pick(answer), ValuePath{{choice.arrayStep()}}, QString(), choices);
    made.shape = Shape::array(countOf(answer));
    made.arrayIdentity = QString();
    return made;
}

QString ResponseNode::summary() const {
    switch (shape.kind) {
    case Shape::Case::leaf:
        return value ? value->displayText() : QString();
    case Shape::Case::object: {
        // The wording tells a value without children from no value at all.
        if (children.isEmpty()) return value ? QStringLiteral("{ empty }") : QStringLiteral("{ }");
        const ResponseNode* shown = titleChild(*this);
        if (!shown) shown = &children.first();
        // With a name "Ada" and two more fields this reads "{ name: Ada, 2 more }". When no title
        // child exists the first child stands in, by its key alone if it is a container or has no
        // value.
        const QString part = isLeafWithValue(*shown) ? shown->key + QStringLiteral(": ") + cut(shown->value->displayText(), 22)
                                                     : shown->key;
        if (children.size() == 1) return QStringLiteral("{ ") + part + QStringLiteral(" }");
        return QStringLiteral("{ ") + part + QStringLiteral(", ") + QString::number(children.size() - 1) +
               QStringLiteral(" more }");
    }
    case Shape::Case::array:
        break;
    }
    if (!shape.count) return QStringLiteral("list");
    QString text = QString::number(*shape.count) + (*shape.count == 1 ? QStringLiteral(" item") : QStringLiteral(" items"));
    const ResponseNode* sample = titleChild(*this);
    if (!sample) {
        // Falls back to the first leaf with a value. Three records whose shown element is named
        // Ada read "3 items · Ada"; if no leaf has a value, the count stands alone.
        const auto leaf = std::find_if(children.cbegin(), children.cend(), isLeafWithValue);
        if (leaf != children.cend()) sample = &*leaf;
    }
    if (!sample) return text;
    return text + QStringLiteral(" \u00B7 ") + cut(sample->value->displayText(), 18);
}

std::optional<QString> ResponseNode::valueText() const {
    if (!value) return std::nullopt;
    QString text = value->displayText();
    // Line feeds become spaces before the cut, so they do not break the row; an empty text is
    // spelled out to tell it from a missing value.
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (text.isEmpty()) return QStringLiteral("(empty)");
    return cut(text, 120);
}

QList<ResponseNode::Match> ResponseNode::matches(const QString& query, qsizetype limit) const {
    const QString trimmed = query.trimmed();
    QList<Match> found;
    // A blank query is stopped here because an empty text is contained in any string and would
    // match all the leaves.
    if (trimmed.isEmpty() || limit <= 0) return found;
    const QLocale locale;
    QStringList trail;
    search(*this, locale.toLower(trimmed), limit, locale, trail, found);
    return found;
}

QString ResponseNode::pathLabel(const ValuePath& path) {
    QStringList words;
    for (const Component& step : path.components) {
        switch (step.kind) {
        case Component::Case::key:
            words.append(step.keyText);
            break;
        case Component::Case::index:
            // Labels count from 1, so position 2 reads "item 3". Positive positions are made
            // unsigned before 1 is added, because the largest signed number would overflow.
            if (step.position == 0)
                words.append(QStringLiteral("first"));
            else
                words.append(QStringLiteral("item ") + (step.position > 0 ? QString::number(quint64(step.position) + 1)
                                                                          : QString::number(step.position + 1)));
            break;
        case Component::Case::each:
            words.append(QStringLiteral("every"));
            break;
        case Component::Case::joined:
            words.append(QStringLiteral("all of it"));
            break;
        }
    }
    return words.join(trailSeparator);
}

ResponseField::Kind ResponseNode::kind() const {
    switch (shape.kind) {
    case Shape::Case::leaf: return shape.leafKind;
    case Shape::Case::array: return Kind::array;
    case Shape::Case::object: break;
    }
    return Kind::object;
}

bool ResponseNode::isSmallRecord() const {
    // The test for no children is needed because all_of is true for an empty list.
    return shape.kind == Shape::Case::object && !children.isEmpty() && children.size() <= 5 &&
           std::all_of(children.cbegin(), children.cend(), [](const ResponseNode& child) { return child.isLeaf(); });
}

}  // namespace web
