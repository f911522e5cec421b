/*
 * Orders size keys and turns them into names to show, in both cases by first matching the key text
 * to a size.
 */
#include "widget/document/model/html_widget_size.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// The case index of the size a key names; keys that name none rank after every size.
qsizetype sizeRank(const QString& key) {
    constexpr auto table = rawTable(HTMLWidgetSize{});
    const std::optional<HTMLWidgetSize> size = fromRawValue<HTMLWidgetSize>(key);
    // The table's length, 5, is one past the last index, so an unknown key sorts behind
    // extraLargePortrait at 4.
    return size ? qsizetype(std::to_underlying(*size)) : qsizetype(table.size());
}

}  // namespace

void sortSizeKeys(QStringList& keys) {
    // Unknown keys all share one rank, so it takes a stable sort to keep them in their given
    // order.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const QString& a, const QString& b) { return sizeRank(a) < sizeRank(b); });
}

QString sizeTitle(const QString& key, const QStringList& offered) {
    const std::optional<HTMLWidgetSize> size = fromRawValue<HTMLWidgetSize>(key);
    if (!size)
        return key;
    // With both offered, "extraLarge" becomes "Extra Large wide"; offered without the other it
    // falls through to sizeName and is plain "Extra Large".
    const bool bothExtraLarge = offered.contains(rawValue(HTMLWidgetSize::extraLarge)) &&
                                offered.contains(rawValue(HTMLWidgetSize::extraLargePortrait));
    if (bothExtraLarge && *size == HTMLWidgetSize::extraLarge)
        return QStringLiteral("Extra Large wide");
    if (bothExtraLarge && *size == HTMLWidgetSize::extraLargePortrait)
        return QStringLiteral("Extra Large tall");
    return sizeName(*size);
}

QString sizeName(HTMLWidgetSize size) {
    switch (size) {
    case HTMLWidgetSize::small:
        return QStringLiteral("Small");
    case HTMLWidgetSize::medium:
        return QStringLiteral("Medium");
    case HTMLWidgetSize::large:
        return QStringLiteral("Large");
    case HTMLWidgetSize::extraLarge:
    case HTMLWidgetSize::extraLargePortrait:
        return QStringLiteral("Extra Large");
    }
    // Reached only by a value that is none of the named cases.
    return QStringLiteral("Medium");
}
