/*
 * Ties each tray setting's key to one value type and one default, over the general environment
 * store. The getters supply the default themselves when nothing is found, so it is never stored.
 */
#include "widget/traykit/tray/tray_environment.h"

#include "widget/traykit/scrolling/environment.h"

namespace traykit {

const QByteArray trayRoomKey = QByteArrayLiteral("trayRoom");
const QByteArray trayFillsRoomKey = QByteArrayLiteral("trayFillsRoom");
const QByteArray trayTitleRoomKey = QByteArrayLiteral("trayTitleRoom");
const QByteArray trayResizeKey = QByteArrayLiteral("trayResize");

// So large that a tray whose host sets no room is in effect uncapped.
double trayRoom(const QWidget* widget) { return environmentValue<double>(widget, trayRoomKey).value_or(10000); }

bool trayFillsRoom(const QWidget* widget) { return environmentValue<bool>(widget, trayFillsRoomKey).value_or(false); }

double trayTitleRoom(const QWidget* widget) { return environmentValue<double>(widget, trayTitleRoomKey).value_or(0); }

std::optional<TrayResize> trayResize(const QWidget* widget) {
    return environmentValue<TrayResize>(widget, trayResizeKey);
}

void setTrayRoom(QWidget* widget, double room) { setEnvironmentValue(widget, trayRoomKey, room); }

void setTrayFillsRoom(QWidget* widget, bool fills) { setEnvironmentValue(widget, trayFillsRoomKey, fills); }

void setTrayTitleRoom(QWidget* widget, double room) { setEnvironmentValue(widget, trayTitleRoomKey, room); }

// Clearing is not the same as storing a TrayResize with an empty `set`: EditorTray draws the
// grabber whenever a value is present.
void setTrayResize(QWidget* widget, std::optional<TrayResize> resize) {
    if (resize)
        setEnvironmentValue(widget, trayResizeKey, std::move(*resize));
    else
        clearEnvironmentValue(widget, trayResizeKey);
}

}  // namespace traykit
