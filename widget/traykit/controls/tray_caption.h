// The caption under a group of controls: footnote text in the secondary ink, wrapped onto as many
// lines as it needs.
#pragma once

#include "widget/traykit/style/editor_theme.h"

#include <QLabel>

namespace traykit {

class TrayCaption final : public QLabel {
    Q_OBJECT
public:
    TrayCaption(const QString& text, EditorTheme theme, QWidget* parent = nullptr);
};

}  // namespace traykit
