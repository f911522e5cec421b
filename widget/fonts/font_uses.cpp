/*
 * Walks a widget's JSON and gathers which Google fonts it uses, and at which weights. uses starts
 * collectUses at the root with no font and weight 400; each object may change the font and weight
 * it inherited and passes the outcome down to its members. addUse keeps one entry per selection.
 * If the walk finds anything that can alter the look later, uses widens the weights of families
 * without axes to all they have.
 */
#include "widget/fonts/font_uses.h"

#include "widget/document/model/style.h"
#include "widget/fonts/google_font_catalog.h"

#include <QJsonArray>

#include <algorithm>

namespace GoogleFontHTML {

namespace {

// A style's "googleFont": needs a text "family"; "italic" counts only as a Boolean, "axes" only
// as an object of numbers.
std::optional<GoogleFontSelection> styleFont(const QJsonObject& style) {
    const QJsonValue font = style.value(u"googleFont");
    if (!font.isObject()) return std::nullopt;
    const QJsonObject object = font.toObject();
    const QJsonValue family = object.value(u"family");
    if (!family.isString()) return std::nullopt;
    GoogleFontSelection selection;
    selection.family = family.toString();
    const QJsonValue italic = object.value(u"italic");
    // Anything but a Boolean counts as upright; the font itself still holds.
    selection.italic = italic.isBool() && italic.toBool();
    const QJsonValue axes = object.value(u"axes");
    if (axes.isObject()) {
        const QJsonObject axisObject = axes.toObject();
        QMap<QString, double> values;
        bool allNumbers = true;
        // One value that is not a number ends the loop and drops all axes, not just that one, so a
        // selection never carries half of its axes.
        for (auto it = axisObject.begin(); it != axisObject.end() && allNumbers; ++it) {
            if (it.value().isDouble()) values.insert(it.key(), it.value().toDouble());
            else allNumbers = false;
        }
        if (allNumbers) selection.axes = values;
    }
    return selection;
}

bool isNonEmptyArray(const QJsonValue& value) {
    return value.isArray() && !value.toArray().isEmpty();
}

}  // namespace

std::optional<int> weightOfName(const QString& name) {
    if (const std::optional<document::FontWeight> weight = fromRawValue<document::FontWeight>(name))
        return document::numericWeight(*weight);
    return std::nullopt;
}

void addUse(const GoogleFontSelection& selection, const QList<int>& weights, QList<Use>& uses) {
    for (Use& use : uses) {
        if (use.selection == selection) {
            // Merging {400, 700} with {500, 700} gives {400, 500, 700}. A first list is stored as
            // it came, possibly unsorted; requestURL sorts the list it uses.
            use.weights = sortedUniqueWeights(use.weights + weights);
            return;
        }
    }
    uses.append(Use{selection, weights});
}

// Font and weight come from the parent and go down only, so siblings do not affect each other.
// mayChange and uses are shared by the whole walk, and mayChange is only ever raised.
void collectUses(const QJsonValue& node, const std::optional<GoogleFontSelection>& currentFont,
                 int currentWeight, bool& mayChange, QList<Use>& uses) {
    if (node.isArray()) {
        const QJsonArray array = node.toArray();
        for (const QJsonValue& element : array) collectUses(element, currentFont, currentWeight, mayChange, uses);
        return;
    }
    if (!node.isObject()) return;
    const QJsonObject object = node.toObject();

    const QJsonValue kindValue = object.value(u"kind");
    const QString kind = kindValue.isString() ? kindValue.toString() : QString();
    if (kind == u"group" || kind == u"list" || kind == u"calendar" || kind == u"chart")
        mayChange = true;
    else if (isNonEmptyArray(object.value(u"looks")) || isNonEmptyArray(object.value(u"sizeLooks")))
        mayChange = true;

    const QJsonValue styleValue = object.value(u"style");
    const QJsonObject style = styleValue.isObject() ? styleValue.toObject() : QJsonObject();

    std::optional<GoogleFontSelection> font = styleFont(style);
    // The presence of a "font" key, whatever its value, ends the inheritance for this object and
    // all below it. Without that key, an unreadable "googleFont" falls back to the inherited font.
    if (!font && !style.contains(u"font")) font = currentFont;

    int weight = currentWeight;
    const QJsonValue weightValue = style.value(u"weight");
    // A weight name that is not known leaves the inherited weight in force.
    if (weightValue.isString())
        weight = weightOfName(weightValue.toString()).value_or(currentWeight);

    if (font) {
        QList<int> weights{weight};
        if (kind == u"calendar") {
            // The 600 applies to the calendar's own use only; its members still inherit the weight
            // found above.
            if (!style.contains(u"weight")) weights = {600};
            const int first = weights.first();
            // A calendar at 400 asks for 400, 500, 600 and 700; one at 800 asks for 800 and 900,
            // the cap.
            weights << std::max(first, 500) << std::max(first, 600) << std::min(std::max(first + 200, 700), 900);
        } else if (kind == u"chart") {
            weights << 500 << 600 << 700;
        }
        addUse(*font, weights, uses);
    }

    for (auto it = object.begin(); it != object.end(); ++it) {
        // The style was already read for this object; walking into it would treat it as a node of
        // its own.
        if (it.key() == u"style" || it.key() == u"googleFont") continue;
        collectUses(it.value(), font, weight, mayChange, uses);
    }
}

QList<Use> uses(const QJsonObject& document, const QList<GoogleFontFamily>& families) {
    const QJsonValue overrides = document.value(u"overrides");
    bool mayChange = overrides.isObject() && !overrides.toObject().isEmpty();
    QList<Use> result;
    // The whole document is walked, so fonts inside "overrides" are collected too.
    collectUses(QJsonValue(document), std::nullopt, 400, mayChange, result);
    if (!mayChange) return result;
    for (Use& use : result) {
        const GoogleFontFamily* family = GoogleFontCatalog::family(use.selection.family, families);
        // An unknown family is left as it is for resolve to report. A family with any axis keeps
        // the weights collected for it.
        if (!family || !family->axes.isEmpty()) continue;
        // The style the request will use: italic when asked or when the family has no upright.
        use.weights = family->variantWeights(use.selection.italic || !family->hasUpright());
    }
    return result;
}

QList<int> sortedUniqueWeights(QList<int> weights) {
    std::sort(weights.begin(), weights.end());
    // std::unique drops only equal neighbours, so the sort has to come first.
    weights.erase(std::unique(weights.begin(), weights.end()), weights.end());
    return weights;
}

}  // namespace GoogleFontHTML
