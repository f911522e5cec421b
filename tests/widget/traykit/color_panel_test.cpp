// Colour dots and the application's colour panel: the start colour of each opener, the opacity
// control, eight digits for a see-through choice, the last opener taking the changes, and no
// colour for an opener or window that went away.
#include "platform/foundation/color_text.h"
#include "widget/traykit/controls/color_dots.h"
#include "widget/traykit/controls/color_panel.h"

#include <QAccessible>
#include <QColorDialog>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace color_panel_test {

using traykit::ColorPanel;
using traykit::EditorTheme;
using traykit::OtherColorDot;

TEST(ColorPanel, StartsAtTheCustomColourElseTheStartElseWhite) {
    const struct {
        std::optional<QString> custom;
        std::optional<QString> start;
        const char* panel;
    } cases[] = {
        {std::nullopt, std::nullopt, "#FFFFFF"},
        {std::nullopt, QStringLiteral("#336699"), "#336699"},
        {QStringLiteral("#FF0000"), QStringLiteral("#336699"), "#FF0000"},
        {QStringLiteral("not a colour"), std::nullopt, "#FFFFFF"},
    };
    for (const auto& c : cases) {
        OtherColorDot dot(c.custom, c.start, QStringLiteral("text.color"), false, nullptr, EditorTheme{false});
        dot.show();
        QTest::mouseClick(&dot, Qt::LeftButton, {}, QPoint(18, 18));
        EXPECT_EQ(hexFromColor(ColorPanel::shared().dialog()->currentColor()), QLatin1String(c.panel));
        EXPECT_TRUE(ColorPanel::shared().dialog()->isVisible());
        EXPECT_TRUE(ColorPanel::shared().dialog()->testOption(QColorDialog::DontUseNativeDialog));
    }
}

TEST(ColorPanel, TheLastOpenerReceivesEveryChangeAsColourText) {
    QStringList first;
    QStringList second;
    QWidget window;
    auto* a = new OtherColorDot(QStringLiteral("#112233"), std::nullopt, QStringLiteral("a"), false,
                                [&](const QString& hex) { first << hex; }, EditorTheme{false}, &window);
    auto* b = new OtherColorDot(std::nullopt, QStringLiteral("#445566"), QStringLiteral("b"), true,
                                [&](const QString& hex) { second << hex; }, EditorTheme{false}, &window);
    b->move(40, 0);
    window.show();
    QColorDialog* panel = ColorPanel::shared().dialog();

    QTest::mouseClick(a, Qt::LeftButton, {}, QPoint(18, 18));
    EXPECT_FALSE(panel->testOption(QColorDialog::ShowAlphaChannel));
    panel->setCurrentColor(QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(first, QStringList{QStringLiteral("#102030")});

    // Opening from the second: the start colour reaches nobody, later changes only the second.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(18, 18));
    EXPECT_TRUE(panel->testOption(QColorDialog::ShowAlphaChannel));
    EXPECT_TRUE(second.isEmpty());
    // The dialog passes through intermediate colours; each arrives, alpha last when not opaque.
    panel->setCurrentColor(QColor(255, 0, 0, 128));
    EXPECT_EQ(second.last(), QStringLiteral("#FF000080"));
    panel->setCurrentColor(QColor(0, 0, 255));
    EXPECT_EQ(second.last(), QStringLiteral("#0000FF"));
    EXPECT_EQ(first.size(), 1);
    // Tapping the same dot again sets the panel back to its colour.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(18, 18));
    EXPECT_EQ(hexFromColor(panel->currentColor()), QStringLiteral("#445566"));
}

TEST(ColorPanel, ADestroyedOpenerOrClosedWindowTakesNoColour) {
    QColorDialog* panel = ColorPanel::shared().dialog();
    {
        auto picks = std::make_shared<QStringList>();
        auto dot = std::make_unique<OtherColorDot>(std::nullopt, std::nullopt, QStringLiteral("gone"), false,
                                                   [picks](const QString& hex) { *picks << hex; }, EditorTheme{false});
        dot->show();
        QTest::mouseClick(dot.get(), Qt::LeftButton, {}, QPoint(18, 18));
        ASSERT_TRUE(ColorPanel::shared().hasPick());
        dot.reset();
        EXPECT_FALSE(ColorPanel::shared().hasPick());
        panel->setCurrentColor(QColor(1, 2, 3));
        EXPECT_TRUE(picks->isEmpty());
    }
    {
        QStringList picks;
        auto window = std::make_unique<QWidget>();
        auto* dot = new OtherColorDot(std::nullopt, std::nullopt, QStringLiteral("tray"), false,
                                      [&](const QString& hex) { picks << hex; }, EditorTheme{false}, window.get());
        window->show();
        QTest::mouseClick(dot, Qt::LeftButton, {}, QPoint(18, 18));
        window->close();
        EXPECT_FALSE(ColorPanel::shared().hasPick());
        panel->setCurrentColor(QColor(4, 5, 6));
        EXPECT_TRUE(picks.isEmpty());
        window.reset();
        panel->setCurrentColor(QColor(7, 8, 9));
        EXPECT_TRUE(picks.isEmpty());
    }
}

TEST(ColorDots, FacesIdentifiersAndAccessibility) {
    traykit::ColorDot plain(std::nullopt, QStringLiteral("Automatic"), false, QStringLiteral("text.color.auto"),
                            std::nullopt, nullptr, EditorTheme{false});
    traykit::ColorDot labelled(std::nullopt, QStringLiteral("Theme"), true, QStringLiteral("t"), QStringLiteral("T"),
                               nullptr, EditorTheme{false});
    EXPECT_EQ(plain.faceLabel(), QStringLiteral("A"));
    EXPECT_EQ(labelled.faceLabel(), QStringLiteral("T"));
    EXPECT_EQ(plain.objectName(), QStringLiteral("text.color.auto"));
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(&labelled)->state().selected);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(&plain)->state().selected);

    OtherColorDot other(QStringLiteral("#123456"), std::nullopt, QStringLiteral("text.color"), false, nullptr,
                        EditorTheme{true});
    EXPECT_EQ(other.objectName(), QStringLiteral("text.color.other"));
    QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(&other);
    EXPECT_EQ(a11y->text(QAccessible::Name), QStringLiteral("Other color"));
    EXPECT_TRUE(a11y->state().selected);

    traykit::OtherColorSwatch swatch(std::nullopt, std::nullopt, QStringLiteral("fill"), true, nullptr, nullptr,
                                     EditorTheme{false});
    EXPECT_EQ(swatch.objectName(), QStringLiteral("fill.other"));
    EXPECT_EQ(swatch.title(), QStringLiteral("Other\u2026"));
    QAccessibleInterface* s = QAccessible::queryAccessibleInterface(&swatch);
    EXPECT_EQ(s->text(QAccessible::Description), QStringLiteral("Opens the color picker"));
    EXPECT_FALSE(s->state().selected);
}

}  // namespace color_panel_test
