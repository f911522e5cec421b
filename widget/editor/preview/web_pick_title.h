// The title of a web pick (`VisualWidgetDocument.WebPick.makeTitle`) before the names of web
// answers exist: their owner installs the maker; until then it answers none and a binding's
// title falls back to its catalog field.
#pragma once

#include <QString>

#include <functional>
#include <optional>

struct VisualWidgetDocument;

namespace document {
struct WebPick;
}

namespace editor {

using WebPickTitleMaker = std::function<std::optional<QString>(const document::WebPick&, const VisualWidgetDocument&)>;

// Installs the maker; an empty function uninstalls it. Main thread only.
void installMakeTitle(WebPickTitleMaker maker);
// The pick's title in the document; none until a maker is installed.
std::optional<QString> makeTitle(const document::WebPick& pick, const VisualWidgetDocument& document);

}  // namespace editor
