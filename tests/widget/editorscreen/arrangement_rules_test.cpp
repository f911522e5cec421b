// The arrangement's size rules as tables: the panel column's width, short spaces, the canvas
// minimum, the screen-filling tray, the split and stacked panel column (layers part, dock area,
// panel height, tray room, title rooms and fill buttons), the focus the buttons ask for and the
// stacked top area.
#include "widget/editorscreen/arrangement/arrangement_rules.h"
#include "widget/editorscreen/frame/editor_measures.h"

#include <gtest/gtest.h>

using namespace editorscreen;
using Case = Panel::Case;

// Checks the pure functions that turn sizes, the open panel and the focus into a layout, with no
// widget created. Most tests are a table of inputs and expected results walked by one loop, with a
// trace naming the row that failed. The small rules come first: column width, short spaces, panel
// kinds. The two input builders then feed panelColumnLayout, which combines those rules for the
// split and the stacked column. The button texts, the focus they ask for and the stacked top area
// close the set.
TEST(ArrangementRules, PanelColumnWidthAndLayout) {
    // The widths fit 36% of the space, rounded and held between 360 and 520: 1200 gives 432, 1443
    // gives 519.48 and so 519, 1444 gives 519.84 and so 520. The layout turns to split at exactly
    // 728, where the panel is still at its minimum.
    const struct {
        double width;
        double panel;
        EditorLayout layout;
    } cases[] = {
        {600, 360, EditorLayout::stacked}, {727, 360, EditorLayout::stacked}, {728, 360, EditorLayout::split},
        {1000, 360, EditorLayout::split},  {1200, 432, EditorLayout::split},  {1443, 519, EditorLayout::split},
        {1444, 520, EditorLayout::split},  {2000, 520, EditorLayout::split},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(panelColumnWidth(c.width), c.panel);
        EXPECT_EQ(editorLayoutForWidth(c.width), c.layout);
    }
}

TEST(ArrangementRules, ShortSpaceAndCanvasMinimum) {
    // The limit is exclusive: 560 is already not short.
    EXPECT_TRUE(isShortSpace(559));
    EXPECT_FALSE(isShortSpace(560));
    // A short space gives 90 whatever the layout. Otherwise the minimum is 160, and only a stacked
    // layout with a small panel such as looks or data lowers it to 110; none and the chrome panels
    // section and coach keep 160.
    const struct {
        bool isShort;
        EditorLayout layout;
        Case panel;
        double minimum;
    } cases[] = {
        {true, EditorLayout::split, Case::looks, 90},     {true, EditorLayout::stacked, Case::none, 90},
        {false, EditorLayout::split, Case::looks, 160},   {false, EditorLayout::split, Case::none, 160},
        {false, EditorLayout::stacked, Case::looks, 110}, {false, EditorLayout::stacked, Case::data, 110},
        {false, EditorLayout::stacked, Case::none, 160},  {false, EditorLayout::stacked, Case::section, 160},
        {false, EditorLayout::stacked, Case::coach, 160},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(rawValue(c.panel).toStdString());
        EXPECT_EQ(canvasMinimumHeight(c.isShort, c.layout, c.panel), c.minimum);
    }
}

TEST(ArrangementRules, ChromeAndSmallPanels) {
    // The complete list of chrome kinds. The loop runs over every kind of panel, so a kind missing
    // here fails just as one wrongly listed does.
    const QList<Case> chrome = {Case::none,   Case::add,       Case::more,    Case::wallpaper,
                                Case::tryIt,  Case::recording, Case::page,    Case::section,
                                Case::moveInto, Case::photoLink, Case::coach};
    int small = 0;
    for (const Case kind : allCases<Case>()) {
        SCOPED_TRACE(rawValue(kind).toStdString());
        EXPECT_EQ(isChromePanel(kind), chrome.contains(kind));
        small += isSmallPanel(kind) ? 1 : 0;
    }
    // A new kind that counts as small changes this total, so it has to be updated along with the
    // enum.
    EXPECT_EQ(small, 21);
}

TEST(ArrangementRules, TrayFillsTheScreenOnlyStackedWithAPanelThatMay) {
    // Three conditions must hold together: stacked layout, tray focus and a panel that may fill.
    // Being a chrome panel does not decide the last one, since section fills while coach, tryIt
    // and page do not.
    const struct {
        EditorLayout layout;
        PanelFocus focus;
        Case panel;
        bool fills;
    } cases[] = {
        {EditorLayout::stacked, PanelFocus::tray, Case::looks, true},
        {EditorLayout::stacked, PanelFocus::tray, Case::section, true},
        {EditorLayout::stacked, PanelFocus::tray, Case::coach, false},
        {EditorLayout::stacked, PanelFocus::tray, Case::tryIt, false},
        {EditorLayout::stacked, PanelFocus::tray, Case::page, false},
        {EditorLayout::stacked, PanelFocus::tray, Case::none, false},
        {EditorLayout::stacked, PanelFocus::layers, Case::looks, false},
        {EditorLayout::split, PanelFocus::tray, Case::looks, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(rawValue(c.panel).toStdString());
        EXPECT_EQ(fillsScreen(c.layout, c.focus, c.panel), c.fills);
    }
}

namespace {

// The fixed width of 1280 gives a column of 461, and the head above the dock is taken as 150 high.
// Only height, panel, focus and opened layers vary between rows.
PanelColumnInputs split(double height, Case panel, PanelFocus focus = PanelFocus::normal, bool opened = false) {
    PanelColumnInputs in;
    in.layout = EditorLayout::split;
    in.width = 1280;
    in.height = height;
    in.panel = panel;
    in.focus = focus;
    in.layersOpened = opened;
    in.panelTopHeight = 150;
    return in;
}

// The width of 700 lies in the stacked range. The default top area of 312 is the height
// topAreaHeight settles on for a tall canvas without banner or taps.
PanelColumnInputs stacked(double height, Case panel, PanelFocus focus = PanelFocus::normal, double topArea = 312) {
    PanelColumnInputs in;
    in.layout = EditorLayout::stacked;
    in.width = 700;
    in.height = height;
    in.panel = panel;
    in.focus = focus;
    in.panelTopHeight = 90;
    in.topArea = topArea;
    return in;
}

}  // namespace

TEST(ArrangementRules, SplitColumn) {
    // At height 800 the rows differ by what is taken away. Folded layers leave 556; tray focus
    // also hides the head and wins back its 150, giving 706. An open layers tray of 208 leaves
    // 402, and with no panel the tray's minimum of 200 leaves 410. A small panel is given the
    // whole of avail, while none and chrome panels get no height and keep their own. Below 560 the
    // layers part disappears and tray focus has no effect.
    const struct {
        const char* name;
        PanelColumnInputs in;
        bool showLayers;
        bool layersFolded;
        bool headHidden;
        double avail;
        std::optional<double> panelHeight;
        double trayRoom;
        bool trayFillsRoom;
        double trayTitleRoom;
        bool fillButton;
    } cases[] = {
        {"small panel, layers folded", split(800, Case::looks), true, true, false, 556, 556, 556, false, 46, true},
        {"small panel, layers open", split(800, Case::looks, PanelFocus::normal, true), true, false, false, 402, 402,
         402, false, 46, true},
        {"tray focus", split(800, Case::looks, PanelFocus::tray), true, true, true, 706, 706, 706, true, 46, true},
        {"no panel: layers unfolded", split(800, Case::none), true, false, false, 410, std::nullopt, 410, false, 0,
         false},
        {"layers panel counts as none", split(800, Case::layers), true, false, false, 410, std::nullopt, 410, false, 0,
         false},
        {"chrome panel takes its ideal height", split(800, Case::section), true, true, false, 556, std::nullopt, 556,
         false, 46, true},
        {"page panel has no fill button", split(800, Case::page), true, true, false, 556, std::nullopt, 556, false, 0,
         false},
        {"short", split(500, Case::looks), false, true, false, 322, 322, 322, false, 0, false},
        {"short with tray focus changes nothing", split(500, Case::looks, PanelFocus::tray), false, true, false, 322,
         322, 322, false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PanelColumnLayout out = panelColumnLayout(c.in);
        // 36% of 1280 is 460.8, rounded to 461; it is the same for each row because height, panel
        // and focus play no part in it.
        EXPECT_EQ(out.columnWidth, std::optional<double>(461));
        EXPECT_EQ(out.showLayers, c.showLayers);
        EXPECT_EQ(out.layersFolded, c.layersFolded);
        EXPECT_EQ(out.headHidden, c.headHidden);
        // In the split column the dock gives way exactly when the head does, which is under tray
        // focus in a space that is not short.
        EXPECT_EQ(out.dockArea, !c.headHidden);
        EXPECT_EQ(out.avail, c.avail);
        EXPECT_EQ(out.panelHeight, c.panelHeight);
        EXPECT_EQ(out.trayRoom, c.trayRoom);
        EXPECT_EQ(out.trayFillsRoom, c.trayFillsRoom);
        // The title keeps 46 free in just those rows that have a fill button, and 0 in the others.
        EXPECT_EQ(out.trayTitleRoom, c.trayTitleRoom);
        EXPECT_EQ(out.trayFillButton, c.fillButton);
        EXPECT_FALSE(out.trayResize);
    }
}

TEST(ArrangementRules, SplitLayersTray) {
    // Equal ends of a range mean a fixed height. Beside a small panel the tray is held at its
    // limit of 208; with no panel it may grow from 200 to 304. Filling the column it takes the
    // height less 190, so 800 gives 610 and 560 gives 370, and the panel is hidden. The title room
    // is 46 with the fill button alone and 90 when the fold button stands beside it.
    const struct {
        const char* name;
        PanelColumnInputs in;
        HeightRange heights;
        double titleRoom;
        bool foldButton;
        bool panelShown;
    } cases[] = {
        {"beside a small panel: exactly L", split(800, Case::looks, PanelFocus::normal, true), {208, 208}, 90, true,
         true},
        {"no panel: 200 up to L", split(800, Case::none), {200, 304}, 46, false, true},
        {"filling the column", split(800, Case::looks, PanelFocus::layers), {610, 610}, 46, false, false},
        {"filling a low column stays 200", split(560, Case::looks, PanelFocus::layers), {370, 370}, 46, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PanelColumnLayout out = panelColumnLayout(c.in);
        EXPECT_FALSE(out.layersFolded);
        EXPECT_EQ(out.layersTray, c.heights);
        EXPECT_EQ(out.layersTitleRoom, c.titleRoom);
        EXPECT_EQ(out.foldButton, c.foldButton);
        EXPECT_EQ(out.panelShown, c.panelShown);
    }
    // The lower bound at work: the same subtraction of 190 from 300 would leave 110, so the tray
    // is held at 200.
    EXPECT_EQ(layersTrayHeights(true, Case::looks, 300, 150, 180), (HeightRange{200, 200}));
}

TEST(ArrangementRules, LayersLimit) {
    // With a small panel the limit fits 26% of the height, held between 180 and 300: 800 gives
    // 208, 600 would give 156 and is raised to 180, 1400 would give 364 and is cut to 300. With no
    // panel it is 38% between 230 and 400, so 800 gives 304. A short space has no layers part and
    // the limit is 0.
    const struct {
        bool isShort;
        Case panel;
        double height;
        double limit;
    } cases[] = {
        {false, Case::looks, 800, 208}, {false, Case::looks, 600, 180}, {false, Case::looks, 1400, 300},
        {false, Case::none, 800, 304},  {false, Case::none, 560, 230},  {false, Case::none, 1200, 400},
        {true, Case::looks, 500, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        // The limits come from fractions of the height, so the comparison allows for the last
        // digits of floating-point rounding.
        EXPECT_DOUBLE_EQ(layersLimit(c.isShort, c.panel, c.height), c.limit);
    }
}

TEST(ArrangementRules, StackedColumn) {
    // A small panel gets 64% of the height up to 580: 700 gives 448, 1000 would give 640 and is
    // cut. In a space that is not short the tray room is the height less 487, of which 312 is the
    // top area, held between 260 and 640: 900 gives 413, 700 would give 213 and is raised to 260.
    // The short row gives 330, so the top area is not subtracted there. When filling, a measured
    // tray height is taken as it is, even 777, above the 640 limit.
    const struct {
        const char* name;
        PanelColumnInputs in;
        std::optional<double> phoneTray;
        std::optional<double> panelHeight;
        double trayRoom;
        bool fills;
        bool fillButton;
        QString label;
    } cases[] = {
        {"small panel, 700", stacked(700, Case::looks), {}, 448, 260, false, true, "Fill the screen"},
        {"small panel, 1000 capped", stacked(1000, Case::looks), {}, 580, 513, false, true, "Fill the screen"},
        {"small panel, short", stacked(500, Case::looks), {}, 320, 330, false, true, "Fill the screen"},
        {"top area 312 at 900", stacked(900, Case::looks), {}, 576, 413, false, true, "Fill the screen"},
        {"tall space held to 640", stacked(2000, Case::looks), {}, 580, 640, false, true, "Fill the screen"},
        {"low tray room held to 260", stacked(600, Case::looks), {}, 384, 260, false, true, "Fill the screen"},
        {"chrome panel: ideal height", stacked(900, Case::section), {}, std::nullopt, 413, false, true,
         "Fill the screen"},
        {"filling the screen", stacked(900, Case::section, PanelFocus::tray), {}, std::nullopt, 640, true, true,
         "Show the widget again"},
        {"filling the screen, measured", stacked(900, Case::section, PanelFocus::tray), 777, std::nullopt, 777, true,
         true, "Show the widget again"},
        {"filling a low screen", stacked(500, Case::looks, PanelFocus::tray), {}, std::nullopt, 300, true, true,
         "Show the widget again"},
        {"coach never fills", stacked(900, Case::coach, PanelFocus::tray), {}, std::nullopt, 413, false, false, {}},
        {"try tray never fills", stacked(900, Case::tryIt, PanelFocus::tray), {}, std::nullopt, 413, false, false, {}},
        {"page tools never fill", stacked(900, Case::page, PanelFocus::tray), {}, std::nullopt, 413, false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, because the table is const and the measured tray height is a column of its own
        // that the builder does not set.
        PanelColumnInputs in = c.in;
        in.phoneTrayHeight = c.phoneTray;
        const PanelColumnLayout out = panelColumnLayout(in);
        EXPECT_FALSE(out.columnWidth);
        EXPECT_FALSE(out.showLayers);
        EXPECT_TRUE(out.dockArea);
        EXPECT_EQ(out.panelHeight, c.panelHeight);
        EXPECT_EQ(out.trayRoom, c.trayRoom);
        EXPECT_EQ(out.fills, c.fills);
        EXPECT_EQ(out.trayFillsRoom, c.fills);
        // Stacked, the tray can be resized exactly when it has a fill button; in the split column
        // it never can, button or not.
        EXPECT_EQ(out.trayResize, c.fillButton);
        EXPECT_EQ(out.trayFillButton, c.fillButton);
        EXPECT_EQ(out.trayTitleRoom, c.fillButton ? 46 : 0);
        if (c.fillButton) {
            // showLayers is false in each stacked row, and that selects the wording about the
            // screen and the widget instead of the panel.
            EXPECT_EQ(trayFillButton(out.expanded, out.showLayers).label, c.label);
        }
    }
}

TEST(ArrangementRules, FillButtons) {
    // Only the second text, the label, depends on the layout: with the layers part shown the tray
    // button speaks of the panel, without it of the screen. The first text and the identifier
    // follow the filled state alone, so a lookup by identifier must expect it to change when the
    // button is pressed.
    const struct {
        FillButtonTexts texts;
        FillButtonTexts expected;
    } cases[] = {
        {layersFillButton(false), {"Fill the panel", "Fill the panel", "editor.layers.fill"}},
        {layersFillButton(true), {"Make smaller", "Make smaller", "editor.layers.shrink"}},
        {trayFillButton(false, true), {"Fill the panel", "Fill the panel", "editor.tray.fill"}},
        {trayFillButton(false, false), {"Fill the panel", "Fill the screen", "editor.tray.fill"}},
        {trayFillButton(true, true), {"Make smaller", "Make smaller", "editor.tray.shrink"}},
        {trayFillButton(true, false), {"Make smaller", "Show the widget again", "editor.tray.shrink"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.identifier.toStdString() + " " + c.expected.label.toStdString());
        EXPECT_EQ(c.texts, c.expected);
    }
}

TEST(ArrangementRules, FocusTheButtonsAskFor) {
    EXPECT_EQ(toggleLayersFill(true), PanelFocus::normal);
    EXPECT_EQ(toggleLayersFill(false), PanelFocus::layers);
    EXPECT_EQ(trayFocus(true), PanelFocus::tray);
    EXPECT_EQ(trayFocus(false), PanelFocus::normal);
    // Tray focus is asked for only when both flags are false. Either flag alone already means
    // going back to normal, so the button cannot get stuck in a filled state.
    EXPECT_EQ(toggleTrayFill(false, false), PanelFocus::tray);
    EXPECT_EQ(toggleTrayFill(true, false), PanelFocus::normal);
    EXPECT_EQ(toggleTrayFill(false, true), PanelFocus::normal);
    EXPECT_EQ(toggleTrayFill(true, true), PanelFocus::normal);
}

TEST(ArrangementRules, TopAreaHeight) {
    // The second height fits the canvas less 118, held between 200 and 312, but not above the
    // canvas plus 82: 400 gives 282, 236 is raised to 200, and 100 gives 182, below the usual
    // minimum. The first height adds 32 for a banner and 46 for taps, so both together turn 312
    // into 390 while the second stays at 312.
    const struct {
        double canvas;
        bool banner;
        bool taps;
        TopArea area;
    } cases[] = {
        {600, false, false, {312, 312}}, {461, false, false, {312, 312}}, {460, false, false, {312, 312}},
        {400, false, false, {282, 282}}, {236, false, false, {200, 200}}, {200, false, false, {200, 200}},
        {118, false, false, {200, 200}}, {100, false, false, {182, 182}}, {600, true, false, {344, 312}},
        {600, false, true, {358, 312}},  {600, true, true, {390, 312}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.canvas);
        EXPECT_EQ(topAreaHeight(c.canvas, c.banner, c.taps), c.area);
    }
}
