// A 38-point tall glass capsule around a row of controls of the canvas bars.
#pragma once

#include "widget/traykit/style/editor_theme.h"

#include <QList>
#include <QWidget>

namespace traykit {

class GlassCapsule final : public QWidget {
    Q_OBJECT
public:
    // The capsule takes the controls, in row order.
    GlassCapsule(EditorTheme theme, const QList<QWidget*>& content, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    EditorTheme theme_;
};

}  // namespace traykit
