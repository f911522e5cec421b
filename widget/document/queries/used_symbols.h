// The symbol pictures a widget page may have to draw: those the layers, looks and base-page
// edits name, those list data can name, and those calendars draw by themselves. The tables of
// item fields and calendar symbols belong to the list and calendar libraries, which answer
// through `SymbolSources`.
#pragma once

#include "widget/document/model/calendar_spec.h"
#include "widget/document/model/layer.h"
#include "widget/document/model/style.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

struct VisualWidgetDocument;

namespace document {

class SymbolSources {
public:
    virtual ~SymbolSources() = default;
    // `VisualItemField.byID`: every name the item field's value can take (its `symbols`); none
    // when no item field has that id.
    virtual std::optional<QStringList> itemFieldSymbols(const QString& itemFieldID) const = 0;
    // `calendarSpecsForSizes`: the layer's own calendar settings, then those its size looks
    // and looks produce.
    virtual QList<CalendarSpec> calendarSpecsForSizes(const Layer& layer) const = 0;
    // `calendarWeatherSymbols`: what a calendar's weather row can draw.
    virtual QList<Symbol> calendarWeatherSymbols() const = 0;
    // `countdownSymbols`: what a countdown of the settings can draw, by its source.
    virtual QList<Symbol> countdownSymbols(const std::optional<CalendarSpec>& calendar) const = 0;
};

// `VisualWidgetDocument.usedSymbols`: over the layers that can show (`flattenLayers`) and the
// base-page edits. Symbols count by name and weight together.
QSet<Symbol> usedSymbols(const VisualWidgetDocument& document, const SymbolSources& sources);

}  // namespace document
