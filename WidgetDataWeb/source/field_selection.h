// Value paths that name the wanted parts of a JSON answer: reducing an answer to what they reach,
// in its outline, with the paths it lacks; a three-way probe tells a missing field apart from a
// null or empty place where it would be.
#pragma once

#include "WidgetDataWeb/values/value_path.h"
#include "platform/foundation/result.h"
#include "widget/document/model/json_value.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <span>
#include <utility>

class QJsonValue;

namespace web {

struct FieldSelection {
    using Steps = std::span<const ValuePath::Component>;

    QList<ValuePath> paths;

    static FieldSelection single(ValuePath path) { return FieldSelection{{std::move(path)}}; }
    bool isEmpty() const { return paths.isEmpty(); }
    bool contains(const ValuePath& path) const { return paths.contains(path); }
    // Removes the first equal path, or appends the path.
    void toggle(const ValuePath& path);
    // Exactly one path, without an `each` step.
    bool isSingleValue() const;

    struct Reduction {
        JSONValue value;
        QList<ValuePath> missing;  // in selection order

        friend bool operator==(const Reduction&, const Reduction&) = default;
    };
    Reduction apply(const JSONValue& value, bool lenient) const;
    // A path with an `each` step through a one-path selection (null when missing), any other
    // resolved.
    static std::optional<JSONValue> lookUp(const ValuePath& path, const JSONValue& value);

    enum class Probe { resolved, absent, vacuous };
    static Probe probe(Steps steps, const JSONValue& value, bool lenient);
    // The bare value one path reaches, null where it finds nothing.
    static JSONValue evaluate(Steps steps, const JSONValue& value);

    // The selection tree: an immutable value whose nodes share their children.
    class Node {
    public:
        enum class Case { object, each, index, joined, leaf };
        using Pairs = QList<std::pair<QString, Node>>;

        Node();  // leaf
        static Node leaf() { return Node(); }
        static Node object(Pairs pairs);
        static Node each(Node child);
        static Node index(qint64 position, Node child);
        static Node joined(QList<ValuePath::Component> steps);

        Case kind() const;
        Node inserting(Steps steps) const;
        JSONValue apply(const JSONValue& value, bool inList) const;

    private:
        struct Data;
        explicit Node(std::shared_ptr<const Data> data) : data_(std::move(data)) {}
        std::shared_ptr<const Data> data_;  // null for a leaf
    };
    static Node tree(const QList<ValuePath>& paths);

    friend bool operator==(const FieldSelection&, const FieldSelection&) = default;

    // {"paths": [{"components": [...]}, ...]}
    QJsonObject toJson() const;
    static Result<FieldSelection> fromJson(const QJsonValue& value);

    static constexpr auto payload() {
        return payloadRecord("FieldSelection", payloadField("paths", &FieldSelection::paths, "The selected paths in order."));
    }
};

}  // namespace web
