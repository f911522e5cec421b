/*
 * Looks up the stored size of a widget and falls back to the built-in one; a pair with one
 * unusable number is dropped whole, so a stored width is never combined with a built-in height.
 */
#include "widget/renderstore/display_size.h"

#include "platform/defaults/defaults_store.h"

#include <cmath>

namespace {

bool usableLength(const QJsonValue& value) {
    if (!value.isDouble()) return false;
    const double length = value.toDouble();
    return std::isfinite(length) && length > 0 && length <= 2048;
}

}  // namespace

std::optional<QSizeF> storedDisplaySize(HTMLWidgetSize size) {
    const auto stored = DefaultsStore::shared().array(QStringLiteral("displaySize.") + rawValue(size));
    if (!stored || stored->size() != 2) return std::nullopt;
    if (!usableLength(stored->at(0)) || !usableLength(stored->at(1))) return std::nullopt;
    return QSizeF(stored->at(0).toDouble(), stored->at(1).toDouble());
}

QSizeF displaySize(HTMLWidgetSize size) { return storedDisplaySize(size).value_or(defaultDisplaySize(size)); }
