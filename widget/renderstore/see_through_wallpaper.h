// The see-through wallpaper: a Home Screen screenshot per appearance ("light", "dark") in the
// container's "Wallpaper" folder, cut into a sharp and a frosted piece per widget size and
// Home Screen spot, with "wallpaper.json" recording the grid the pieces were cut for. Every
// stamp asks the desktop host to reload the "HTMLSnapshotWidget" timelines. All work is
// synchronous on the caller's thread; nothing is kept in memory.
#pragma once

#include "platform/foundation/result.h"
#include "widget/document/model/html_widget_size.h"

#include <QByteArray>
#include <QImage>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>

namespace SeeThroughWallpaper {

inline constexpr auto widgetKind = "HTMLSnapshotWidget";

// The stored metadata. A file that is missing or does not read is no metadata: empty version,
// empty grid, no sideways.
struct Meta {
    QString version;
    // Size raw value → slot text.
    QMap<QString, QString> grid;
    std::optional<bool> sideways;
    friend bool operator==(const Meta&, const Meta&) = default;
};

// The refusal of a picked screenshot, with the sentence the user sees (error code "problem").
Error problemError(const QString& sentence);

// The function that asks the desktop host to reload the timelines of a widget kind; the widget
// center provides it. None: nothing is asked.
using TimelineReloader = std::function<void(const QString& kind)>;
void setTimelineReloader(TimelineReloader reloader);

std::optional<QString> folder();
std::optional<QString> screenshotURL(const QString& appearance);
bool hasScreenshot();
// The file of a spot's sharp piece (PNG) or frosted piece (JPEG); none without a container.
std::optional<QString> piecePath(const QString& appearance, HTMLWidgetSize size, int row, int column, bool frosted);
// The frosted piece of a spot at one pixel per point, or none.
std::optional<QImage> piece(const QString& appearance, HTMLWidgetSize size, int row, int column);

// Decodes the picture, refuses what is no screenshot of this screen, stores it as PNG, cuts every
// offered size and restamps. A failed cut keeps the screenshot and is the error.
Result<void> save(const QByteArray& bytes, const QString& appearance);
// Removes the appearance's screenshot and pieces, then restamps.
void forget(const QString& appearance);
// Cuts again the sizes whose slot texts changed, for both stored appearances, then restamps;
// does nothing when nothing is stale.
void recutIfNeeded();

// Upright (false), sideways (true) or not from this screen (none), by the device's pixels.
std::optional<bool> orientation(const QImage& image);
// The refusal sentence for a picture, or none.
std::optional<QString> problem(const std::optional<QImage>& image);
Result<void> cut(const QString& appearance, const QList<HTMLWidgetSize>& sizes);
void restamp();
Meta readMeta();
void writeMeta(const QString& version, const QMap<QString, QString>& grid, std::optional<bool> sideways);

}  // namespace SeeThroughWallpaper
