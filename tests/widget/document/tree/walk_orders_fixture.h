// A small layer tree with lists, groups, containers and pages, shared by the walk tests. Some
// layers sit where only the update walk looks (a group's rows, a list's children), and some ids
// repeat, so that the two walk orders give different answers.
#pragma once

#include "widget/document/model/visual_widget_document.h"

#include <QStringList>

namespace fixture {

using Doc = VisualWidgetDocument;
using Kind = Doc::Layer::Kind;

inline Doc::Layer layer(Kind kind, const char* id) {
    Doc::Layer made = document::makeLayer(kind);
    made.id = QString::fromLatin1(id);
    return made;
}

inline Doc::Layer withText(Doc::Layer made, const char* text) {
    made.text = QString::fromLatin1(text);
    return made;
}

inline Doc::Layer withChildren(Doc::Layer holder, QList<Doc::Layer> children) {
    holder.children = std::move(children);
    return holder;
}

inline Doc::Layer withRows(Doc::Layer holder, QList<Doc::Layer> rows) {
    holder.rows = std::move(rows);
    return holder;
}

inline Doc::Layer withEmpty(Doc::Layer list, QList<Doc::Layer> empty) {
    list.list->emptyStorage = std::move(empty);
    return list;
}

inline QStringList ids(const QList<Doc::Layer>& layers) {
    QStringList result;
    for (const Doc::Layer& layer : layers)
        result << layer.id;
    return result;
}

// G  group      children [T1, L1, RX]        rows (not walked by reading) [GR "dup"]
//   L1 list     rows [R1, RG [R2]]           children (not walked by reading) [LC "dup2"]
//               empty storage [E1 [EX], E2]
// C  container  children [P1 [PT "dup"], P2]
// L2 list       rows [R3 "dup2", T3 "shared"] no stored empty state
// T4 text "shared"
inline Doc tree() {
    Doc doc = Doc::makeEmpty();
    Doc::Layer l1 = withRows(layer(Kind::list, "L1"),
                             {layer(Kind::text, "R1"), withChildren(layer(Kind::group, "RG"), {layer(Kind::text, "R2")})});
    l1.children = {withText(layer(Kind::text, "dup2"), "list child")};
    l1 = withEmpty(l1, {withChildren(layer(Kind::group, "E1"), {layer(Kind::text, "EX")}), layer(Kind::text, "E2")});
    Doc::Layer g = withChildren(layer(Kind::group, "G"), {layer(Kind::text, "T1"), l1, layer(Kind::text, "RX")});
    g.rows = {withText(layer(Kind::text, "dup"), "group row")};
    Doc::Layer c = withChildren(layer(Kind::container, "C"),
                                {withChildren(layer(Kind::page, "P1"), {withText(layer(Kind::text, "dup"), "on page")}), layer(Kind::page, "P2")});
    Doc::Layer l2 = withEmpty(withRows(layer(Kind::list, "L2"), {withText(layer(Kind::text, "dup2"), "list row"), withText(layer(Kind::text, "shared"), "in list")}),
                              {});
    doc.layers = {g, c, l2, withText(layer(Kind::text, "shared"), "top")};
    return doc;
}

}  // namespace fixture
