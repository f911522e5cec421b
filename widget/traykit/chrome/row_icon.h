// A 34-point symbol button of the canvas bars, with a tooltip; drawn faint when disabled.
#pragma once

#include "widget/traykit/controls/press_scale.h"

#include <QString>

#include <optional>

namespace traykit {

class RowIcon final : public PressButton {
    Q_OBJECT
public:
    static constexpr double disabledOpacity = 0.32;

    RowIcon(const QString& symbol, const QString& label, const QString& id, std::optional<QString> hint, bool enabled,
            EditorTheme theme, std::function<void()> action, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {34, 34}; }

protected:
    void paintFace(QPainter& painter) override;

private:
    QString symbol_;
};

}  // namespace traykit
