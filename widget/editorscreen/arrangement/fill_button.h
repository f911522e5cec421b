// The circular fill and shrink button over the layers tray and the open panel: a 36-point glass
// circle with the arrows that grow (or, filled, shrink) the part under it.
#pragma once

#include "widget/editorscreen/arrangement/arrangement_rules.h"
#include "widget/traykit/controls/press_scale.h"

namespace editorscreen {

class FillButton final : public traykit::PressButton {
    Q_OBJECT
public:
    FillButton(bool filled, const FillButtonTexts& texts, std::function<void()> action, traykit::EditorTheme theme,
               QWidget* parent = nullptr);

    bool filled() const { return filled_; }
    QSize sizeHint() const override { return {36, 36}; }

    // The symbol of the face: arrows pointing in when filled, out otherwise.
    static QString symbol(bool filled);

protected:
    void paintFace(QPainter& painter) override;
    QPainterPath hitShape() const override;

private:
    bool filled_;
};

}  // namespace editorscreen
