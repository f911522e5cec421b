/*
 * Turns unit texts into Unit values and converts numbers between them. A fixed table, indexed once
 * by text, answers the plain units; the mmol form is parsed separately because its factor depends
 * on the molar mass inside the text. Conversion goes through the base unit of the shared
 * dimension, so a new unit needs one row relative to that base and no pairwise rules.
 */
#include "platform/healthstore/model/unit.h"

#include "platform/foundation/numbers.h"

#include <QHash>
#include <cmath>

namespace healthstore {
namespace {

struct UnitRow {
    const char* text;
    const char* dimension;
    double factor;
    double offset = 0;
};

// Base units: m, g, s, kcal, L, K, m/s, count/min, mg/dL, fraction; the others stand alone.
// "%" is a fraction, as the readers expect: 0.975 is 97.5 %.
constexpr double fahrenheitFactor = 5.0 / 9.0;
// The offset is in base units and is added after the factor: 32 degF is 32 × 5/9 + 459.67 × 5/9 =
// 273.15 K.
constexpr UnitRow unitRows[] = {
    {"count", "count", 1},
    {"%", "fraction", 1},
    {"m", "length", 1}, {"km", "length", 1000}, {"cm", "length", 0.01}, {"mm", "length", 0.001},
    {"mi", "length", 1609.344}, {"yd", "length", 0.9144}, {"ft", "length", 0.3048}, {"in", "length", 0.0254},
    {"g", "mass", 1}, {"kg", "mass", 1000}, {"mg", "mass", 0.001}, {"mcg", "mass", 1e-6},
    {"lb", "mass", 453.59237}, {"oz", "mass", 28.349523125},
    {"s", "time", 1}, {"ms", "time", 0.001}, {"min", "time", 60}, {"hr", "time", 3600}, {"d", "time", 86400},
    {"kcal", "energy", 1}, {"Cal", "energy", 1}, {"kJ", "energy", 1 / 4.184}, {"J", "energy", 1 / 4184.0},
    {"L", "volume", 1}, {"mL", "volume", 0.001}, {"fl_oz_us", "volume", 0.0295735295625},
    {"fl_oz_imp", "volume", 0.0284130625}, {"cup_us", "volume", 0.2365882365}, {"cup_imp", "volume", 0.284130625},
    {"pt_us", "volume", 0.473176473}, {"pt_imp", "volume", 0.56826125},
    {"K", "temperature", 1}, {"degC", "temperature", 1, 273.15},
    {"degF", "temperature", fahrenheitFactor, 459.67 * fahrenheitFactor},
    {"m/s", "speed", 1}, {"km/hr", "speed", 1000.0 / 3600.0}, {"mi/hr", "speed", 1609.344 / 3600.0},
    {"ft/s", "speed", 0.3048},
    {"count/min", "frequency", 1}, {"count/s", "frequency", 60},
    {"mg/dL", "bloodGlucose", 1},
    {"mmHg", "pressure", 1},
    {"L/min", "flow", 1},
    {"W", "power", 1},
    {"mcS", "conductance", 1},
    {"IU", "internationalUnit", 1},
    {"dBASPL", "soundLevel", 1},
    {"appleEffortScore", "effortScore", 1},
    {"ml/(kg*min)", "oxygenUptake", 1},
    {"kcal/(kg*hr)", "metabolicEquivalent", 1},
};

const QHash<QString, const UnitRow*>& unitTable() {
    static const QHash<QString, const UnitRow*> table = [] {
        QHash<QString, const UnitRow*> made;
        // The map points into unitRows, which has static storage, so the pointers stay valid. A
        // text listed twice would keep the later row.
        for (const UnitRow& row : unitRows) made.insert(QString::fromLatin1(row.text), &row);
        return made;
    }();
    return table;
}

}  // namespace

std::optional<Unit> Unit::fromString(const QString& text) {
    if (const auto found = unitTable().constFind(text); found != unitTable().constEnd())
        return Unit(text, QString::fromLatin1((*found)->dimension), (*found)->factor, (*found)->offset);
    // "mmol<M>/L" with the molar mass M in g/mol: mmol/L = mg/dL × 10 / M.
    static const QLatin1String prefix("mmol<");
    static const QLatin1String suffix(">/L");
    // Prefix and suffix share no characters, so a text that passes both tests is long enough for
    // the cut below.
    if (text.startsWith(prefix) && text.endsWith(suffix)) {
        const std::optional<double> molarMass =
            readCNumber(text.mid(prefix.size(), text.size() - prefix.size() - suffix.size()));
        // The factor becomes a divisor in convert, so zero, negative and non-finite masses are
        // refused. With M = 180.15588 the factor is 18.015588, and 5 mmol/L become 90.07794 mg/dL.
        if (molarMass && std::isfinite(*molarMass) && *molarMass > 0)
            return Unit(text, QStringLiteral("bloodGlucose"), *molarMass / 10.0, 0);
    }
    return std::nullopt;
}

std::optional<double> Unit::convert(double value, const Unit& target) const {
    if (!converts(target)) return std::nullopt;
    // The same unit returns the value untouched, without the rounding of a trip through the base.
    if (text_ == target.text_) return value;
    // 2 mi to km: 2 × 1609.344 = 3218.688 m, divided by 1000 is 3.218688.
    const double base = value * factor_ + offset_;
    return (base - target.offset_) / target.factor_;
}

}  // namespace healthstore
