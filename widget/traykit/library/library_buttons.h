// The library's two capsule buttons: a small one (plain or, when prominent, filled with the
// accent) whose clicks count over a 44-point-high capsule, and a primary one across the whole
// width with a pink shadow. The press shows at once, with no animation of its own.
#pragma once

#include <QAbstractButton>
#include <QBrush>
#include <QColor>
#include <QMargins>

namespace traykit {

struct LibrarySmallButtonStyle {
    static constexpr double sidePadding = 12;
    static constexpr double topBottomPadding = 8;
    static constexpr double minimumHeight = 44;
    static constexpr double pressedOpacity = 0.7;

    bool prominent = false;

    struct Look {
        QColor text;
        QBrush fill;
        double opacity = 1;
    };
    Look look(bool pressed, bool dark) const;
};

struct LibraryPrimaryButtonStyle {
    static constexpr double sidePadding = 20;
    static constexpr double topBottomPadding = 12;
    static constexpr double shadowRadius = 12;
    static constexpr double shadowDrop = 5;
    static constexpr double pressedOpacity = 0.85;
    static constexpr double pressedScale = 0.98;

    struct Look {
        QColor shadow;
        double opacity = 1;
        double scale = 1;
    };
    static Look look(bool pressed, bool reduceMotion);
};

class LibrarySmallButton final : public QAbstractButton {
    Q_OBJECT
public:
    LibrarySmallButton(const QString& title, bool prominent, QWidget* parent = nullptr);

    LibrarySmallButtonStyle style() const { return style_; }
    // The padded capsule, centred in the button.
    QRectF capsuleRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool hitButton(const QPoint& position) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    LibrarySmallButtonStyle style_;
};

class LibraryPrimaryButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit LibraryPrimaryButton(const QString& title, QWidget* parent = nullptr);

    // The room kept around the capsule for its shadow.
    static QMargins shadowMargins();
    QRectF capsuleRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool hitButton(const QPoint& position) const override;
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace traykit
