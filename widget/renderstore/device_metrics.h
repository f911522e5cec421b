// The user's screen as pages are drawn for it: the primary screen's size in points, its scale,
// its size in pixels and the desktop appearance. Measured afresh at every call; each measurement
// with a screen is written to the shared defaults, so that one without a screen (and the
// desktop host) gets the last known values.
#pragma once

#include <QSizeF>
#include <QString>

#include <optional>

struct DeviceMetrics {
    QSizeF size{1512, 982};
    double scale = 2;
    QSizeF pixels{3024, 1964};
    // "dark" or "light".
    QString appearance = QStringLiteral("light");

    // Size and scale from the primary screen (or the stored values, or the built-in ones),
    // appearance from the system appearance. Call on the GUI thread.
    static DeviceMetrics current();

    friend bool operator==(const DeviceMetrics&, const DeviceMetrics&) = default;
};

// Test seams for the screen: none, a given size in points and scale, or the real one.
namespace DeviceMetricsTesting {
void useNoScreen();
void useScreen(QSizeF size, double scale);
void reset();
}  // namespace DeviceMetricsTesting
