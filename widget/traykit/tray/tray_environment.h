// What the host hands a tray through the environment: the height it may take, whether it
// stretches to it, the width kept free at the header's end, and the resize handler.
#pragma once

#include <QByteArray>

#include <functional>
#include <optional>

class QWidget;

namespace traykit {

// `full`: the tray is full height now; `set` asks the host for full (true) or normal height.
struct TrayResize {
    bool full = false;
    std::function<void(bool)> set;
};

extern const QByteArray trayRoomKey;
extern const QByteArray trayFillsRoomKey;
extern const QByteArray trayTitleRoomKey;
extern const QByteArray trayResizeKey;

// Each read from the widget's nearest ancestor (itself included) that sets it, else the default:
// 10000, false, 0 and none.
double trayRoom(const QWidget* widget);
bool trayFillsRoom(const QWidget* widget);
double trayTitleRoom(const QWidget* widget);
std::optional<TrayResize> trayResize(const QWidget* widget);

void setTrayRoom(QWidget* widget, double room);
void setTrayFillsRoom(QWidget* widget, bool fills);
void setTrayTitleRoom(QWidget* widget, double room);
void setTrayResize(QWidget* widget, std::optional<TrayResize> resize);

}  // namespace traykit
