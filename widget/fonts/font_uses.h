// The Google fonts a document needs: every family, style and axis setting anywhere in its
// JSON form (layers, children, list rows, looks, size looks, tap looks and overrides alike),
// with the weights wanted of each.
#pragma once

#include "widget/document/model/google_font_selection.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <optional>

struct GoogleFontFamily;

namespace GoogleFontHTML {

struct Use {
    GoogleFontSelection selection;
    // In the order gathered; repeats stay until two uses are merged.
    QList<int> weights;

    friend bool operator==(const Use&, const Use&) = default;
};

// The document's uses in order of first appearance, no two with equal selections. When the
// document can show other text than its first drawing (groups, lists, calendars, charts, looks,
// size looks, overrides), a static family's use asks for every weight of its style.
QList<Use> uses(const QJsonObject& document, const QList<GoogleFontFamily>& families);

// The walk under `node`, with the font and weight it inherits. Sets `mayChange` when the node
// or one below it can change what is shown.
void collectUses(const QJsonValue& node, const std::optional<GoogleFontSelection>& currentFont,
                 int currentWeight, bool& mayChange, QList<Use>& uses);

// Appends a use, or merges the weights into the use with an equal selection (merged weights
// without repeats, ascending).
void addUse(const GoogleFontSelection& selection, const QList<int>& weights, QList<Use>& uses);

// "ultraLight" 100 … "black" 900; none for any other name.
std::optional<int> weightOfName(const QString& name);

// Weights in ascending order, each once.
QList<int> sortedUniqueWeights(QList<int> weights);

}  // namespace GoogleFontHTML
