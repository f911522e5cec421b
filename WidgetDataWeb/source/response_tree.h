// A live answer as a tree of fields for picking a value or a column: the endpoint's response
// schema first, the answer's other keys after; each list shown through one chosen element.
#pragma once

#include "WidgetDataWeb/answers/endpoint.h"
#include "WidgetDataWeb/values/value_path.h"
#include "widget/document/model/json_value.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace web {

// Which element of a list the tree shows.
struct ArrayChoice {
    enum class Case { first, item, every };

    Case kind = Case::first;
    qint64 number = 0;  // item: counted from 1

    static ArrayChoice first() { return {Case::first, 0}; }
    static ArrayChoice item(qint64 number) { return {Case::item, number}; }
    static ArrayChoice every() { return {Case::every, 0}; }

    // "First", "Item 3", "Every".
    QString title() const;
    // Index 0, index n − 1 (never below 0) or the every step.
    ValuePath::Component arrayStep() const;
    // The shown element: none for a value that is not a list or an empty list; for an item
    // outside the list a null, which carries no fields.
    std::optional<JSONValue> pick(const std::optional<JSONValue>& value) const;

    // By array identity, the choice each path's list steps name; later ones win.
    static QMap<QString, ArrayChoice> choices(const QList<ValuePath>& paths);

    friend bool operator==(const ArrayChoice&, const ArrayChoice&) = default;
};

size_t qHash(const ArrayChoice& choice, size_t seed = 0);

struct ResponseNode {
    struct Shape {
        enum class Case { leaf, array, object };

        Case kind = Case::object;
        ResponseField::Kind leafKind = ResponseField::Kind::string;  // leaf
        std::optional<qint64> count;                                  // array

        static Shape leaf(ResponseField::Kind kind) { return {Case::leaf, kind, std::nullopt}; }
        static Shape array(std::optional<qint64> count) { return {Case::array, ResponseField::Kind::string, count}; }
        static Shape object() { return {}; }

        friend bool operator==(const Shape& a, const Shape& b);
    };

    struct Match;

    QString key;
    Shape shape;
    QString documentation;
    std::optional<JSONValue> value;
    ValuePath path;
    std::optional<QString> arrayIdentity;
    QList<ResponseNode> children;

    // The path text, "·root" for the empty path.
    QString id() const;

    static ResponseNode root(const QList<ResponseField>& schema, const std::optional<JSONValue>& answer, bool list,
                             const QMap<QString, ArrayChoice>& choices);

    QString summary() const;
    std::optional<QString> valueText() const;
    // Leaves whose key or display text holds the query, case ignored in the user's locale, in
    // walk order, at most `limit`.
    QList<Match> matches(const QString& query, qsizetype limit) const;
    // The steps as words joined by " › ": keys, "first", "item 3", "every", "all of it".
    static QString pathLabel(const ValuePath& path);

    bool isLeaf() const { return shape.kind == Shape::Case::leaf; }
    ResponseField::Kind kind() const;
    // An object with one to five children, all leaves.
    bool isSmallRecord() const;

    // Defined where the list of the type itself can be compared.
    friend bool operator==(const ResponseNode& a, const ResponseNode& b);
};

struct ResponseNode::Match {
    ResponseNode node;
    QString trail;  // the containers' keys above the leaf, joined by " › "

    QString id() const { return node.id(); }

    friend bool operator==(const Match&, const Match&) = default;
};

}  // namespace web
