// The library screens' backdrop and the rounded stage that previews sit on.
#pragma once

#include <QWidget>

namespace traykit {

// The soft backdrop under a whole screen: the base colour, a violet glow from the top-trailing
// corner and a pink one from the bottom-leading corner, each reaching as far as the screen is
// wide. It covers its screen, follows its size and stays behind the screen's children.
class LibraryBackdrop final : public QWidget {
    Q_OBJECT
public:
    explicit LibraryBackdrop(QWidget* screen);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

// A rounded stage (corner radius 30) for a preview: the content padded by 20 points and centred,
// at least `minHeight` tall and as wide as offered, on the stage colour with its dot grid and a
// vignette, edged by a hairline.
class LibraryPreviewStage final : public QWidget {
    Q_OBJECT
public:
    static constexpr double padding = 20;
    static constexpr double cornerRadius = 30;
    static constexpr double vignetteStart = 80;
    static constexpr double vignetteEnd = 320;

    LibraryPreviewStage(double minHeight, QWidget* content, QWidget* parent = nullptr);

    double minHeight() const { return minHeight_; }
    QWidget* content() const { return content_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double minHeight_;
    QWidget* content_;
};

}  // namespace traykit
