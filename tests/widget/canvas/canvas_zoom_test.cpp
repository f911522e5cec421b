// Zoom: the trackpad pinch and Ctrl + the wheel as the same pinch, kept within 1 to 4, the
// spring back below 1.05, and the pan following size and zoom changes.
#include "tests/widget/canvas/canvas_fixtures.h"
#include "widget/canvas/gestures/pinch.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace canvas_fixtures;

namespace {

// Pans by a drag on empty canvas (the zoom must be above 1).
void panBy(CanvasScene& scene, QPointF step) {
    scene.pressAndMove({100, 95}, step);
    scene.releaseThere();
    scene.time.advance(1);
}

}  // namespace

TEST(CanvasZoom, PinchZoomStaysWithinOneToFour) {
    const struct {
        double start;
        double magnification;
        double zoom;
    } cases[] = {{1, 0.5, 1}, {2, 3, 4}, {1.5, 2, 3}, {1, qQNaN(), 1}, {2, -1, 2}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(canvas::pinchZoom(c.start, c.magnification), c.zoom);
}

TEST(CanvasZoom, TrackpadPinchFromBeginToEnd) {
    CanvasScene scene;
    scene.pinch(Qt::BeginNativeGesture);
    scene.pinch(Qt::ZoomNativeGesture, -0.5);
    EXPECT_EQ(scene.view->pinchStart(), 1.0);
    EXPECT_DOUBLE_EQ(scene.editor->zoom(), 1);
    scene.pinch(Qt::EndNativeGesture);
    EXPECT_FALSE(scene.view->pinchStart());

    scene.editor->setZoom(2);
    scene.pinch(Qt::BeginNativeGesture);
    scene.pinch(Qt::ZoomNativeGesture, 0.5);
    scene.pinch(Qt::ZoomNativeGesture, 1.0);  // 1.5 × 2 = 3 times the start
    EXPECT_EQ(scene.view->pinchStart(), 2.0);
    EXPECT_DOUBLE_EQ(scene.editor->zoom(), 4);
    // While the pinch runs, drags are left alone.
    scene.view->dragChanged({200, 190}, {220, 190}, {20, 0});
    EXPECT_FALSE(scene.view->drag());
    scene.pinch(Qt::EndNativeGesture);
    EXPECT_DOUBLE_EQ(scene.editor->zoom(), 4);
}

TEST(CanvasZoom, APinchEndingBelowOnePointOhFiveSpringsBack) {
    for (const double end : {1.04, 1.05}) {
        CanvasScene scene;
        scene.editor->setZoom(2);
        panBy(scene, {30, 10});
        ASSERT_EQ(scene.view->pan(), QPointF(30, 10));
        scene.pinch(Qt::BeginNativeGesture);
        scene.pinch(Qt::ZoomNativeGesture, end / 2 - 1);
        EXPECT_NEAR(scene.editor->zoom(), end, 1e-12);
        scene.pinch(Qt::EndNativeGesture);
        if (end < 1.05) {
            EXPECT_DOUBLE_EQ(scene.editor->zoom(), 1);
            EXPECT_EQ(scene.view->pan(), QPointF());
        } else {
            EXPECT_NEAR(scene.editor->zoom(), end, 1e-12);
            EXPECT_EQ(scene.view->pan(), QPointF(30, 10));
        }
    }
}

TEST(CanvasZoom, CtrlWheelIsAPinchThatEndsAfterThreeTenths) {
    CanvasScene scene;
    scene.ctrlWheel(1);
    EXPECT_EQ(scene.view->pinchStart(), 1.0);
    EXPECT_DOUBLE_EQ(scene.editor->zoom(), 1.1);
    scene.time.advance(0.2);
    scene.ctrlWheel(2);
    EXPECT_NEAR(scene.editor->zoom(), std::pow(1.1, 3), 1e-12);
    scene.time.advance(0.29);
    EXPECT_TRUE(scene.view->pinchStart());
    scene.time.advance(0.01);
    EXPECT_FALSE(scene.view->pinchStart());
    EXPECT_NEAR(scene.editor->zoom(), std::pow(1.1, 3), 1e-12);
    // Turned back a notch: a new pinch from the zoom it ended at.
    scene.ctrlWheel(-1);
    EXPECT_NEAR(scene.view->pinchStart().value_or(0), std::pow(1.1, 3), 1e-12);
    EXPECT_NEAR(scene.editor->zoom(), 1.21, 1e-12);
    scene.time.advance(0.3);
    // Out below 1: kept at 1, and the end springs back to exactly 1.
    scene.editor->setZoom(1.02);
    scene.ctrlWheel(-1);
    EXPECT_DOUBLE_EQ(scene.editor->zoom(), 1);
    scene.time.advance(0.3);
    EXPECT_DOUBLE_EQ(scene.editor->zoom(), 1);
    // A plain wheel turn is no pinch.
    QWheelEvent plain(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(scene.view.get(), &plain);
    EXPECT_FALSE(scene.view->pinchStart());
}

TEST(CanvasZoom, SizeAndZoomChangesPutThePanBack) {
    CanvasScene scene;
    scene.editor->setZoom(2);
    panBy(scene, {40, 0});
    ASSERT_EQ(scene.view->pan(), QPointF(40, 0));
    scene.editor->setFamily(HTMLWidgetSize::large);
    EXPECT_EQ(scene.view->pan(), QPointF());
    panBy(scene, {0, 25});
    ASSERT_EQ(scene.view->pan(), QPointF(0, 25));
    scene.editor->setZoom(1.5);
    EXPECT_EQ(scene.view->pan(), QPointF(0, 25));
    scene.editor->setZoom(1);
    EXPECT_EQ(scene.view->pan(), QPointF());
    // At zoom 1 a press on empty canvas starts nothing.
    scene.pressAndMove({100, 95}, {30, 0});
    EXPECT_FALSE(scene.view->drag());
}
