// The top chrome above the canvas: a glass capsule with the appearance switch and the zoom
// buttons (×1.5 and ÷1.5 within 1…4, each disabled at its limit).
#pragma once

#include <QSharedPointer>
#include <QWidget>

class VisualEditorModel;

namespace editorscreen {

inline constexpr double kLeastZoom = 1;
inline constexpr double kMostZoom = 4;
inline constexpr double kZoomStep = 1.5;

// The zoom after a step out or in, held to 1…4.
double zoomedOut(double zoom);
double zoomedIn(double zoom);
// The other appearance: "light" for "dark", else "dark".
QString otherAppearance(const QString& appearance);

class CanvasTopChrome final : public QWidget {
    Q_OBJECT
public:
    CanvasTopChrome(QSharedPointer<VisualEditorModel> editor, bool dark, QWidget* parent = nullptr);

    // Makes the capsule again for the model's appearance and zoom.
    void rebuild(bool dark);

private:
    QSharedPointer<VisualEditorModel> editor_;
    QWidget* capsule_ = nullptr;
    bool dark_ = false;
};

}  // namespace editorscreen
