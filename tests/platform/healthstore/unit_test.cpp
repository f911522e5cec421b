// Unit strings and conversions within a dimension.
#include "platform/healthstore/model/object_type.h"
#include "platform/healthstore/model/unit.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace healthstore {
namespace {

TEST(HealthUnit, EveryCatalogAndLabelUnitStringParsesAndGivesItsTextBack) {
    QStringList texts;
    // Types without quantity information have no canonical unit and are passed over.
    for (const ObjectType& type : ObjectType::all())
        if (const auto info = quantityTypeInfo(type.identifier)) texts.append(info->canonicalUnit);
    // The other strings of the catalog's unit pairs, the label table, and seconds and hours.
    texts << "mi" << "yd" << "lb" << "in" << "ft" << "mi/hr" << "ft/s" << "degF" << "fl_oz_us" << "fl_oz_imp"
          << "cup_us" << "cup_imp" << "pt_us" << "pt_imp" << "kJ" << "Cal" << "hr" << "s" << "mcg" << "dBASPL"
          << "ml/(kg*min)" << "mL" << "count/min" << "appleEffortScore" << "mcS" << "IU" << "kcal/(kg*hr)"
          << "mmol<180.15588000005408>/L";
    for (const QString& text : texts) {
        const std::optional<Unit> unit = Unit::fromString(text);
        // This has to end the test, since the next check dereferences the unit.
        ASSERT_TRUE(unit.has_value()) << text.toStdString();
        // The text must return character for character, including the long number in the angle
        // brackets, so it may not be rounded or shortened on the way.
        EXPECT_EQ(unit->unitString(), text);
    }
    // Names are matched with their case, a number in angle brackets has to be there and be
    // positive, and the hour is written hr, not hour.
    for (const char* unknown : {"", "KM", "mmol<>/L", "mmol<-5>/L", "mmol<x>/L", "count/hour"})
        EXPECT_FALSE(Unit::fromString(QString::fromLatin1(unknown)).has_value()) << unknown;
}

// Temperatures need an offset besides the factor: 37 * 9 / 5 + 32 = 98.6. For glucose, 100 mg/dL
// is 1000 mg/L, and divided by the 180.156 in the brackets that gives about 5.55 mmol/L.
TEST(HealthUnit, ConvertsWithinADimension) {
    const struct {
        const char* from;
        double value;
        const char* to;
        double expected;
    } cases[] = {
        {"mi", 1, "km", 1.609344},
        {"km", 1.609344, "mi", 1},
        {"degC", 37, "degF", 98.6},
        {"degF", 32, "degC", 0},
        {"degC", -40, "degF", -40},
        {"mg/dL", 100, "mmol<180.15588000005408>/L", 100 * 10 / 180.15588000005408},
        {"mmol<180.15588000005408>/L", 5.5, "mg/dL", 5.5 * 180.15588000005408 / 10},
        {"%", 0.975, "%", 0.975},
        {"kcal", 1, "kJ", 4.184},
        {"hr", 1.5, "min", 90},
        {"fl_oz_us", 1, "mL", 29.5735295625},
        {"km/hr", 36, "m/s", 10},
    };
    for (const auto& each : cases) {
        const std::optional<double> converted =
            Unit::fromString(QString::fromLatin1(each.from))->convert(each.value, *Unit::fromString(QString::fromLatin1(each.to)));
        ASSERT_TRUE(converted.has_value()) << each.from << " → " << each.to;
        // The tolerance grows with the expected value but doesn't go below 1e-9. A purely relative
        // one would be zero for the 0 expected from 32 degF, and the smallest rounding would fail
        // it.
        EXPECT_NEAR(*converted, each.expected, 1e-9 * std::max(1.0, std::abs(each.expected))) << each.from << " → " << each.to;
    }
}

// The answer is none rather than a number. Percent and count are kept apart although both are
// plain ratios or numbers, and so are a concentration and a mass.
TEST(HealthUnit, RefusesAnotherDimension) {
    for (const auto& [from, to] : {std::pair{"kg", "count"}, {"%", "count"}, {"km", "km/hr"}, {"degC", "kcal"}, {"mg/dL", "mg"}})
        EXPECT_FALSE(Unit::fromString(QString::fromLatin1(from))->convert(1, *Unit::fromString(QString::fromLatin1(to))))
            << from << " → " << to;
}

}  // namespace
}  // namespace healthstore
