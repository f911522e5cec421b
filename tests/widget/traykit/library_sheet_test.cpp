// Draws every piece of the library look and a flow of chips at three widths, in the light and
// the dark appearance, into one sheet, <build>/test-pictures/library-sheet.png, for a person to
// look at.
#include "widget/traykit/layouts/flow_layout.h"
#include "widget/traykit/library/library_backdrop.h"
#include "widget/traykit/library/library_badges.h"
#include "widget/traykit/library/library_buttons.h"
#include "widget/traykit/library/library_palette.h"
#include "widget/traykit/library/library_symbol.h"
#include "widget/traykit/style/editor_theme.h"
#include "widget/traykit/style/shapes.h"

#include "platform/appearance/system_appearance.h"

#include "tests/widget/traykit/sheet_support.h"

#include <QBrush>
#include <QGradient>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace library_sheet_test {

using namespace traykit;

// Builds one tall panel from the library pieces, has it drawn once per appearance side by side,
// and saves the picture. libraryPanel stacks the pieces in a column over a LibraryBackdrop, with
// chipFlow and AccentPlate supplying the parts that need a frame of their own. The appearance must
// be overridden before the panel is built for each half. Two background pixels are checked by
// number; the rest is left to the eye.
QWidget* row(const QList<QWidget*>& items) { return traykit_sheets::sheetRow(items, 10); }

// A flow of topic chips in a frame of a fixed width, outlined so the width shows.
QWidget* chipFlow(int width) {
    auto* frame = new QWidget;
    // Only the width is fixed. The height comes from the flow's height for that width, so narrower
    // frames grow taller as the chips wrap.
    frame->setFixedWidth(width);
    auto* flow = new MacFlowLayout(8, frame);
    for (const char* word : {"Weather", "Calendar", "Health", "Photos", "Clocks", "Battery", "Quotes", "Web"})
        flow->addWidget(new LibrarySmallButton(QString::fromLatin1(word), false));
    return frame;
}

// An accent-filled plate, the surface the "BETA" badge's accent form sits on.
class AccentPlate final : public QWidget {
public:
    explicit AccentPlate(QWidget* badge) {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(14, 8, 14, 8);
        layout->addWidget(badge);
    }

protected:
    // Paints the plate itself, beneath the badge, because a widget's children are drawn after its
    // own paint event.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(capsulePath(QRectF(rect())), QBrush(EditorTheme::accentStripe()));
    }
};

QWidget* libraryPanel() {
    auto* screen = new QWidget;
    // Given the screen as parent but not added to the column: it covers the whole screen by
    // itself, behind the pieces, and would otherwise take up a slot among them.
    new LibraryBackdrop(screen);
    auto* column = new QVBoxLayout(screen);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);

    auto* preview = new QWidget;
    auto* previewRow = new QHBoxLayout(preview);
    previewRow->setContentsMargins(0, 0, 0, 0);
    previewRow->setSpacing(12);
    previewRow->addWidget(new LibrarySymbol(QStringLiteral("sparkles"), false));
    previewRow->addWidget(new LibrarySymbol(QStringLiteral("calendar"), false));
    previewRow->addWidget(new LibrarySymbol(QStringLiteral("heart.fill"), false));
    column->addWidget(new LibraryPreviewStage(220, preview));

    column->addWidget(row({new LibrarySymbol(QStringLiteral("cloud.sun"), true),
                           new LibrarySymbol(QStringLiteral("photo"), true),
                           new LibrarySymbol(QStringLiteral("battery.100percent"), false),
                           new LibrarySymbol(QStringLiteral("clock"), false)}));
    column->addWidget(new LibraryActionLabel(QStringLiteral("New widget with AI"), QStringLiteral("wand.and.stars")));
    column->addWidget(row({new LibraryStatusBadge(QStringLiteral("Connected"), false),
                           new LibraryStatusBadge(QStringLiteral("Needs access"), true), new BetaBadge(false)}));
    column->addWidget(row({new AccentPlate(new BetaBadge(true))}));
    auto* pressed = new LibrarySmallButton(QStringLiteral("Pressed"), false);
    // Puts the button into its pressed look without a click, so the picture can show a state that
    // normally lasts only while the mouse is held.
    pressed->setDown(true);
    column->addWidget(row({new LibrarySmallButton(QStringLiteral("Allow"), false),
                           new LibrarySmallButton(QStringLiteral("Open Settings"), true), pressed}));
    column->addWidget(new LibraryPrimaryButton(QStringLiteral("Create widget")));
    auto* held = new LibraryPrimaryButton(QStringLiteral("Pressed"));
    held->setDown(true);
    column->addWidget(held);
    // The widest flow is exactly what the margins leave of the panel, 420 - 2 * 20 = 380; the
    // other two force more wrapping.
    for (int width : {380, 260, 160}) column->addWidget(chipFlow(width));
    // Takes up the spare height, so the pieces above are not spread over the fixed height of the
    // panel.
    column->addStretch(1);
    return screen;
}

TEST(LibrarySheet, EveryPieceLightAndDark) {
    const QSize panelSize(420, 1320);
    // The callback runs once for each half, and sets the appearance before it builds, so that the
    // new widgets take up the right colours from the start.
    const QImage sheet = traykit_sheets::lightAndDark(panelSize, [](bool dark) {
        SystemAppearance::setOverrideForTesting(dark ? QStringLiteral("dark") : QStringLiteral("light"));
        return libraryPanel();
    });
    // Cleared before the checks, so that a failing assertion, which leaves the test at once,
    // cannot pass the override on to later tests.
    SystemAppearance::setOverrideForTesting(std::nullopt);
    // The last column of the light panel, x = 419 and y = 760, lies in the 20 point margin where
    // no piece is drawn.
    const QPoint plain(panelSize.width() - 1, panelSize.height() / 2 + 100);
    EXPECT_EQ(sheet.pixelColor(plain), LibraryColors::forScheme(false).backdropBase);
    // One panel width further right is the same spot in the dark half, so this also proves the
    // order of the two halves.
    EXPECT_EQ(sheet.pixelColor(plain + QPoint(panelSize.width(), 0)), LibraryColors::forScheme(true).backdropBase);
    ASSERT_TRUE(traykit_sheets::saveTestPicture(sheet, QStringLiteral("library-sheet.png")));
}

}  // namespace library_sheet_test
