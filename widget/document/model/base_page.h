// A base page the widget is drawn over, and the edits of that page's elements.
#pragma once

#include "widget/document/model/binding.h"
#include "widget/document/model/look.h"
#include "widget/document/model/placement.h"
#include "widget/document/model/style.h"
#include "widget/document/model/value_compare.h"

#include <QList>
#include <QString>

#include <optional>

namespace document {

// Present when the widget is drawn over its own stored page; pages test only its presence.
struct Base {
    std::optional<QString> title;

    auto fields() const { return std::tie(title); }
    friend bool operator==(const Base& a, const Base& b) { return fieldsEqual(a.fields(), b.fields()); }
};

// The edit of one base-page element, keyed in the document by the element's CSS selector. A
// new edit changes nothing on the page.
struct ElementEdit {
    std::optional<QString> name;
    Style style;
    std::optional<QString> text;
    std::optional<DataBinding> binding;
    std::optional<Symbol> symbol;
    std::optional<Point> offset;
    std::optional<double> width;
    std::optional<double> height;
    std::optional<Arrangement> arrangement;
    bool hidden = false;
    QList<Look> looks;
    QList<SizeLook> sizeLooks;

    auto fields() const {
        return std::tie(name, style, text, binding, symbol, offset, width, height, arrangement, hidden, looks,
                        sizeLooks);
    }
    friend bool operator==(const ElementEdit& a, const ElementEdit& b);
};

}  // namespace document
