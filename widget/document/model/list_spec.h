// The settings of a list layer. They hold the layer shown when the list has nothing to show,
// so this header and layer.h include each other: ListSpec is complete before Layer needs it,
// and Layer is complete for everything that uses a ListSpec.
#pragma once

#include "widget/document/model/binding.h"
#include "widget/document/model/list_layout.h"
#include "widget/document/model/raw_text.h"
#include "widget/document/model/value_compare.h"
#include "widget/document/model/visual_list_source.h"
#include "widget/document/model/web_request.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace document {

struct Layer;

// Where a part goes in a classic list row.
enum class RowSlot { start, title, detail, end };
constexpr auto rawTable(RowSlot) { return std::to_array<std::string_view>({"start", "title", "detail", "end"}); }

// One fresh "Nothing to show" message: the stored empty state of new list settings.
QList<Layer> defaultEmptyStorage();

// A new value is the default list settings (one fresh empty-state message included).
struct ListSpec {
    VisualListSource source = VisualListSource::events;
    // For readings and days: the Health metric id.
    std::optional<QString> metric;
    // A range key of the source; empty or unknown: the source's first range.
    QString range;
    // 1 to 100.
    int limit = 5;
    std::optional<QString> sort;
    QStringList calendars;
    QStringList lists;
    QStringList activities;
    bool includeAllDay = true;
    bool keepDone = true;
    std::optional<double> goal;
    ListLayout layout = ListLayout::stacked;
    double spacing = 6;
    std::optional<double> columnSpacing;
    bool dividers = false;
    bool alternate = false;
    bool card = false;
    bool compact = false;
    std::optional<double> rowHeight;
    std::optional<QString> style;
    std::optional<WebList> web;
    std::optional<QString> photoSet;
    std::optional<Place> place;
    // Written under "empty"; only the first layer is ever used or written.
    QList<Layer> emptyStorage = defaultEmptyStorage();
    bool previewEmpty = false;
    // Editor-only: "copies" or "ghost".
    std::optional<QString> dim;

    static ListSpec makeDefault();

    auto fields() const {
        return std::tie(source, metric, range, limit, sort, calendars, lists, activities, includeAllDay, keepDone,
                        goal, layout, spacing, columnSpacing, dividers, alternate, card, compact, rowHeight, style,
                        web, photoSet, place, emptyStorage, previewEmpty, dim);
    }
    friend bool operator==(const ListSpec& a, const ListSpec& b);
};

}  // namespace document

#include "widget/document/model/layer.h"
