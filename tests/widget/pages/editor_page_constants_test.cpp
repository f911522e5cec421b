// The constants object VE and the editor style sheet.
#include "widget/pages/editor_page_constants.h"

#include <gtest/gtest.h>

namespace editor_page_constants_test {

// The whole text is compared, so the order of the keys counts as much as the values: at each level
// they stand in alphabetical order and without blanks between them. A new font, shadow or weight
// has to be put at its sorted place here, not at the end.
TEST(EditorPageConstants, ConstantsText) {
    EXPECT_EQ(pages::editorPageConstants(),
              QStringLiteral(
                  R"({"fonts":{"condensed":"-apple-system, system-ui, sans-serif","default":"-apple-system, system-ui, sans-serif",)"
                  R"("mono":"ui-monospace, 'SF Mono', Menlo, monospace","rounded":"ui-rounded, Quicksand, -apple-system, system-ui, sans-serif",)"
                  R"("serif":"ui-serif, 'New York', Georgia, serif"},)"
                  R"("shadows":{"lifted":{"blur":12,"color":"#00000059","direction":90,"distance":5},)"
                  R"("long":{"blur":0,"color":"","direction":45,"distance":4},)"
                  R"("none":{"blur":0,"color":"#00000000","direction":90,"distance":0},)"
                  R"("soft":{"blur":4,"color":"#00000047","direction":90,"distance":1},)"
                  R"("strong":{"blur":2,"color":"#000000B3","direction":90,"distance":2}},)"
                  R"("weights":{"black":900,"bold":700,"heavy":800,"light":300,"medium":500,"regular":400,)"
                  R"("semibold":600,"thin":200,"ultraLight":100}})"));
}

TEST(EditorPageConstants, StyleSheetIsOneLineWithTwoMiddleDots) {
    const QString& style = pages::editorStyleElement();
    EXPECT_TRUE(style.startsWith(QStringLiteral("<style id=\"visual-editor-style\">#ve-layers{")));
    EXPECT_TRUE(style.endsWith(QStringLiteral("{visibility:hidden!important}</style>")));
    EXPECT_FALSE(style.contains(QLatin1Char('\n')));
    // No blank may follow a closing brace, so the rules have to be joined directly to each other.
    EXPECT_FALSE(style.contains(QStringLiteral("} ")));
    QString nonAscii;
    // Gathers the characters above ASCII in the order they occur. The comparison after the loop
    // then fails for a third dot as well as for some other character that slipped into the sheet.
    for (QChar c : style) {
        if (c.unicode() > 0x7f)
            nonAscii += c;
    }
    EXPECT_EQ(nonAscii, QStringLiteral("\u00b7\u00b7"));
    // Equal counts catch a rule left open. The fixed total below also catches a rule that was lost
    // or added whole, so it has to be adjusted whenever the sheet gains or loses a block.
    EXPECT_EQ(style.count(QLatin1Char('{')), style.count(QLatin1Char('}')));
    EXPECT_EQ(style.count(QLatin1Char('}')), 71);
}

TEST(EditorPageConstants, EditorBlockIsTheFirstBeginAndTheEndAfterIt) {
    // The leading end marker is a decoy: a search for the first end marker from the start of the
    // page would stop before the block has begun.
    const QString page = QStringLiteral("<!-- VISUAL-EDITOR-END -->a<!-- VISUAL-EDITOR-BEGIN -->b<!-- VISUAL-EDITOR-END -->");
    const auto block = pages::findEditorBlock(page);
    ASSERT_TRUE(block);
    // The pair holds the start offset and the offset just past the end marker. Here the first
    // marker takes 26 characters and the letter one more, so the block runs from 27 to 82 and 55
    // characters are cut out.
    EXPECT_EQ(page.sliced(block->first, block->second - block->first),
              QStringLiteral("<!-- VISUAL-EDITOR-BEGIN -->b<!-- VISUAL-EDITOR-END -->"));
    // Markers are matched with their case, so the lower-case end does not close the block, and a
    // beginning without an end gives no block at all.
    EXPECT_FALSE(pages::findEditorBlock(u"<!-- VISUAL-EDITOR-BEGIN --> <!-- visual-editor-end -->"));
}

}  // namespace editor_page_constants_test
