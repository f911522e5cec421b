/*
 * Parses path texts such as items[0].name into steps, walks a JSONValue along them, and writes
 * paths back as text or JSON. Parsing gathers plain characters into a key that a dot, an opening
 * bracket or the end of the text completes. Resolving descends one step at a time and gives none
 * at the first step that does not fit the value. Member lookup, equality and hashing share one
 * notion of equal keys, so canonically equivalent spellings count as the same key.
 */
#include "WidgetDataWeb/values/value_path.h"

#include "platform/foundation/text.h"
#include "WidgetDataKit/payload_coding.h"
#include "WidgetDataWeb/values/web_coding.h"
#include "widget/document/model/value_compare.h"

#include <QJsonArray>
#include <QJsonValue>

namespace web {

namespace {

using Component = ValuePathComponent;

// The characters listed here are the ones parse treats specially. An empty key needs quotes too,
// because parse drops empty unquoted keys.
bool needsQuotes(const QString& key) {
    if (key.isEmpty()) return true;
    for (const QChar c : key)
        if (c == u'.' || c == u'[' || c == u']' || c == u'"' || c == u'\\') return true;
    return false;
}

// Walks in a loop and recurses only at a joined step, where the steps after it run once per
// element. With no steps left the current value is the result, so an empty path reaches the value
// itself.
std::optional<JSONValue> resolveFrom(const QList<Component>& components, qsizetype start, JSONValue current) {
    for (qsizetype at = start; at < components.size(); ++at) {
        const Component& component = components.at(at);
        switch (component.kind) {
        case Component::Case::key: {
            const std::optional<JSONValue::Object> members = current.objectValue();
            if (!members) return std::nullopt;
            // The object may spell the key differently from the path, so the spelling found in the
            // object is the one used to read the value.
            const std::optional<QString> member = memberKey(*members, component.keyText);
            if (!member) return std::nullopt;
            current = members->value(*member);
            break;
        }
        case Component::Case::index: {
            const std::optional<JSONValue::Array> elements = current.arrayValue();
            // A position outside 0 to size - 1 reaches nothing; negative positions do not count
            // from the end.
            if (!elements || component.position < 0 || component.position >= elements->size()) return std::nullopt;
            current = elements->at(component.position);
            break;
        }
        case Component::Case::each:
            // This step stands for many values while the result holds one. firstElementPath gives
            // a path that can be resolved instead.
            return std::nullopt;
        case Component::Case::joined: {
            const std::optional<JSONValue::Array> elements = current.arrayValue();
            if (!elements) return std::nullopt;
            QString text;
            for (const JSONValue& element : *elements) {
                // Elements the remaining steps cannot reach add nothing and do not fail the whole:
                // [+].name over three objects, the second without a name, joins the first and
                // third. An empty array therefore gives an empty text, not none.
                if (const std::optional<JSONValue> taken = resolveFrom(components, at + 1, element))
                    text += taken->displayText();
            }
            return JSONValue(std::move(text));
        }
        }
    }
    return current;
}

// Must stay in the order of the Case enumerators: toJson indexes this list by kind, and fromJson
// casts the index found back to a Case.
constexpr std::initializer_list<QStringView> componentCaseNames = {u"key", u"index", u"each", u"joined"};

}  // namespace

bool operator==(const ValuePathComponent& a, const ValuePathComponent& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
    case Component::Case::key:
        // Must agree with the textHash call in qHash; a plain string comparison here would
        // separate keys that memberKey treats as the same.
        return textEquals(a.keyText, b.keyText);
    case Component::Case::index:
        return a.position == b.position;
    case Component::Case::each:
    case Component::Case::joined:
        break;
    }
    return true;
}

// Mixes in just the fields that equality compares for the kind, so equal components get equal
// hashes.
size_t qHash(const ValuePathComponent& component, size_t seed) {
    ValueHasher hasher(seed);
    hasher.combine(size_t(component.kind));
    if (component.kind == Component::Case::key) hasher.combine(textHash(component.keyText));
    if (component.kind == Component::Case::index) hasher.combine(::qHash(component.position));
    return hasher.result();
}

// An exact match wins even if an equivalent spelling is also present. Failing that, the members
// are scanned one by one, so a missing key costs time linear in the object's size.
std::optional<QString> memberKey(const JSONValue::Object& members, const QString& key) {
    if (members.contains(key)) return key;
    for (auto it = members.cbegin(); it != members.cend(); ++it)
        if (textEquals(it.key(), key)) return it.key();
    return std::nullopt;
}

size_t qHash(const ValuePath& path, size_t seed) {
    ValueHasher hasher(seed);
    hasher.combine(size_t(path.components.size()));
    for (const Component& component : path.components) hasher.combine(qHash(component));
    return hasher.result();
}

// For a.b[0]["c.d"] the dot completes key a, the bracket completes key b, and then index 0 and key
// c.d are appended directly.
std::optional<ValuePath> ValuePath::parse(QStringView text) {
    ValuePath path;
    QString pending;
    const auto flush = [&] {
        // Empty pending text adds no step. That lets a dot follow a bracket, as in a[0].b, and
        // also makes a..b parse like a.b.
        if (pending.isEmpty()) return;
        path.components.append(Component::key(pending));
        pending.clear();
    };
    qsizetype at = 0;
    while (at < text.size()) {
        const QChar c = text.at(at);
        if (c == u'.') {
            flush();
            ++at;
        } else if (c == u'[' && at + 1 < text.size() && text.at(at + 1) == u'"') {
            flush();
            QString key;
            qsizetype scan = at + 2;
            bool closed = false;
            while (scan < text.size()) {
                const QChar k = text.at(scan);
                if (k == u'\\') {
                    if (scan + 1 >= text.size()) return std::nullopt;
                    key += text.at(scan + 1);
                    scan += 2;
                } else if (k == u'"') {
                    closed = true;
                    break;
                } else {
                    key += k;
                    ++scan;
                }
            }
            // Here scan stands on the closing quote, and the bracket must follow it at once.
            // Brackets inside the quotes were already consumed as key text.
            if (!closed || scan + 1 >= text.size() || text.at(scan + 1) != u']') return std::nullopt;
            path.components.append(Component::key(std::move(key)));
            at = scan + 2;
        } else if (c == u'[') {
            flush();
            const qsizetype close = text.indexOf(u']', at + 1);
            if (close < 0) return std::nullopt;
            const QStringView inside = text.mid(at + 1, close - at - 1);
            if (inside == u"*") {
                path.components.append(Component::each());
            } else if (inside == u"+") {
                path.components.append(Component::joined());
            } else if (const std::optional<qint64> position = JSONValue::decimalInteger(inside)) {
                path.components.append(Component::index(*position));
            } else {
                return std::nullopt;
            }
            at = close + 1;
        } else if (c == u']') {
            // A closing bracket is consumed together with its opener above, so one met here has no
            // opener.
            return std::nullopt;
        } else {
            pending += c;
            ++at;
        }
    }
    flush();
    // Reached by an empty text and by one made of dots alone.
    if (path.components.isEmpty()) return std::nullopt;
    return path;
}

QString ValuePath::description() const {
    QString text;
    for (const Component& component : components) {
        switch (component.kind) {
        case Component::Case::key:
            if (needsQuotes(component.keyText)) {
                QString escaped = component.keyText;
                // Backslashes are doubled first; in the other order the ones added before quotes
                // would be doubled too, and parse would end the key early.
                escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
                text += QStringLiteral("[\"") + escaped + QStringLiteral("\"]");
            } else {
                // The dot separates a plain key from whatever precedes it, brackets included, as
                // in items[0].name. Bracketed forms need none.
                if (!text.isEmpty()) text += u'.';
                text += component.keyText;
            }
            break;
        case Component::Case::index:
            text += QStringLiteral("[") + QString::number(component.position) + QStringLiteral("]");
            break;
        case Component::Case::each:
            text += QStringLiteral("[*]");
            break;
        case Component::Case::joined:
            text += QStringLiteral("[+]");
            break;
        }
    }
    return text;
}

std::optional<JSONValue> ValuePath::resolve(const JSONValue& value) const {
    return resolveFrom(components, 0, value);
}

// Counts keys from the left until the count equals depth at a non-key step. For items[*].tags[*],
// depth 1 replaces the first [*] and depth 2 the second; for a[*][*], depth 1 changes just the
// first.
QList<ValuePath::Component> ValuePath::replacingArrayStep(QList<Component> steps, qsizetype depth, Component step) {
    qsizetype keys = 0;
    for (Component& at : steps) {
        if (at.kind == Component::Case::key) {
            ++keys;
        } else if (keys == depth) {
            at = std::move(step);
            break;
        }
    }
    return steps;
}

// A text that does not parse and a path that reaches nothing both give none, so callers cannot
// tell them apart.
std::optional<JSONValue> ValuePath::lookup(QStringView text, const JSONValue& value) {
    const std::optional<ValuePath> path = parse(text);
    if (!path) return std::nullopt;
    return path->resolve(value);
}

// A path that fails to parse, reaches nothing, or reaches a value without scalar text or with an
// empty one passes the turn to the next, so the order of texts is their priority.
std::optional<QString> ValuePath::firstText(const QStringList& texts, const JSONValue& value) {
    for (const QString& text : texts) {
        const std::optional<JSONValue> found = lookup(text, value);
        if (!found) continue;
        const std::optional<QString> scalar = found->scalarText();
        if (scalar && !scalar->isEmpty()) return scalar;
    }
    return std::nullopt;
}

bool ValuePath::hasEach() const {
    return std::any_of(components.cbegin(), components.cend(),
                       [](const Component& c) { return c.kind == Component::Case::each; });
}

ValuePath ValuePath::appending(Component component) const {
    ValuePath path = *this;
    path.components.append(std::move(component));
    return path;
}

// Joined steps are kept: a[*].b[+] becomes a[0].b[+], which resolve can follow.
ValuePath ValuePath::firstElementPath() const {
    ValuePath path = *this;
    for (Component& component : path.components)
        if (component.kind == Component::Case::each) component = Component::index(0);
    return path;
}

QJsonObject ValuePathComponent::toJson() const {
    const QString name = componentCaseNames.begin()[qsizetype(kind)].toString();
    switch (kind) {
    case Case::key: return caseJson(name, {{QStringLiteral("_0"), keyText}});
    case Case::index: return caseJson(name, {{QStringLiteral("_0"), position}});
    case Case::each:
    case Case::joined: break;
    }
    return caseJson(name);
}

Result<ValuePathComponent> ValuePathComponent::fromJson(const QJsonValue& json) {
    auto member = readCaseObject(json, componentCaseNames);
    if (!member) return failure(member.error());
    const auto kind = Case(member->index);
    // The two cases without a value return before a reader is made, so whatever their object holds
    // is ignored.
    if (kind == Case::each) return each();
    if (kind == Case::joined) return joined();
    PayloadJsonReader reader(member->object);
    const QString field = QStringLiteral("_0");
    auto read = kind == Case::key ? reader.finish(key(reader.text(field))) : reader.finish(index(reader.integer(field)));
    // Puts the case name in front of the error's key path, so a failure points to the member
    // inside the case object.
    if (!read) return failure(read.error().nestedUnder(componentCaseNames.begin()[member->index].toString()));
    return read;
}

QJsonObject ValuePath::encode() const { return payloadJson(*this); }

Result<ValuePath> ValuePath::decode(const QJsonValue& json) { return readPayloadRecord<ValuePath>(json); }

}  // namespace web
