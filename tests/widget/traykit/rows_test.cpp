// Rows, small buttons, badges and the live dot: the switch row flips from anywhere and reads
// "1" or "0", the button row with and without its chevron, the badge's text and name, the live
// dot's three pulses, and the round button's label.
#include "tests/support/event_wait.h"
#include "widget/traykit/controls/live_dot.h"
#include "widget/traykit/controls/new_badge.h"
#include "widget/traykit/controls/round_tray_button.h"
#include "widget/traykit/controls/tray_row.h"
#include "widget/traykit/controls/tray_small_button.h"
#include "widget/traykit/style/haptics.h"
#include "widget/traykit/style/spring_animation.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>
#include <gtest/gtest.h>

namespace rows_test {

using traykit::EditorTheme;

// Sends real mouse clicks and accessibility queries to the tray controls and compares what their
// callbacks, names and sizes report. The controls take their action as a callback, and the tests
// record the calls in a local list or counter. The switch row only asks for a change; its shown
// state moves when setOn is called. Many expectations are read straight after an event, which
// works because animations are off by default here. The one test that turns them on must turn them
// off again, as the switch is shared by the whole process.
TEST(TraySwitchRow, EveryTapAsksForTheOppositeAndTheRowShowsWhatComesBack) {
    QList<bool> asked;
    traykit::TraySwitchRow row({QStringLiteral("Show seconds"), QStringLiteral("Ticks every second"), QStringLiteral("clock"), {}},
                               false, QStringLiteral("time.seconds"), [&](bool on) { asked << on; }, EditorTheme{false});
    // No layout holds the row, so the test gives it a width and the height it wants for that
    // width.
    row.resize(320, row.heightForWidth(320));
    row.show();
    // Title, middle and the switch's own place at the trailing end.
    for (const QPoint at : {QPoint(20, row.height() / 2), QPoint(160, 4), QPoint(300, row.height() / 2)})
        QTest::mouseClick(&row, Qt::LeftButton, {}, at);
    // The callback does not call setOn, so the row stays off and asks for true three times. A row
    // that flipped itself would ask for true, false, true.
    EXPECT_EQ(asked, (QList<bool>{true, true, true}));
    EXPECT_FALSE(row.isOn());

    QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(&row);
    ASSERT_TRUE(a11y);
    EXPECT_EQ(a11y->role(), QAccessible::CheckBox);
    EXPECT_EQ(a11y->text(QAccessible::Name), QStringLiteral("Show seconds"));
    EXPECT_EQ(a11y->text(QAccessible::Description), QStringLiteral("Ticks every second"));
    EXPECT_EQ(a11y->text(QAccessible::Value), QStringLiteral("0"));
    // No children: the switch inside is not offered as a second element next to the row.
    EXPECT_EQ(a11y->childCount(), 0);
    // The counts are static, so feedback from earlier taps must be cleared before counting.
    traykit::Haptics::resetCounts();
    // The second call changes nothing and must give no feedback, which is why the count below is 1
    // and not 2.
    row.setOn(true);
    row.setOn(true);
    EXPECT_EQ(a11y->text(QAccessible::Value), QStringLiteral("1"));
    EXPECT_TRUE(a11y->state().checked);
    EXPECT_EQ(traykit::Haptics::count(traykit::HapticFeedback::selection), 1);
    // The toggle action is a tap.
    a11y->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    // The row is on by now, so the same action asks for false.
    EXPECT_EQ(asked.last(), false);
    EXPECT_EQ(row.objectName(), QStringLiteral("time.seconds"));
}

TEST(TrayButtonRow, ReactsOnItsWholeAreaWithOrWithoutChevron) {
    // The chevron must change neither the clickable area nor the height of 48.
    for (bool chevron : {true, false}) {
        int taps = 0;
        traykit::TrayButtonRow row({QStringLiteral("Delete"), std::nullopt, QStringLiteral("trash"), {}}, chevron, true,
                                   QStringLiteral("row.delete"), [&] { ++taps; }, EditorTheme{true});
        row.resize(300, row.heightForWidth(300));
        row.show();
        // At 300 by 48 these points, (295, 46) and then (3, 3), lie close to opposite corners, far
        // from icon and title.
        QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(295, row.height() - 2));
        QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(3, 3));
        EXPECT_EQ(taps, 2) << chevron;
        EXPECT_EQ(row.height(), 48);
        QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(&row);
        EXPECT_EQ(a11y->role(), QAccessible::Button);
        // A row without a subtitle reads an empty description.
        EXPECT_EQ(a11y->text(QAccessible::Description), QString());
    }
}

TEST(TrayRow, SubtitleAddsHeightButStopsAfterTwoLines) {
    // Builds a fresh row for each subtitle at a fixed width of 220, so the text is the one thing
    // that can change the height.
    const auto height = [](std::optional<QString> subtitle) {
        traykit::TrayRow row({QStringLiteral("Title"), subtitle, std::nullopt, std::nullopt}, false, false, nullptr,
                             EditorTheme{false});
        return row.heightForWidth(220);
    };
    const QString longText = QStringLiteral("A subtitle long enough to need far more than two lines in a narrow "
                                            "row, so that it is cut after the second one with an ellipsis.");
    EXPECT_EQ(height(std::nullopt), 48);
    // This text wraps, and the far longer one must come out equally high. The last check proves
    // the wrapped height really exceeds that of a single line, so the equality is not met by rows
    // that ignore their subtitle.
    const int two = height(QStringLiteral("Two short words then more words to wrap around once"));
    EXPECT_EQ(height(longText), two);
    EXPECT_GT(two, height(QStringLiteral("Short")));
}

TEST(NewBadge, ShowsUpperCaseAndReadsNew) {
    traykit::NewBadge badge(QStringLiteral("new"));
    EXPECT_EQ(badge.shownText(), QStringLiteral("NEW"));
    EXPECT_EQ(badge.height(), 18);
    // The accessible name is fixed: a badge showing BETA is also read as New.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&badge)->text(QAccessible::Name), QStringLiteral("New"));
    traykit::NewBadge beta(QStringLiteral("beta"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&beta)->text(QAccessible::Name), QStringLiteral("New"));
}

TEST(LiveDot, PulsesThreeTimesThenStaysStill) {
    traykit::LiveDot dot;
    // Building the dot starts nothing; the pulses begin when it is shown.
    EXPECT_FALSE(dot.pulse());
    // Three loops of 1800 ms make 5.4 seconds of pulsing in all.
    EXPECT_EQ(dot.pulseAnimation()->loopCount(), 3);
    EXPECT_EQ(dot.pulseAnimation()->duration(), 1800);
    EXPECT_EQ(dot.pulseAnimation()->easingCurve().type(), QEasingCurve::OutCubic);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(&dot)->state().invisible);
    // With animations off the pulses end at once; the dot stays still after a second showing.
    QSignalSpy ended(&dot, &traykit::LiveDot::pulsesEnded);
    // show() starts and finishes the pulses within the call, so the signal is checked without
    // waiting. All three still count as begun.
    dot.show();
    EXPECT_TRUE(dot.pulse());
    EXPECT_EQ(ended.size(), 1);
    dot.hide();
    // Showing it again must not start another round: the signal count stays at 1 and the pulse
    // count at 3.
    dot.show();
    EXPECT_EQ(ended.size(), 1);
    EXPECT_EQ(dot.pulsesBegun(), 3);
}

TEST(LiveDot, AnimatedPulsesCountToThree) {
    // This switch is process-wide. It is set back at the end because other tests read final values
    // at once.
    traykit::SpringAnimation::setAnimationsEnabled(true);
    traykit::LiveDot dot;
    // Shortens the run from 5.4 seconds to about 90 ms; the loop count stays as it is.
    dot.pulseAnimation()->setDuration(30);
    QSignalSpy ended(&dot, &traykit::LiveDot::pulsesEnded);
    dot.show();
    // The first pulse counts as soon as the dot shows, and the later ones as the loops go round,
    // up to 3.
    EXPECT_EQ(dot.pulsesBegun(), 1);
    EXPECT_TRUE(ended.wait(kEventWaitMs));
    EXPECT_EQ(dot.pulsesBegun(), 3);
    EXPECT_EQ(dot.pulseAnimation()->state(), QAbstractAnimation::Stopped);
    traykit::SpringAnimation::setAnimationsEnabled(false);
}

TEST(PressScale, AHeldButtonShrinksAndSpringsBack) {
    int taps = 0;
    traykit::RoundTrayButton button(QStringLiteral("chevron.left"), QStringLiteral("Back"), QStringLiteral("tray.back"),
                                    [&] { ++taps; }, EditorTheme{false});
    button.show();
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(20, 20));
    // With animations off the spring lands at once, so the pressed scale can be read right after
    // the event.
    EXPECT_DOUBLE_EQ(button.faceScale(), 0.93);
    // Released outside: no action, yet the face springs back.
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(60, 60));
    EXPECT_DOUBLE_EQ(button.faceScale(), 1);
    EXPECT_EQ(taps, 0);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(taps, 1);
    // The corners are outside the circle.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&button)->text(QAccessible::Name), QStringLiteral("Back"));
    // The size that the points above rest on: (60, 60) is outside the widget, while (1, 1) is
    // inside its rectangle but about 27 from the centre, beyond the radius of 20.
    EXPECT_EQ(button.size(), QSize(40, 40));
}

TEST(TraySmallButton, ShrinksItsTitleToSeventyPercentBeforeCutting) {
    traykit::TraySmallButton button(QStringLiteral("Add a condition"), true, QStringLiteral("add"), nullptr,
                                    EditorTheme{false});
    EXPECT_EQ(button.sizeHint().height(), 32);
    // 24 is the part of the width that does not shrink, so it is taken off before comparing. A
    // title 100 wide may shrink to 70, giving a minimum width of 94; the tolerance of 1 allows for
    // rounding to whole pixels.
    const int natural = button.sizeHint().width() - 24;
    EXPECT_NEAR(button.minimumSizeHint().width() - 24, natural * 0.7, 1);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&button)->text(QAccessible::Name), QStringLiteral("Add a condition"));
}

}  // namespace rows_test
