// The capsule button of trays: accented (primary) or plain.
#pragma once

#include "widget/traykit/controls/press_scale.h"

#include <QString>

namespace traykit {

// The title is kept as the button's text, and both size hints are measured from it.
class TraySmallButton final : public PressButton {
    Q_OBJECT
public:
    TraySmallButton(const QString& title, bool primary, const QString& id, std::function<void()> action,
                    EditorTheme theme, QWidget* parent = nullptr);

    bool primary() const { return primary_; }
    QSize sizeHint() const override;
    // Narrower than sizeHint, as it counts the title at the smallest scale the painting allows.
    QSize minimumSizeHint() const override;

protected:
    void paintFace(QPainter& painter) override;
    QPainterPath hitShape() const override;

private:
    bool primary_;
};

}  // namespace traykit
