/*
 * Builds place keys and ready-made bindings, and tells which bindings depend on the widget's
 * place.
 */
#include "widget/document/model/binding.h"

#include <cmath>
#include <limits>

namespace document {

namespace {

// floor(degrees x 1000 + 0.5) + offset, kept inside the 64-bit range.
qint64 placeKeyPart(double degrees, qint64 offset) {
    constexpr double limit = 9.0e18;  // below 2^63, leaving room for the offset
    // NaN fails each comparison, so left alone it would come out as the upper limit below.
    if (std::isnan(degrees))
        degrees = 0;
    const double scaled = std::floor(degrees * 1000 + 0.5);
    // Both limits are tested before the cast, because converting a double outside the 64-bit range
    // is undefined.
    if (!(scaled < limit))
        return qint64(limit) + offset;
    if (!(scaled > -limit))
        return -qint64(limit) + offset;
    return qint64(scaled) + offset;
}

// A binding to the field with every other value at its default.
DataBinding bindingTo(const QString& field) {
    DataBinding binding;
    binding.field = field;
    return binding;
}

}  // namespace

QString placeKey(double latitude, double longitude) {
    return QStringLiteral("At") + QString::number(placeKeyPart(latitude, 90000)) + QStringLiteral("x") +
           QString::number(placeKeyPart(longitude, 180000));
}

DataBinding DataBinding::make(const QString& field, std::optional<double> goal) {
    DataBinding binding;
    binding.field = field;
    binding.goal = goal;
    // With a scope set, usesWidgetPlace is false whatever the field.
    binding.scope = Scope::item;
    return binding;
}

const DataBinding& DataBinding::timeOfDay() {
    static const DataBinding binding = bindingTo(QStringLiteral("time.time"));
    return binding;
}

const DataBinding& DataBinding::weekday() {
    static const DataBinding binding = bindingTo(QStringLiteral("date.weekday"));
    return binding;
}

bool DataBinding::usesWidgetPlace() const {
    return !scope.has_value() &&
           (field.startsWith(QStringLiteral("weather.")) || field.startsWith(QStringLiteral("location.")));
}

}  // namespace document
