/*
 * Gathers into one set the symbols a document can need, in three passes: those named directly,
 * those list data can supply, and those calendars draw. The flattened layers are computed once and
 * shared by the passes, while base-page edits take part in the first one alone. Because the result
 * is a set, the passes may meet the same symbol repeatedly, but one name at two weights stays two
 * entries.
 */
#include "widget/document/queries/used_symbols.h"

#include "widget/document/queries/document_queries.h"
#include "widget/document/tree/layer_descendants.h"
#include "widget/document/tree/layer_flattening.h"
#include "widget/document/model/visual_widget_document.h"

#include <algorithm>

namespace document {

namespace {

void insertSymbols(QSet<Symbol>& into, const QList<Symbol>& symbols) {
    for (const Symbol& symbol : symbols)
        into.insert(symbol);
}

}  // namespace

QSet<Symbol> usedSymbols(const VisualWidgetDocument& document, const SymbolSources& sources) {
    QList<Layer> shown;
    flattenLayers(document.layers, shown);
    QSet<Symbol> symbols;

    // Named symbols: base-page edits, then layers, each with their looks' changes.
    for (const ElementEdit& edit : document.overrides) {
        if (edit.symbol)
            symbols.insert(*edit.symbol);
        // Changes made by looks are included whether or not a look applies now, because the set
        // must cover what the widget may show later.
        for (const LookChange& change : allChanges(edit)) {
            if (change.symbol)
                symbols.insert(*change.symbol);
        }
    }
    for (const Layer& layer : shown) {
        if (layer.symbol)
            symbols.insert(*layer.symbol);
        for (const LookChange& change : allChanges(layer)) {
            if (change.symbol)
                symbols.insert(*change.symbol);
        }
    }

    // Symbols that list data names, at weight regular.
    for (const Layer& layer : shown) {
        QStringList keys;
        if (layer.symbolFrom)
            keys << *layer.symbolFrom;
        for (const LookChange& change : allChanges(layer)) {
            if (change.symbolFrom)
                keys << *change.symbolFrom;
        }
        for (const QString& key : keys) {
            const std::optional<QStringList> names = sources.itemFieldSymbols(key);
            if (!names)
                continue;
            // The actual data is not known here, so every name the field can take is added.
            for (const QString& name : *names)
                symbols.insert(Symbol{name, FontWeight::regular});
        }
    }

    // Symbols calendars draw by themselves, over every variant their looks produce (a weather
    // row or countdown switched on by a look needs its pictures too).
    QList<CalendarSpec> specs;
    for (const Layer& layer : shown) {
        if (layer.kind == LayerKind::calendar)
            specs << sources.calendarSpecsForSizes(layer);
    }
    // The weather symbols are requested without a calendar argument, so one matching spec is
    // enough and they are added once. Countdown symbols below depend on the spec and are requested
    // for each.
    if (std::any_of(specs.cbegin(), specs.cend(), [](const CalendarSpec& spec) { return showsWeather(spec); }))
        insertSymbols(symbols, sources.calendarWeatherSymbols());
    if (std::any_of(specs.cbegin(), specs.cend(),
                    [](const CalendarSpec& spec) { return spec.note == CalendarNote::streak; }))
        symbols.insert(Symbol{QStringLiteral("flame.fill"), FontWeight::semibold});
    for (const CalendarSpec& spec : specs)
        insertSymbols(symbols, sources.countdownSymbols(spec));
    return symbols;
}

}  // namespace document
