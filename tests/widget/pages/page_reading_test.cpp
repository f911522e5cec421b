// Reading the document back from a page's editor block.
#include "widget/pages/page_reading.h"

#include "widget/document/coding/document_writer.h"
#include "widget/document/model/visual_widget_document.h"

#include <gtest/gtest.h>

namespace page_reading_test {

// Both values go into a single arg call, so a percent sign and digit inside data are not taken for
// another placeholder.
QString dataBlock(const char* id, const QString& data) {
    return QStringLiteral("<script id=\"%1\" type=\"application/json\">%2</script>").arg(QLatin1String(id), data);
}

// The markers stand on lines of their own. An empty inside gives a well-formed block that holds no
// data.
QString editorBlock(const QString& inside) {
    return QStringLiteral("<!-- VISUAL-EDITOR-BEGIN -->\n") + inside + QStringLiteral("\n<!-- VISUAL-EDITOR-END -->");
}

// Runs one table of pages through readFromPage: a case with a document must give exactly that
// document, a case with nullopt must give nothing.
TEST(PageReading, FindsTheDataBlockInsideTheEditorBlock) {
    const VisualWidgetDocument current = VisualWidgetDocument::makeNew();
    // The older document differs from the current one, here also by its calendar, so the "current
    // wins" case can tell which of the two blocks was read.
    VisualWidgetDocument older = VisualWidgetDocument::makeEmpty();
    older.calendars = {QStringLiteral("Work")};
    // Base64 is plain ASCII, so the Latin-1 conversion loses nothing.
    const QString currentData = QString::fromLatin1(document::documentJSONText(current)->toBase64());
    const QString olderData = QString::fromLatin1(document::documentJSONText(older)->toBase64());
    // The same JSON without Base64, for the case that must be refused.
    const QString json = QString::fromUtf8(*document::documentJSONText(current));

    struct Case {
        const char* name;
        QString page;
        std::optional<VisualWidgetDocument> document;
    };
    // White space around the data is accepted, but a line break after its eighth character is not.
    // "[1]" decodes and parses as JSON, yet an array is no document.
    const Case cases[] = {
        {"current block", editorBlock(dataBlock("visual-editor-data", currentData)), current},
        {"older block", editorBlock(dataBlock("visual-editor-marker", olderData)), older},
        {"current wins",
         editorBlock(dataBlock("visual-editor-marker", olderData) + dataBlock("visual-editor-data", currentData)), current},
        {"white space trimmed", editorBlock(dataBlock("visual-editor-data", QStringLiteral(" \n\t") + currentData + QStringLiteral("\r\n "))),
         current},
        {"line break inside", editorBlock(dataBlock("visual-editor-data", currentData.left(8) + QStringLiteral("\n") + currentData.mid(8))),
         std::nullopt},
        {"plain JSON", editorBlock(dataBlock("visual-editor-data", json)), std::nullopt},
        {"outside the markers", editorBlock(QString()) + dataBlock("visual-editor-data", currentData), std::nullopt},
        {"no end marker", QStringLiteral("<!-- VISUAL-EDITOR-BEGIN -->") + dataBlock("visual-editor-data", currentData), std::nullopt},
        {"no closing tag", editorBlock(QStringLiteral("<script id=\"visual-editor-data\" type=\"application/json\">") + currentData),
         std::nullopt},
        {"not a document", editorBlock(dataBlock("visual-editor-data", QString::fromLatin1(QByteArray("[1]").toBase64()))),
         std::nullopt},
        {"empty data", editorBlock(dataBlock("visual-editor-data", QString())), std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<VisualWidgetDocument> read = pages::readFromPage(c.page);
        // Presence is compared first, so a case that wrongly reads or misses a document fails even
        // though the comparison below is then skipped.
        EXPECT_EQ(read.has_value(), c.document.has_value()) << c.name;
        if (read && c.document) {
            EXPECT_TRUE(*read == *c.document) << c.name;
        }
    }
}

}  // namespace page_reading_test
