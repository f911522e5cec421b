// The point size a widget of each size is drawn at: the size stored in the shared defaults
// ("displaySize.<size>", two numbers) when it is usable, else the built-in size.
#pragma once

#include "widget/document/model/html_widget_size.h"

#include <QSizeF>

#include <optional>

// Only an array of exactly two finite numbers, each in (0, 2048] points, counts; anything else
// (a missing suite or key, another type, a text element, another count, zero, negative, NaN,
// larger than 2048) gives none.
std::optional<QSizeF> storedDisplaySize(HTMLWidgetSize size);
QSizeF displaySize(HTMLWidgetSize size);
