// The table from the symbol names the system uses to icons of the bundled icon set, and the
// drawing styles: which icon file draws a name at a weight, whole or one layer at a time.
#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace symbols {

// The icon set's drawing styles; weights map onto them.
enum class Style { thin, light, regular, bold, fill };

// A name the table holds, after falling back to a shorter name where needed.
struct ResolvedSymbol {
    QString name;  // the table's name
    QString icon;  // the icon set's name
    bool fill = false;
    bool hasBack = false;  // whether the icon has a back layer
};

// Whether the table holds this exact name.
bool has(QStringView name);

// The table's entry for a name, or for the first shorter name found by dropping dot-separated
// parts from the end ("cloud.sun.rain.fill" tries "cloud.sun.fill" before "cloud.sun"). None
// when nothing matches.
std::optional<ResolvedSymbol> resolve(QStringView name);

// Every name of the table, sorted.
QStringList tableNames();

// The style a raw weight text draws in: ultraLight and thin → thin; light → light; regular and
// medium → regular; semibold, bold, heavy and black → bold; any other text counts as semibold.
Style styleForWeight(QStringView weight);

// Resource path of the picture of one layer of a resolved symbol: layer 0 is the whole symbol
// (the fill form for ".fill" names, else the weight's outline), layer 1 its outline (the regular
// outline for ".fill" names), layer 2 its back shape. Empty when the layer has no content.
QString layerPath(const ResolvedSymbol& symbol, Style style, int layer);

}  // namespace symbols
