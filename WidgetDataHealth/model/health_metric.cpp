/*
 * Turns compile-time tables of health metrics into shared, read-only collections and answers
 * lookups against them. The rows for quantities and categories become HealthMetric objects the
 * first time they are asked for; all() joins the two lists, and byKey() indexes the result.
 * named() and suggestions() resolve text typed by a caller through that index, the aliases and the
 * ordered list, while markdownTable() prints the same list as documentation. Each collection is a
 * function-local static that builds whatever it depends on, so callers need no set-up call and no
 * particular order.
 */
#include "WidgetDataHealth/model/health_metric.h"

#include "platform/foundation/numbers.h"

#include <QHashFunctions>
#include <cmath>

namespace {

using G = HealthMetric::Group;
using K = HealthMetric::Kind;

struct UnitRow {
    bool preferred;
    const char* first;   // fixed: the unit string; preferred: the metric one
    const char* second;  // fixed: the label (UTF-8); preferred: the US unit string
};
// The label may be empty, as for BodyMassIndex; unitText() then shows a dash in the documentation
// table.
constexpr UnitRow fixedUnit(const char* unit, const char* label) { return {false, unit, label}; }
// Both arguments may be the same string, as with "kcal" or "mg/dL"; unitText() then prints the
// unit once instead of "kcal or kcal".
constexpr UnitRow preferredUnit(const char* metric, const char* us) { return {true, metric, us}; }

// Declared by the store's short name; the key lower-cases its first character (both leading
// capitals of "VO2Max" and "UVExposure").
struct QuantityRow {
    // Supplies both the public key and the tail of the store identifier, so editing it changes two
    // names at once. It is decoded as Latin-1 and should stay plain ASCII.
    const char* shortName;
    const char* title;  // UTF-8
    // Decides the section of the documentation table in which the metric is listed.
    G group;
    K kind;
    UnitRow unit;
    // Digits kept after the decimal point by HealthMetric::rounded(); 0 gives whole numbers.
    int decimals;
};

// Row order is visible to users: it is the order within each group of markdownTable(), and
// suggestions() stops after its first three hits in this order. Keys derived from the short names
// must be unique across this table and categoryRows together, because byKey() holds both.
constexpr QuantityRow quantityRows[] = {
    {"StepCount", "Steps", G::activity, K::sum, fixedUnit("count", "steps"), 0},
    {"DistanceWalkingRunning", "Walking + Running Distance", G::activity, K::sum, preferredUnit("km", "mi"), 2},
    {"DistanceCycling", "Cycling Distance", G::activity, K::sum, preferredUnit("km", "mi"), 2},
    {"DistanceSwimming", "Swimming Distance", G::activity, K::sum, preferredUnit("m", "yd"), 0},
    {"DistanceWheelchair", "Wheelchair Distance", G::activity, K::sum, preferredUnit("km", "mi"), 2},
    {"DistanceDownhillSnowSports", "Downhill Snow Sports Distance", G::activity, K::sum, preferredUnit("km", "mi"), 2},
    {"DistanceCrossCountrySkiing", "Cross-Country Skiing Distance", G::activity, K::sum, preferredUnit("km", "mi"), 2},
    {"DistancePaddleSports", "Paddle Sports Distance", G::activity, K::sum, preferredUnit("km", "mi"), 2},
    {"DistanceRowing", "Rowing Distance", G::activity, K::sum, preferredUnit("km", "mi"), 2},
    {"DistanceSkatingSports", "Skating Distance", G::activity, K::sum, preferredUnit("km", "mi"), 2},
    {"FlightsClimbed", "Flights Climbed", G::activity, K::sum, fixedUnit("count", "floors"), 0},
    {"PushCount", "Wheelchair Pushes", G::activity, K::sum, fixedUnit("count", "pushes"), 0},
    {"SwimmingStrokeCount", "Swimming Strokes", G::activity, K::sum, fixedUnit("count", "strokes"), 0},
    {"ActiveEnergyBurned", "Active Energy", G::activity, K::sum, preferredUnit("kcal", "kcal"), 0},
    {"BasalEnergyBurned", "Resting Energy", G::activity, K::sum, preferredUnit("kcal", "kcal"), 0},
    {"AppleExerciseTime", "Exercise Minutes", G::activity, K::sum, fixedUnit("min", "min"), 0},
    {"AppleMoveTime", "Move Minutes", G::activity, K::sum, fixedUnit("min", "min"), 0},
    {"AppleStandTime", "Stand Minutes", G::activity, K::sum, fixedUnit("min", "min"), 0},
    {"PhysicalEffort", "Physical Effort", G::activity, K::average, fixedUnit("kcal/(kg*hr)", "METs"), 1},
    {"WorkoutEffortScore", "Workout Effort", G::activity, K::average, fixedUnit("appleEffortScore", "of 10"), 1},
    {"EstimatedWorkoutEffortScore", "Estimated Workout Effort", G::activity, K::average, fixedUnit("appleEffortScore", "of 10"), 1},
    {"NikeFuel", "NikeFuel", G::activity, K::sum, fixedUnit("count", "NikeFuel"), 0},
    {"HeartRate", "Heart Rate", G::heart, K::average, fixedUnit("count/min", "bpm"), 0},
    {"RestingHeartRate", "Resting Heart Rate", G::heart, K::average, fixedUnit("count/min", "bpm"), 0},
    {"WalkingHeartRateAverage", "Walking Heart Rate Average", G::heart, K::average, fixedUnit("count/min", "bpm"), 0},
    {"HeartRateVariabilitySDNN", "Heart Rate Variability (SDNN)", G::heart, K::average, fixedUnit("ms", "ms"), 0},
    {"HeartRateVariabilityRMSSD", "Heart Rate Variability (RMSSD)", G::heart, K::average, fixedUnit("ms", "ms"), 0},
    {"HeartRateRecoveryOneMinute", "Cardio Recovery (one minute)", G::heart, K::average, fixedUnit("count/min", "bpm"), 0},
    {"AtrialFibrillationBurden", "AFib History", G::heart, K::average, fixedUnit("%", "%"), 1},
    {"PeripheralPerfusionIndex", "Peripheral Perfusion Index", G::heart, K::average, fixedUnit("%", "%"), 1},
    {"VO2Max", "Cardio Fitness (VO\u2082 max)", G::heart, K::average, fixedUnit("ml/(kg*min)", "mL/kg/min"), 1},
    {"OxygenSaturation", "Blood Oxygen", G::vitals, K::average, fixedUnit("%", "%"), 0},
    {"RespiratoryRate", "Respiratory Rate", G::vitals, K::average, fixedUnit("count/min", "breaths/min"), 1},
    {"BodyTemperature", "Body Temperature", G::vitals, K::average, preferredUnit("degC", "degF"), 1},
    {"BasalBodyTemperature", "Basal Body Temperature", G::vitals, K::average, preferredUnit("degC", "degF"), 2},
    {"AppleSleepingWristTemperature", "Wrist Temperature (while asleep)", G::vitals, K::average, preferredUnit("degC", "degF"), 2},
    {"BloodPressureSystolic", "Blood Pressure, Systolic", G::vitals, K::average, fixedUnit("mmHg", "mmHg"), 0},
    {"BloodPressureDiastolic", "Blood Pressure, Diastolic", G::vitals, K::average, fixedUnit("mmHg", "mmHg"), 0},
    {"BloodGlucose", "Blood Glucose", G::vitals, K::average, preferredUnit("mg/dL", "mg/dL"), 1},
    {"AppleSleepingBreathingDisturbances", "Breathing Disturbances (per hour asleep)", G::vitals, K::average, fixedUnit("count", "per hour"), 1},
    {"ForcedVitalCapacity", "Forced Vital Capacity", G::vitals, K::average, fixedUnit("L", "L"), 2},
    {"ForcedExpiratoryVolume1", "Forced Expiratory Volume, 1 s", G::vitals, K::average, fixedUnit("L", "L"), 2},
    {"PeakExpiratoryFlowRate", "Peak Expiratory Flow Rate", G::vitals, K::average, fixedUnit("L/min", "L/min"), 0},
    {"InhalerUsage", "Inhaler Usage", G::vitals, K::sum, fixedUnit("count", "puffs"), 0},
    {"ElectrodermalActivity", "Electrodermal Activity", G::vitals, K::average, fixedUnit("mcS", "\u00B5S"), 2},
    {"BloodAlcoholContent", "Blood Alcohol Content", G::vitals, K::average, fixedUnit("%", "%"), 2},
    {"InsulinDelivery", "Insulin Delivery", G::vitals, K::sum, fixedUnit("IU", "IU"), 1},
    {"BodyMass", "Weight", G::body, K::average, preferredUnit("kg", "lb"), 1},
    {"BodyMassIndex", "Body Mass Index", G::body, K::average, fixedUnit("count", ""), 1},
    {"BodyFatPercentage", "Body Fat Percentage", G::body, K::average, fixedUnit("%", "%"), 1},
    {"LeanBodyMass", "Lean Body Mass", G::body, K::average, preferredUnit("kg", "lb"), 1},
    {"Height", "Height", G::body, K::average, preferredUnit("cm", "in"), 1},
    {"WaistCircumference", "Waist Circumference", G::body, K::average, preferredUnit("cm", "in"), 1},
    {"WalkingSpeed", "Walking Speed", G::mobility, K::average, preferredUnit("km/hr", "mi/hr"), 1},
    {"WalkingStepLength", "Walking Step Length", G::mobility, K::average, preferredUnit("cm", "in"), 0},
    {"WalkingAsymmetryPercentage", "Walking Asymmetry", G::mobility, K::average, fixedUnit("%", "%"), 1},
    {"WalkingDoubleSupportPercentage", "Double Support Time", G::mobility, K::average, fixedUnit("%", "%"), 1},
    {"AppleWalkingSteadiness", "Walking Steadiness", G::mobility, K::average, fixedUnit("%", "%"), 0},
    {"StairAscentSpeed", "Stair Speed: Up", G::mobility, K::average, preferredUnit("m/s", "ft/s"), 2},
    {"StairDescentSpeed", "Stair Speed: Down", G::mobility, K::average, preferredUnit("m/s", "ft/s"), 2},
    {"SixMinuteWalkTestDistance", "Six-Minute Walk", G::mobility, K::average, preferredUnit("m", "yd"), 0},
    {"RunningSpeed", "Running Speed", G::mobility, K::average, preferredUnit("km/hr", "mi/hr"), 1},
    {"RunningPower", "Running Power", G::mobility, K::average, fixedUnit("W", "W"), 0},
    {"RunningStrideLength", "Running Stride Length", G::mobility, K::average, preferredUnit("m", "ft"), 2},
    {"RunningVerticalOscillation", "Vertical Oscillation", G::mobility, K::average, preferredUnit("cm", "in"), 1},
    {"RunningGroundContactTime", "Ground Contact Time", G::mobility, K::average, fixedUnit("ms", "ms"), 0},
    {"CyclingSpeed", "Cycling Speed", G::sports, K::average, preferredUnit("km/hr", "mi/hr"), 1},
    {"CyclingPower", "Cycling Power", G::sports, K::average, fixedUnit("W", "W"), 0},
    {"CyclingFunctionalThresholdPower", "Cycling Functional Threshold Power", G::sports, K::average, fixedUnit("W", "W"), 0},
    {"CyclingCadence", "Cycling Cadence", G::sports, K::average, fixedUnit("count/min", "rpm"), 0},
    {"CrossCountrySkiingSpeed", "Cross-Country Skiing Speed", G::sports, K::average, preferredUnit("km/hr", "mi/hr"), 1},
    {"PaddleSportsSpeed", "Paddle Sports Speed", G::sports, K::average, preferredUnit("km/hr", "mi/hr"), 1},
    {"RowingSpeed", "Rowing Speed", G::sports, K::average, preferredUnit("km/hr", "mi/hr"), 1},
    {"UnderwaterDepth", "Underwater Depth", G::sports, K::average, preferredUnit("m", "ft"), 1},
    {"WaterTemperature", "Water Temperature", G::sports, K::average, preferredUnit("degC", "degF"), 1},
    {"DietaryEnergyConsumed", "Dietary Energy", G::nutrition, K::sum, preferredUnit("kcal", "kcal"), 0},
    {"DietaryWater", "Water", G::nutrition, K::sum, preferredUnit("mL", "fl_oz_us"), 0},
    {"DietaryCaffeine", "Caffeine", G::nutrition, K::sum, fixedUnit("mg", "mg"), 0},
    {"DietaryCarbohydrates", "Carbohydrates", G::nutrition, K::sum, fixedUnit("g", "g"), 1},
    {"DietaryFiber", "Fiber", G::nutrition, K::sum, fixedUnit("g", "g"), 1},
    {"DietarySugar", "Sugar", G::nutrition, K::sum, fixedUnit("g", "g"), 1},
    {"DietaryProtein", "Protein", G::nutrition, K::sum, fixedUnit("g", "g"), 1},
    {"DietaryFatTotal", "Total Fat", G::nutrition, K::sum, fixedUnit("g", "g"), 1},
    {"DietaryFatSaturated", "Saturated Fat", G::nutrition, K::sum, fixedUnit("g", "g"), 1},
    {"DietaryFatMonounsaturated", "Monounsaturated Fat", G::nutrition, K::sum, fixedUnit("g", "g"), 1},
    {"DietaryFatPolyunsaturated", "Polyunsaturated Fat", G::nutrition, K::sum, fixedUnit("g", "g"), 1},
    {"DietaryCholesterol", "Cholesterol", G::nutrition, K::sum, fixedUnit("mg", "mg"), 0},
    {"DietarySodium", "Sodium", G::nutrition, K::sum, fixedUnit("mg", "mg"), 0},
    {"DietaryPotassium", "Potassium", G::nutrition, K::sum, fixedUnit("mg", "mg"), 0},
    {"DietaryCalcium", "Calcium", G::nutrition, K::sum, fixedUnit("mg", "mg"), 0},
    {"DietaryIron", "Iron", G::nutrition, K::sum, fixedUnit("mg", "mg"), 1},
    {"DietaryMagnesium", "Magnesium", G::nutrition, K::sum, fixedUnit("mg", "mg"), 0},
    {"DietaryPhosphorus", "Phosphorus", G::nutrition, K::sum, fixedUnit("mg", "mg"), 0},
    {"DietaryZinc", "Zinc", G::nutrition, K::sum, fixedUnit("mg", "mg"), 1},
    {"DietaryChloride", "Chloride", G::nutrition, K::sum, fixedUnit("mg", "mg"), 0},
    {"DietaryCopper", "Copper", G::nutrition, K::sum, fixedUnit("mg", "mg"), 2},
    {"DietaryManganese", "Manganese", G::nutrition, K::sum, fixedUnit("mg", "mg"), 2},
    {"DietaryNiacin", "Niacin (B3)", G::nutrition, K::sum, fixedUnit("mg", "mg"), 1},
    {"DietaryPantothenicAcid", "Pantothenic Acid (B5)", G::nutrition, K::sum, fixedUnit("mg", "mg"), 1},
    {"DietaryRiboflavin", "Riboflavin (B2)", G::nutrition, K::sum, fixedUnit("mg", "mg"), 2},
    {"DietaryThiamin", "Thiamin (B1)", G::nutrition, K::sum, fixedUnit("mg", "mg"), 2},
    {"DietaryVitaminB6", "Vitamin B6", G::nutrition, K::sum, fixedUnit("mg", "mg"), 2},
    {"DietaryVitaminC", "Vitamin C", G::nutrition, K::sum, fixedUnit("mg", "mg"), 0},
    {"DietaryVitaminE", "Vitamin E", G::nutrition, K::sum, fixedUnit("mg", "mg"), 1},
    {"DietaryVitaminA", "Vitamin A", G::nutrition, K::sum, fixedUnit("mcg", "\u00B5g"), 0},
    {"DietaryVitaminB12", "Vitamin B12", G::nutrition, K::sum, fixedUnit("mcg", "\u00B5g"), 1},
    {"DietaryVitaminD", "Vitamin D", G::nutrition, K::sum, fixedUnit("mcg", "\u00B5g"), 1},
    {"DietaryVitaminK", "Vitamin K", G::nutrition, K::sum, fixedUnit("mcg", "\u00B5g"), 0},
    {"DietaryBiotin", "Biotin (B7)", G::nutrition, K::sum, fixedUnit("mcg", "\u00B5g"), 0},
    {"DietaryFolate", "Folate", G::nutrition, K::sum, fixedUnit("mcg", "\u00B5g"), 0},
    {"DietaryIodine", "Iodine", G::nutrition, K::sum, fixedUnit("mcg", "\u00B5g"), 0},
    {"DietarySelenium", "Selenium", G::nutrition, K::sum, fixedUnit("mcg", "\u00B5g"), 0},
    {"DietaryChromium", "Chromium", G::nutrition, K::sum, fixedUnit("mcg", "\u00B5g"), 0},
    {"DietaryMolybdenum", "Molybdenum", G::nutrition, K::sum, fixedUnit("mcg", "\u00B5g"), 0},
    {"NumberOfAlcoholicBeverages", "Alcoholic Drinks", G::nutrition, K::sum, fixedUnit("count", "drinks"), 0},
    {"EnvironmentalAudioExposure", "Environmental Sound Levels", G::hearing, K::average, fixedUnit("dBASPL", "dB"), 0},
    {"HeadphoneAudioExposure", "Headphone Audio Levels", G::hearing, K::average, fixedUnit("dBASPL", "dB"), 0},
    {"EnvironmentalSoundReduction", "Environmental Sound Reduction", G::hearing, K::average, fixedUnit("dBASPL", "dB"), 0},
    {"TimeInDaylight", "Time in Daylight", G::hearing, K::sum, fixedUnit("min", "min"), 0},
    {"UVExposure", "UV Index", G::hearing, K::average, fixedUnit("count", "UV index"), 0},
    {"NumberOfTimesFallen", "Falls", G::other, K::sum, fixedUnit("count", "falls"), 0},
};

// Selects where a category's number-to-name mapping comes from. Only "own" reads the row's text
// columns; "none" means the values have no names, and the others point to a set shared by several
// rows.
enum class V { none, own, sleepStages, severity, presence, flow, testResult };

// One category metric. For V::own the names column must not be null, since ownValues() splits it
// straight away; for the other choices both text columns are ignored and stay null.
struct CategoryRow {
    const char* shortName;
    const char* title;
    G group;
    V values;
    // The numbers are the raw values as stored, so they need not start at 0 or follow on from each
    // other.
    const char* names;   // own values: "0=stood|1=idle"
    const char* absent;  // own values: the one absent name, or none
};

// Four short names here are also compared literally in categoryMetrics(): SleepAnalysis,
// MindfulSession, AppleStandHour and EnvironmentalAudioExposureEvent. Renaming one of those rows
// silently drops its special treatment, so change both places together.
constexpr CategoryRow categoryRows[] = {
    {"SleepAnalysis", "Sleep", G::sleep, V::sleepStages, nullptr, nullptr},
    {"MindfulSession", "Mindful Minutes", G::sleep, V::none, nullptr, nullptr},
    {"SleepApneaEvent", "Sleep Apnea Notifications", G::sleep, V::none, nullptr, nullptr},
    {"AppleStandHour", "Stand Hours", G::activity, V::own, "0=stood|1=idle", nullptr},
    {"HighHeartRateEvent", "High Heart Rate Notifications", G::heart, V::none, nullptr, nullptr},
    {"LowHeartRateEvent", "Low Heart Rate Notifications", G::heart, V::none, nullptr, nullptr},
    {"IrregularHeartRhythmEvent", "Irregular Rhythm Notifications", G::heart, V::none, nullptr, nullptr},
    {"LowCardioFitnessEvent", "Low Cardio Fitness Notifications", G::heart, V::own, "1=lowFitness", nullptr},
    {"HypertensionEvent", "Hypertension Notifications", G::heart, V::none, nullptr, nullptr},
    {"AppleWalkingSteadinessEvent", "Walking Steadiness Notifications", G::mobility, V::own, "1=initialLow|2=initialVeryLow|3=repeatLow|4=repeatVeryLow", nullptr},
    {"EnvironmentalAudioExposureEvent", "Noise Notifications", G::hearing, V::own, "1=momentaryLimit", nullptr},
    {"HeadphoneAudioExposureEvent", "Headphone Notifications", G::hearing, V::own, "1=sevenDayLimit", nullptr},
    {"HandwashingEvent", "Handwashing", G::other, V::none, nullptr, nullptr},
    {"ToothbrushingEvent", "Toothbrushing", G::other, V::none, nullptr, nullptr},
    {"SexualActivity", "Sexual Activity", G::cycle, V::none, nullptr, nullptr},
    {"MenstrualFlow", "Period", G::cycle, V::flow, nullptr, nullptr},
    {"IntermenstrualBleeding", "Spotting", G::cycle, V::none, nullptr, nullptr},
    {"CervicalMucusQuality", "Cervical Mucus Quality", G::cycle, V::own, "1=dry|2=sticky|3=creamy|4=watery|5=eggWhite", nullptr},
    {"OvulationTestResult", "Ovulation Test Result", G::cycle, V::own, "1=negative|2=luteinizingHormoneSurge|3=indeterminate|4=estrogenSurge", nullptr},
    {"PregnancyTestResult", "Pregnancy Test Result", G::cycle, V::testResult, nullptr, nullptr},
    {"ProgesteroneTestResult", "Progesterone Test Result", G::cycle, V::testResult, nullptr, nullptr},
    {"Contraceptive", "Contraceptives", G::cycle, V::own, "1=unspecified|2=implant|3=injection|4=intrauterineDevice|5=intravaginalRing|6=oral|7=patch", nullptr},
    {"Pregnancy", "Pregnancy", G::cycle, V::none, nullptr, nullptr},
    {"Lactation", "Lactation", G::cycle, V::none, nullptr, nullptr},
    {"BleedingDuringPregnancy", "Bleeding During Pregnancy", G::cycle, V::flow, nullptr, nullptr},
    {"BleedingAfterPregnancy", "Bleeding After Pregnancy", G::cycle, V::flow, nullptr, nullptr},
    {"BleedingAfterMenopause", "Bleeding After Menopause", G::cycle, V::flow, nullptr, nullptr},
    {"MenopausalState", "Menopausal State", G::cycle, V::own, "1=menopause|2=perimenopause|3=none", nullptr},
    {"InfrequentMenstrualCycles", "Infrequent Periods", G::cycle, V::none, nullptr, nullptr},
    {"IrregularMenstrualCycles", "Irregular Cycles", G::cycle, V::none, nullptr, nullptr},
    {"PersistentIntermenstrualBleeding", "Persistent Spotting", G::cycle, V::none, nullptr, nullptr},
    {"ProlongedMenstrualPeriods", "Prolonged Periods", G::cycle, V::none, nullptr, nullptr},
    {"AbdominalCramps", "Abdominal Cramps", G::symptoms, V::severity, nullptr, nullptr},
    {"Acne", "Acne", G::symptoms, V::severity, nullptr, nullptr},
    {"AppetiteChanges", "Appetite Changes", G::symptoms, V::own, "0=unspecified|1=noChange|2=decreased|3=increased", "noChange"},
    {"BladderIncontinence", "Bladder Incontinence", G::symptoms, V::severity, nullptr, nullptr},
    {"Bloating", "Bloating", G::symptoms, V::severity, nullptr, nullptr},
    {"BreastPain", "Breast Pain", G::symptoms, V::severity, nullptr, nullptr},
    {"ChestTightnessOrPain", "Chest Tightness or Pain", G::symptoms, V::severity, nullptr, nullptr},
    {"Chills", "Chills", G::symptoms, V::severity, nullptr, nullptr},
    {"Constipation", "Constipation", G::symptoms, V::severity, nullptr, nullptr},
    {"Coughing", "Coughing", G::symptoms, V::severity, nullptr, nullptr},
    {"Diarrhea", "Diarrhea", G::symptoms, V::severity, nullptr, nullptr},
    {"Dizziness", "Dizziness", G::symptoms, V::severity, nullptr, nullptr},
    {"DrySkin", "Dry Skin", G::symptoms, V::severity, nullptr, nullptr},
    {"Fainting", "Fainting", G::symptoms, V::severity, nullptr, nullptr},
    {"Fatigue", "Fatigue", G::symptoms, V::severity, nullptr, nullptr},
    {"Fever", "Fever", G::symptoms, V::severity, nullptr, nullptr},
    {"GeneralizedBodyAche", "Body and Muscle Ache", G::symptoms, V::severity, nullptr, nullptr},
    {"HairLoss", "Hair Loss", G::symptoms, V::severity, nullptr, nullptr},
    {"Headache", "Headache", G::symptoms, V::severity, nullptr, nullptr},
    {"Heartburn", "Heartburn", G::symptoms, V::severity, nullptr, nullptr},
    {"HotFlashes", "Hot Flashes", G::symptoms, V::severity, nullptr, nullptr},
    {"LossOfSmell", "Loss of Smell", G::symptoms, V::severity, nullptr, nullptr},
    {"LossOfTaste", "Loss of Taste", G::symptoms, V::severity, nullptr, nullptr},
    {"LowerBackPain", "Lower Back Pain", G::symptoms, V::severity, nullptr, nullptr},
    {"MemoryLapse", "Memory Lapse", G::symptoms, V::severity, nullptr, nullptr},
    {"MoodChanges", "Mood Changes", G::symptoms, V::presence, nullptr, nullptr},
    {"Nausea", "Nausea", G::symptoms, V::severity, nullptr, nullptr},
    {"NightSweats", "Night Sweats", G::symptoms, V::severity, nullptr, nullptr},
    {"PelvicPain", "Pelvic Pain", G::symptoms, V::severity, nullptr, nullptr},
    {"RapidPoundingOrFlutteringHeartbeat", "Rapid, Pounding or Fluttering Heartbeat", G::symptoms, V::severity, nullptr, nullptr},
    {"RunnyNose", "Runny Nose", G::symptoms, V::severity, nullptr, nullptr},
    {"ShortnessOfBreath", "Shortness of Breath", G::symptoms, V::severity, nullptr, nullptr},
    {"SinusCongestion", "Sinus Congestion", G::symptoms, V::severity, nullptr, nullptr},
    {"SkippedHeartbeat", "Skipped Heartbeat", G::symptoms, V::severity, nullptr, nullptr},
    {"SleepChanges", "Sleep Changes", G::symptoms, V::presence, nullptr, nullptr},
    {"SoreThroat", "Sore Throat", G::symptoms, V::severity, nullptr, nullptr},
    {"VaginalDryness", "Vaginal Dryness", G::symptoms, V::severity, nullptr, nullptr},
    {"Vomiting", "Vomiting", G::symptoms, V::severity, nullptr, nullptr},
    {"Wheezing", "Wheezing", G::symptoms, V::severity, nullptr, nullptr},
};

// Friendly names on the left, metric keys on the right. The left side is matched without regard to
// case, but the right side must equal a key exactly, including case: "vo2Max", not "vo2max".
// Several aliases may lead to one key, as "exercise" and "exerciseMinutes" do; if an alias were
// listed twice, the first row would win.
constexpr std::pair<const char*, const char*> aliasRows[] = {
    {"steps", "stepCount"},
    {"distance", "distanceWalkingRunning"},
    {"flights", "flightsClimbed"},
    {"activeCalories", "activeEnergyBurned"},
    {"restingCalories", "basalEnergyBurned"},
    {"exercise", "appleExerciseTime"},
    {"exerciseMinutes", "appleExerciseTime"},
    {"standHours", "appleStandHour"},
    {"weight", "bodyMass"},
    {"bmi", "bodyMassIndex"},
    {"bodyFat", "bodyFatPercentage"},
    {"hrv", "heartRateVariabilitySDNN"},
    {"restingHR", "restingHeartRate"},
    {"bloodOxygen", "oxygenSaturation"},
    {"spo2", "oxygenSaturation"},
    {"sleep", "sleepAnalysis"},
    {"mindfulMinutes", "mindfulSession"},
    {"mindfulness", "mindfulSession"},
    {"water", "dietaryWater"},
    {"caffeine", "dietaryCaffeine"},
    {"calories", "dietaryEnergyConsumed"},
    {"protein", "dietaryProtein"},
    {"carbs", "dietaryCarbohydrates"},
    {"daylight", "timeInDaylight"},
    {"uvIndex", "uvExposure"},
    {"glucose", "bloodGlucose"},
    {"systolic", "bloodPressureSystolic"},
    {"diastolic", "bloodPressureDiastolic"},
    {"temperature", "bodyTemperature"},
    {"wristTemperature", "appleSleepingWristTemperature"},
    {"period", "menstrualFlow"},
    {"vo2max", "vo2Max"},
    {"cardioFitness", "vo2Max"},
};

// Display text for unit strings that read badly as they are. Matching is exact and case-sensitive,
// and units without a row are displayed unchanged, so "kg" needs no entry. The labels are decoded
// as UTF-8, which the degree and micro signs require.
constexpr std::pair<const char*, const char*> unitLabelRows[] = {
    {"degC", "\u00B0C"},  {"degF", "\u00B0F"},     {"fl_oz_us", "fl oz"},        {"fl_oz_imp", "fl oz"},
    {"km/hr", "km/h"},    {"mi/hr", "mph"},        {"hr", "h"},                  {"count/min", "/min"},
    {"mcg", "\u00B5g"},   {"dBASPL", "dB"},        {"ml/(kg*min)", "mL/kg/min"}, {"mL", "mL"},
    {"cup_us", "cups"},   {"cup_imp", "cups"},     {"pt_us", "pt"},              {"pt_imp", "pt"},
    {"kJ", "kJ"},         {"Cal", "Cal"},
};

// Indexed by the numeric value of Group, so the order must follow the enumerators: inserting a
// group in the middle of the enum means inserting its title at the same place. The titles double
// as raw values that groupFromRawValue() compares, so rewording one also stops the old text from
// being recognised.
constexpr const char* groupTitles[] = {"Activity",
                                       "Heart",
                                       "Vitals and respiratory",
                                       "Body measurements",
                                       "Walking, running and stairs",
                                       "Cycling and other sports",
                                       "Nutrition",
                                       "Sleep and mindfulness",
                                       "Hearing and environment",
                                       "Other",
                                       "Cycle tracking and reproductive health",
                                       "Symptoms"};
// Indexed by the numeric value of Kind, with the same ordering rule as groupTitles. These words
// are also the raw values accepted by kindFromRawValue() and the text printed in the Kind column.
constexpr const char* kindNames[] = {"sum", "average", "category", "sleep"};

// Changes the first character only, so "StepCount" becomes "stepCount". An empty string stays
// empty, because left(1) and mid(1) both accept it.
QString lowerFirst(const QString& text) { return text.left(1).toLower() + text.mid(1); }

// lowerFirst() alone would yield "vO2Max" and "uVExposure". The aliases "cardioFitness" and
// "uvIndex" point to the spellings returned here, so these two cases and the alias table must
// agree.
QString keyOfQuantity(const QString& shortName) {
    if (shortName == u"VO2Max") return QStringLiteral("vo2Max");
    if (shortName == u"UVExposure") return QStringLiteral("uvExposure");
    return lowerFirst(shortName);
}

// Parses the compact "number=name|number=name" form. "0=stood|1=idle" gives {0: stood, 1: idle};
// the map keeps entries sorted by number whatever their order in the text, and a repeated number
// keeps the later name. There is no error path: the input is expected to be a well-formed literal
// from this code.
HealthMetric::Values ownValues(const char* names, const char* absent) {
    QMap<qint64, QString> byNumber;
    for (const QString& pair : QString::fromLatin1(names).split(QLatin1Char('|'))) {
        // For "1=idle" the sign is at index 1, so left(1) is the number "1" and mid(2) is the name
        // "idle". Each piece therefore needs its equals sign.
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        byNumber.insert(pair.left(equals).toLongLong(), pair.mid(equals + 1));
    }
    // A null absent name leaves the set empty, meaning that every named value counts as something
    // present. A given name has to be spelled exactly as in the list, or nothing will match it.
    QSet<QString> absentNames;
    if (absent) absentNames.insert(QString::fromLatin1(absent));
    return HealthMetric::Values::of(std::move(byNumber), std::move(absentNames));
}

// Resolves a row's choice to a Values object and returns it by value, so each metric holds its own
// Values even where the choice refers to a shared static set.
HealthMetric::Values valuesOf(const CategoryRow& row) {
    // There is deliberately one case per enumerator and no default, which lets a compiler warn
    // when a new V is added without being handled here.
    switch (row.values) {
    case V::none: return HealthMetric::Values::none();
    case V::own: return ownValues(row.names, row.absent);
    // Reuses the map that HealthMetric::sleepStages() publishes, so the sleep metric and direct
    // callers of that method see the same stage names. No stage is marked absent, not even "awake"
    // or "inBed".
    case V::sleepStages: return HealthMetric::Values::of(HealthMetric::sleepStages(), {});
    case V::severity: return HealthMetric::Values::severity();
    case V::presence: return HealthMetric::Values::presence();
    case V::flow: return HealthMetric::Values::flow();
    case V::testResult: return HealthMetric::Values::testResult();
    }
    // Reached only if the value is not one of the enumerators; it behaves like a row without named
    // values.
    return HealthMetric::Values::none();
}

}  // namespace

// Shared by most symptom rows. "notPresent" is both a named value and the absent one, so it can be
// decoded from the store yet is left out when kindText() lists the values. The static is
// initialised once, and C++ makes that initialisation thread-safe.
const HealthMetric::Values& HealthMetric::Values::severity() {
    static const Values values = ownValues("0=unspecified|1=notPresent|2=mild|3=moderate|4=severe", "notPresent");
    return values;
}

// The numbering differs from severity(): here 0 means present and 1 means not present, so a
// non-zero test on the raw number would give the wrong answer. Compare by name instead.
const HealthMetric::Values& HealthMetric::Values::presence() {
    static const Values values = ownValues("0=present|1=notPresent", "notPresent");
    return values;
}

// Numbering starts at 1, so 0 has no name in this set. "none" is an ordinary stored value, 5, that
// says there was no flow; it is unrelated to V::none, which means the category has no named
// values.
const HealthMetric::Values& HealthMetric::Values::flow() {
    static const Values values = ownValues("1=unspecified|2=light|3=medium|4=heavy|5=none", "none");
    return values;
}

// Nothing is marked absent: a negative test is still a recorded result, so all three names appear
// in the documentation.
const HealthMetric::Values& HealthMetric::Values::testResult() {
    static const Values values = ownValues("1=negative|2=positive|3=indeterminate", nullptr);
    return values;
}

const QMap<qint64, QString>& HealthMetric::sleepStages() {
    // ownValues() returns a temporary that dies at the end of this statement, so the name map is
    // copied into the static. Binding a reference to it instead would leave callers with a
    // dangling one.
    static const QMap<qint64, QString> stages =
        ownValues("0=inBed|1=asleep|2=awake|3=core|4=deep|5=rem", nullptr).named->names;
    return stages;
}

// Builds the list in table order on the first call and returns the same list afterwards. The
// immediately invoked lambda lets the static be const although it is filled in a loop.
const QList<HealthMetric>& HealthMetric::quantityMetrics() {
    static const QList<HealthMetric> metrics = [] {
        QList<HealthMetric> list;
        for (const QuantityRow& row : quantityRows) {
            const QString shortName = QString::fromLatin1(row.shortName);
            HealthMetric metric;
            metric.key = keyOfQuantity(shortName);
            // Uses the short name unchanged, while the key is lower-cased: "VO2Max" gives the key
            // "vo2Max" but the identifier "HKQuantityTypeIdentifierVO2Max".
            metric.identifier = QStringLiteral("HKQuantityTypeIdentifier") + shortName;
            metric.title = QString::fromUtf8(row.title);
            metric.group = row.group;
            metric.kind = row.kind;
            // Unit strings are decoded as Latin-1 and must be ASCII; only a fixed unit's label is
            // UTF-8, because labels such as the one for ElectrodermalActivity contain a micro
            // sign. A preferred pair carries no label of its own, so unitLabel() provides the text
            // when it is displayed.
            metric.unit = row.unit.preferred
                              ? Unit::preferred(QString::fromLatin1(row.unit.first), QString::fromLatin1(row.unit.second))
                              : Unit::fixed(QString::fromLatin1(row.unit.first), QString::fromUtf8(row.unit.second));
            metric.decimals = row.decimals;
            list.append(std::move(metric));
        }
        return list;
    }();
    return metrics;
}

// Same pattern as quantityMetrics(), but no unit is assigned: unitText() relies on that gap to
// describe a category as minutes or as a count.
const QList<HealthMetric>& HealthMetric::categoryMetrics() {
    static const QList<HealthMetric> metrics = [] {
        QList<HealthMetric> list;
        for (const CategoryRow& row : categoryRows) {
            const QString shortName = QString::fromLatin1(row.shortName);
            HealthMetric metric;
            metric.key = lowerFirst(shortName);
            // One identifier does not follow from the short name: the environmental event is
            // stored as "HKCategoryTypeIdentifierAudioExposureEvent". Its key keeps the full name,
            // "environmentalAudioExposureEvent", so only the store lookup is affected.
            metric.identifier = QStringLiteral("HKCategoryTypeIdentifier") +
                                (shortName == u"EnvironmentalAudioExposureEvent" ? QStringLiteral("AudioExposureEvent")
                                                                                 : shortName);
            metric.title = QString::fromUtf8(row.title);
            metric.group = row.group;
            // Sleep has a kind of its own. MindfulSession remains an ordinary category even
            // though, like sleep, it is measured in minutes, which is why countsMinutes is a
            // separate field.
            metric.kind = shortName == u"SleepAnalysis" ? Kind::sleep : Kind::category;
            metric.values = valuesOf(row);
            metric.countsMinutes = shortName == u"SleepAnalysis" || shortName == u"MindfulSession";
            // 0 is the number that the AppleStandHour row names "stood", as opposed to 1 for
            // "idle". If that row's numbering changes, this must change with it.
            if (shortName == u"AppleStandHour") metric.countedValue = 0;
            list.append(std::move(metric));
        }
        return list;
    }();
    return metrics;
}

// Quantities come before categories, and the searches below depend on that order whenever several
// metrics would match.
const QList<HealthMetric>& HealthMetric::all() {
    static const QList<HealthMetric> metrics = quantityMetrics() + categoryMetrics();
    return metrics;
}

const QHash<QString, HealthMetric>& HealthMetric::byKey() {
    static const QHash<QString, HealthMetric> table = [] {
        QHash<QString, HealthMetric> byKey;
        // Quantity and category keys share one table. insert() replaces an existing entry, so a
        // duplicate key would hide the earlier metric from lookups while all() still listed both;
        // the assertion reports this in builds where Q_ASSERT is active.
        for (const HealthMetric& metric : all()) {
            Q_ASSERT(!byKey.contains(metric.key));
            byKey.insert(metric.key, metric);
        }
        return byKey;
    }();
    return table;
}

// Kept as an ordered list, not a hash, so that the alias table's order survives and the first
// matching row decides.
const QList<std::pair<QString, QString>>& HealthMetric::aliases() {
    static const QList<std::pair<QString, QString>> pairs = [] {
        QList<std::pair<QString, QString>> list;
        for (const auto& [alias, key] : aliasRows) list.append({QString::fromLatin1(alias), QString::fromLatin1(key)});
        return list;
    }();
    return pairs;
}

// Tries the cheapest and strictest match first: the exact key by hash, then aliases, then keys,
// the last two ignoring case. "stepCount" is found at once, "STEPS" through the alias "steps", and
// "STEPCOUNT" only in the final scan. An unknown or empty name gives nullopt. The metric is
// returned as a copy.
std::optional<HealthMetric> HealthMetric::named(const QString& name) {
    const QHash<QString, HealthMetric>& table = byKey();
    if (const auto exact = table.constFind(name); exact != table.constEnd()) return *exact;
    const QString lowered = name.toLower();
    // Aliases take precedence over loosely matched keys. "VO2MAX" fits both the alias "vo2max" and
    // the key "vo2Max", and ends at the same metric. value() returns a default-constructed metric
    // for a key it lacks, not nullopt, so each alias target has to be a real key.
    for (const auto& [alias, key] : aliases())
        if (alias.toLower() == lowered) return table.value(key);
    for (const HealthMetric& metric : all())
        if (metric.key.toLower() == lowered) return metric;
    return std::nullopt;
}

// Offers up to three keys that resemble a name, in the order of all() and without ranking by
// closeness. "heartrate" gives heartRate, restingHeartRate and walkingHeartRateAverage, and the
// later heart metrics are never reached. Aliases are not searched.
QStringList HealthMetric::suggestions(const QString& name) {
    QStringList keys;
    // QString::contains("") is true; an empty name resembles nothing.
    if (name.isEmpty()) return keys;
    const QString lowered = name.toLower();
    for (const HealthMetric& metric : all()) {
        const QString key = metric.key.toLower();
        // Testing both directions covers names that are too short and names that are too long:
        // "cadence" lies inside "cyclingCadence", while "stepCountToday" contains "stepCount".
        if (key.contains(lowered) || lowered.contains(key)) keys.append(metric.key);
        // At most one key is added per pass, so testing for exactly three cannot be skipped over.
        if (keys.size() == 3) break;
    }
    return keys;
}

// Shifts the wanted digits in front of the decimal point, rounds to a whole number and shifts
// back. With one decimal, 72.24 becomes 722.4, then 722, then 72.2. With decimals 0 the factor is
// 1 and the value is simply rounded. roundHalfAway() decides what happens to exact halves.
double HealthMetric::rounded(double value) const {
    const double factor = std::pow(10.0, double(decimals));
    return roundHalfAway(value * factor) / factor;
}

QString HealthMetric::unitLabel(const QString& unit) {
    // In HealthKit unit strings the angle brackets enclose a molar mass, so the exact comparison
    // below could not match them all. Only the prefix is tested, and the mass is dropped from the
    // label.
    if (unit.startsWith(u"mmol<")) return QStringLiteral("mmol/L");
    // Different units can share a label, for example "fl_oz_us" and "fl_oz_imp", so a label cannot
    // be turned back into a unit.
    for (const auto& [string, label] : unitLabelRows)
        if (unit == QLatin1String(string)) return QString::fromUtf8(label);
    return unit;
}

// Sets the section order of markdownTable() and is also the list groupFromRawValue() searches. A
// group left out of it would vanish from the table and could not be parsed back.
const QList<HealthMetric::Group>& HealthMetric::groups() {
    static const QList<Group> list{Group::activity, Group::heart,     Group::vitals, Group::body,
                                   Group::mobility, Group::sports,    Group::nutrition, Group::sleep,
                                   Group::hearing,  Group::other,     Group::cycle,  Group::symptoms};
    return list;
}

// The raw value is the readable title, so Group::body gives "Body measurements". It serves as the
// section heading too.
QString HealthMetric::rawValue(Group group) { return QString::fromLatin1(groupTitles[int(group)]); }

QString HealthMetric::rawValue(Kind kind) { return QString::fromLatin1(kindNames[int(kind)]); }

// The inverse of rawValue(Group), found by comparing every title. The match is exact, including
// case, and unknown text gives nullopt; titles must stay distinct, or the earlier group would
// always be returned.
std::optional<HealthMetric::Group> HealthMetric::groupFromRawValue(const QString& raw) {
    for (const Group group : groups())
        if (rawValue(group) == raw) return group;
    return std::nullopt;
}

std::optional<HealthMetric::Kind> HealthMetric::kindFromRawValue(const QString& raw) {
    // The kinds are spelled out here, so a new enumerator must be added to this list as well as to
    // kindNames before its text can be read back.
    for (const Kind kind : {Kind::sum, Kind::average, Kind::category, Kind::sleep})
        if (rawValue(kind) == raw) return kind;
    return std::nullopt;
}

// The leading 0 or 1 tells the two alternatives apart; without it a fixed "kcal"/"kcal" and a
// preferred "kcal"/"kcal" would feed in identical data. As with any hash, whatever is mixed in
// must also be compared by equality, or equal units could land in different buckets.
size_t qHash(const HealthMetric::Unit& unit, size_t seed) {
    if (const auto* fixed = std::get_if<HealthMetric::Unit::Fixed>(&unit.value))
        return qHashMulti(seed, 0, fixed->unit, fixed->label);
    const auto& preferred = std::get<HealthMetric::Unit::Preferred>(unit.value);
    return qHashMulti(seed, 1, preferred.metric, preferred.us);
}

size_t qHash(const HealthMetric::Values& values, size_t seed) {
    if (!values.named) return qHash(0, seed);
    // A QSet has no dependable iteration order, and two equal sets may be walked differently. The
    // commutative hash gives both the same result.
    size_t hash = qHashRangeCommutative(values.named->absent.begin(), values.named->absent.end(), seed);
    // The order-dependent chaining is fine here because QMap iterates by ascending key, so equal
    // maps feed in their entries in the same sequence. Each step passes the previous hash on as
    // the seed.
    for (auto entry = values.named->names.cbegin(); entry != values.named->names.cend(); ++entry)
        hash = qHashMulti(hash, entry.key(), entry.value());
    return hash;
}

size_t qHash(const HealthMetric& metric, size_t seed) {
    // countedValue goes in as a flag plus a number. The flag keeps "not set" apart from a counted
    // value of 0, which the stand-hour metric really uses.
    size_t hash = qHashMulti(seed, metric.key, metric.identifier, metric.title, int(metric.group), int(metric.kind),
                             metric.decimals, metric.countsMinutes, metric.countedValue.has_value(),
                             metric.countedValue.value_or(0), qHash(metric.values));
    return metric.unit ? qHashMulti(hash, qHash(*metric.unit)) : hash;
}

namespace {

// Shows an en dash so that a unitless metric such as body mass index does not leave an empty table
// cell.
QString unitLabelOrDash(const QString& label) { return label.isEmpty() ? QStringLiteral("\u2013") : label; }

QString unitText(const HealthMetric& metric) {
    // Metrics without a unit are the categories: sleep and mindful minutes show "min", and the
    // others, such as notifications and symptoms, show "count".
    if (!metric.unit)
        return metric.kind == HealthMetric::Kind::sleep || metric.countsMinutes ? QStringLiteral("min")
                                                                                : QStringLiteral("count");
    // A fixed label is already display text and bypasses unitLabel(). Heart rate therefore reads
    // "bpm", although its unit "count/min" would be turned into "/min".
    if (const auto* fixed = std::get_if<HealthMetric::Unit::Fixed>(&metric.unit->value))
        return unitLabelOrDash(fixed->label);
    const auto& preferred = std::get<HealthMetric::Unit::Preferred>(metric.unit->value);
    // The raw unit strings are compared, not their labels. Equal ones print once; otherwise both
    // appear, so body temperature reads "°C or °F".
    if (preferred.metric == preferred.us) return HealthMetric::unitLabel(preferred.metric);
    return HealthMetric::unitLabel(preferred.metric) + QStringLiteral(" or ") + HealthMetric::unitLabel(preferred.us);
}

// Adds the value names a category can report, as in "category: `stood`, `idle`". Every other kind,
// sleep included, is printed as the bare word even if it has named values.
QString kindText(const HealthMetric& metric) {
    QString text = HealthMetric::rawValue(metric.kind);
    if (metric.kind != HealthMetric::Kind::category || !metric.values.named) return text;
    QStringList names;
    // Iterating a QMap directly yields its values, here the names in order of their numbers.
    // Absent names are skipped, so appetite changes list unspecified, decreased and increased but
    // not noChange.
    for (const QString& name : metric.values.named->names)
        if (!metric.values.named->absent.contains(name)) names.append(QLatin1Char('`') + name + QLatin1Char('`'));
    return text + QStringLiteral(": ") + names.join(QStringLiteral(", "));
}

}  // namespace

// Scans the whole metric list once per group, which brings quantities and categories of the same
// group together: stand hours, a category, follow the activity quantities. Cell text is inserted
// without escaping, so titles, labels and value names must not contain a vertical bar.
QString HealthMetric::markdownTable() {
    QString table = QStringLiteral("| `metric` | What | Unit | Kind |\n|---|---|---|---|\n");
    for (Group group : groups()) {
        // The heading waits for the group's first metric, so a group without metrics leaves no
        // empty section behind.
        bool headed = false;
        for (const HealthMetric& metric : all()) {
            if (metric.group != group) continue;
            if (!headed) table += QStringLiteral("| **") + rawValue(group) + QStringLiteral("** | | | |\n");
            headed = true;
            table += QStringLiteral("| `") + metric.key + QStringLiteral("` | ") + metric.title + QStringLiteral(" | ") +
                     unitText(metric) + QStringLiteral(" | ") + kindText(metric) + QStringLiteral(" |\n");
        }
    }
    return table;
}
