// The 40-point round icon button of tray headers (back, Done).
#pragma once

#include "widget/traykit/controls/press_scale.h"

#include <QString>

namespace traykit {

class RoundTrayButton final : public PressButton {
    Q_OBJECT
public:
    RoundTrayButton(const QString& symbol, const QString& label, const QString& id, std::function<void()> action,
                    EditorTheme theme, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {40, 40}; }

protected:
    void paintFace(QPainter& painter) override;
    QPainterPath hitShape() const override;

private:
    QString symbol_;
};

}  // namespace traykit
