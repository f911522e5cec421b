// What the chrome's widgets ask of the screen that places them: the appearance, the toast, the
// open panel and arrangement, the space's shortness, the layers tray's fold and `say`.
#pragma once

#include "widget/editorscreen/arrangement/arrangement_values.h"
#include "widget/editorscreen/arrangement/panel.h"

#include <QString>

#include <functional>
#include <optional>

namespace editorscreen {

struct ChromeContext {
    std::function<bool()> isDark;
    std::function<std::optional<QString>()> toast;
    std::function<void(const QString&)> say;
    std::function<Panel()> panel;
    std::function<EditorLayout()> layout;
    // The editor area is under 560 points tall; under 760 (split only).
    std::function<bool()> isShort;
    std::function<bool()> shortColumn;
    std::function<void(bool)> setLayersOpened;
};

}  // namespace editorscreen
