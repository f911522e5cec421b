// The health metric catalog: counts, order, derived identifiers, lookups, suggestions, unit
// labels, raw values and value equality.
#include "WidgetDataHealth/model/health_metric.h"

#include <QSet>
#include <functional>
#include <gtest/gtest.h>

namespace health_metric_test {

using Group = HealthMetric::Group;
using Kind = HealthMetric::Kind;

// An unknown key gives a default metric instead of a failure, so a misspelt key shows up only as
// wrong fields. The result is a copy that the caller may change.
HealthMetric metric(const char* key) { return HealthMetric::byKey().value(QLatin1String(key)); }

TEST(HealthMetricCatalog, CountsAndPositions) {
    const QList<HealthMetric>& all = HealthMetric::all();
    // The fixed positions read below need the full list, so a wrong size ends the test here.
    ASSERT_EQ(all.size(), 192);
    EXPECT_EQ(HealthMetric::quantityMetrics().size(), 121);
    EXPECT_EQ(HealthMetric::categoryMetrics().size(), 71);
    // The quantities take positions 0 to 120 and the categories 121 to 191. Checking the first and
    // last of each pins the boundary between the two.
    EXPECT_EQ(all[0].key, u"stepCount");
    EXPECT_EQ(all[120].key, u"numberOfTimesFallen");
    EXPECT_EQ(all[121].key, u"sleepAnalysis");
    EXPECT_EQ(all[191].key, u"wheezing");
    // As many keys as metrics means that no key occurs twice, since a repeated one would collapse
    // into a single entry.
    EXPECT_EQ(HealthMetric::byKey().size(), 192);

    QMap<Group, QPair<int, int>> byGroup;  // quantity, category
    QMap<Kind, int> byKind;
    int fixed = 0, preferred = 0;
    QSet<QString> lowerKeys;
    for (const HealthMetric& m : all) {
        (m.isQuantity() ? byGroup[m.group].first : byGroup[m.group].second) += 1;
        byKind[m.kind] += 1;
        // A unit is either fixed or a preferred pair. The two totals, 86 and 35, add up to the 121
        // quantities.
        if (m.unit) (std::holds_alternative<HealthMetric::Unit::Fixed>(m.unit->value) ? fixed : preferred) += 1;
        lowerKeys.insert(m.key.toLower());
        // Having a unit and being a quantity must coincide for each metric, in both directions.
        EXPECT_EQ(m.unit.has_value(), m.isQuantity()) << qPrintable(m.key);
    }
    // Keys have to stay distinct in lower case too, otherwise the lookup that ignores case would
    // be ambiguous.
    EXPECT_EQ(lowerKeys.size(), 192);
    // The kinds split along the same line as the lists: 63 sums and 58 averages make the 121
    // quantities, and the one sleep metric and 70 others make the 71 categories.
    EXPECT_EQ(byKind[Kind::sum], 63);
    EXPECT_EQ(byKind[Kind::average], 58);
    EXPECT_EQ(byKind[Kind::sleep], 1);
    EXPECT_EQ(byKind[Kind::category], 70);
    EXPECT_EQ(fixed, 86);
    EXPECT_EQ(preferred, 35);
    // Each pair holds quantities and then categories, in the order of groups(). The first numbers
    // add up to 121 and the second to 71, so a metric moved to another group changes two pairs and
    // leaves the totals alone.
    const QList<QPair<int, int>> perGroup{{22, 1}, {9, 5}, {16, 0}, {6, 0}, {13, 1}, {9, 0},
                                          {40, 0}, {0, 3}, {5, 2},  {1, 2}, {0, 18}, {0, 39}};
    for (int index = 0; index < 12; ++index)
        EXPECT_EQ(byGroup[HealthMetric::groups()[index]], perGroup[index]) << index;
}

TEST(HealthMetricCatalog, DerivedFieldsOfSingleMetrics) {
    // Most identifiers are a prefix plus the key with its first letter raised, and the rows
    // include the exceptions. vo2Max and uvExposure raise more than one letter, and
    // environmentalAudioExposureEvent loses its first word.
    const struct {
        const char* key;
        const char* identifier;
        const char16_t* title;
    } cases[] = {
        {"stepCount", "HKQuantityTypeIdentifierStepCount", u"Steps"},
        {"vo2Max", "HKQuantityTypeIdentifierVO2Max", u"Cardio Fitness (VO\u2082 max)"},
        {"uvExposure", "HKQuantityTypeIdentifierUVExposure", u"UV Index"},
        {"heartRateVariabilityRMSSD", "HKQuantityTypeIdentifierHeartRateVariabilityRMSSD",
         u"Heart Rate Variability (RMSSD)"},
        {"sleepAnalysis", "HKCategoryTypeIdentifierSleepAnalysis", u"Sleep"},
        {"environmentalAudioExposureEvent", "HKCategoryTypeIdentifierAudioExposureEvent", u"Noise Notifications"},
        {"headphoneAudioExposureEvent", "HKCategoryTypeIdentifierHeadphoneAudioExposureEvent",
         u"Headphone Notifications"},
        {"hypertensionEvent", "HKCategoryTypeIdentifierHypertensionEvent", u"Hypertension Notifications"},
        {"bleedingAfterMenopause", "HKCategoryTypeIdentifierBleedingAfterMenopause", u"Bleeding After Menopause"},
        {"menopausalState", "HKCategoryTypeIdentifierMenopausalState", u"Menopausal State"},
    };
    for (const auto& c : cases) {
        // Without this check a missing key would give a default metric, and the failures below
        // would not name the cause.
        ASSERT_TRUE(HealthMetric::byKey().contains(QLatin1String(c.key))) << c.key;
        EXPECT_EQ(metric(c.key).identifier, QLatin1String(c.identifier));
        EXPECT_EQ(metric(c.key).title, QString::fromUtf16(c.title));
    }
    // Lowering only the first letter of VO2Max would give vO2Max. That spelling must not be a key,
    // and neither may one that starts with a capital: this map matches case exactly.
    EXPECT_FALSE(HealthMetric::byKey().contains(QStringLiteral("vO2Max")));
    EXPECT_FALSE(HealthMetric::byKey().contains(QStringLiteral("uVExposure")));
    EXPECT_FALSE(HealthMetric::byKey().contains(QStringLiteral("StepCount")));

    // The function returns a copy, and binding it to a const reference keeps that copy alive to
    // the end of the test.
    const HealthMetric& distance = metric("distanceWalkingRunning");
    EXPECT_EQ(distance.unit, HealthMetric::Unit::preferred(QStringLiteral("km"), QStringLiteral("mi")));
    EXPECT_EQ(distance.decimals, 2);
    EXPECT_EQ(metric("bodyMassIndex").unit, HealthMetric::Unit::fixed(QStringLiteral("count"), QString()));
    // The unit written in plain letters and the label shown with the micro sign are separate
    // texts, and both count for equality.
    EXPECT_EQ(metric("electrodermalActivity").unit,
              HealthMetric::Unit::fixed(QStringLiteral("mcS"), QStringLiteral("\u00B5S")));
    EXPECT_EQ(metric("dietaryWater").unit, HealthMetric::Unit::preferred(QStringLiteral("mL"), QStringLiteral("fl_oz_us")));

    const HealthMetric& stand = metric("appleStandHour");
    EXPECT_EQ(stand.values, HealthMetric::Values::of({{0, QStringLiteral("stood")}, {1, QStringLiteral("idle")}}, {}));
    // The counted value is 0, the code for "stood". Code that tests the number for truth instead
    // of asking whether the optional is set would miss it.
    EXPECT_EQ(stand.countedValue, 0);
    EXPECT_EQ(stand.group, Group::activity);
    EXPECT_TRUE(metric("sleepAnalysis").countsMinutes);
    EXPECT_TRUE(metric("mindfulSession").countsMinutes);
    EXPECT_FALSE(metric("sleepApneaEvent").countsMinutes);
    EXPECT_EQ(metric("sleepAnalysis").kind, Kind::sleep);
    // The sleep metric and the stage list must share the same names, so a stage added to one and
    // not to the other fails here.
    EXPECT_EQ(metric("sleepAnalysis").values.named->names, HealthMetric::sleepStages());
    EXPECT_EQ(HealthMetric::sleepStageNames().value(5), u"rem");
    EXPECT_EQ(metric("appetiteChanges").values.named->absent, QSet<QString>{QStringLiteral("noChange")});
    // "none" is an ordinary answer for this metric and is not in its absent set. For the menstrual
    // flow the same word does count as absent, so absence cannot be told from the name alone.
    EXPECT_EQ(metric("menopausalState").values.named->names.value(3), u"none");
    EXPECT_TRUE(metric("menopausalState").values.named->absent.isEmpty());
    EXPECT_EQ(metric("menstrualFlow").values, HealthMetric::Values::flow());
    EXPECT_TRUE(HealthMetric::Values::flow().named->absent.contains(QStringLiteral("none")));
    // The flow codes begin at 1, so a 0 has no name.
    EXPECT_EQ(HealthMetric::Values::flow().named->names.firstKey(), 1);
    EXPECT_EQ(metric("pregnancyTestResult").values, HealthMetric::Values::testResult());
    EXPECT_EQ(metric("moodChanges").values, HealthMetric::Values::presence());
    EXPECT_EQ(metric("headache").values, HealthMetric::Values::severity());
    EXPECT_TRUE(metric("heartRate").isQuantity());
    EXPECT_TRUE(metric("stepCount").isQuantity());
    EXPECT_FALSE(metric("headache").isQuantity());
    EXPECT_FALSE(metric("sleepAnalysis").isQuantity());

    // Counts the categories with an absent set that match none of the three shared value lists. A
    // new metric with such a set of its own raises the number.
    int ownAbsent = 0;
    for (const HealthMetric& m : HealthMetric::categoryMetrics()) {
        EXPECT_EQ(m.decimals, 0);
        // Exactly one category carries a counted value; comparing the two conditions checks its
        // presence there and its absence everywhere else.
        EXPECT_EQ(m.countedValue.has_value(), m.key == u"appleStandHour");
        const bool shared = m.values == HealthMetric::Values::severity() || m.values == HealthMetric::Values::presence() ||
                            m.values == HealthMetric::Values::flow();
        if (m.values.named && !m.values.named->absent.isEmpty() && !shared) ++ownAbsent;
    }
    EXPECT_EQ(ownAbsent, 1);
}

// An exact key wins, then an alias, then a key in any case. "steps" is found as an alias and
// "STEPS" shows that aliases ignore case too, while "STEPCOUNT" matches only in the last step.
// Spaces are not trimmed, and neither part of a key, a title nor a full identifier is accepted.
TEST(HealthMetricLookup, NamedFindsKeysThenAliasesThenKeysInAnyCase) {
    const struct {
        const char* name;
        const char* key;  // "" for none
    } cases[] = {
        {"stepCount", "stepCount"},     {"StepCount", "stepCount"},         {"STEPCOUNT", "stepCount"},
        {"stepcount", "stepCount"},     {"steps", "stepCount"},             {"Steps", "stepCount"},
        {"STEPS", "stepCount"},         {"exercise", "appleExerciseTime"},  {"exerciseMinutes", "appleExerciseTime"},
        {"spo2", "oxygenSaturation"},   {"bloodOxygen", "oxygenSaturation"}, {"vo2max", "vo2Max"},
        {"VO2MAX", "vo2Max"},           {"vo2Max", "vo2Max"},               {"cardioFitness", "vo2Max"},
        {"sleep", "sleepAnalysis"},     {"mindfulness", "mindfulSession"},  {"standHours", "appleStandHour"},
        {"period", "menstrualFlow"},    {"uvindex", "uvExposure"},          {"", ""},
        {" steps", ""},                 {"steps ", ""},                     {"heart", ""},
        {"HKCategoryTypeIdentifierSleepAnalysis", ""},                      {"Walking + Running Distance", ""},
    };
    for (const auto& c : cases) {
        const std::optional<HealthMetric> found = HealthMetric::named(QString::fromLatin1(c.name));
        // A null QString equals an empty one, so a failed lookup matches the "" in the table.
        EXPECT_EQ(found ? found->key : QString(), QLatin1String(c.key)) << '"' << c.name << '"';
    }
    EXPECT_EQ(HealthMetric::aliases().size(), 33);
    // The aliases are an ordered list of pairs, and the first and last entries pin its ends.
    EXPECT_EQ(HealthMetric::aliases().first(), std::make_pair(QStringLiteral("steps"), QStringLiteral("stepCount")));
    EXPECT_EQ(HealthMetric::aliases().last(), std::make_pair(QStringLiteral("cardioFitness"), QStringLiteral("vo2Max")));
    // An alias that names a key missing from the catalog would make its lookup fail, so each
    // target is checked.
    for (const auto& [alias, key] : HealthMetric::aliases()) EXPECT_TRUE(HealthMetric::byKey().contains(key));
}

// Matching ignores case and works both ways: "pain" is part of breastPain, and stepCount is part
// of "stepCountToday". At most three keys come back for "heart", although
// heartRateVariabilityRMSSD contains it as well. An empty name is part of every key and still has
// to give nothing.
TEST(HealthMetricLookup, SuggestionsInCatalogOrder) {
    const struct {
        const char* name;
        const char* keys;
    } cases[] = {
        {"heart", "heartRate restingHeartRate walkingHeartRateAverage"},
        {"pain", "breastPain chestTightnessOrPain lowerBackPain"},
        {"Temperature", "bodyTemperature basalBodyTemperature appleSleepingWristTemperature"},
        {"menstrual", "menstrualFlow intermenstrualBleeding infrequentMenstrualCycles"},
        {"caffein", "dietaryCaffeine"},
        {"stepCountToday", "stepCount"},
        {"xyz", ""},
        {"", ""},
    };
    // Joining the keys into one text checks their order and number along with the names.
    for (const auto& c : cases)
        EXPECT_EQ(HealthMetric::suggestions(QString::fromLatin1(c.name)).join(u' '), QLatin1String(c.keys)) << c.name;
}

// Units without an entry come back unchanged, and case matters: "degC" is translated but "DEGC" is
// not. The mmol form is recognised by its beginning, so the number in the brackets plays no part
// and even the cut-off "mmol<x" gives mmol/L.
TEST(HealthMetricLookup, UnitLabels) {
    const struct {
        const char* unit;
        const char16_t* label;
    } cases[] = {
        {"degC", u"\u00B0C"},  {"degF", u"\u00B0F"},     {"count/min", u"/min"},          {"mL", u"mL"},
        {"ml/(kg*min)", u"mL/kg/min"}, {"mcg", u"\u00B5g"}, {"fl_oz_imp", u"fl oz"},   {"cup_us", u"cups"},
        {"mmol<180.15588000005408>/L", u"mmol/L"},         {"mmol<x", u"mmol/L"},           {"count", u"count"},
        {"%", u"%"},           {"kg", u"kg"},             {"DEGC", u"DEGC"},               {"km/hr", u"km/h"},
        {"mi/hr", u"mph"},     {"hr", u"h"},              {"Cal", u"Cal"},                 {"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HealthMetric::unitLabel(QString::fromLatin1(c.unit)), QString::fromUtf16(c.label)) << c.unit;
}

// Unlike named(), reading a raw value does not ignore case, so "heart" is no group while "Heart"
// is one.
TEST(HealthMetricModel, RawValuesMatchExactly) {
    EXPECT_EQ(HealthMetric::groupFromRawValue(QStringLiteral("Heart")), Group::heart);
    EXPECT_EQ(HealthMetric::groupFromRawValue(QStringLiteral("heart")), std::nullopt);
    EXPECT_EQ(HealthMetric::groupFromRawValue(QStringLiteral("Cycle tracking and reproductive health")), Group::cycle);
    EXPECT_EQ(HealthMetric::kindFromRawValue(QStringLiteral("average")), Kind::average);
    EXPECT_EQ(HealthMetric::kindFromRawValue(QStringLiteral("Average")), std::nullopt);
    QStringList titles;
    for (const Group group : HealthMetric::groups()) titles.append(HealthMetric::rawValue(group));
    // One joined text fixes the spelling and the order of all twelve groups. The counts per group
    // above rely on the same order.
    EXPECT_EQ(titles.join(u'|'),
              QStringLiteral("Activity|Heart|Vitals and respiratory|Body measurements|Walking, running and stairs|"
                             "Cycling and other sports|Nutrition|Sleep and mindfulness|Hearing and environment|Other|"
                             "Cycle tracking and reproductive health|Symptoms"));
    EXPECT_EQ(HealthMetric::rawValue(Kind::sleep), u"sleep");
}

TEST(HealthMetricModel, EqualityAndHashingCoverEveryField) {
    const HealthMetric base = metric("heartRate");
    // Each function alters a single field of heartRate to something it does not already hold. A
    // new field of the metric needs an entry here, and the number of hashes expected below goes up
    // with it.
    const std::function<void(HealthMetric&)> changes[] = {
        [](HealthMetric& m) { m.key += u'x'; },
        [](HealthMetric& m) { m.identifier += u'x'; },
        [](HealthMetric& m) { m.title += u'x'; },
        [](HealthMetric& m) { m.group = Group::vitals; },
        [](HealthMetric& m) { m.kind = Kind::sum; },
        [](HealthMetric& m) { m.unit = HealthMetric::Unit::fixed(QStringLiteral("count/min"), QStringLiteral("/min")); },
        [](HealthMetric& m) { m.unit.reset(); },
        [](HealthMetric& m) { m.decimals = 1; },
        [](HealthMetric& m) { m.values = HealthMetric::Values::presence(); },
        [](HealthMetric& m) { m.countsMinutes = true; },
        [](HealthMetric& m) { m.countedValue = 0; },
    };
    // It starts with the unchanged metric's hash, so a change that the hash ignores would add
    // nothing.
    QSet<size_t> hashes{qHash(base)};
    for (const auto& change : changes) {
        // Each round starts from a fresh copy, so the changes do not pile up and a failure points
        // to one field.
        HealthMetric changed = base;
        change(changed);
        EXPECT_FALSE(changed == base);
        hashes.insert(qHash(changed));
    }
    // The base and the 11 changes make 12. Hashes may collide in general, but here a missing one
    // most likely means that a field was left out of qHash.
    EXPECT_EQ(hashes.size(), 12);
    EXPECT_EQ(qHash(metric("heartRate")), qHash(base));

    // The names are the same on every call and only the absent set varies, so the checks below
    // isolate that set.
    const auto named = [](const char* absent) {
        return HealthMetric::Values::of({{0, QStringLiteral("present")}, {1, QStringLiteral("notPresent")}},
                                        QSet<QString>{QString::fromLatin1(absent)});
    };
    EXPECT_FALSE(named("present") == named("notPresent"));
    EXPECT_NE(qHash(named("present")), qHash(named("notPresent")));
    // Values built by hand equal the shared ones: equality goes by content, not by which function
    // made them.
    EXPECT_TRUE(named("notPresent") == HealthMetric::Values::presence());
    EXPECT_EQ(qHash(named("notPresent")), qHash(HealthMetric::Values::presence()));
    EXPECT_TRUE(HealthMetric::Values::none() == HealthMetric::Values());
    // The texts are identical, so only the choice between fixed and preferred can tell the two
    // apart.
    EXPECT_FALSE(HealthMetric::Unit::fixed(QStringLiteral("kg"), QStringLiteral("kg")) ==
                 HealthMetric::Unit::preferred(QStringLiteral("kg"), QStringLiteral("kg")));
    // The hash has to include that choice too, not only the texts.
    EXPECT_NE(qHash(HealthMetric::Unit::fixed(QStringLiteral("kg"), QStringLiteral("kg"))),
              qHash(HealthMetric::Unit::preferred(QStringLiteral("kg"), QStringLiteral("kg"))));
}

}  // namespace health_metric_test
