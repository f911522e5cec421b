/*
 * Recovers the editable document from page text by narrowing the text step by step: editor block,
 * data tag, Base64 up to the closing script tag, then the JSON. A caller gets the same empty
 * result whether the page carries no document or a damaged one.
 */
#include "widget/pages/page_reading.h"

#include "platform/foundation/base64.h"
#include "widget/document/coding/document_reader.h"
#include "widget/document/model/visual_widget_document.h"
#include "widget/pages/editor_page_constants.h"

namespace pages {

std::optional<VisualWidgetDocument> readFromPage(QStringView page) {
    const auto block = findEditorBlock(page);
    if (!block)
        return std::nullopt;
    // The tags are searched inside the block only, so the same text elsewhere in the page cannot
    // match.
    const QStringView inside = page.sliced(block->first, block->second - block->first);
    QStringView tag(editorDataTag);
    qsizetype tagAt = inside.indexOf(tag);
    if (tagAt < 0) {
        tag = QStringView(editorMarkerDataTag);
        tagAt = inside.indexOf(tag);
    }
    if (tagAt < 0)
        return std::nullopt;
    const qsizetype start = tagAt + tag.size();
    const qsizetype end = inside.indexOf(u"</script>", start);
    if (end < 0)
        return std::nullopt;
    const std::optional<QByteArray> bytes = strictBase64Decode(inside.sliced(start, end - start).trimmed());
    if (!bytes)
        return std::nullopt;
    Result<VisualWidgetDocument> document = document::readDocument(*bytes);
    if (!document)
        return std::nullopt;
    return std::move(*document);
}

}  // namespace pages
