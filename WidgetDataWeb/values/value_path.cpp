#include "WidgetDataWeb/values/value_path.h"

#include "platform/foundation/text.h"
#include "widget/document/coding/lenient.h"
#include "widget/document/model/value_compare.h"

#include <QJsonArray>
#include <QJsonValue>

namespace web {

namespace {

using Component = ValuePathComponent;

bool needsQuotes(const QString& key) {
    if (key.isEmpty()) return true;
    for (const QChar c : key)
        if (c == u'.' || c == u'[' || c == u']' || c == u'"' || c == u'\\') return true;
    return false;
}

std::optional<JSONValue> resolveFrom(const QList<Component>& components, qsizetype start, JSONValue current) {
    for (qsizetype at = start; at < components.size(); ++at) {
        const Component& component = components.at(at);
        switch (component.kind) {
        case Component::Case::key: {
            const std::optional<JSONValue::Object> members = current.objectValue();
            if (!members) return std::nullopt;
            auto member = members->constFind(component.keyText);
            // Keys match as texts: a canonically equivalent key when there is no exact one.
            for (auto it = members->cbegin(); member == members->cend() && it != members->cend(); ++it)
                if (textEquals(it.key(), component.keyText)) member = it;
            if (member == members->cend()) return std::nullopt;
            current = *member;
            break;
        }
        case Component::Case::index: {
            const std::optional<JSONValue::Array> elements = current.arrayValue();
            if (!elements || component.position < 0 || component.position >= elements->size()) return std::nullopt;
            current = elements->at(component.position);
            break;
        }
        case Component::Case::each:
            return std::nullopt;
        case Component::Case::joined: {
            const std::optional<JSONValue::Array> elements = current.arrayValue();
            if (!elements) return std::nullopt;
            QString text;
            for (const JSONValue& element : *elements) {
                if (const std::optional<JSONValue> taken = resolveFrom(components, at + 1, element))
                    text += taken->displayText();
            }
            return JSONValue(std::move(text));
        }
        }
    }
    return current;
}

const QString caseKeys[] = {QStringLiteral("key"), QStringLiteral("index"), QStringLiteral("each"),
                            QStringLiteral("joined")};

QJsonObject encodeComponent(const Component& component) {
    const QString& name = caseKeys[int(component.kind)];
    switch (component.kind) {
    case Component::Case::key:
        return QJsonObject{{name, QJsonObject{{QStringLiteral("_0"), component.keyText}}}};
    case Component::Case::index:
        return QJsonObject{{name, QJsonObject{{QStringLiteral("_0"), component.position}}}};
    case Component::Case::each:
    case Component::Case::joined:
        break;
    }
    return QJsonObject{{name, QJsonObject()}};
}

Result<Component> decodeComponent(const QJsonValue& json) {
    using namespace document::coding;
    const Result<QJsonObject> object = objectOf(json);
    if (!object) return failure(object.error());
    int found = 0;
    int kind = 0;
    for (int candidate = 0; candidate < 4; ++candidate) {
        if (object->contains(caseKeys[candidate])) {
            ++found;
            kind = candidate;
        }
    }
    if (found != 1) return failure(Error::decoding(QStringLiteral("Invalid number of keys found, expected one."), QString()));
    const QString& name = caseKeys[kind];
    const Result<QJsonObject> payload = objectOf(object->value(name));
    if (!payload) return failure(payload.error().nestedUnder(name));
    const auto kindOf = Component::Case(kind);
    if (kindOf == Component::Case::each) return Component::each();
    if (kindOf == Component::Case::joined) return Component::joined();
    const QJsonValue field = payload->value(QStringLiteral("_0"));
    const QString fieldPath = name + QStringLiteral("._0");
    if (field.isUndefined()) return failure(keyNotFound(fieldPath));
    if (field.isNull()) return failure(valueNotFound(fieldPath));
    if (kindOf == Component::Case::key) {
        const std::optional<QString> text = asText(field);
        if (!text) return failure(typeMismatch(fieldPath));
        return Component::key(*text);
    }
    const std::optional<qint64> position = asInteger(field);
    if (!position) return failure(typeMismatch(fieldPath));
    return Component::index(*position);
}

}  // namespace

bool operator==(const ValuePathComponent& a, const ValuePathComponent& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
    case Component::Case::key:
        return textEquals(a.keyText, b.keyText);
    case Component::Case::index:
        return a.position == b.position;
    case Component::Case::each:
    case Component::Case::joined:
        break;
    }
    return true;
}

size_t qHash(const ValuePathComponent& component, size_t seed) {
    ValueHasher hasher(seed);
    hasher.combine(size_t(component.kind));
    if (component.kind == Component::Case::key) hasher.combine(textHash(component.keyText));
    if (component.kind == Component::Case::index) hasher.combine(::qHash(component.position));
    return hasher.result();
}

size_t qHash(const ValuePath& path, size_t seed) {
    ValueHasher hasher(seed);
    hasher.combine(size_t(path.components.size()));
    for (const Component& component : path.components) hasher.combine(qHash(component));
    return hasher.result();
}

std::optional<ValuePath> ValuePath::parse(QStringView text) {
    ValuePath path;
    QString pending;
    const auto flush = [&] {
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
            return std::nullopt;
        } else {
            pending += c;
            ++at;
        }
    }
    flush();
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
                escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
                text += QStringLiteral("[\"") + escaped + QStringLiteral("\"]");
            } else {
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

std::optional<JSONValue> ValuePath::lookup(QStringView text, const JSONValue& value) {
    const std::optional<ValuePath> path = parse(text);
    if (!path) return std::nullopt;
    return path->resolve(value);
}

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

ValuePath ValuePath::firstElementPath() const {
    ValuePath path = *this;
    for (Component& component : path.components)
        if (component.kind == Component::Case::each) component = Component::index(0);
    return path;
}

QJsonObject ValuePath::encode() const {
    QJsonArray list;
    for (const Component& component : components) list.append(encodeComponent(component));
    return QJsonObject{{QStringLiteral("components"), list}};
}

Result<ValuePath> ValuePath::decode(const QJsonValue& json) {
    using namespace document::coding;
    const Result<QJsonObject> object = objectOf(json);
    if (!object) return failure(object.error());
    const QString name = QStringLiteral("components");
    const QJsonValue list = object->value(name);
    if (list.isUndefined()) return failure(keyNotFound(name));
    if (!list.isArray()) return failure(typeMismatch(name));
    ValuePath path;
    const QJsonArray elements = list.toArray();
    for (qsizetype at = 0; at < elements.size(); ++at) {
        Result<Component> component = decodeComponent(elements.at(at));
        if (!component) return failure(component.error().nestedUnder(name + QStringLiteral(".") + QString::number(at)));
        path.components.append(std::move(*component));
    }
    return path;
}

}  // namespace web
