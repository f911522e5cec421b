// Containers and their pages across the document: every container, the extra pages of the main
// container, and a new container holding its first page.
#pragma once

#include "widget/document/model/layer.h"

#include <QList>

struct VisualWidgetDocument;

namespace document {

// Every container of the tree, depth first, each before its descendants.
QList<Layer> allContainers(const VisualWidgetDocument& document);
// The main container's pages after its first; empty without a main container or a second page.
QList<Layer> mainPages(const VisualWidgetDocument& document);
// A container named "Container" (numbered from 2 when that name is taken) holding one page,
// "Page 1", on which it starts; not inserted anywhere.
Layer makeContainer(const VisualWidgetDocument& document);

}  // namespace document
