// The Health families: one field per metric of the metric catalog with the curated rows that
// shape them, the Activity rings and the workout count, and the seven Health profile fields.
#include "WidgetDataHealth/model/health_metric.h"
#include "widget/catalog/visual_data_catalog.h"

#include <QStringBuilder>

namespace VisualDataCatalog {
namespace {

// Holds literals and numbers only; healthOverrides turns each row into a HealthOverride once. The
// key has to equal a metric's key, since healthField looks rows up by it and a row that matches no
// metric has no effect.
struct OverrideRow {
    const char* key;
    const char* title;
    const char* name;  // null: derived from the title
    // Feeds the example text, in the unit the metric is shown in; for durations that is minutes,
    // so the 432 of "sleepAnalysis" reads as 7 hours and 12 minutes if the metric is of the sleep
    // kind.
    double sample;
    // Empty leaves the field without a goal.
    std::optional<double> goal;
    // Empty lets the metric's group decide, through defaultStaleHours.
    std::optional<double> staleHours;
    std::initializer_list<const char*> keywords;
};

// The three numbers are told apart by position alone: sample, goal, stale hours. The row
// "restingHeartRate" has the sample 58, no goal and 168 hours, which are 7 days; with the two
// braces swapped it would still compile and show 168 as a goal. A name is given where the lowered
// title would be too long for a sentence, so "Heart rate variability (HRV)" is called just "HRV".
const OverrideRow overrideRows[] = {
    {"stepCount", "Steps", nullptr, 6410, 10000, {}, {"walk", "walking", "pedometer"}},
    {"distanceWalkingRunning", "Walking + running distance", "distance", 4.6, 5, {}, {"distance", "km", "miles", "walk", "run"}},
    {"activeEnergyBurned", "Active calories", nullptr, 342, 500, {}, {"active energy", "calories burned", "kcal", "move"}},
    {"basalEnergyBurned", "Resting calories", nullptr, 1650, {}, {}, {"resting energy", "basal", "bmr", "kcal"}},
    {"flightsClimbed", "Flights climbed", nullptr, 8, 10, {}, {"stairs", "floors"}},
    {"appleExerciseTime", "Exercise minutes", nullptr, 24, 30, {}, {"workout time", "exercise"}},
    {"appleStandTime", "Stand minutes", nullptr, 45, {}, {}, {"standing"}},
    {"appleMoveTime", "Move minutes", nullptr, 38, {}, {}, {"move time"}},
    {"appleStandHour", "Stand hours", nullptr, 8, 12, {}, {"standing", "stood"}},
    {"heartRate", "Heart rate", nullptr, 72, {}, 24, {"pulse", "bpm", "hr", "beats"}},
    {"restingHeartRate", "Resting heart rate", nullptr, 58, {}, 168, {"rhr", "resting pulse", "bpm"}},
    {"walkingHeartRateAverage", "Walking heart rate", nullptr, 96, {}, {}, {"walking pulse", "bpm"}},
    {"heartRateVariabilitySDNN", "Heart rate variability (HRV)", "HRV", 48, {}, {}, {"hrv", "sdnn", "stress", "recovery"}},
    {"heartRateVariabilityRMSSD", "Heart rate variability (RMSSD)", "HRV", 42, {}, {}, {"hrv", "rmssd", "recovery"}},
    {"heartRateRecoveryOneMinute", "Cardio recovery", nullptr, 28, {}, {}, {"heart rate recovery"}},
    {"vo2Max", "Cardio fitness (VO\u2082 max)", "cardio fitness", 42.5, {}, 2880, {"vo2", "vo2 max", "fitness"}},
    {"oxygenSaturation", "Blood oxygen", nullptr, 97, {}, {}, {"spo2", "oxygen", "o2", "saturation"}},
    {"respiratoryRate", "Breathing rate", nullptr, 14.5, {}, {}, {"respiratory rate", "breaths"}},
    {"bodyTemperature", "Body temperature", nullptr, 36.7, {}, {}, {"temp", "fever"}},
    {"appleSleepingWristTemperature", "Wrist temperature", nullptr, 35.8, {}, {}, {"sleeping temperature", "temp"}},
    {"bloodPressureSystolic", "Blood pressure (upper)", "blood pressure", 118, {}, {}, {"bp", "systolic", "top number"}},
    {"bloodPressureDiastolic", "Blood pressure (lower)", "blood pressure", 76, {}, {}, {"bp", "diastolic", "bottom number"}},
    {"bloodGlucose", "Blood sugar", nullptr, 98, {}, {}, {"glucose", "sugar", "diabetes", "cgm"}},
    {"bodyMass", "Weight", nullptr, 72.4, {}, 8760, {"body mass", "kg", "lb", "scale"}},
    {"bodyMassIndex", "BMI", "BMI", 23.1, {}, 8760, {"body mass index"}},
    {"bodyFatPercentage", "Body fat", nullptr, 18.5, {}, 8760, {"fat percentage"}},
    {"leanBodyMass", "Lean body mass", nullptr, 58, {}, 8760, {"muscle"}},
    {"height", "Height", nullptr, 178, {}, 87600, {}},
    {"waistCircumference", "Waist", nullptr, 82, {}, 8760, {"waist circumference"}},
    {"dietaryEnergyConsumed", "Calories eaten", nullptr, 1202, 2000, {}, {"dietary energy", "food", "intake", "calories consumed", "nutrition"}},
    {"dietaryWater", "Water", nullptr, 1250, 2000, {}, {"hydration", "drink", "dietary water"}},
    {"dietaryCaffeine", "Caffeine", nullptr, 95, 400, {}, {"coffee"}},
    {"dietaryProtein", "Protein", nullptr, 64, 100, {}, {}},
    {"dietaryCarbohydrates", "Carbs", nullptr, 180, {}, {}, {"carbohydrates"}},
    {"dietarySugar", "Sugar", nullptr, 38, {}, {}, {}},
    {"dietaryFatTotal", "Fat", nullptr, 55, {}, {}, {"total fat"}},
    {"dietaryFiber", "Fiber", nullptr, 18, 30, {}, {"fibre"}},
    {"dietarySodium", "Sodium", nullptr, 1800, {}, {}, {"salt"}},
    {"numberOfAlcoholicBeverages", "Alcoholic drinks", nullptr, 1, {}, {}, {"alcohol", "beer", "wine"}},
    {"sleepAnalysis", "Sleep", nullptr, 432, 480, {}, {"asleep", "bed", "night", "rest"}},
    {"mindfulSession", "Mindful minutes", nullptr, 10, 10, {}, {"meditation", "breathe", "mindfulness"}},
    {"timeInDaylight", "Time in daylight", nullptr, 42, 60, {}, {"sun", "outdoors", "daylight"}},
    {"environmentalAudioExposure", "Noise level", nullptr, 62, {}, {}, {"sound", "decibels", "environment"}},
    {"headphoneAudioExposure", "Headphone volume", nullptr, 68, {}, {}, {"headphones", "audio", "decibels"}},
    {"walkingSpeed", "Walking speed", nullptr, 4.8, {}, {}, {}},
    {"walkingStepLength", "Step length", nullptr, 72, {}, {}, {}},
    {"uvExposure", "UV exposure", nullptr, 3, {}, {}, {"uv index", "sun"}},
};

// The ring text does double duty: it is the property read from the page data and a part of the
// field id.
struct RingRow {
    const char* ring;
    const char* title;
    const char* firstKeyword;
    const char* example;
};

// Builds the three scripts of a ring around one shared opening. No Health record and no ranges are
// set, so rangeTitle and titleWithRange treat the ring like any plain field.
VisualDataField ringField(const RingRow& row) {
    const QString ring = QString::fromUtf8(row.ring);
    // Each script is a body of its own, so each needs this declaration of r. It comes out falsy
    // when Health is not usable, when there are no rings or when this ring is missing. The ring is
    // pasted in unquoted after a dot, so it must be a plain JavaScript name.
    const QString read = QStringLiteral("const r = (veOk(W, 'health') && W.data.health.rings && W.data.health.rings.") %
                         ring % QStringLiteral("); ");
    // "move" gives the id "health.moveRing", the form under which the symbol table lists the
    // rings.
    VisualDataField field = makeField(QStringLiteral("health.") % ring % QStringLiteral("Ring"), QStringLiteral("Health"),
                                      QStringLiteral("Activity rings"), QString::fromUtf8(row.title),
                                      {QString::fromUtf8(row.firstKeyword), QStringLiteral("activity"),
                                       QStringLiteral("ring"), QStringLiteral("goal")},
                                      QStringLiteral("health"));
    field.supportsUnit = true;
    field.example = QString::fromUtf8(row.example);
    // The goal differs from person to person, so it is a script that reads the page data, not a
    // fixed number like the curated goals. Without a ring it gives null.
    field.goal = VisualDataField::Goal::data(read + QStringLiteral("return r ? r.goal : null;"));
    field.help = QStringLiteral("Progress towards today's goal, as on Apple Watch.");
    // Two empty cases are kept apart: with Health usable but no ring the text says so, otherwise
    // veOff explains the source. With a ring, a value of 342 and a goal of 500 read "342/500", and
    // the unit follows only if the options ask for it.
    field.textJS = read + QStringLiteral("if (!r) return veOk(W, 'health') ? 'No Activity rings yet' : "
                                         "veOff(W.data && W.data.health, 'Health'); return r.value + '/' + r.goal + "
                                         "(o.unit ? ' ' + r.unit : '');");
    // Gives the bare value, not its share of the goal; the goal script supplies the other half.
    field.valueJS = read + QStringLiteral("return r ? r.value : null;");
    finishSearchText(field);
    return field;
}

// Counts the entries of the workout list in the page data, so the number covers whatever period
// that list holds.
VisualDataField workoutsField() {
    VisualDataField field = makeField(
        QStringLiteral("health.workouts"), QStringLiteral("Health"), QStringLiteral("Workouts"),
        QStringLiteral("Workouts this week"),
        {QStringLiteral("exercise"), QStringLiteral("training"), QStringLiteral("sessions")}, QStringLiteral("health"));
    field.supportsUnit = true;
    field.example = QStringLiteral("2 workouts");
    field.goal = VisualDataField::Goal::fixed(5);
    field.help = QStringLiteral("Workouts in the last 7 days.");
    // A missing list counts as zero workouts, while unusable Health data goes to veOff. Both forms
    // of the noun are passed so that veCount can choose between them.
    field.textJS = QStringLiteral("const h = veOk(W, 'health'); if (!h) return veOff(W.data && W.data.health, "
                                  "'Health'); return veCount((h.workouts || []).length, 'workout', 'workouts', o);");
    // Null stands for no data and 0 for no workouts, so a condition can tell the two apart.
    field.valueJS = QStringLiteral("const h = veOk(W, 'health'); return h ? (h.workouts || []).length : null;");
    finishSearchText(field);
    return field;
}

}  // namespace

// Built on the first call and constant from then on, which lets healthField hold a pointer into it
// while it builds a field.
const QHash<QString, HealthOverride>& healthOverrides() {
    static const QHash<QString, HealthOverride> table = [] {
        QHash<QString, HealthOverride> rows;
        for (const OverrideRow& row : overrideRows) {
            HealthOverride entry;
            entry.title = QString::fromUtf8(row.title);
            for (const char* keyword : row.keywords)
                entry.keywords << QString::fromUtf8(keyword);
            // A name left unset is what tells healthField to derive one from the title; an empty
            // text would count as a given name.
            if (row.name)
                entry.name = QString::fromUtf8(row.name);
            entry.sample = row.sample;
            entry.goal = row.goal;
            entry.staleHours = row.staleHours;
            // A key listed twice would keep only its later row, as insert replaces the earlier
            // one.
            rows.insert(QString::fromUtf8(row.key), entry);
        }
        return rows;
    }();
    return table;
}

// Each entry is a metric key, a slash and a range name, so a caller has to build exactly the same
// text, case included, to find a reading.
const QSet<QString>& payloadHealthReadings() {
    static const QSet<QString> readings{QStringLiteral("stepCount/today"), QStringLiteral("distanceWalkingRunning/today"),
                                        QStringLiteral("activeEnergyBurned/today"),
                                        QStringLiteral("restingHeartRate/latest"),
                                        QStringLiteral("sleepAnalysis/lastNight")};
    return readings;
}

// The list is put together once: the metrics in the order of HealthMetric::all(), then the rings,
// then the workouts. Building it also builds the override table, since healthField asks for it.
const QList<VisualDataField>& healthMetricFields() {
    static const QList<VisualDataField> fields = [] {
        QList<VisualDataField> list;
        // Every metric gets a field, curated or not; a row in the override table only refines it.
        for (const HealthMetric& metric : HealthMetric::all())
            list.append(healthField(metric));
        // The examples are fixed texts here, as rings do not go through healthSampleText; they
        // follow the value, slash, goal and unit form of the ring script.
        const RingRow rings[] = {{"move", "Move ring", "active calories", "342/500 kcal"},
                                 {"exercise", "Exercise ring", "exercise minutes", "24/30 min"},
                                 {"stand", "Stand ring", "stand hours", "8/12 h"}};
        for (const RingRow& ring : rings)
            list.append(ringField(ring));
        list.append(workoutsField());
        return list;
    }();
    return fields;
}

// These are single facts without ranges, so they need nothing but pathField, all with the source
// "health".
const QList<VisualDataField>& healthProfileFields() {
    static const QList<VisualDataField> fields = [] {
        struct Row {
            const char* id;
            const char* title;
            // A JavaScript expression over d, the Health data. The "?." matters: without a profile
            // it gives undefined, which fails the type check and shows a dash, where a plain dot
            // would stop the script with an error.
            const char* path;
            const char* kind;
            const char* unit;
            const char* example;
        };
        // The kind decides what a field can do. Age is a number and the wheelchair field a bool,
        // so these two get a valueJS; the others are text and shown as they come, the date of
        // birth included. Age alone has a unit, so it alone supports one.
        const Row rows[] = {
            {"health.profile.age", "Age", "d.profile?.age", "number", "years", "32 years"},
            {"health.profile.dateOfBirth", "Date of birth", "d.profile?.dateOfBirth", "text", "", "1994-04-12"},
            {"health.profile.biologicalSex", "Biological sex", "d.profile?.biologicalSex", "text", "", "female"},
            {"health.profile.bloodType", "Blood type", "d.profile?.bloodType", "text", "", "O+"},
            {"health.profile.skinType", "Fitzpatrick skin type", "d.profile?.skinType", "text", "", "III"},
            {"health.profile.wheelchairUse", "Uses a wheelchair", "d.profile?.wheelchairUse", "bool", "", "No"},
            {"health.profile.moveMode", "Move ring mode", "d.profile?.moveMode", "text", "", "activeEnergy"},
        };
        QList<VisualDataField> list;
        // The 0 is the number of decimals, which matters for age only, and no field here has a
        // help text.
        for (const Row& row : rows)
            list.append(pathField(QString::fromUtf8(row.id), QString::fromUtf8(row.title), QStringLiteral("Health"),
                                  QStringLiteral("Profile"), QStringLiteral("health"), QString::fromUtf8(row.path),
                                  QString::fromUtf8(row.example), QString::fromUtf8(row.unit),
                                  QString::fromUtf8(row.kind), 0, std::nullopt));
        return list;
    }();
    return fields;
}

}  // namespace VisualDataCatalog
