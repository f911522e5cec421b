// The coding benchmark's large widget document, shared by the benchmarks that measure against
// its coding: 50 groups of 9 bound layers, each with a look and a size look, and 50 lists of 3
// rows.
#pragma once

#include "widget/document/model/visual_widget_document.h"

VisualWidgetDocument largeDocument();
