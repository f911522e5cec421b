// The host's side of "WidgetCenter/widgets.json": the widgets it shows, each with an instance id
// of its own. Edits read, change and write the file under a lock held across processes, leave
// entries the host does not understand as they are, and never replace a file that does not read
// with an empty list: such a file is moved aside first.
#pragma once

#include "platform/foundation/result.h"
#include "platform/widgetcenter/widget_center.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace HostRegistry {

inline constexpr auto widgetKind = "HTMLSnapshotWidget";

struct HostWidget {
    // Passes the peer id check; it names the widget's settings and never a file.
    QString id;
    WidgetCenter::WidgetInfo info;

    friend bool operator==(const HostWidget&, const HostWidget&) = default;
};

// The family name of a widget size.
QString familyName(HTMLWidgetSize size);

// The widgets of the host's kind with a known family and a valid, unique id, in file order.
// No file: none. A file that does not read is the error.
Result<QList<HostWidget>> installedWidgets();

// The entry as the file holds it.
QJsonObject encodeWidget(const HostWidget& widget);

// Adds a widget of the host's kind under a fresh id; the id.
Result<QString> add(const QString& family, const std::optional<WidgetTarget>& content,
                    const QMap<QString, HomeScreenSpot>& spots);
// Replaces the family, content and spots of the entry with the id; fileNoSuchFile when none has it.
Result<void> change(const HostWidget& widget);
Result<void> remove(const QString& id);

}  // namespace HostRegistry
