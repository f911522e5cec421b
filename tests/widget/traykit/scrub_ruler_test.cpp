// The scrub ruler: the value rule, the visible ticks and the adjust step as tables, a drag as a
// mouse sequence, a wheel gesture as wheel events on a replaced clock, the key pills, and a picture
// with the needle over the value, light and dark.
#include "tests/support/event_wait.h"
#include "tests/widget/traykit/sheet_support.h"
#include "widget/traykit/ruler/scrub_ruler.h"
#include "widget/traykit/style/accessibility.h"
#include "widget/traykit/style/haptics.h"

#include <QAbstractButton>
#include <QAccessibleActionInterface>
#include <QCoreApplication>
#include <QPalette>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace scrub_ruler_test {

using traykit::EditorTheme;
using traykit::ScrubRuler;
using traykit::ScrubScale;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

TEST(ScrubValue, SnapsThenClampsFromTheStart) {
    const ScrubScale forty{0, 40, 1, 6, 1};
    const ScrubScale unit{0, 1, 0.05, 100, 0.1};
    const struct {
        const char* what;
        ScrubScale scale;
        double start, distance;
        std::optional<double> value;
    } cases[] = {
        {"30 right lowers by 5", forty, 10, 30, 5},
        {"60 right reaches 0", forty, 10, 60, 0},
        {"further right stays 0", forty, 10, 90, 0},
        {"30 left raises by 5", forty, 10, -30, 15},
        {"halves away from zero", forty, 10, 3, 10},
        {"halves away from zero below zero", ScrubScale{-40, 40, 1, 6, 1}, -10, 3, -11},
        {"0.512 snaps to 0.5", unit, 0.512, 0, 0.5},
        {"0.526 snaps to 0.55", unit, 0.526, 0, 0.55},
        {"a range end off the step", ScrubScale{0.3, 10, 1, 6, 1}, 5, 600, 0.3},
        {"zero step sets nothing", ScrubScale{0, 40, 0, 6, 1}, 10, 30, std::nullopt},
        {"negative points per unit set nothing", ScrubScale{0, 40, 1, -6, 1}, 10, 30, std::nullopt},
        {"NaN step sets nothing", ScrubScale{0, 40, nan, 6, 1}, 10, 30, std::nullopt},
        {"infinite points per unit set nothing", ScrubScale{0, 40, 1, inf, 1}, 10, 30, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<double> got = traykit::scrubValue(c.scale, c.start, c.distance);
        ASSERT_EQ(got.has_value(), c.value.has_value()) << c.what;
        if (got) EXPECT_NEAR(*got, *c.value, 1e-12) << c.what;
    }
}

TEST(ScrubValue, AdjustMovesByAFiftiethOrAStep) {
    const struct {
        ScrubScale scale;
        double value;
        bool up;
        std::optional<double> expected;
    } cases[] = {
        {{0, 1000, 1, 1, 1}, 500, true, 520}, {{0, 1000, 1, 1, 1}, 500, false, 480}, {{0, 10, 1, 1, 1}, 5, true, 6},
        {{0, 10, 1, 1, 1}, 10, true, 10},     {{0, 10, 0, 1, 1}, 5, true, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(traykit::adjustedValue(c.scale, c.value, c.up), c.expected) << c.value;
}

TEST(Ticks, OnlyVisibleOnesPlusOneEachSide) {
    using traykit::TickSpan;
    const struct {
        const char* what;
        ScrubScale scale;
        double value, width;
        std::optional<TickSpan> span;
    } cases[] = {
        // 300 wide at 6 per unit: 25 units each way, one tick to spare.
        {"middle of a wide range", {0, 1000, 1, 6, 1}, 500, 300, TickSpan{474, 526}},
        {"held at the lower end", {0, 1000, 1, 6, 1}, 0, 300, TickSpan{0, 26}},
        {"held at the upper end", {0, 40, 1, 6, 1}, 40, 300, TickSpan{14, 40}},
        {"ticks of 5", {0, 100, 1, 6, 5}, 50, 300, TickSpan{4, 16}},
        {"an empty span", {0.2, 0.8, 0.1, 6, 1}, 0.5, 300, std::nullopt},
        {"zero tick draws nothing", {0, 40, 1, 6, 0}, 10, 300, std::nullopt},
        {"NaN points per unit draw nothing", {0, 40, 1, nan, 1}, 10, 300, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(traykit::visibleTicks(c.scale, c.value, c.width), c.span) << c.what;
    for (const long long major : {0LL, 5LL, -5LL, 10LL, 1000LL}) EXPECT_TRUE(traykit::isMajorTick(major)) << major;
    for (const long long minor : {1LL, -1LL, 4LL, -6LL, 11LL}) EXPECT_FALSE(traykit::isMajorTick(minor)) << minor;
    // The value sits under the middle.
    EXPECT_EQ(traykit::tickCentre({0, 40, 1, 6, 1}, 10, 10, 300), 150);
    EXPECT_EQ(traykit::tickCentre({0, 40, 1, 6, 1}, 12, 10, 300), 162);
    EXPECT_EQ(traykit::wholeNumberText(2.5), QStringLiteral("3"));
    EXPECT_EQ(traykit::wholeNumberText(-2.5), QStringLiteral("-3"));
    EXPECT_EQ(traykit::wholeNumberText(-0.4), QStringLiteral("0"));
}

// A ruler whose caller keeps the value in step with `set`.
struct Ruler {
    QWidget host;
    ScrubRuler* ruler;
    QList<double> sets;
    std::chrono::nanoseconds now{0};

    Ruler(ScrubScale scale, double value, QList<QPair<QString, QString>> keys = {},
          std::optional<QString> selected = std::nullopt, EditorTheme theme = EditorTheme{false}) {
        traykit::ScrubRulerInputs inputs;
        inputs.label = QStringLiteral("Size");
        inputs.value = value;
        inputs.scale = scale;
        inputs.id = QStringLiteral("size");
        inputs.keys = std::move(keys);
        inputs.selectedKey = std::move(selected);
        inputs.set = [this](double v) {
            sets << v;
            ruler->setValue(v);
        };
        ruler = new ScrubRuler(inputs, theme, &host);
        ruler->setClock([this] { return now; });
        auto* layout = new QVBoxLayout(&host);
        layout->addWidget(ruler);
        host.resize(320, 160);
        host.show();
    }
    void wheelLines(int lines) {
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(ruler->strip(), &enter);
        QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120 * lines), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(ruler->strip(), &event);
    }
};

TEST(ScrubRuler, DragRightLowersTheValueFromTheDragsStart) {
    Ruler r({0, 40, 1, 6, 1}, 10);
    QWidget* strip = r.ruler->strip();
    ASSERT_EQ(strip->objectName(), QStringLiteral("size.scale"));
    const QPoint start(150, 16);
    QTest::mousePress(strip, Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(strip, start + QPoint(30, 0));
    QTest::mouseMove(strip, start + QPoint(60, 0));
    QTest::mouseMove(strip, start + QPoint(90, 0));
    QTest::mouseMove(strip, start + QPoint(-30, 0));
    QTest::mouseRelease(strip, Qt::LeftButton, Qt::NoModifier, start + QPoint(-30, 0));
    // Every update from the start value 10, even when the value stays the same.
    EXPECT_EQ(r.sets, QList<double>({5, 0, 0, 15}));
    // The next drag starts from the value then current.
    r.sets.clear();
    QTest::mousePress(strip, Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(strip, start + QPoint(6, 0));
    QTest::mouseRelease(strip, Qt::LeftButton, Qt::NoModifier, start + QPoint(6, 0));
    EXPECT_EQ(r.sets, QList<double>({14}));
}

TEST(ScrubRuler, WheelGestureSumsUntilAPause) {
    Ruler r({0, 100, 1, 6, 1}, 50);
    // Five events 0.1 s apart: one gesture, 12 points (2 units) a line, from 50.
    for (int i = 0; i < 5; ++i) {
        r.now = std::chrono::milliseconds(100 * i);
        r.wheelLines(1);
    }
    EXPECT_EQ(r.sets, QList<double>({52, 54, 56, 58, 60}));
    // 0.5 s later a new gesture starts from 60; a line toward the user lowers it.
    r.sets.clear();
    r.now = std::chrono::milliseconds(900);
    r.wheelLines(-1);
    EXPECT_EQ(r.sets, QList<double>({58}));
    // Exactly 0.4 s without events also ends the gesture.
    r.sets.clear();
    r.ruler->setValue(30);
    r.now = std::chrono::milliseconds(1300);
    r.wheelLines(1);
    EXPECT_EQ(r.sets, QList<double>({32}));
}

TEST(ScrubRuler, BadScaleSetsNothing) {
    Ruler r({0, 40, 0, 6, 1}, 10);
    r.wheelLines(1);
    QTest::mousePress(r.ruler->strip(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 16));
    QTest::mouseMove(r.ruler->strip(), QPoint(150, 16));
    QTest::mouseRelease(r.ruler->strip(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 16));
    EXPECT_TRUE(r.sets.isEmpty());
}

TEST(ScrubRuler, AccessibilityAdjustsAndReads) {
    Ruler r({0, 1000, 1, 6, 1}, 500);
    const traykit::Accessibility* a = traykit::accessibilityOf(r.ruler->strip());
    ASSERT_TRUE(a);
    EXPECT_EQ(a->label, QStringLiteral("Size"));
    EXPECT_EQ(a->hint, QStringLiteral("Swipe up or down to change"));
    EXPECT_EQ(a->value, QStringLiteral("500"));
    for (const auto& action : a->actions)
        if (action.name == QAccessibleActionInterface::increaseAction()) action.run();
    EXPECT_EQ(r.sets, QList<double>({520}));
    EXPECT_EQ(traykit::accessibilityOf(r.ruler->strip())->value, QStringLiteral("520"));
    EXPECT_EQ(r.ruler->objectName(), QStringLiteral("size.ruler"));
}

TEST(ScrubRuler, KeyPillsOnlyWithKeysAndASelectedKey) {
    const QList<QPair<QString, QString>> keys = {{QStringLiteral("w"), QStringLiteral("Width")},
                                                 {QStringLiteral("h"), QStringLiteral("Height")}};
    const struct {
        QList<QPair<QString, QString>> keys;
        std::optional<QString> selected;
        bool shown;
    } cases[] = {{keys, QStringLiteral("w"), true}, {keys, std::nullopt, false}, {{}, QStringLiteral("w"), false}};
    for (const auto& c : cases) {
        Ruler r({0, 40, 1, 6, 1}, 10, c.keys, c.selected);
        auto* pill = r.ruler->findChild<QAbstractButton*>(QStringLiteral("size.key.h"));
        EXPECT_EQ(pill && pill->isVisible(), c.shown);
    }
    Ruler r({0, 40, 1, 6, 1}, 10, keys, QStringLiteral("w"));
    traykit::Haptics::resetCounts();
    auto* height = r.ruler->findChild<QAbstractButton*>(QStringLiteral("size.key.h"));
    QTest::mouseClick(height, Qt::LeftButton, Qt::NoModifier, height->rect().center());
    EXPECT_EQ(r.ruler->selectedKey(), QStringLiteral("h"));
    EXPECT_TRUE(traykit::accessibilityOf(height)->traits.testFlag(traykit::AccessibilityTrait::selected));
    EXPECT_FALSE(traykit::accessibilityOf(r.ruler->findChild<QAbstractButton*>(QStringLiteral("size.key.w")))
                     ->traits.testFlag(traykit::AccessibilityTrait::selected));
    EXPECT_EQ(traykit::Haptics::count(traykit::HapticFeedback::selection), 1);
}

TEST(ScrubRuler, Picture) {
    const QList<QPair<QString, QString>> keys = {{QStringLiteral("w"), QStringLiteral("Width")},
                                                 {QStringLiteral("h"), QStringLiteral("Height")},
                                                 {QStringLiteral("r"), QStringLiteral("Radius")}};
    for (const bool dark : {false, true}) {
        const EditorTheme theme{dark};
        Ruler r({0, 200, 1, 6, 1}, 72, keys, QStringLiteral("h"), theme);
        r.host.setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, theme.backdrop());
        r.host.setPalette(palette);
        ASSERT_TRUE(waitForQueuedWork());
        const QImage picture = r.host.grab().toImage();
        // The needle's accent over the strip's middle, where the value's tick is.
        const QWidget* strip = r.ruler->strip();
        const QPoint needle = strip->mapTo(&r.host, QPoint(strip->width() / 2, strip->height() / 2));
        const QColor middle = picture.pixelColor(needle * picture.devicePixelRatio());
        EXPECT_GT(middle.red(), 150) << middle.name().toStdString();
        ASSERT_TRUE(traykit_sheets::saveTestPicture(
            picture, QStringLiteral("traykit/ruler-%1.png").arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))));
    }
}

}  // namespace scrub_ruler_test
