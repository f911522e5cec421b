// One button of the editor's dock of tools: a symbol in a circle with a caption under it (column
// form) or beside it with a value line (row form), and an optional corner bubble with a number
// or a mark.
#pragma once

#include "widget/traykit/controls/press_scale.h"

#include <QRectF>
#include <QString>

#include <optional>

namespace traykit {

class DockTool final : public PressButton {
    Q_OBJECT
public:
    enum class Style { plain, on, primary, lit };

    struct Fields {
        QString title;
        QString symbol;
        Style style = Style::plain;
        QString id;
        std::optional<QString> value;
        std::optional<int> badge;
        std::optional<QString> mark;
        bool compact = false;
        bool tight = false;
        bool row = false;
    };

    DockTool(Fields fields, EditorTheme theme, std::function<void()> action, QWidget* parent = nullptr);

    const Fields& fields() const { return fields_; }
    // The circle's diameter: 34 in the row form, else 38 when tight, else 44.
    double circleDiameter() const;
    // The bubble's rectangle, or an empty one when there is neither badge nor mark.
    QRectF bubbleRect() const;
    // The bubble's text ("3"), or empty when it shows a mark or nothing.
    QString bubbleText() const;
    // The column title's point size: 9.5 when tight, 10 when compact, else caption 2.
    double titlePoints() const;
    // Lines the column title may take: 2 when it holds a space or a soft hyphen.
    int titleLineLimit() const;

    QSize sizeHint() const override;

protected:
    void paintFace(QPainter& painter) override;

private:
    QRectF iconRect() const;
    QSizeF bubbleSize() const;

    Fields fields_;
};

}  // namespace traykit
