// Colour choices as small round dots: a preset colour (`ColorDot`), and the rainbow dot and
// swatch that open the application's colour panel for a free choice.
#pragma once

#include "widget/traykit/controls/press_scale.h"
#include "widget/traykit/controls/swatch.h"

#include <QString>

#include <functional>
#include <optional>

class QConicalGradient;

namespace traykit {

using ColorPick = std::function<void(const QString&)>;

class ColorDot final : public PressButton {
    Q_OBJECT
public:
    ColorDot(std::optional<QString> hex, const QString& title, bool on, const QString& id,
             std::optional<QString> label, std::function<void()> action, EditorTheme theme, QWidget* parent = nullptr);

    // The text on the grey face when there is no colour ("A" unless a label is given).
    QString faceLabel() const { return label_; }
    QSize sizeHint() const override { return {36, 36}; }

protected:
    void paintFace(QPainter& painter) override;
    QPainterPath hitShape() const override;

private:
    std::optional<QString> hex_;
    QString label_;
    bool on_;
};

class OtherColorDot final : public PressButton {
    Q_OBJECT
public:
    OtherColorDot(std::optional<QString> custom, std::optional<QString> start, const QString& id,
                  bool supportsOpacity, ColorPick pick, EditorTheme theme, QWidget* parent = nullptr);

    // The colour the panel opens at: the custom colour, else the start, else white.
    QString panelStart() const;
    QSize sizeHint() const override { return {36, 36}; }

protected:
    void paintFace(QPainter& painter) override;
    QPainterPath hitShape() const override;

private:
    std::optional<QString> custom_;
    std::optional<QString> start_;
    bool supportsOpacity_;
    ColorPick pick_;
};

class OtherColorSwatch final : public Swatch {
    Q_OBJECT
public:
    // `face` draws a custom colour's face from its text.
    OtherColorSwatch(std::optional<QString> custom, std::optional<QString> start, const QString& id,
                     bool supportsOpacity, ColorPick pick, std::function<void(QPainter&, const QRectF&, const QString&)> face,
                     EditorTheme theme, QWidget* parent = nullptr);

    QString panelStart() const;

private:
    std::optional<QString> custom_;
    std::optional<QString> start_;
};

// The panel's start colour for a control: custom, else start, else "#FFFFFF".
QString colorPanelStart(const std::optional<QString>& custom, const std::optional<QString>& start);
// The rainbow through the system colours, clockwise from the right.
QConicalGradient rainbowGradient(QPointF centre, bool dark);

}  // namespace traykit
