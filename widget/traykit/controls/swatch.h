// A round choice tile with a caption: a circle filled with a paint (the tile gradient when it
// has none), an optional face drawn over it, and the accent ring and 1.04 lift when chosen.
#pragma once

#include "widget/traykit/controls/press_scale.h"

#include <QBrush>
#include <QString>

#include <functional>
#include <optional>

namespace traykit {

class SpringAnimation;

// Draws a face inside the circle (its bounds in widget coordinates).
using SwatchFace = std::function<void(QPainter&, const QRectF& circle)>;

class Swatch : public PressButton {
    Q_OBJECT
public:
    static constexpr double defaultDiameter = 58;

    Swatch(const QString& title, bool on, const QString& id, std::optional<QBrush> fill,
           std::optional<QString> hint, std::function<void()> action, SwatchFace face, EditorTheme theme,
           QWidget* parent = nullptr);

    bool isOn() const { return on_; }
    void setOn(bool on);
    // The circle's diameter (the strip sets it; 58 by default).
    double diameter() const { return diameter_; }
    void setDiameter(double diameter);
    // The circle in widget coordinates, unscaled.
    QRectF circleRect() const;
    QString title() const { return title_; }

    QSize sizeHint() const override;

protected:
    void paintFace(QPainter& painter) override;

private:
    void updateAccessibility();
    // The caption's lines and font at the tile's width: up to two lines, shrunk down to 0.75.
    QStringList captionLines(QFont* font) const;

    QString title_;
    bool on_;
    std::optional<QBrush> fill_;
    QString hint_;
    SwatchFace face_;
    double diameter_ = defaultDiameter;
    double lift_;
    SpringAnimation* spring_;
};

}  // namespace traykit
