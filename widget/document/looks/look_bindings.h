// The bindings a layer's looks read, and every binding a document reads from the widget's data.
#pragma once

#include "widget/document/model/binding.h"
#include "widget/document/model/base_page.h"
#include "widget/document/model/layer.h"
#include "widget/document/model/look.h"

#include <QList>

struct VisualWidgetDocument;

namespace document {

// For each look its change's binding then its conditions' bindings; then each size look's
// change binding; then each tap look's.
QList<DataBinding> lookBindings(const Layer& layer);
// The same for an element edit, which has no tap looks.
QList<DataBinding> lookBindings(const ElementEdit& edit);

// Every binding the document reads from the widget's data: the element edits by selector in
// text order (a hidden edit that nothing shows gives nothing), then the layers that can show,
// keeping only the bindings without a scope.
QList<DataBinding> allBindings(const VisualWidgetDocument& document);

}  // namespace document
