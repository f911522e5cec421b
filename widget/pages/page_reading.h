// Reading back the document a compiled page carries in its editor block.
#pragma once

#include <QStringView>

#include <optional>

struct VisualWidgetDocument;

namespace pages {

// `VisualWidgetDocument.readFromPage`: the document of the "visual-editor-data" block (else the
// older "visual-editor-marker" block) inside the first editor block, as strict Base64 of its
// JSON; none on any failure.
std::optional<VisualWidgetDocument> readFromPage(QStringView page);

}  // namespace pages
