// Text forms of the picker targets and photo routes, one per case.
#include "widget/editor/model/value_texts.h"

#include "widget/editor/editor_values.h"
#include "widget/editor/photo_routes.h"

#include <QStringList>

#include <optional>

namespace editor {

namespace {

// The bare word none marks an absent text, while a present one goes through quotedText, so a layer
// whose id is itself none reads differently from no layer at all.
QString optionalText(const std::optional<QString>& text) {
    return text ? quotedText(*text) : QStringLiteral("none");
}

// Joins the arguments as they come, without quoting or escaping, so callers pass each one already
// in its text form. With the name filter and the arguments a and b the result is filter(a, b).
QString call(const QString& name, const QStringList& arguments) {
    return name + QLatin1Char('(') + arguments.join(QStringLiteral(", ")) + QLatin1Char(')');
}

}  // namespace

// Prints just the fields that the case uses: a leftover look or index in a text target does not
// alter its text. Cases without a payload give their bare name, with no parentheses.
QString targetText(const DataTarget& target) {
    switch (target.kind) {
    case DataTarget::Case::text:
        return call(QStringLiteral("text"), {selectionText(target.selection)});
    case DataTarget::Case::progress:
        return call(QStringLiteral("progress"), {quotedText(target.layer)});
    case DataTarget::Case::newText:
        return QStringLiteral("newText");
    case DataTarget::Case::newGauge:
        return QStringLiteral("newGauge");
    case DataTarget::Case::condition:
        // Look and index carry labels, the selection does not; index 2 ends the text with "index:
        // 2)".
        return call(QStringLiteral("condition"),
                    {selectionText(target.selection), QStringLiteral("look: ") + quotedText(target.look),
                     QStringLiteral("index: ") + QString::number(target.index)});
    }
    // Reached only when kind holds none of the listed values. With no default label in the switch,
    // compilers can warn when a new case is added without a text.
    return {};
}

QString targetText(const SymbolTarget& target) {
    switch (target.kind) {
    case SymbolTarget::Case::icon:
        return call(QStringLiteral("icon"), {quotedText(target.layer)});
    case SymbolTarget::Case::leading:
        return call(QStringLiteral("leading"), {selectionText(target.selection)});
    case SymbolTarget::Case::newIcon:
        // Leaves the switch for the shared return below, so an unlisted kind also reads as newIcon
        // here, unlike the other switches, which end in an empty text.
        break;
    }
    return QStringLiteral("newIcon");
}

QString targetText(const PlaceTarget& target) {
    if (target.kind == PlaceTarget::Case::layer)
        return call(QStringLiteral("layer"), {quotedText(target.layer)});
    // The data target is nested in its own text form, so a new text's place reads data(newText).
    return call(QStringLiteral("data"), {targetText(target.data)});
}

QString targetText(const PhotoTarget& target) {
    switch (target.kind) {
    case PhotoTarget::Case::new_:
        // Both parts are written even when absent, so the labels keep an id in into apart from the
        // same id in after.
        return call(QStringLiteral("new"), {QStringLiteral("into: ") + optionalText(target.into),
                                            QStringLiteral("after: ") + optionalText(target.after)});
    case PhotoTarget::Case::replace:
        return call(QStringLiteral("replace"), {quotedText(target.id)});
    case PhotoTarget::Case::behind:
        return QStringLiteral("behind");
    case PhotoTarget::Case::wallpaper:
        return call(QStringLiteral("wallpaper"), {quotedText(target.appearance)});
    case PhotoTarget::Case::asset:
        return QStringLiteral("asset");
    case PhotoTarget::Case::replaceAsset:
        return call(QStringLiteral("replaceAsset"), {quotedText(target.id)});
    }
    return {};
}

QString startText(const PhotoSetsStart& start) {
    switch (start.kind) {
    case PhotoSetsStart::Case::list:
        return QStringLiteral("list");
    case PhotoSetsStart::Case::new_:
        return QStringLiteral("new");
    case PhotoSetsStart::Case::set:
        return call(QStringLiteral("set"), {quotedText(start.id)});
    case PhotoSetsStart::Case::filter:
        // Unlabelled, so the order carries the meaning: the id first, then the filter.
        return call(QStringLiteral("filter"), {quotedText(start.id), quotedText(start.filter)});
    case PhotoSetsStart::Case::add:
        return call(QStringLiteral("add"), {QStringLiteral("into: ") + optionalText(start.into),
                                            QStringLiteral("after: ") + optionalText(start.after)});
    case PhotoSetsStart::Case::layer:
        return call(QStringLiteral("layer"), {quotedText(start.id)});
    case PhotoSetsStart::Case::forList:
        return call(QStringLiteral("forList"), {quotedText(start.id)});
    case PhotoSetsStart::Case::newList:
        return QStringLiteral("newList");
    }
    return {};
}

}  // namespace editor
