// The editor's chrome controls: dock tool circles, titles and bubbles, size pill texts and
// names, the glyph table, the disabled row icon, the glass capsule's height and the dot grid.
#include "widget/traykit/chrome/dock_tool.h"
#include "widget/traykit/chrome/dot_pattern.h"
#include "widget/traykit/chrome/glass_capsule.h"
#include "widget/traykit/chrome/row_icon.h"
#include "widget/traykit/chrome/size_pill.h"
#include "widget/traykit/controls/size_letters.h"

#include <QAccessible>
#include <QTest>
#include <gtest/gtest.h>

namespace chrome_test {

using traykit::DockTool;
using traykit::EditorTheme;
using traykit::SizePill;

DockTool::Fields tool(DockTool::Style style) {
    DockTool::Fields fields;
    fields.title = QStringLiteral("Layers");
    fields.symbol = QStringLiteral("square.3.layers.3d");
    fields.style = style;
    fields.id = QStringLiteral("dock.layers");
    return fields;
}

TEST(DockTool, CircleAndTitleSizesByForm) {
    const struct {
        bool row;
        bool compact;
        bool tight;
        double circle;
        double title;
    } cases[] = {
        {false, false, false, 44, 10}, {false, true, false, 44, 10}, {false, false, true, 38, 9.5},
        {false, true, true, 38, 9.5},  {true, false, false, 34, 10},
    };
    for (const auto& c : cases) {
        DockTool::Fields fields = tool(DockTool::Style::plain);
        fields.row = c.row;
        fields.compact = c.compact;
        fields.tight = c.tight;
        DockTool dock(fields, EditorTheme{false}, nullptr);
        EXPECT_EQ(dock.circleDiameter(), c.circle);
        if (!c.row) {
            EXPECT_EQ(dock.titlePoints(), c.title);
        }
    }
    DockTool::Fields fields = tool(DockTool::Style::plain);
    fields.row = true;
    EXPECT_GE(DockTool(fields, EditorTheme{false}, nullptr).sizeHint().height(), 42);
}

TEST(DockTool, TitlesBreakOnlyAtSpacesOrSoftHyphens) {
    const struct {
        QString title;
        int lines;
    } cases[] = {{QStringLiteral("Photo sets"), 2}, {QStringLiteral("Back\u00ADground"), 2}, {QStringLiteral("Settings"), 1}};
    for (const auto& c : cases) {
        DockTool::Fields fields = tool(DockTool::Style::plain);
        fields.title = c.title;
        EXPECT_EQ(DockTool(fields, EditorTheme{false}, nullptr).titleLineLimit(), c.lines) << c.title.toStdString();
    }
}

TEST(DockTool, BubblesAndSelectionByStyle) {
    const struct {
        DockTool::Style style;
        std::optional<int> badge;
        std::optional<QString> mark;
        bool bubble;
        const char* text;
        bool selected;
    } cases[] = {
        {DockTool::Style::plain, 3, QStringLiteral("checkmark"), true, "3", false},
        {DockTool::Style::on, 0, std::nullopt, true, "0", true},
        {DockTool::Style::primary, std::nullopt, QStringLiteral("checkmark"), true, "", false},
        {DockTool::Style::lit, std::nullopt, std::nullopt, false, "", true},
    };
    for (const auto& c : cases) {
        DockTool::Fields fields = tool(c.style);
        fields.badge = c.badge;
        fields.mark = c.mark;
        fields.value = QStringLiteral("3 layers");
        DockTool dock(fields, EditorTheme{true}, nullptr);
        dock.resize(80, dock.sizeHint().height());
        EXPECT_EQ(!dock.bubbleRect().isEmpty(), c.bubble);
        EXPECT_EQ(dock.bubbleText(), QLatin1String(c.text));
        QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(&dock);
        EXPECT_EQ(a11y->state().selected, c.selected);
        EXPECT_EQ(a11y->text(QAccessible::Value), QStringLiteral("3 layers"));
        if (c.bubble) {
            // Its top trailing corner is 4 right of and 3 above the circle's.
            const QRectF bubble = dock.bubbleRect();
            const double circleRight = (80 + dock.circleDiameter()) / 2;
            EXPECT_DOUBLE_EQ(bubble.right(), circleRight + 4);
            EXPECT_DOUBLE_EQ(bubble.top(), 0);
            EXPECT_GE(bubble.width(), 16);
            EXPECT_EQ(bubble.height(), 16);
        }
    }
}

TEST(SizePill, TextsAndNamesPerSize) {
    const struct {
        HTMLWidgetSize size;
        bool main;
        bool inLook;
        const char* tooltip;
        const char* label;
        const char* hint;
        const char* name;
    } cases[] = {
        {HTMLWidgetSize::small, false, false, "Small", "Small", "", "editor.size.small"},
        {HTMLWidgetSize::medium, true, false, "Medium \u00B7 the main size", "Medium, the main size",
         "The size the widget was built on", "editor.size.medium"},
        {HTMLWidgetSize::large, false, true, "Large", "Large, in the size look", "", "editor.size.large"},
        {HTMLWidgetSize::extraLarge, true, true, "Extra Large \u00B7 the main size",
         "Extra Large, the main size, in the size look", "The size the widget was built on", "editor.size.extraLarge"},
        {HTMLWidgetSize::extraLargePortrait, false, false, "Extra Large", "Extra Large, portrait", "",
         "editor.size.extraLargePortrait"},
    };
    for (const auto& c : cases) {
        SizePill pill(c.size, true, c.main, c.inLook, EditorTheme{false}, nullptr);
        EXPECT_EQ(pill.toolTip(), QString::fromUtf8(c.tooltip));
        EXPECT_EQ(pill.objectName(), QLatin1String(c.name));
        QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(&pill);
        EXPECT_EQ(a11y->text(QAccessible::Name), QLatin1String(c.label));
        EXPECT_EQ(a11y->text(QAccessible::Description), QLatin1String(c.hint));
        EXPECT_TRUE(a11y->state().selected);
        EXPECT_EQ(pill.height(), 34);
        EXPECT_EQ(pill.width(), int(traykit::glyphSize(c.size).width()));
    }
}

TEST(SizeLetters, GlyphTable) {
    const struct {
        HTMLWidgetSize size;
        QSizeF glyph;
        const char* letters;
    } cases[] = {
        {HTMLWidgetSize::small, {17, 17}, "S"},       {HTMLWidgetSize::medium, {30, 16}, "M"},
        {HTMLWidgetSize::large, {24, 24}, "L"},       {HTMLWidgetSize::extraLarge, {32, 22}, "XL"},
        {HTMLWidgetSize::extraLargePortrait, {22, 29}, "XL"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(traykit::glyphSize(c.size), c.glyph);
        EXPECT_EQ(traykit::sizeLetters(c.size), QLatin1String(c.letters));
    }
}

TEST(RowIcon, DisabledIsFaintAndIgnoresTaps) {
    int taps = 0;
    traykit::RowIcon icon(QStringLiteral("plus.magnifyingglass"), QStringLiteral("Zoom in"), QStringLiteral("canvas.zoomIn"),
                          QStringLiteral("Makes the widget larger"), false, EditorTheme{true}, [&] { ++taps; });
    icon.show();
    QTest::mouseClick(&icon, Qt::LeftButton);
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(icon.toolTip(), QStringLiteral("Zoom in"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&icon)->text(QAccessible::Description),
              QStringLiteral("Makes the widget larger"));
    icon.setEnabled(true);
    QTest::mouseClick(&icon, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(traykit::RowIcon::disabledOpacity, 0.32);
}

TEST(GlassCapsule, IsThirtyEightHighAroundItsControls) {
    auto* a = new traykit::RowIcon(QStringLiteral("sun.max"), QStringLiteral("Light"), QStringLiteral("a"), std::nullopt,
                                   true, EditorTheme{false}, nullptr);
    auto* b = new traykit::RowIcon(QStringLiteral("moon"), QStringLiteral("Dark"), QStringLiteral("b"), std::nullopt, true,
                                   EditorTheme{false}, nullptr);
    traykit::GlassCapsule capsule(EditorTheme{false}, {a, b});
    capsule.show();
    EXPECT_EQ(capsule.height(), 38);
    EXPECT_EQ(capsule.sizeHint().width(), 2 + 34 + 34 + 2);
    EXPECT_EQ(b->x() - a->x(), 34);
}

TEST(DotPattern, DotsOnAFourteenPointGridStrictlyInside) {
    const struct {
        QSizeF size;
        QList<QPointF> centres;
    } cases[] = {
        {{14, 14}, {{7, 7}}},
        {{7, 30}, {}},
        {{7.5, 7.5}, {{7, 7}}},
        {{30, 22}, {{7, 7}, {21, 7}, {7, 21}, {21, 21}}},
        {{21, 21}, {{7, 7}}},
    };
    for (const auto& c : cases) EXPECT_EQ(traykit::DotPattern::dotCentres(c.size), c.centres) << c.size.width();
    traykit::DotPattern pattern(Qt::black);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(&pattern)->state().invisible);
}

}  // namespace chrome_test
