// The library look: the stage's dots and heights, the badge and tile tables per appearance, the
// buttons' pressed looks with and without reduce motion, and the small button's hit area.
#include "widget/traykit/library/library_backdrop.h"
#include "widget/traykit/library/library_badges.h"
#include "widget/traykit/library/library_buttons.h"
#include "widget/traykit/library/library_palette.h"
#include "widget/traykit/library/library_symbol.h"
#include "widget/traykit/style/accessibility.h"
#include "widget/traykit/style/editor_theme.h"

#include "platform/appearance/system_appearance.h"
#include "platform/foundation/color_text.h"

#include <QGradient>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace library_look_test {

using namespace traykit;

// Checks the library look in two ways: by asking the look and colour functions directly, and by
// rendering a widget into a transparent image and reading single pixels. Colours depend on the
// process-wide SystemAppearance, so tests override it first, through an Appearance object or
// directly, and must clear it again, or later tests would inherit it. The sample points are chosen
// from the known insets and spacings of each widget, so a change to those measures moves the
// points as well. This helper turns the expected colour text into a QColor.
QColor hex(const char* text) { return colorFromHex(QString::fromLatin1(text)).toQColor(); }

// Sets the appearance for one test and clears it afterwards.
class Appearance {
public:
    explicit Appearance(const char* name) { SystemAppearance::setOverrideForTesting(QString::fromLatin1(name)); }
    // Clears the override instead of restoring an earlier one, so two of these must not overlap:
    // the end of the inner one would also drop the outer one's name.
    ~Appearance() { SystemAppearance::setOverrideForTesting(std::nullopt); }
};

// The widget alone on a transparent picture (a window's grab paints its background first).
QImage picture(QWidget& widget) {
    // One image pixel per widget point, so the tests can use widget coordinates as pixel
    // coordinates.
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Passing DrawChildren alone leaves out the window background flag, so pixels the widget does
    // not paint keep alpha 0. The checks for empty rounded corners depend on this.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Gives a stage content of a known size; it paints nothing of its own, so what lies beneath it
// stays visible in a picture.
class Block final : public QWidget {
public:
    explicit Block(QSize ideal) : ideal_(ideal) {}
    QSize sizeHint() const override { return ideal_; }

private:
    QSize ideal_;
};

// Corners start at 12 and step by 16 while they are strictly less than the size. A canvas of 100
// by 50 gives six columns, the last at 92, and three rows, the last at 44, so 18 in all. At 28 by
// 13 the column at 28 is left out and only (12, 12) remains, and a side of exactly 12 gives none.
TEST(StageDots, SixteenPointGridFromTwelveInsideTheCanvas) {
    const QList<QPointF> corners = stageDotCorners(QSizeF(100, 50));
    ASSERT_EQ(corners.size(), 18);
    QList<double> xs, ys;
    for (const QPointF& corner : corners) {
        if (!xs.contains(corner.x())) xs << corner.x();
        if (!ys.contains(corner.y())) ys << corner.y();
    }
    EXPECT_EQ(xs, (QList<double>{12, 28, 44, 60, 76, 92}));
    EXPECT_EQ(ys, (QList<double>{12, 28, 44}));

    EXPECT_EQ(stageDotCorners(QSizeF(28, 13)), (QList<QPointF>{{12, 12}}));
    EXPECT_TRUE(stageDotCorners(QSizeF(12, 100)).isEmpty());
    EXPECT_TRUE(stageDotCorners(QSizeF(100, 12)).isEmpty());
    EXPECT_TRUE(stageDotCorners(QSizeF(0, 0)).isEmpty());

    const QPainterPath path = stageDotPath(QSizeF(100, 50));
    EXPECT_EQ(path.fillRule(), Qt::WindingFill);
    // The bounds tell the dot's size: the last corners are at 92 and 44, and 92 + 2 - 12 = 82 and
    // 44 + 2 - 12 = 34, so each dot is 2 points across.
    EXPECT_EQ(path.boundingRect(), QRectF(12, 12, 82, 34));
    EXPECT_TRUE(path.contains(QPointF(13, 13)));
    // The point at 20 lies between the dot at 12 to 14 and the next one at 28.
    EXPECT_FALSE(path.contains(QPointF(20, 13)));
}

// The stage's height is the larger of 200 and the content's height plus 40. Content of 160 just
// reaches the minimum, 161 is the first to push it up, to 201, and 300 gives 340.
TEST(LibraryPreviewStage, AtLeastTheMinimumHeightWithTheContentCentred) {
    const struct {
        int contentHeight;
        int stageHeight;
    } cases[] = {{50, 200}, {160, 200}, {161, 201}, {300, 340}};
    for (const auto& c : cases) {
        QWidget host;
        auto* column = new QVBoxLayout(&host);
        column->setContentsMargins(0, 0, 0, 0);
        auto* content = new Block({120, c.contentHeight});
        auto* stage = new LibraryPreviewStage(200, content);
        column->addWidget(stage);
        // The stretch takes the rest of the 1000 points, so the stage is measured at the height it
        // asks for.
        column->addStretch(1);
        host.resize(500, 1000);
        host.show();
        EXPECT_EQ(stage->height(), c.stageHeight) << c.contentHeight;
        EXPECT_EQ(stage->width(), 500) << c.contentHeight;
        EXPECT_EQ(content->geometry().center(), stage->rect().center()) << c.contentHeight;
    }
}

TEST(LibraryPreviewStage, DrawsItsBaseAndDotsAndClipsItsCorners) {
    for (bool dark : {false, true}) {
        Appearance appearance(dark ? "dark" : "light");
        LibraryPreviewStage stage(200, new Block({10, 10}));
        // A side of 700 puts the centre at 350 and leaves room to sample both inside and well past
        // the vignette's radius.
        stage.resize(700, 700);
        const QImage image = picture(stage);
        const LibraryColors colors = LibraryColors::forScheme(dark);
        // Inside the vignette's clear centre: the base, and a dot over it.
        const QPoint base(340, 340);
        // The dot with index 20 starts at 12 + 320 = 332, and one more point lands inside it. The
        // base point at 340 lies 8 past that corner, between dots.
        const QPoint dot(12 + 16 * 20 + 1, 12 + 16 * 20 + 1);
        EXPECT_EQ(image.pixelColor(base), colors.stageBase) << dark;
        EXPECT_NE(image.pixelColor(dot), colors.stageBase) << dark;
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << dark;
        // Past the vignette's 320 points: the outer colour in full over the base.
        const QColor outer = colors.vignetteOuter;
        // Lies 314 from the centre on both axes, about 444 away, so beyond 320, and also between
        // dots, since 36 - 12 = 24 is not near a multiple of 16.
        const QColor corner = image.pixelColor(36, 36);
        // Ordinary source-over blending, worked out by hand for one channel; the tolerance of 1.5
        // below allows for rounding in the painter.
        const auto over = [&](int top, int below) {
            return top * outer.alphaF() + below * (1 - outer.alphaF());
        };
        EXPECT_NEAR(corner.red(), over(outer.red(), colors.stageBase.red()), 1.5) << dark;
        EXPECT_NEAR(corner.blue(), over(outer.blue(), colors.stageBase.blue()), 1.5) << dark;
        // Inside 80 points the base shows unchanged (checked above); between, partly.
        const QColor between = image.pixelColor(350 + 200, 340);
        EXPECT_NE(between, colors.stageBase) << dark;
        EXPECT_NE(between, corner) << dark;
    }
}

TEST(LibrarySymbol, CompactAndRegularTiles) {
    const struct {
        bool compact;
        int side;
        double symbol;
        double radius;
    } cases[] = {{true, 30, 15, 10}, {false, 46, 20, 15}};
    for (const auto& c : cases) {
        LibrarySymbol tile(QStringLiteral("sparkles"), c.compact);
        EXPECT_EQ(tile.size(), QSize(c.side, c.side));
        // Equal minimum and maximum sizes keep a layout from stretching or squeezing the tile.
        EXPECT_EQ(tile.minimumSize(), QSize(c.side, c.side));
        EXPECT_EQ(tile.maximumSize(), QSize(c.side, c.side));
        EXPECT_EQ(tile.symbolPoints(), c.symbol);
        EXPECT_EQ(tile.cornerRadius(), c.radius);
        ASSERT_NE(accessibilityOf(&tile), nullptr);
        EXPECT_TRUE(accessibilityOf(&tile)->hidden);
        const QImage image = picture(tile);
        // The rounded corner is empty; the centre holds the symbol's gradient.
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
        EXPECT_GT(image.pixelColor(c.side / 2, c.side / 2).alpha(), 0);
    }
}

TEST(LibraryActionLabel, ACompactTileThenTheTitleVerbatim) {
    // The title holds markup on purpose. A QLabel left to detect its format would treat it as rich
    // text and drop the tags, so the label has to be set to plain text.
    LibraryActionLabel label(QStringLiteral("<b>Add</b> a widget"), QStringLiteral("plus"));
    EXPECT_TRUE(label.tile()->compact());
    EXPECT_EQ(label.titleLabel()->text(), QStringLiteral("<b>Add</b> a widget"));
    EXPECT_EQ(label.titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(label.titleLabel()->font().weight(), QFont::Medium);
    EXPECT_EQ(label.titleLabel()->font().pixelSize(), 11);
    label.show();
    // QRect's right is x + width - 1, so the extra 1 makes this the true gap between tile and
    // title.
    EXPECT_EQ(label.titleLabel()->x() - label.tile()->geometry().right() - 1, 10);
}

TEST(LibraryActionLabel, TheTitleFollowsTheAppearance) {
    Appearance light("light");
    LibraryActionLabel label(QStringLiteral("Browse"), QStringLiteral("square.grid.2x2"));
    EXPECT_EQ(label.titleLabel()->palette().color(QPalette::WindowText), hex("#1C1B22"));
    SystemAppearance::setOverrideForTesting(QStringLiteral("dark"));
    // The override is in place before the signal goes out, so that a handler reading the current
    // appearance finds the dark one. The label must recolour itself without being built again.
    Q_EMIT SystemAppearance::shared().changed(QStringLiteral("dark"));
    EXPECT_EQ(label.titleLabel()->palette().color(QPalette::WindowText), hex("#F4F3F8"));
}

TEST(LibraryStatusBadge, ColoursPerSchemeAndWarning) {
    const struct {
        const char* appearance;
        bool warning;
        const char* color;
    } cases[] = {{"dark", true, "#FFB55F"},
                 {"dark", false, "#72E5A2"},
                 {"light", true, "#965009"},
                 {"light", false, "#157F4F"},
                 {"unspecified", true, "#965009"}};
    for (const auto& c : cases) {
        Appearance appearance(c.appearance);
        const QColor expected = hex(c.color);
        EXPECT_EQ(LibraryStatusBadge::statusColor(c.warning, libraryDark()), expected) << c.appearance;
        LibraryStatusBadge badge(QStringLiteral("Connected"), c.warning);
        // The sample points below count from the badge's edges, so it has to be at its ideal size.
        badge.resize(badge.sizeHint());
        const QImage image = picture(badge);
        // The dot's centre, 8 points in: the status colour itself.
        const QColor dot = image.pixelColor(8 + 2, badge.height() / 2);
        EXPECT_EQ(dot, expected) << c.appearance << c.warning;
        // The capsule beside the dot: the colour at 0.1 (channels within the rounding of so faint
        // a premultiplied pixel).
        const QColor capsule = image.pixelColor(6, badge.height() / 2);
        EXPECT_NEAR(capsule.alphaF(), 0.1, 0.01) << c.appearance;
        // At alpha 0.1 a channel is stored in about 26 steps, so one step is worth nearly 10 after
        // the division by alpha, and rounding alone can shift a value by about 5.
        EXPECT_NEAR(capsule.red(), expected.red(), 6) << c.appearance;
        EXPECT_NEAR(capsule.green(), expected.green(), 6) << c.appearance;
        EXPECT_NEAR(capsule.blue(), expected.blue(), 6) << c.appearance;
        // The text is drawn in the status colour.
        bool textInColour = false;
        // Looks only right of the dot and short of the trailing inset, and stops at the first hit.
        // Only a fully opaque pixel counts, because the smoothed edges of the letters blend with
        // the capsule.
        for (int x = 18; x < image.width() - 8 && !textInColour; ++x)
            for (int y = 0; y < image.height() && !textInColour; ++y) {
                const QColor pixel = image.pixelColor(x, y);
                textInColour = pixel.alpha() == 255 && pixel.rgb() == expected.rgb();
            }
        EXPECT_TRUE(textInColour) << c.appearance;
    }
    LibraryStatusBadge badge(QStringLiteral("Needs access"), true);
    ASSERT_NE(accessibilityOf(&badge), nullptr);
    EXPECT_EQ(accessibilityOf(&badge)->label, QStringLiteral("Needs access"));
}

TEST(BetaBadge, KeepsItsSizeInANarrowRowAndReadsBeta) {
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* badge = new BetaBadge(false);
    const QSize ideal = badge->sizeHint();
    layout->addWidget(new QLabel(QStringLiteral("A long title that wants the room")));
    layout->addWidget(badge);
    // The long title competes for the room here, and the wide row further down offers too much;
    // the badge must neither shrink nor grow.
    row.resize(40, 30);
    row.show();
    EXPECT_EQ(badge->size(), ideal);
    EXPECT_EQ(badge->shownText(), QStringLiteral("BETA"));
    ASSERT_NE(accessibilityOf(badge), nullptr);
    // The spoken label differs from the drawn capitals, so the two have to be kept apart.
    EXPECT_EQ(accessibilityOf(badge)->label, QStringLiteral("Beta"));
    row.resize(800, 30);
    EXPECT_EQ(badge->size(), ideal);
}

// Opacity and shadow follow the press alone. The scale needs both a press and motion allowed, so
// with reduce motion on a pressed button still dims but keeps its size.
TEST(LibraryButtons, PrimaryPressedLookWithAndWithoutReduceMotion) {
    const struct {
        bool pressed;
        bool reduceMotion;
        double opacity;
        double shadow;
        double scale;
    } cases[] = {{false, false, 1, 0.25, 1},
                 {true, false, 0.85, 0.12, 0.98},
                 {true, true, 0.85, 0.12, 1},
                 {false, true, 1, 0.25, 1}};
    for (const auto& c : cases) {
        const LibraryPrimaryButtonStyle::Look look = LibraryPrimaryButtonStyle::look(c.pressed, c.reduceMotion);
        EXPECT_EQ(look.opacity, c.opacity);
        EXPECT_EQ(look.scale, c.scale);
        EXPECT_EQ(look.shadow, EditorTheme::accentPinkAt(c.shadow));
    }
}

TEST(LibraryButtons, PressedPrimaryShrinksOnlyWithMotion) {
    LibraryPrimaryButton button(QStringLiteral("Create"));
    button.resize(300, button.sizeHint().height());
    // Measures the drawn face along the capsule's middle line, where it is widest. The alpha limit
    // of 200 keeps the faint shadow and smoothed edge pixels out of the count. If nothing passes
    // the limit the result is 1, not 0.
    const auto faceWidth = [&] {
        const QImage image = picture(button);
        const int y = int(button.capsuleRect().center().y());
        int first = -1, last = -1;
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() > 200) {
                if (first < 0) first = x;
                last = x;
            }
        return last - first + 1;
    };
    // Taken before any override, which does no harm because an unpressed button has scale 1 with
    // or without reduce motion.
    const int rest = faceWidth();
    button.setDown(true);
    SystemAppearance::setReduceMotionOverrideForTesting(true);
    EXPECT_EQ(faceWidth(), rest);
    SystemAppearance::setReduceMotionOverrideForTesting(false);
    // The tolerance covers both ends of the face, each of which may fall part way into a pixel.
    EXPECT_NEAR(faceWidth(), rest * 0.98, 1.5);
    // The override is process-wide and no scoped object clears it here, so it has to be reset by
    // hand.
    SystemAppearance::setReduceMotionOverrideForTesting(std::nullopt);
    EXPECT_EQ(button.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
}

// The arguments of look are pressed first, then dark. A press lowers the opacity to 0.7 for both
// styles, in the light and the dark scheme alike.
TEST(LibraryButtons, SmallLooksPerSchemeAndPress) {
    const LibrarySmallButtonStyle plain{false};
    const LibrarySmallButtonStyle prominent{true};
    EXPECT_EQ(plain.look(false, true).text, hex("#F4F3F8"));
    EXPECT_EQ(plain.look(false, false).text, hex("#1C1B22"));
    EXPECT_EQ(plain.look(false, true).fill.color(), QColor::fromRgbF(0, 0, 0, 0.26f));
    QColor lightFill = hex("#1C1B40");
    lightFill.setAlphaF(0.06f);
    EXPECT_EQ(plain.look(false, false).fill.color(), lightFill);
    EXPECT_EQ(prominent.look(false, false).text, QColor(Qt::white));
    // Asserted, not just expected, because the next line follows the pointer. A fill of one plain
    // colour would have no gradient.
    ASSERT_NE(prominent.look(false, true).fill.gradient(), nullptr);
    EXPECT_EQ(prominent.look(false, true).fill.gradient()->stops(), EditorTheme::accentStripe().stops());
    EXPECT_EQ(plain.look(true, false).opacity, 0.7);
    EXPECT_EQ(prominent.look(true, true).opacity, 0.7);
    EXPECT_EQ(plain.look(false, false).opacity, 1);
}

TEST(LibraryButtons, SmallButtonHugsItsLabelButTakesClicksOverFortyFourPoints) {
    LibrarySmallButton button(QStringLiteral("Allow"), false);
    int clicks = 0;
    QObject::connect(&button, &QAbstractButton::clicked, [&] { ++clicks; });
    button.resize(button.sizeHint());
    button.show();
    // The widget is 44 high although the drawn capsule is lower; the difference is an invisible
    // margin that still takes clicks.
    EXPECT_EQ(button.height(), 44);
    const QRectF capsule = button.capsuleRect();
    EXPECT_LT(capsule.height(), 44);
    EXPECT_EQ(capsule.width(), button.width());
    // Above the drawn capsule, inside the frame's capsule.
    const QPoint above(button.width() / 2, 2);
    ASSERT_LT(above.y(), capsule.top());
    QTest::mouseClick(&button, Qt::LeftButton, {}, above);
    EXPECT_EQ(clicks, 1);
    // The frame's corner lies outside its capsule.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(clicks, 1);
}

TEST(LibraryBackdrop, CoversItsScreenBehindItsChildren) {
    Appearance appearance("dark");
    QWidget screen;
    auto* child = new QLabel(QStringLiteral("Library"), &screen);
    // Created after the label on purpose. Qt paints children in list order, so the backdrop has to
    // move itself to index 0 or it would cover the label.
    auto* backdrop = new LibraryBackdrop(&screen);
    screen.resize(100, 200);
    screen.show();
    EXPECT_EQ(backdrop->geometry(), screen.rect());
    EXPECT_EQ(screen.children().indexOf(backdrop), 0);
    EXPECT_LT(screen.children().indexOf(backdrop), screen.children().indexOf(child));
    ASSERT_NE(accessibilityOf(backdrop), nullptr);
    EXPECT_TRUE(accessibilityOf(backdrop)->hidden);
    const QImage image = picture(*backdrop);
    const LibraryColors colors = LibraryColors::forScheme(true);
    // Farther than the width from both glow centres: the base alone.
    EXPECT_EQ(image.pixelColor(99, 150), colors.backdropBase);
    // At the top-trailing corner the violet glow lifts the blue.
    EXPECT_GT(image.pixelColor(99, 0).blue(), colors.backdropBase.blue() + 10);
    screen.resize(300, 120);
    // No layout manages the backdrop here, so it has to follow the screen's resize by itself.
    EXPECT_EQ(backdrop->geometry(), screen.rect());
}

TEST(LibraryColors, OnlyDarkSelectsTheDarkValues) {
    for (const char* name : {"light", "unspecified", ""}) {
        Appearance appearance(name);
        EXPECT_FALSE(libraryDark()) << name;
        EXPECT_EQ(currentLibraryColors().backdropBase, hex("#F2F1F6"));
    }
    // The objects in the loop have each ended with their pass, so this one does not overlap them.
    Appearance appearance("dark");
    EXPECT_TRUE(libraryDark());
    EXPECT_EQ(currentLibraryColors().stageBase, hex("#121218"));
}

}  // namespace library_look_test
