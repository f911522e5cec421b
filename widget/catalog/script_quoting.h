// How a text goes into a page script: a JSON string literal that cannot end the script element.
#pragma once

#include <QString>

#include <optional>

namespace catalog {

// "null" for no text; else the JSON string literal (the slash unescaped) with every "<" written
// as \u003c.
QString jsString(const std::optional<QString>& text);

}  // namespace catalog
