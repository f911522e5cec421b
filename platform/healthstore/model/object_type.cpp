/*
 * Turns short metric keys into the full type identifiers the store knows, and answers lookups on
 * them. Constant tables list the quantity, category and characteristic types; the first lookup
 * walks them once and fills a shared registry, which doesn't change afterwards. Lookups by
 * identifier, the full list and the unit data all read that registry, so they agree on which types
 * exist. A new quantity or category metric needs a table row, and a special case in the identifier
 * builders only when its spelling is irregular.
 */
#include "platform/healthstore/model/object_type.h"

#include <QHash>

namespace healthstore {
namespace {

// One quantity metric: its key without the identifier prefix, how its values combine, and the unit
// its samples are stored in. QuantitySample has no unit field, so changing a unit here changes
// what numbers already stored mean. For example, stepCount is cumulative in count, while heartRate
// is discrete in count/min.
struct QuantityRow {
    const char* key;
    Aggregation aggregation;
    const char* unit;  // the fixed unit, else the metric one of the pair
};

// Aliases for the table below: sum for amounts that add up over a window, such as steps, average
// for readings whose total has no meaning, such as heart rate.
constexpr Aggregation sum = Aggregation::cumulative;
constexpr Aggregation average = Aggregation::discrete;

// The quantity metrics of the catalog, in its order.
constexpr QuantityRow quantityRows[] = {
    {"stepCount", sum, "count"}, {"distanceWalkingRunning", sum, "km"}, {"distanceCycling", sum, "km"},
    {"distanceSwimming", sum, "m"}, {"distanceWheelchair", sum, "km"}, {"distanceDownhillSnowSports", sum, "km"},
    {"distanceCrossCountrySkiing", sum, "km"}, {"distancePaddleSports", sum, "km"}, {"distanceRowing", sum, "km"},
    {"distanceSkatingSports", sum, "km"}, {"flightsClimbed", sum, "count"}, {"pushCount", sum, "count"},
    {"swimmingStrokeCount", sum, "count"}, {"activeEnergyBurned", sum, "kcal"}, {"basalEnergyBurned", sum, "kcal"},
    {"appleExerciseTime", sum, "min"}, {"appleMoveTime", sum, "min"}, {"appleStandTime", sum, "min"},
    {"physicalEffort", average, "kcal/(kg*hr)"}, {"workoutEffortScore", average, "appleEffortScore"},
    {"estimatedWorkoutEffortScore", average, "appleEffortScore"}, {"nikeFuel", sum, "count"},
    // heart
    {"heartRate", average, "count/min"}, {"restingHeartRate", average, "count/min"},
    {"walkingHeartRateAverage", average, "count/min"}, {"heartRateVariabilitySDNN", average, "ms"},
    {"heartRateVariabilityRMSSD", average, "ms"}, {"heartRateRecoveryOneMinute", average, "count/min"},
    {"atrialFibrillationBurden", average, "%"}, {"peripheralPerfusionIndex", average, "%"},
    {"vo2Max", average, "ml/(kg*min)"},
    // vitals
    {"oxygenSaturation", average, "%"}, {"respiratoryRate", average, "count/min"},
    {"bodyTemperature", average, "degC"}, {"basalBodyTemperature", average, "degC"},
    {"appleSleepingWristTemperature", average, "degC"}, {"bloodPressureSystolic", average, "mmHg"},
    {"bloodPressureDiastolic", average, "mmHg"}, {"bloodGlucose", average, "mg/dL"},
    {"appleSleepingBreathingDisturbances", average, "count"}, {"forcedVitalCapacity", average, "L"},
    {"forcedExpiratoryVolume1", average, "L"}, {"peakExpiratoryFlowRate", average, "L/min"},
    {"inhalerUsage", sum, "count"}, {"electrodermalActivity", average, "mcS"},
    {"bloodAlcoholContent", average, "%"}, {"insulinDelivery", sum, "IU"},
    // body
    {"bodyMass", average, "kg"}, {"bodyMassIndex", average, "count"}, {"bodyFatPercentage", average, "%"},
    {"leanBodyMass", average, "kg"}, {"height", average, "cm"}, {"waistCircumference", average, "cm"},
    // mobility
    {"walkingSpeed", average, "km/hr"}, {"walkingStepLength", average, "cm"},
    {"walkingAsymmetryPercentage", average, "%"}, {"walkingDoubleSupportPercentage", average, "%"},
    {"appleWalkingSteadiness", average, "%"}, {"stairAscentSpeed", average, "m/s"},
    {"stairDescentSpeed", average, "m/s"}, {"sixMinuteWalkTestDistance", average, "m"},
    {"runningSpeed", average, "km/hr"}, {"runningPower", average, "W"}, {"runningStrideLength", average, "m"},
    {"runningVerticalOscillation", average, "cm"}, {"runningGroundContactTime", average, "ms"},
    // sports
    {"cyclingSpeed", average, "km/hr"}, {"cyclingPower", average, "W"},
    {"cyclingFunctionalThresholdPower", average, "W"}, {"cyclingCadence", average, "count/min"},
    {"crossCountrySkiingSpeed", average, "km/hr"}, {"paddleSportsSpeed", average, "km/hr"},
    {"rowingSpeed", average, "km/hr"}, {"underwaterDepth", average, "m"}, {"waterTemperature", average, "degC"},
    // nutrition
    {"dietaryEnergyConsumed", sum, "kcal"}, {"dietaryWater", sum, "mL"}, {"dietaryCaffeine", sum, "mg"},
    {"dietaryCarbohydrates", sum, "g"}, {"dietaryFiber", sum, "g"}, {"dietarySugar", sum, "g"},
    {"dietaryProtein", sum, "g"}, {"dietaryFatTotal", sum, "g"}, {"dietaryFatSaturated", sum, "g"},
    {"dietaryFatMonounsaturated", sum, "g"}, {"dietaryFatPolyunsaturated", sum, "g"},
    {"dietaryCholesterol", sum, "mg"}, {"dietarySodium", sum, "mg"}, {"dietaryPotassium", sum, "mg"},
    {"dietaryCalcium", sum, "mg"}, {"dietaryIron", sum, "mg"}, {"dietaryMagnesium", sum, "mg"},
    {"dietaryPhosphorus", sum, "mg"}, {"dietaryZinc", sum, "mg"}, {"dietaryChloride", sum, "mg"},
    {"dietaryCopper", sum, "mg"}, {"dietaryManganese", sum, "mg"}, {"dietaryNiacin", sum, "mg"},
    {"dietaryPantothenicAcid", sum, "mg"}, {"dietaryRiboflavin", sum, "mg"}, {"dietaryThiamin", sum, "mg"},
    {"dietaryVitaminB6", sum, "mg"}, {"dietaryVitaminC", sum, "mg"}, {"dietaryVitaminE", sum, "mg"},
    {"dietaryVitaminA", sum, "mcg"}, {"dietaryVitaminB12", sum, "mcg"}, {"dietaryVitaminD", sum, "mcg"},
    {"dietaryVitaminK", sum, "mcg"}, {"dietaryBiotin", sum, "mcg"}, {"dietaryFolate", sum, "mcg"},
    {"dietaryIodine", sum, "mcg"}, {"dietarySelenium", sum, "mcg"}, {"dietaryChromium", sum, "mcg"},
    {"dietaryMolybdenum", sum, "mcg"}, {"numberOfAlcoholicBeverages", sum, "count"},
    // hearing
    {"environmentalAudioExposure", average, "dBASPL"}, {"headphoneAudioExposure", average, "dBASPL"},
    {"environmentalSoundReduction", average, "dBASPL"}, {"timeInDaylight", sum, "min"},
    {"uvExposure", average, "count"},
    // other
    {"numberOfTimesFallen", sum, "count"},
};

// The category metrics of the catalog, in its order.
constexpr const char* categoryKeys[] = {
    "sleepAnalysis", "mindfulSession", "sleepApneaEvent", "appleStandHour", "highHeartRateEvent",
    "lowHeartRateEvent", "irregularHeartRhythmEvent", "lowCardioFitnessEvent", "hypertensionEvent",
    "appleWalkingSteadinessEvent", "environmentalAudioExposureEvent", "headphoneAudioExposureEvent",
    "handwashingEvent", "toothbrushingEvent", "sexualActivity", "menstrualFlow", "intermenstrualBleeding",
    "cervicalMucusQuality", "ovulationTestResult", "pregnancyTestResult", "progesteroneTestResult",
    "contraceptive", "pregnancy", "lactation", "bleedingDuringPregnancy", "bleedingAfterPregnancy",
    "bleedingAfterMenopause", "menopausalState", "infrequentMenstrualCycles", "irregularMenstrualCycles",
    "persistentIntermenstrualBleeding", "prolongedMenstrualPeriods", "abdominalCramps", "acne",
    "appetiteChanges", "bladderIncontinence", "bloating", "breastPain", "chestTightnessOrPain", "chills",
    "constipation", "coughing", "diarrhea", "dizziness", "drySkin", "fainting", "fatigue", "fever",
    "generalizedBodyAche", "hairLoss", "headache", "heartburn", "hotFlashes", "lossOfSmell", "lossOfTaste",
    "lowerBackPain", "memoryLapse", "moodChanges", "nausea", "nightSweats", "pelvicPain",
    "rapidPoundingOrFlutteringHeartbeat", "runnyNose", "shortnessOfBreath", "sinusCongestion",
    "skippedHeartbeat", "sleepChanges", "soreThroat", "vaginalDryness", "vomiting", "wheezing",
};

// Written out in full because they are registered as they stand, with no prefix added. The same
// six strings are constants in characteristics.h, so both places must change together.
constexpr const char* characteristicIdentifiers[] = {
    "HKCharacteristicTypeIdentifierDateOfBirth",      "HKCharacteristicTypeIdentifierBiologicalSex",
    "HKCharacteristicTypeIdentifierBloodType",        "HKCharacteristicTypeIdentifierFitzpatrickSkinType",
    "HKCharacteristicTypeIdentifierWheelchairUse",    "HKCharacteristicTypeIdentifierActivityMoveMode",
};

// Raises the first letter and leaves the rest alone, so stepCount becomes StepCount. The key must
// not be empty, since its first character is written to.
QString upperFirst(const char* key) {
    QString text = QString::fromLatin1(key);
    text[0] = text[0].toUpper();
    return text;
}

// Joins the prefix and the raised key, except where the platform capitalises an abbreviation: the
// general rule would give Vo2Max and UvExposure, and lookups of the real identifiers, with VO2Max
// and UVExposure, would find nothing.
QString quantityIdentifier(const char* key) {
    const QLatin1String name(key);
    if (name == QLatin1String("vo2Max")) return QStringLiteral("HKQuantityTypeIdentifierVO2Max");
    if (name == QLatin1String("uvExposure")) return QStringLiteral("HKQuantityTypeIdentifierUVExposure");
    return QStringLiteral("HKQuantityTypeIdentifier") + upperFirst(key);
}

QString categoryIdentifier(const char* key) {
    // The platform's identifier has no "Environmental" in it, unlike the key. The general rule
    // would register a longer name, and a lookup of the real one would miss.
    if (QLatin1String(key) == QLatin1String("environmentalAudioExposureEvent"))
        return QStringLiteral("HKCategoryTypeIdentifierAudioExposureEvent");
    return QStringLiteral("HKCategoryTypeIdentifier") + upperFirst(key);
}

// Three views of the same types: types keeps the order of registration, byIdentifier finds a type
// by its full identifier, and quantities has entries for quantity types only. A repeated
// identifier would appear twice in types but once in a hash, so the tables must not hold
// duplicates.
struct Registry {
    QList<ObjectType> types;
    QHash<QString, ObjectType> byIdentifier;
    QHash<QString, QuantityTypeInfo> quantities;
};

const Registry& registry() {
    // The lambda runs on the first call. C++ initialises a local static just once even when
    // threads race to it, and the object is const, so later reads need no lock. References into
    // it, such as the list all() returns, stay valid until the program's statics are destroyed.
    static const Registry made = [] {
        Registry registry;
        // Puts a type in both the list and the hash so that neither lacks one. The identifier is
        // moved into type first, so the lines after that must read type.identifier and not the
        // emptied parameter.
        const auto add = [&registry](ObjectKind kind, QString identifier) {
            const ObjectType type{kind, std::move(identifier)};
            registry.types.append(type);
            registry.byIdentifier.insert(type.identifier, type);
        };
        // The order of these steps is the order all() reports: quantities, categories, workout,
        // route, activity summary, then characteristics.
        for (const QuantityRow& row : quantityRows) {
            const QString identifier = quantityIdentifier(row.key);
            add(ObjectKind::quantity, identifier);
            registry.quantities.insert(identifier, QuantityTypeInfo{row.aggregation, QString::fromLatin1(row.unit)});
        }
        for (const char* key : categoryKeys) add(ObjectKind::category, categoryIdentifier(key));
        add(ObjectKind::workout, QString::fromLatin1(ObjectType::workoutIdentifier));
        add(ObjectKind::workoutRoute, QString::fromLatin1(ObjectType::workoutRouteIdentifier));
        add(ObjectKind::activitySummary, QString::fromLatin1(ObjectType::activitySummaryIdentifier));
        for (const char* identifier : characteristicIdentifiers)
            add(ObjectKind::characteristic, QString::fromLatin1(identifier));
        return registry;
    }();
    return made;
}

}  // namespace

// The match is exact and case-sensitive on the full identifier, so a bare key such as stepCount
// finds nothing. The result is a copy the caller may keep.
std::optional<ObjectType> ObjectType::named(const QString& identifier) {
    const auto found = registry().byIdentifier.constFind(identifier);
    if (found == registry().byIdentifier.constEnd()) return std::nullopt;
    return *found;
}

const QList<ObjectType>& ObjectType::all() { return registry().types; }

// Only the quantity rows fill this hash, so a registered category or workout type gives none, just
// as an unknown identifier does. HKQuantityTypeIdentifierVO2Max gives discrete and ml/(kg*min).
std::optional<QuantityTypeInfo> quantityTypeInfo(const QString& identifier) {
    const auto found = registry().quantities.constFind(identifier);
    if (found == registry().quantities.constEnd()) return std::nullopt;
    return *found;
}

}  // namespace healthstore
