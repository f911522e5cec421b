// The installed widgets and their timelines. The desktop host writes the registry of the widgets
// it shows to "WidgetCenter/widgets.json" in the shared container:
//   {"widgets":[{"id":"…","kind":"HTMLSnapshotWidget","family":"systemSmall",
//                "content":"<page>[~<variant>]","spots":{"<size>":"NN"}}]}
// and watches "WidgetCenter/generations.json" ({"<kind>": counter}), which a timeline reload
// bumps. Every host value is checked before use: content ids through the peer id check, spots
// as two digits.
#pragma once

#include "platform/foundation/result.h"
#include "widget/renderstore/home_screen_grid.h"
#include "widget/renderstore/render_job.h"

#include <QList>
#include <QJsonValue>
#include <QMap>
#include <QString>

#include <optional>

namespace WidgetCenter {

inline constexpr auto registryFile = "WidgetCenter/widgets.json";
inline constexpr auto generationsFile = "WidgetCenter/generations.json";

// The host's family names.
inline constexpr auto familySmall = "systemSmall";
inline constexpr auto familyMedium = "systemMedium";
inline constexpr auto familyLarge = "systemLarge";
inline constexpr auto familyExtraLarge = "systemExtraLarge";
inline constexpr auto familyExtraLargePortrait = "systemExtraLargePortrait";

// One installed widget as the host registered it.
struct WidgetInfo {
    QString kind;
    // As written; the known names are above, others are kept for the caller to skip.
    QString family;
    // The chosen content; none when the widget is not configured yet.
    std::optional<WidgetTarget> content;
    // Widget size raw value → Home Screen spot.
    QMap<QString, HomeScreenSpot> spots;

    friend bool operator==(const WidgetInfo&, const WidgetInfo&) = default;
};

// The widget size of a host family; none for any other family.
std::optional<HTMLWidgetSize> sizeOfFamily(const QString& family);

// One registry entry as the application reads it; none when it is left out (see below).
std::optional<WidgetInfo> widgetInfo(const QJsonValue& entry);

// The host's registry. No file: no widgets. A file that cannot be read or is not a registry is
// the error. Entries with missing or mistyped fields, or content that fails the id check, are
// left out; spots that are not two digits, or not under a size name, are dropped.
Result<QList<WidgetInfo>> currentConfigurations();
// The same, also counting the entries left out because their content failed the id check.
Result<QList<WidgetInfo>> currentConfigurations(int& invalidContent);

// Bumps the kind's counter in the generations file, atomically and under a lock held across
// processes. The host redraws that kind's widgets when it sees the change.
Result<void> reloadTimelines(const QString& kind);

// The kind's counter; 0 when the file or the kind is missing or does not read.
qint64 generation(const QString& kind);

}  // namespace WidgetCenter
