// The list item fields the data picker offers when the layer being bound sits in a list's row:
// what the editor knows of that list, handed to the picker as its `item`. The picker reads it and
// calls `pick` with the field the user chose; it never changes the section.
#pragma once

#include "widget/document/model/visual_list_source.h"
#include "widget/editor/model/data_picker_purpose.h"
#include "widget/lists/visual_list_info.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// One item field of a list source; declared with the list item fields.
struct VisualItemField;

struct VisualItemSection {
    // The source of the list whose row holds the layer.
    VisualListSource source = VisualListSource::events;
    // "row", or "column" for a list laid out side by side.
    QString word;
    // What the editor last loaded for the list; none while nothing is loaded.
    std::optional<VisualListInfo> info;
    // The rows the list drew in the last preview, at least 1.
    qint64 shown = 1;
    // The ids of the item fields the layer uses now.
    QStringList current;
    // The Health metric of a list of a metric's days.
    std::optional<QString> metric;
    VisualDataPickerPurpose purpose = VisualDataPickerPurpose::text;
    // When present only these item field ids are offered (an empty set offers none).
    std::optional<QSet<QString>> only;
    // Applies the chosen item field to the layer being bound.
    std::function<void(const VisualItemField&)> pick;
};
