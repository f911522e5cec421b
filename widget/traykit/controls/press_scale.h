// The press style of nearly every button: the face shrinks to 0.93 about its centre while the
// button is held and springs back (response 0.3, damping 0.6). Buttons of the tray kit paint
// their face through `paintFace`; `hitShape` bounds where clicks count.
#pragma once

#include "widget/traykit/style/editor_theme.h"

#include <QAbstractButton>
#include <QPainterPath>

#include <functional>

namespace traykit {

class SpringAnimation;

class PressButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr double pressedScale = 0.93;

    explicit PressButton(EditorTheme theme, QWidget* parent = nullptr);

    EditorTheme theme() const { return theme_; }
    void setTheme(EditorTheme theme);
    // The face's current scale: 1 at rest, 0.93 once a press has settled.
    double faceScale() const { return scale_; }
    // The callback run on a click.
    void setAction(std::function<void()> action) { action_ = std::move(action); }

protected:
    virtual void paintFace(QPainter& painter) = 0;
    virtual QPainterPath hitShape() const;
    bool hitButton(const QPoint& position) const override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    // Springs the face toward the held or the resting scale when the held state changed.
    void followDown();

    EditorTheme theme_;
    double scale_ = 1;
    bool shownDown_ = false;
    SpringAnimation* spring_;
    std::function<void()> action_;
};

}  // namespace traykit
