// The scrub ruler: the value rule, the visible ticks and the adjust step as tables, a drag as a
// mouse sequence, a wheel gesture as wheel events on a replaced clock, the key pills, the caption's
// digits rolling to a new value, and pictures with the needle over the value, light and dark.
#include "platform/appearance/system_appearance.h"
#include "tests/support/event_wait.h"
#include "tests/widget/traykit/sheet_support.h"
#include "widget/traykit/ruler/ruler_caption.h"
#include "widget/traykit/ruler/scrub_ruler.h"
#include "widget/traykit/style/accessibility.h"
#include "widget/traykit/style/haptics.h"
#include "widget/traykit/style/spring_animation.h"

#include <QAbstractButton>
#include <QAccessibleActionInterface>
#include <QCoreApplication>
#include <QPainter>
#include <QPalette>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace scrub_ruler_test {

using traykit::EditorTheme;
using traykit::RollingPlace;
using traykit::ScrubRuler;
using traykit::ScrubScale;

// Starts with the arithmetic of a ruler and ends with its pictures. A drag or wheel distance goes
// through the value rule together with the value the gesture began at; the result is handed to a
// callback, and the caller returns it with setValue, which also starts the caption's roll. The
// Ruler fixture plays that caller, records each value handed over and holds the clock that decides
// when a wheel gesture ends. Tests of the roll need animations on, which is a process-wide switch,
// so a scoped helper turns it on and off again. A scale that cannot be used gives an empty result
// rather than a value.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

TEST(ScrubValue, SnapsThenClampsFromTheStart) {
    // A scale lists lower end, upper end, step, points per unit and tick distance, in that order.
    const ScrubScale forty{0, 40, 1, 6, 1};
    const ScrubScale unit{0, 1, 0.05, 100, 0.1};
    // The value is start - distance / points per unit, rounded to a multiple of the step and then
    // clamped: 10 - 30 / 6 = 5, and 10 - 3 / 6 = 9.5 rounds to 10. Clamping comes last, so a range
    // end such as 0.3 can be reached although it is no multiple of the step.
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
        // Comparing presence first makes the dereference of c.value below valid whenever got holds
        // a value.
        ASSERT_EQ(got.has_value(), c.value.has_value()) << c.what;
        if (got) EXPECT_NEAR(*got, *c.value, 1e-12) << c.what;
    }
}

TEST(ScrubValue, AdjustMovesByAFiftiethOrAStep) {
    // One adjustment is a fiftieth of the range, but at least one step: 1000 / 50 = 20, while 10 /
    // 50 = 0.2 is raised to the step of 1. The result is clamped, so going up from 10 in a range
    // ending at 10 stays there.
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
    // Spans hold tick numbers, not values. With ticks of 5, 50 - 25 to 50 + 25 is tick 5 to 15,
    // and one spare on each side makes 4 to 16. The range cuts the span off at its ends. From 0.2
    // to 0.8 there is no multiple of 1, so the result is empty.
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
    // Each fifth tick is major, counted from zero, so negative multiples of five count as well.
    for (const long long major : {0LL, 5LL, -5LL, 10LL, 1000LL}) EXPECT_TRUE(traykit::isMajorTick(major)) << major;
    for (const long long minor : {1LL, -1LL, 4LL, -6LL, 11LL}) EXPECT_FALSE(traykit::isMajorTick(minor)) << minor;
    // The value sits under the middle.
    EXPECT_EQ(traykit::tickCentre({0, 40, 1, 6, 1}, 10, 10, 300), 150);
    // Two units above the value at 6 points each: 150 + 12 = 162.
    EXPECT_EQ(traykit::tickCentre({0, 40, 1, 6, 1}, 12, 10, 300), 162);
    // Halves round away from zero on both sides, and a small negative number reads 0 without a
    // minus sign.
    EXPECT_EQ(traykit::wholeNumberText(2.5), QStringLiteral("3"));
    EXPECT_EQ(traykit::wholeNumberText(-2.5), QStringLiteral("-3"));
    EXPECT_EQ(traykit::wholeNumberText(-0.4), QStringLiteral("0"));
}

// A ruler whose caller keeps the value in step with `set`.
struct Ruler {
    // Parent of the ruler, so it deletes the ruler when the fixture goes.
    QWidget host;
    ScrubRuler* ruler;
    QList<double> sets;
    // Moved by hand in the tests, so pauses between wheel events have exact lengths and take no
    // real time.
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
        // Records the value and passes it straight back, as a caller with its own state would. The
        // pointer ruler is assigned after the constructor returns, so this callback must not run
        // while the ruler is being built.
        inputs.set = [this](double v) {
            sets << v;
            ruler->setValue(v);
        };
        ruler = new ScrubRuler(inputs, theme, &host);
        // Installed before a test can send a wheel event, so no gesture is timed by the real
        // clock.
        ruler->setClock([this] { return now; });
        auto* layout = new QVBoxLayout(&host);
        layout->addWidget(ruler);
        host.resize(320, 160);
        host.show();
    }
    // Sends one event worth the given number of lines, at 120 angle units a line; positive lines
    // turn away from the user and raise the value. The enter event comes first because wheel
    // events are taken only while the pointer is over the strip, and entering again does no harm.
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
    // Distances count from the press, not from the previous move: 30 / 6 lowers 10 to 5 and 60 / 6
    // lowers it to 0. The move to 90 stays clamped at 0 and is reported all the same, and 30 to
    // the left of the press gives 15.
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
    // The first drag left 15, and 6 points right are one unit, so 14. There is a single entry
    // because the release reports nothing of its own.
    QTest::mouseMove(strip, start + QPoint(6, 0));
    QTest::mouseRelease(strip, Qt::LeftButton, Qt::NoModifier, start + QPoint(6, 0));
    EXPECT_EQ(r.sets, QList<double>({14}));
}

TEST(ScrubRuler, WheelGestureSumsUntilAPause) {
    Ruler r({0, 100, 1, 6, 1}, 50);
    // Five events 0.1 s apart: one gesture, 12 points (2 units) a line, from 50.
    for (int i = 0; i < 5; ++i) {
        // With each event the sum grows by 12 points and is applied to 50 again: 12 / 6 gives 52,
        // 24 / 6 gives 54, up to 60.
        r.now = std::chrono::milliseconds(100 * i);
        r.wheelLines(1);
    }
    EXPECT_EQ(r.sets, QList<double>({52, 54, 56, 58, 60}));
    // 0.5 s later a new gesture starts from 60; a line toward the user lowers it.
    r.sets.clear();
    // The last event was at 400 ms, so this one follows a pause of 500 ms.
    r.now = std::chrono::milliseconds(900);
    r.wheelLines(-1);
    EXPECT_EQ(r.sets, QList<double>({58}));
    // Exactly 0.4 s without events also ends the gesture.
    r.sets.clear();
    // The value is changed from outside to tell the two outcomes apart: a gesture still running
    // would go on from 60, while a new one starts from 30 and gives 32.
    r.ruler->setValue(30);
    // 1300 - 900 is exactly 400 ms, so the limit itself already counts as a pause.
    r.now = std::chrono::milliseconds(1300);
    r.wheelLines(1);
    EXPECT_EQ(r.sets, QList<double>({32}));
}

TEST(ScrubRuler, BadScaleSetsNothing) {
    // The step is zero, so the value rule yields nothing. Wheel and drag must both then leave the
    // callback uncalled, rather than hand over a made-up value.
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
    // The action is looked up by its standard name. If it were missing nothing would run, and the
    // check on sets would fail.
    for (const auto& action : a->actions)
        if (action.name == QAccessibleActionInterface::increaseAction()) action.run();
    // One fiftieth of 1000 is 20, and the change goes through the same callback as a drag.
    EXPECT_EQ(r.sets, QList<double>({520}));
    // Fetched again instead of reading through a, so the check sees what is current after the
    // change.
    EXPECT_EQ(traykit::accessibilityOf(r.ruler->strip())->value, QStringLiteral("520"));
    EXPECT_EQ(r.ruler->objectName(), QStringLiteral("size.ruler"));
}

TEST(ScrubRuler, KeyPillsOnlyWithKeysAndASelectedKey) {
    const QList<QPair<QString, QString>> keys = {{QStringLiteral("w"), QStringLiteral("Width")},
                                                 {QStringLiteral("h"), QStringLiteral("Height")}};
    // The pills need both a list of keys and a selected key; either one alone shows none.
    const struct {
        QList<QPair<QString, QString>> keys;
        std::optional<QString> selected;
        bool shown;
    } cases[] = {{keys, QStringLiteral("w"), true}, {keys, std::nullopt, false}, {{}, QStringLiteral("w"), false}};
    for (const auto& c : cases) {
        Ruler r({0, 40, 1, 6, 1}, 10, c.keys, c.selected);
        auto* pill = r.ruler->findChild<QAbstractButton*>(QStringLiteral("size.key.h"));
        // Holds for a pill that was never made as well as for one that is hidden.
        EXPECT_EQ(pill && pill->isVisible(), c.shown);
    }
    Ruler r({0, 40, 1, 6, 1}, 10, keys, QStringLiteral("w"));
    traykit::Haptics::resetCounts();
    auto* height = r.ruler->findChild<QAbstractButton*>(QStringLiteral("size.key.h"));
    QTest::mouseClick(height, Qt::LeftButton, Qt::NoModifier, height->rect().center());
    // The ruler moves the selection itself on a click. The trait must leave the old pill as well
    // as reach the new one, with a single feedback for the change.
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
        // The window colour of the palette is painted only with this on; the grabbed picture then
        // has the theme's own backdrop.
        r.host.setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, theme.backdrop());
        r.host.setPalette(palette);
        ASSERT_TRUE(waitForQueuedWork());
        const QImage picture = r.host.grab().toImage();
        // The needle's accent over the strip's middle, where the value's tick is.
        const QWidget* strip = r.ruler->strip();
        const QPoint needle = strip->mapTo(&r.host, QPoint(strip->width() / 2, strip->height() / 2));
        // The point is in logical units while pixelColor counts image pixels, so it is scaled by
        // the device pixel ratio.
        const QColor middle = picture.pixelColor(needle * picture.devicePixelRatio());
        EXPECT_GT(middle.red(), 150) << middle.name().toStdString();
        ASSERT_TRUE(traykit_sheets::saveTestPicture(
            picture, QStringLiteral("traykit/ruler-%1.png").arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))));
    }
}

TEST(RollingPlaces, OnesOverOnesAndWheelsTurnWithTheValue) {
    // A default QChar is null and marks a side on which the place does not exist.
    const QChar none;
    // A place holds its old and new character and the wheel positions it turns between, where a
    // position shows its digit modulo 10. Growing never turns back: 8 to 1 becomes 8 to 11.
    // Shrinking mirrors that: 1 to 8 becomes 1 to -2. Places are matched around the decimal point,
    // or from the right when there are no digits. Characters that are not digits, and places with
    // one side missing, keep both wheels at 0.
    const struct {
        const char* what;
        QString from, to;
        bool growing;
        QList<RollingPlace> places;
    } cases[] = {
        {"a digit rolls up", "10", "14", true, {{u'1', u'1', 1, 1}, {u'0', u'4', 0, 4}}},
        {"nine carries on to ten", "18", "21", true, {{u'1', u'2', 1, 2}, {u'8', u'1', 8, 11}}},
        {"shrinking turns back", "21", "18", false, {{u'2', u'1', 2, 1}, {u'1', u'8', 1, -2}}},
        {"a new leading place slides in", "9", "10", true, {{none, u'1', 0, 0}, {u'9', u'0', 9, 10}}},
        {"a going place slides out", "72 pt", "8 pt", false,
         {{u'7', none, 0, 0}, {u'2', u'8', 2, -2}, {u' ', u' ', 0, 0}, {u'p', u'p', 0, 0}, {u't', u't', 0, 0}}},
        {"decimals line up after the point", "0.5", "0.55", true,
         {{u'0', u'0', 0, 0}, {u'.', u'.', 0, 0}, {u'5', u'5', 5, 5}, {none, u'5', 0, 0}}},
        {"a sign goes", "-3", "2", false, {{u'-', none, 0, 0}, {u'3', u'2', 3, 2}}},
        {"no digits at all", "off", "on", true, {{u'o', none, 0, 0}, {u'f', u'o', 0, 0}, {u'f', u'n', 0, 0}}},
    };
    for (const auto& c : cases) EXPECT_EQ(traykit::rollingPlaces(c.from, c.to, c.growing), c.places) << c.what;
    // A running roll's wheels go on from where they stand.
    const QList<RollingPlace> on = traykit::rollingPlaces(QStringLiteral("11"), QStringLiteral("12"), true, {1, 10.7});
    ASSERT_EQ(on.size(), 2);
    // The ones wheel starts at 10.7 as given, not at the digit 1 of the old text. The next
    // position above it that shows 2 is 12, so it turns on by 1.3 instead of jumping back.
    EXPECT_EQ(on[1].fromWheel, 10.7);
    EXPECT_NEAR(on[1].toWheel, 12, 1e-12);
    // A place slides when one of its sides is missing; a digit present in both texts turns or
    // stands still.
    EXPECT_FALSE(on[0].slides());
    EXPECT_TRUE(traykit::rollingPlaces(QStringLiteral("9"), QStringLiteral("10"), true)[0].slides());
}

// Animations on (and reduce motion as a case gives it) for one test.
struct Motion {
    explicit Motion(bool reduce) {
        // Both settings are process-wide, so a test keeps one of these as a local for as long as
        // it needs motion.
        traykit::SpringAnimation::setAnimationsEnabled(true);
        SystemAppearance::setReduceMotionOverrideForTesting(reduce);
    }
    // Runs also when a failed assertion leaves the test early, so later tests do not inherit
    // animations or the override.
    ~Motion() {
        SystemAppearance::setReduceMotionOverrideForTesting(std::nullopt);
        traykit::SpringAnimation::setAnimationsEnabled(false);
    }
};

// Grabs the caption alone, so differences in the tick strip cannot make two pictures unequal.
QImage captionPicture(const ScrubRuler& ruler) { return ruler.caption()->grab().toImage(); }

TEST(RulerCaption, DigitsRollToTheNewValueAndSettleOnIt) {
    // Declared before the rulers and therefore destroyed after them: the settings hold for their
    // whole life.
    const Motion motion(false);
    const EditorTheme theme{false};
    Ruler r({0, 200, 1, 6, 1}, 10, {}, std::nullopt, theme);
    // Built with the target value, so it shows 14 without any roll and gives the picture to
    // compare with.
    Ruler settled({0, 200, 1, 6, 1}, 14, {}, std::nullopt, theme);
    const QImage before = captionPicture(*r.ruler);
    const QImage after = captionPicture(*settled.ruler);
    ASSERT_NE(before, after);

    traykit::RulerCaption* caption = r.ruler->caption();
    r.ruler->setValue(14);
    ASSERT_TRUE(caption->rolling());
    // The text is the new value from the start; only the drawing lags behind during the roll.
    EXPECT_EQ(caption->valueText(), QStringLiteral("14"));
    EXPECT_EQ(caption->spring()->response(), 0.18);
    EXPECT_EQ(caption->spring()->dampingFraction(), 0.85);
    // Frames along the spring: the tens stay, the ones pass between 0 and 4.
    caption->spring()->pause();
    QList<QImage> frames{before};
    for (const int ms : {20, 40, 70, 120}) {
        // The spring is paused and its time set by hand, so each frame is the same however slow
        // the machine is.
        caption->spring()->setCurrentTime(ms);
        const double progress = caption->progress();
        EXPECT_GT(progress, 0) << ms;
        EXPECT_LT(progress, 1) << ms;
        // Asserted because the two places are indexed next.
        ASSERT_EQ(caption->places().size(), 2);
        // The tens go from 1 to 1, so their wheel must stand still at every progress.
        EXPECT_EQ(caption->places()[0].wheelAt(progress), 1) << ms;
        const double ones = caption->places()[1].wheelAt(progress);
        EXPECT_GT(ones, 0) << ms;
        EXPECT_LT(ones, 4) << ms;
        frames << captionPicture(*r.ruler);
        EXPECT_NE(frames.last(), before) << ms;
        EXPECT_NE(frames.last(), after) << ms;
    }
    // Goes back to an early frame, with the ones still between 0 and 4, so that the next change
    // interrupts a roll.
    caption->spring()->setCurrentTime(40);

    // A new value mid-roll turns the ones on from where they stand.
    const double onesNow = caption->places()[1].wheelAt(caption->progress());
    // The position was read just before, because this call replaces the places. From below 4 the
    // nearest 5 upwards is wheel position 5, with no extra turn.
    r.ruler->setValue(15);
    ASSERT_EQ(caption->places().size(), 2);
    EXPECT_EQ(caption->places()[1].fromWheel, onesNow);
    EXPECT_NEAR(caption->places()[1].toWheel, 5, 1e-9);

    // The spring was left paused, so it can finish only because setValue set it running again.
    QSignalSpy finished(caption->spring(), &QAbstractAnimation::finished);
    ASSERT_TRUE(finished.wait(kEventWaitMs));
    EXPECT_FALSE(caption->rolling());
    EXPECT_EQ(caption->valueText(), QStringLiteral("15"));
    // A ruler built with 15 is the reference: after the roll nothing of the wheels may remain in
    // the picture.
    const Ruler fifteen({0, 200, 1, 6, 1}, 15, {}, std::nullopt, theme);
    frames << captionPicture(*r.ruler);
    EXPECT_EQ(frames.last(), captionPicture(*fifteen.ruler));

    // The frames one under another, for a look.
    QImage strip(before.width(), before.height() * frames.size(), QImage::Format_ARGB32_Premultiplied);
    // Set before painting, so the painter works in logical units; that is why the offsets below
    // are divided by the same ratio.
    strip.setDevicePixelRatio(before.devicePixelRatio());
    strip.fill(theme.backdrop());
    {
        // The painter must end before the picture is saved, hence the inner block.
        QPainter painter(&strip);
        for (qsizetype i = 0; i < frames.size(); ++i)
            painter.drawImage(QPointF(0, i * before.height() / before.devicePixelRatio()), frames[i]);
    }
    ASSERT_TRUE(traykit_sheets::saveTestPicture(strip, QStringLiteral("traykit/ruler-roll.png")));
}

TEST(RulerCaption, ShowsTheNewValueAtOnceWithoutMotion) {
    const struct {
        const char* what;
        bool animations;
        bool reduceMotion;
    } cases[] = {{"animations off", false, false}, {"reduce motion", true, true}};
    // Two separate ways to have no motion: the animation switch itself, and reduce motion while
    // animations stay on.
    for (const auto& c : cases) {
        const Motion motion(c.reduceMotion);
        // Must follow the Motion object, whose constructor turns animations on and would otherwise
        // undo the case's setting.
        traykit::SpringAnimation::setAnimationsEnabled(c.animations);
        Ruler r({0, 200, 1, 6, 1}, 10);
        Ruler settled({0, 200, 1, 6, 1}, 14);
        r.ruler->setValue(14);
        // Read directly after setValue: no roll may even begin, and the picture already equals
        // that of a ruler built with 14.
        EXPECT_FALSE(r.ruler->caption()->rolling()) << c.what;
        EXPECT_EQ(r.ruler->caption()->valueText(), QStringLiteral("14")) << c.what;
        EXPECT_EQ(captionPicture(*r.ruler), captionPicture(*settled.ruler)) << c.what;
    }
}

}  // namespace scrub_ruler_test
