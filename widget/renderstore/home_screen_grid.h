// Where widgets sit on a phone's Home Screen page as a full-screen screenshot shows it: the
// screenshot's pixel size, pixels per point, each widget size in points and the band above the
// first row; from these the spots of each size, their titles and their frames in pixels. The
// grid stays phone-shaped on the desktop too; pad (tablet) grids are supported but `current`
// never makes one.
#pragma once

#include "widget/document/model/html_widget_size.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <map>
#include <optional>

struct HomeScreenSpot {
    int row = 0;
    int column = 0;

    // The row's digits followed by the column's: "00", "21".
    QString id() const;
    // Exactly two characters, both digits: row then column.
    static std::optional<HomeScreenSpot> parse(const QString& text);

    friend bool operator==(const HomeScreenSpot&, const HomeScreenSpot&) = default;
};

size_t qHash(const HomeScreenSpot& spot, size_t seed = 0);

struct HomeScreenGrid {
    // A tablet grid; every length in pixels.
    struct Pad {
        int columns = 0;
        int rows = 0;
        double small = 0;
        double left = 0;
        double top = 0;
        double columnStep = 0;
        double rowStep = 0;
        double wide = 0;
        double widest = 0;
        friend bool operator==(const Pad&, const Pad&) = default;
    };

    // Width and height in pixels.
    QSizeF screen;
    // Pixels per point.
    double scale = 1;
    // Widget sizes in points.
    std::map<HTMLWidgetSize, QSizeF> sizes;
    // Pixels from the top of the screen to the first widget row.
    double top = 0;
    std::optional<Pad> pad;
    // Drawing factor; the frosted pieces blur with 16 × drawn points.
    double drawn = 1;

    // The grid of this device from `DeviceMetrics::current` and the display sizes.
    static HomeScreenGrid current();
    // Pixel size "<w>x<h>" → (point width, top in pixels).
    static const std::map<QString, std::pair<double, double>>& knownScreens();

    QList<HTMLWidgetSize> offeredSizes() const;
    QList<HomeScreenSpot> spots(HTMLWidgetSize size) const;
    HomeScreenSpot nearestSpot(int row, int column, HTMLWidgetSize size) const;
    // Pixels, origin top left, of the spot nearest to the asked position.
    QRectF slotFrame(HTMLWidgetSize size, int row, int column) const;
    QString spotTitle(int row, int column, HTMLWidgetSize size) const;
    // "<id>:<x>,<y>,<w>,<h>" per spot (whole numbers cut toward zero), joined by ";".
    QString slotText(HTMLWidgetSize size) const;

    friend bool operator==(const HomeScreenGrid&, const HomeScreenGrid&) = default;
};

size_t qHash(const HomeScreenGrid::Pad& pad, size_t seed = 0);
size_t qHash(const HomeScreenGrid& grid, size_t seed = 0);
