// What the main window shows while a widget file is dragged over it: a dashed rounded outline in
// the brand gradient on a faint pink wash, 12 points in from every side, with "Drop to import this
// widget" on a glass capsule in the middle. It fades in and out in 0.15 s and takes no pointer
// input, so the drop reaches the window beneath.
#pragma once

#include <QWidget>

class QVariantAnimation;

namespace mainview {

class DropOverlay final : public QWidget {
    Q_OBJECT

public:
    static constexpr double inset = 12;
    static constexpr double cornerRadius = 18;
    static constexpr double borderWidth = 3;
    static constexpr double dashOn = 10;
    static constexpr double dashOff = 7;
    static constexpr double washOpacity = 0.06;
    static constexpr int fadeMs = 150;
    static constexpr char label[] = "Drop to import this widget";
    static constexpr char labelSymbol[] = "square.and.arrow.down";

    explicit DropOverlay(QWidget* parent);

    // Fades in (shown) or out (hidden at the end).
    void setShown(bool shown);
    double opacity() const { return opacity_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVariantAnimation* fade_;
    double opacity_ = 0;
};

}  // namespace mainview
