// A button for one widget size in the editor's top bar: the size's glyph with its letters, lit
// when it is the size being edited, washed when the size look being edited covers it.
#pragma once

#include "widget/document/model/html_widget_size.h"
#include "widget/traykit/controls/press_scale.h"

#include <QString>

namespace traykit {

class SizePill final : public PressButton {
    Q_OBJECT
public:
    SizePill(HTMLWidgetSize size, bool on, bool main, bool inLook, EditorTheme theme, std::function<void()> action,
             QWidget* parent = nullptr);

    // "Small", "Medium", "Large" or "Extra Large" (both extra large sizes).
    static QString sizeName(HTMLWidgetSize size);
    static QString tooltipText(HTMLWidgetSize size, bool main);
    static QString accessibilityLabel(HTMLWidgetSize size, bool main, bool inLook);
    static QString accessibilityHint(bool main);

    QSize sizeHint() const override;

protected:
    void paintFace(QPainter& painter) override;

private:
    QRectF glyphRect() const;

    HTMLWidgetSize size_;
    bool on_;
    bool main_;
    bool inLook_;
};

}  // namespace traykit
