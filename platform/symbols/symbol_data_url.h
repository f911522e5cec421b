// Symbol pictures for pages: PNG data URLs, black on transparent, kept for the whole process.
#pragma once

#include <QString>
#include <optional>

// The symbol drawn at a weight (its raw text) and point size, as "data:image/png;base64,…": a
// square picture at 2 pixels per point. A name ending in "#1", "#2" or "#3" asks for that layer
// alone, at no more than 32 points. None when the symbol cannot be drawn; only pictures are
// cached. Callable from any thread.
std::optional<QString> renderSymbolDataURL(const QString& name, const QString& weight, double pointSize);

// How many pictures the cache holds (for tests and diagnostics).
qsizetype symbolDataURLCacheCount();
