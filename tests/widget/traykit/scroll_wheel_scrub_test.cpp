// The scroll-wheel scrub: the step rules as a table, and Qt wheel events (pixels with their
// phases, wheel lines) sent to a control while the filter is on, off, and on again.
#include "widget/traykit/scrolling/scroll_wheel_scrub.h"

#include <QCoreApplication>
#include <QWheelEvent>
#include <QWidget>
#include <gtest/gtest.h>

namespace scroll_wheel_scrub_test {

using traykit::WheelScrubStep;

TEST(WheelScrubStep, FollowsTheRules) {
    const struct {
        double dx, dy;
        bool precise;
        WheelScrubStep step;
    } cases[] = {
        {3, 1, true, {3, true}},
        {-3, 1, true, {-3, true}},
        {1, 3, true, {std::nullopt, false}},
        {2, 2, true, {std::nullopt, false}},
        {0, 0, true, {std::nullopt, false}},
        {0, 1, false, {-12, true}},
        {0, -2, false, {24, true}},
        {1, 0, false, {12, true}},
        {-1, 0, false, {-12, true}},
        {1, 1, false, {-12, true}},
        {0, 0, false, {0, true}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(traykit::wheelScrubStep(c.dx, c.dy, c.precise), c.step) << c.dx << "," << c.dy << " " << c.precise;
}

QWheelEvent wheel(QPoint pixels, QPoint angle, Qt::ScrollPhase phase) {
    return QWheelEvent(QPointF(5, 5), QPointF(5, 5), pixels, angle, Qt::NoButton, Qt::NoModifier, phase, false);
}

TEST(ScrollWheelScrub, TakesWheelEventsOnlyWhileThePointerIsOver) {
    QWidget control;
    QList<double> distances;
    traykit::ScrollWheelScrub scrub(&control, [&](double d) { distances << d; });
    control.show();

    const struct {
        const char* what;
        QPoint pixels, angle;
        Qt::ScrollPhase phase;
        std::optional<double> distance;
        bool swallowed;
    } cases[] = {
        {"swipe begins", {}, {}, Qt::ScrollBegin, std::nullopt, false},
        {"mostly sideways swipe", {3, 1}, {24, 8}, Qt::ScrollUpdate, 3, true},
        {"mostly vertical swipe", {1, 3}, {8, 24}, Qt::ScrollUpdate, std::nullopt, false},
        {"diagonal swipe", {2, 2}, {16, 16}, Qt::ScrollUpdate, std::nullopt, false},
        {"momentum", {-5, 0}, {-40, 0}, Qt::ScrollMomentum, -5, true},
        {"swipe ends", {}, {}, Qt::ScrollEnd, std::nullopt, false},
        // A wheel turned away from the user: one line up raises a ruler's value.
        {"wheel away from the user", {}, {0, 120}, Qt::NoScrollPhase, -12, true},
        {"wheel toward the user, two lines", {}, {0, -240}, Qt::NoScrollPhase, 24, true},
        {"tilted wheel", {}, {120, 0}, Qt::NoScrollPhase, 12, true},
        {"equal lines count as vertical", {}, {120, 120}, Qt::NoScrollPhase, -12, true},
        {"a wheel event without lines", {}, {0, 0}, Qt::NoScrollPhase, 0, true},
    };

    // Before the pointer enters nothing is taken.
    QWheelEvent before = wheel({}, {0, 120}, Qt::NoScrollPhase);
    QCoreApplication::sendEvent(&control, &before);
    EXPECT_TRUE(distances.isEmpty());
    EXPECT_FALSE(before.isAccepted());

    for (int round = 0; round < 2; ++round) {
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(&control, &enter);
        QCoreApplication::sendEvent(&control, &enter);  // entering twice keeps one filter
        EXPECT_TRUE(scrub.monitoring());
        for (const auto& c : cases) {
            distances.clear();
            QWheelEvent event = wheel(c.pixels, c.angle, c.phase);
            QCoreApplication::sendEvent(&control, &event);
            // Passed on: the control's own handler ignores it, so it would go up to the enclosing area.
            EXPECT_EQ(event.isAccepted(), c.swallowed) << c.what;
            EXPECT_EQ(distances, c.distance ? QList<double>{*c.distance} : QList<double>{}) << c.what;
        }
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&control, &leave);
        EXPECT_FALSE(scrub.monitoring());
        distances.clear();
        QWheelEvent after = wheel({}, {0, 120}, Qt::NoScrollPhase);
        QCoreApplication::sendEvent(&control, &after);
        EXPECT_TRUE(distances.isEmpty());
    }

    // The control going away while the pointer is over it removes the filter.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(&control, &enter);
    control.hide();
    EXPECT_FALSE(scrub.monitoring());
}

}  // namespace scroll_wheel_scrub_test
