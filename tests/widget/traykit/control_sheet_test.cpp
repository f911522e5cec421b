// Draws every tray kit control in the light and the dark appearance into one sheet,
// <build>/test-pictures/traykit-sheet.png, for a person to look at.
#include "widget/traykit/chrome/dock_tool.h"
#include "widget/traykit/chrome/dot_pattern.h"
#include "widget/traykit/chrome/glass_capsule.h"
#include "widget/traykit/chrome/row_icon.h"
#include "widget/traykit/chrome/size_pill.h"
#include "widget/traykit/controls/color_dots.h"
#include "widget/traykit/controls/live_dot.h"
#include "widget/traykit/controls/new_badge.h"
#include "widget/traykit/controls/round_tray_button.h"
#include "widget/traykit/controls/swatch.h"
#include "widget/traykit/controls/swatch_strip.h"
#include "widget/traykit/controls/tray_caption.h"
#include "widget/traykit/controls/tray_pills.h"
#include "widget/traykit/controls/tray_row.h"
#include "widget/traykit/controls/tray_small_button.h"
#include "widget/traykit/style/editor_theme.h"
#include "widget/traykit/style/paints.h"
#include "widget/traykit/style/system_colors.h"

#include "platform/foundation/color_text.h"

#include "tests/widget/traykit/sheet_support.h"

#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace control_sheet_test {

using namespace traykit;

// The panel of one appearance, on the editor's backdrop with its dot pattern behind.
class SheetPanel final : public QWidget {
public:
    // Keeps a copy of the theme for painting and creates the pattern as a child. The dots are
    // faint in both appearances: white at alpha 20 of 255 on the dark backdrop, black at alpha 18
    // on the light one.
    explicit SheetPanel(EditorTheme theme) : theme_(theme) {
        auto* dots = new DotPattern(theme.dark ? QColor(255, 255, 255, 20) : QColor(0, 0, 0, 18), this);
        // Puts the pattern at the bottom of the stacking order. It shares the panel with the
        // controls that sheetPanel adds later and would otherwise risk being drawn across them.
        dots->lower();
        dots_ = dots;
    }

protected:
    // Qt paints a parent before its children, so this fill ends up beneath the dots and the
    // controls. The test reads the same backdrop() colour back from the finished sheet.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), theme_.backdrop());
    }
    // The pattern is not an item of the panel's layout, so nothing else sizes it; without this it
    // would keep its first geometry while the panel grows.
    void resizeEvent(QResizeEvent*) override { dots_->setGeometry(rect()); }

private:
    EditorTheme theme_;
    // Owned by the panel as a Qt child, so it needs no delete. It is kept for resizeEvent, which
    // needs no more than the QWidget interface.
    QWidget* dots_;
};

QWidget* row(const QList<QWidget*>& items, int spacing = 8) { return traykit_sheets::sheetRow(items, spacing); }

// Makes count swatches and marks the one at index on as chosen; an index outside 0 to count - 1
// leaves them all unchosen. Ids restart at 0 in each call, so strips on the same panel repeat
// them, and an id alone does not single out a swatch on the sheet.
QList<QWidget*> colourSwatches(int count, int on, EditorTheme theme) {
    // Paired by index with names below: both hold 12 entries in the same order, and the 12 in the
    // loop must change together with them.
    static const SystemColor colours[] = {SystemColor::red,    SystemColor::orange, SystemColor::yellow,
                                          SystemColor::green,  SystemColor::mint,   SystemColor::teal,
                                          SystemColor::cyan,   SystemColor::blue,   SystemColor::indigo,
                                          SystemColor::purple, SystemColor::pink,   SystemColor::brown};
    static const char* names[] = {"Red", "Orange", "Yellow", "Green", "Mint", "Teal",
                                  "Cyan", "Blue", "Indigo", "Purple", "Pink", "Brown"};
    QList<QWidget*> list;
    // The modulo lets count exceed the table: index 12 would be red again, under the id
    // sheet.swatch.12. The calls in sheetPanel stop at 9, so no colour repeats within a strip.
    for (int i = 0; i < count; ++i)
        list << new Swatch(QLatin1String(names[i % 12]), i == on, QStringLiteral("sheet.swatch.%1").arg(i),
                           QBrush(SystemColors::color(colours[i % 12], theme.dark)), std::nullopt, nullptr, nullptr, theme);
    return list;
}

// Builds one appearance from top to bottom; the order of the addWidget calls is the order in the
// picture. The panel is returned without a parent, so the caller has to take charge of it, and
// with it of the controls that the layout makes its children.
SheetPanel* sheetPanel(EditorTheme theme) {
    auto* panel = new SheetPanel(theme);
    auto* column = new QVBoxLayout(panel);
    // On a panel 420 wide these margins leave 388 for the controls. They also keep the controls
    // off the outer edge, where the test samples the backdrop 2 pixels in.
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);

    column->addWidget(new TrayPills({{"left", "Left"}, {"centre", "Centre"}, {"right", "Right"}}, QStringLiteral("centre"),
                                    QStringLiteral("sheet.align"), theme));
    // The key is the lower-case word and the label the word itself, so the selection "years" below
    // picks the seventh pill, "Years". A selection spelled like the label would match no key.
    QList<PillItem> many;
    for (const char* word : {"Hours", "Minutes", "Seconds", "Days", "Weeks", "Months", "Years", "Decades"})
        many << PillItem{QString::fromLatin1(word).toLower(), QString::fromLatin1(word)};
    column->addWidget(new TrayPills(many, QStringLiteral("years"), QStringLiteral("sheet.unit"), theme));

    // The braces hold title, subtitle, symbol and colour. This row fills all four; the next one
    // leaves the colour out, so the sheet shows a row with its own colour beside one without.
    column->addWidget(new TrayRow({QStringLiteral("Battery"), QStringLiteral("Shows the charge of this computer"),
                                   QStringLiteral("battery.100percent"), SystemColors::color(SystemColor::green, theme.dark)},
                                  false, false, new NewBadge(QStringLiteral("new")), theme));
    column->addWidget(new TrayRow({QStringLiteral("Live data"), QStringLiteral("Updates while the widget is shown"),
                                   QStringLiteral("antenna.radiowaves.left.and.right"), std::nullopt},
                                  true, false, new LiveDot, theme));
    // The two switch rows cover both states and also swap their optional parts: this one has a
    // symbol but no subtitle, the next a subtitle but no symbol.
    column->addWidget(new TraySwitchRow({QStringLiteral("Show seconds"), std::nullopt, QStringLiteral("clock"), std::nullopt},
                                        true, QStringLiteral("sheet.on"), nullptr, theme));
    column->addWidget(new TraySwitchRow({QStringLiteral("Twenty-four hours"), QStringLiteral("Uses 13:00 instead of 1 PM"),
                                         std::nullopt, std::nullopt},
                                        false, QStringLiteral("sheet.off"), nullptr, theme));
    // The two flags are set one at a time, the first here and the second on the row below, so the
    // effect of each can be seen by itself.
    column->addWidget(new TrayButtonRow({QStringLiteral("Choose a place"), QStringLiteral("Berlin"),
                                         QStringLiteral("mappin.and.ellipse"), std::nullopt},
                                        true, false, QStringLiteral("sheet.place"), nullptr, theme));
    // Carries a colour of its own along with the second flag, so the picture shows what the row
    // makes of the two together.
    column->addWidget(new TrayButtonRow({QStringLiteral("Delete layer"), std::nullopt, QStringLiteral("trash"),
                                         SystemColors::color(SystemColor::blue, theme.dark)},
                                        false, true, QStringLiteral("sheet.delete"), nullptr, theme));
    column->addWidget(row({new TraySmallButton(QStringLiteral("Add look"), true, QStringLiteral("sheet.add"), nullptr, theme),
                           new TraySmallButton(QStringLiteral("Cancel"), false, QStringLiteral("sheet.cancel"), nullptr, theme),
                           new RoundTrayButton(QStringLiteral("chevron.left"), QStringLiteral("Back"),
                                               QStringLiteral("sheet.back"), nullptr, theme),
                           new RoundTrayButton(QStringLiteral("checkmark"), QStringLiteral("Done"),
                                               QStringLiteral("sheet.done"), nullptr, theme),
                           new NewBadge(QStringLiteral("Beta"))}));
    // The text is long on purpose: it has to exceed the 388 available for the wrapping to show.
    column->addWidget(new TrayCaption(QStringLiteral("Captions wrap onto as many lines as they need, in the secondary "
                                                     "ink, under a group of controls."),
                                      theme));

    // The first argument equals the number of swatches handed over, here and in the three strips
    // below: 6, 3, 10 and 2. Index 2 makes yellow the chosen one.
    column->addWidget(new SwatchStrip(6, false, std::nullopt, colourSwatches(6, 2, theme)));
    column->addWidget(new SwatchStrip(3, true, std::nullopt, colourSwatches(3, 0, theme)));
    // Nine colours with mint (index 4) chosen, plus the swatch for another colour appended last,
    // make the ten that the strip is told to expect.
    QList<QWidget*> scrolling = colourSwatches(9, 4, theme);
    scrolling << new OtherColorSwatch(std::nullopt, std::nullopt, QStringLiteral("sheet.strip"), true, nullptr, nullptr, theme);
    column->addWidget(new SwatchStrip(10, false, std::nullopt, scrolling));
    // Captures nothing, so it stays valid however long the swatch keeps it. It fills the full
    // rectangle around the circle and does no rounding of its own.
    const auto gradientFace = [](QPainter& painter, const QRectF& circle) {
        painter.fillRect(circle, paintFill(QStringLiteral("#FF8A3D"), QStringLiteral("#7A5CFF"), 135).brush());
    };
    // The first swatch has a face painter but no brush, the second has neither, so the sheet
    // covers a custom face and a swatch with nothing to show.
    column->addWidget(new SwatchStrip(
        2, true, std::nullopt,
        {new Swatch(QStringLiteral("Gradient face"), true, QStringLiteral("sheet.face"), std::nullopt, std::nullopt, nullptr,
                    gradientFace, theme),
         new Swatch(QStringLiteral("Empty"), false, QStringLiteral("sheet.empty"), std::nullopt, std::nullopt, nullptr,
                    nullptr, theme)}));

    // Covers the kinds of dot: opaque and chosen, opaque, half transparent (80 hex is 128 of 255),
    // no colour without and with a letter, and the other-colour dot before and after a colour is
    // picked. The row uses a spacing of 2 instead of the default 8.
    column->addWidget(row({new ColorDot(QStringLiteral("#FF3B30"), QStringLiteral("Red"), true, QStringLiteral("d1"),
                                        std::nullopt, nullptr, theme),
                           new ColorDot(QStringLiteral("#34C759"), QStringLiteral("Green"), false, QStringLiteral("d2"),
                                        std::nullopt, nullptr, theme),
                           new ColorDot(QStringLiteral("#007AFF80"), QStringLiteral("Half blue"), false,
                                        QStringLiteral("d3"), std::nullopt, nullptr, theme),
                           new ColorDot(std::nullopt, QStringLiteral("Automatic"), false, QStringLiteral("d4"),
                                        std::nullopt, nullptr, theme),
                           new ColorDot(std::nullopt, QStringLiteral("Theme"), false, QStringLiteral("d5"),
                                        QStringLiteral("T"), nullptr, theme),
                           new OtherColorDot(std::nullopt, std::nullopt, QStringLiteral("d6"), false, nullptr, theme),
                           new OtherColorDot(QStringLiteral("#AF52DE"), std::nullopt, QStringLiteral("d7"), false,
                                             nullptr, theme)},
                          2));

    QList<QWidget*> docks;
    // One entry per tool, covering the styles on, primary, lit and plain, badges of one and two
    // digits, a mark, and tools with neither.
    const struct {
        const char* title;
        const char* symbol;
        DockTool::Style style;
        std::optional<int> badge;
        std::optional<QString> mark;
    } tools[] = {
        {"Layers", "square.3.layers.3d", DockTool::Style::on, 4, std::nullopt},
        {"Add", "plus", DockTool::Style::primary, std::nullopt, std::nullopt},
        {"Looks", "sparkles", DockTool::Style::lit, std::nullopt, QStringLiteral("checkmark")},
        {"Photo sets", "photo.on.rectangle", DockTool::Style::plain, 12, std::nullopt},
        {"Back\u00ADground", "paintbrush", DockTool::Style::plain, std::nullopt, std::nullopt},
    };
    for (const auto& t : tools) {
        DockTool::Fields fields;
        // The title needs UTF-8 because "Background" contains a soft hyphen, an invisible place
        // where the word may break. The symbol names are plain ASCII, so Latin-1 is enough for
        // them.
        fields.title = QString::fromUtf8(t.title);
        fields.symbol = QLatin1String(t.symbol);
        fields.style = t.style;
        // The id takes over the title unchanged, soft hyphen included, so a search for
        // sheet.dock.Background typed without it finds nothing.
        fields.id = QStringLiteral("sheet.dock.") + fields.title;
        fields.badge = t.badge;
        fields.mark = t.mark;
        docks << new DockTool(fields, theme, nullptr);
    }
    column->addWidget(row(docks, 0));
    QList<QWidget*> rowTools;
    // The style doubles as the switch between two sets of sample content: on gives the text tool
    // with a badge, plain the position tool without one.
    for (DockTool::Style style : {DockTool::Style::on, DockTool::Style::plain}) {
        DockTool::Fields fields;
        fields.title = style == DockTool::Style::on ? QStringLiteral("Text") : QStringLiteral("Position");
        fields.symbol = style == DockTool::Style::on ? QStringLiteral("textformat") : QStringLiteral("arrow.up.and.down.and.arrow.left.and.right");
        fields.style = style;
        fields.id = QStringLiteral("sheet.row.") + fields.title;
        fields.value = style == DockTool::Style::on ? QStringLiteral("Quicksand, 17 pt") : QStringLiteral("Centred");
        // The optional is spelled out because a bare 2 and std::nullopt have no common type and
        // the conditional would not compile.
        fields.badge = style == DockTool::Style::on ? std::optional<int>(2) : std::nullopt;
        fields.row = true;
        rowTools << new DockTool(fields, theme, nullptr);
    }
    column->addWidget(row(rowTools));

    // The five pills use five different combinations of the three flags, so each flag appears both
    // set and unset across the sizes.
    QList<QWidget*> sizes;
    sizes << new SizePill(HTMLWidgetSize::small, false, false, false, theme, nullptr)
          << new SizePill(HTMLWidgetSize::medium, true, true, false, theme, nullptr)
          << new SizePill(HTMLWidgetSize::large, false, false, true, theme, nullptr)
          << new SizePill(HTMLWidgetSize::extraLarge, true, false, true, theme, nullptr)
          << new SizePill(HTMLWidgetSize::extraLargePortrait, false, true, false, theme, nullptr);
    QList<QWidget*> icons = {
        new RowIcon(QStringLiteral("sun.max"), QStringLiteral("Light"), QStringLiteral("sheet.light"), std::nullopt, true,
                    theme, nullptr),
        new RowIcon(QStringLiteral("minus.magnifyingglass"), QStringLiteral("Zoom out"), QStringLiteral("sheet.out"),
                    std::nullopt, false, theme, nullptr),
        new RowIcon(QStringLiteral("plus.magnifyingglass"), QStringLiteral("Zoom in"), QStringLiteral("sheet.in"),
                    std::nullopt, true, theme, nullptr)};
    // A row inside a row: the pills stand 10 apart among themselves, while the group is set 24
    // from the capsule.
    column->addWidget(row({row(sizes, 10), new GlassCapsule(theme, icons)}, 24));
    // Takes up the spare height at the bottom, so the controls stay packed at the top instead of
    // spreading over the panel.
    column->addStretch(1);
    return panel;
}

// What a machine can check here is small: both halves carry the right backdrop, and the picture
// was saved. Whether the controls look right is left to the person viewing it.
TEST(ControlSheet, EveryControlLightAndDark) {
    // The height must hold the whole column; a control added to sheetPanel may call for a larger
    // value.
    const QSize panelSize(420, 1240);
    const QImage sheet =
        traykit_sheets::lightAndDark(panelSize, [](bool dark) { return sheetPanel(EditorTheme{dark}); });
    // Samples near the bottom left corner of each half, inside the margins. Light comes first, and
    // x = 422 lies 2 pixels into the dark half, which holds as long as the image has one pixel per
    // unit of panelSize.
    EXPECT_EQ(sheet.pixelColor(2, panelSize.height() - 2), EditorTheme{false}.backdrop());
    EXPECT_EQ(sheet.pixelColor(panelSize.width() + 2, panelSize.height() - 2), EditorTheme{true}.backdrop());
    ASSERT_TRUE(traykit_sheets::saveTestPicture(sheet, QStringLiteral("traykit-sheet.png")));
}

}  // namespace control_sheet_test
