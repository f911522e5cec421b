// The builders the families share: the path field, the Health field with its words, units,
// samples and examples, and the page entry that wraps a field's scripts.
#include "WidgetDataHealth/model/health_metric.h"
#include "widget/catalog/visual_data_catalog.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace field_builders_test {

using document::DataRange;

// Each case builds one field and compares its generated scripts whole, because the script text
// itself is the result. Both scripts open with the same guard and path read. They differ in what
// they return when the source is not usable: veOff(...) for the text, null for the value.
TEST(FieldBuilders, PathFieldKinds) {
    struct Case {
        const char* kind;
        const char* unit;
        const char* textTail;
        // Empty means the kind must produce no value script at all, which is so for text and time.
        // A bool still gets one, reading as 1 or 0.
        std::optional<QString> valueTail;
    };
    const Case cases[] = {
        {"text", "", "return typeof v === 'string' && v.length ? v : '–';", std::nullopt},
        {"bool", "", "return typeof v === 'boolean' ? (v ? 'Yes' : 'No') : '–';",
         QStringLiteral("return typeof v === 'boolean' ? (v ? 1 : 0) : null;")},
        {"time", "", "return veFin(v) ? veClock(v, W) : '–';", std::nullopt},
        {"number", "GB", "return veFin(v) ? veUnit(veNum(v, W, o, 2), \"GB\", o) : '–';",
         QStringLiteral("return veFin(v) ? v : null;")},
        {"number", "%", "return veFin(v) ? veUnit(veNum(v, W, o, 2), \"%\", o) : '–';",
         QStringLiteral("return veFin(v) ? v : null;")},
    };
    for (const Case& c : cases) {
        // Every case passes 2 decimals, whatever the kind, so the check on decimals below shows
        // that kinds other than number drop the argument.
        const VisualDataField field = VisualDataCatalog::pathField(
            QStringLiteral("device.x"), QStringLiteral("X"), QStringLiteral("Device"), QStringLiteral("Storage"),
            QStringLiteral("device"), QStringLiteral("d.storage?.x"), QStringLiteral("1"), QString::fromUtf8(c.unit),
            QString::fromUtf8(c.kind), 2, QStringLiteral("Help."));
        // %1 stands for the early return, the one part in which the two scripts' openings differ.
        // The tails are joined after arg() has run, so a percent sign in a tail is not read as a
        // placeholder.
        const QString prefix = QStringLiteral("const d = veOk(W, \"device\"); if (!d) return %1; const v = d.storage?.x;");
        EXPECT_EQ(field.textJS, prefix.arg(QStringLiteral("veOff(W.data && W.data[\"device\"], \"Device\")")) +
                                    QString::fromUtf8(c.textTail))
            << c.kind;
        EXPECT_EQ(field.valueJS, c.valueTail ? std::optional(prefix.arg(QStringLiteral("null")) + *c.valueTail)
                                             : std::nullopt)
            << c.kind;
        // The keywords are the id, the group and the source key, in that order. The title and the
        // category are not among them.
        EXPECT_EQ(field.keywords, (QStringList{"device.x", "Storage", "device"}));
        EXPECT_EQ(field.decimals, QLatin1String(c.kind) == QLatin1String("number") ? std::optional(2) : std::nullopt);
        // A unit string whose first character is the terminator is empty. Unit support therefore
        // follows from the unit given, and the percent flag from that unit being exactly "%".
        EXPECT_EQ(field.supportsUnit, *c.unit != 0) << c.kind;
        EXPECT_EQ(field.isPercent, QLatin1String(c.unit) == QLatin1String("%")) << c.kind;
        EXPECT_TRUE(field.ranges.isEmpty());
        EXPECT_FALSE(field.supportsTime);
        EXPECT_FALSE(field.goal);
        EXPECT_FALSE(field.health);
        EXPECT_EQ(field.help, QStringLiteral("Help."));
    }
}

// A reading name is the title as it would stand inside a sentence. Ordinary capitalised words go
// to lower case, while short forms and words with digits keep their capitals: "Vitamin B12"
// becomes "vitamin B12", and "UV Exposure" becomes "UV exposure". Brackets around a word do not
// change this, as "(HRV)" shows.
TEST(FieldBuilders, HealthReadingName) {
    const std::pair<const char*, const char*> cases[] = {
        {"Heart rate variability (HRV)", "heart rate variability (HRV)"},
        {"Walking Heart Rate Average", "walking heart rate average"},
        {"Cardio Fitness (VO\u2082 max)", "cardio fitness (VO\u2082 max)"},
        {"Vitamin B12", "vitamin B12"},
        {"BMI", "BMI"},
        {"UV Exposure", "UV exposure"},
        {"Steps", "steps"},
    };
    for (const auto& [title, name] : cases)
        EXPECT_EQ(healthReadingName(QString::fromUtf8(title)), QString::fromUtf8(name)) << title;
}

TEST(FieldBuilders, HealthUnitLabels) {
    // Sets just the three members these cases vary and leaves the rest of the metric at its
    // defaults, so a label that came to depend on something else would show up here.
    auto metric = [](std::optional<HealthMetric::Unit> unit, HealthMetric::Kind kind, bool minutes) {
        HealthMetric m;
        m.unit = std::move(unit);
        m.kind = kind;
        m.countsMinutes = minutes;
        return m;
    };
    using U = HealthMetric::Unit;
    using K = HealthMetric::Kind;
    // With a preferred pair the label comes from the first unit, so degC/degF gives °C and km/mi
    // gives km. Some unit codes are respelled for display, such as km/hr to km/h and mcg to µg,
    // while others pass through. Without a unit the kind decides: sleep is in minutes, and a
    // category is in minutes if it counts them and in "times" otherwise.
    const std::pair<HealthMetric, const char*> cases[] = {
        {metric(U::fixed("count", "steps"), K::sum, false), "steps"},
        {metric(U::preferred("km/hr", "mi/hr"), K::average, false), "km/h"},
        {metric(U::preferred("degC", "degF"), K::average, false), "°C"},
        {metric(U::preferred("mcg", "mcg"), K::sum, false), "µg"},
        {metric(U::preferred("fl_oz_us", "fl_oz_us"), K::sum, false), "fl oz"},
        {metric(U::preferred("km", "mi"), K::sum, false), "km"},
        {metric(std::nullopt, K::sleep, false), "min"},
        {metric(std::nullopt, K::category, true), "min"},
        {metric(std::nullopt, K::category, false), "times"},
    };
    for (const auto& [m, label] : cases)
        EXPECT_EQ(healthUnitLabel(m), QString::fromUtf8(label)) << label;
}

TEST(FieldBuilders, HealthSampleTexts) {
    auto health = [](const char* kind, const char* unit, int decimals, bool minutes, double sample) {
        VisualDataField::Health h;
        h.kind = QString::fromUtf8(kind);
        h.unit = QString::fromUtf8(unit);
        h.decimals = decimals;
        h.countsMinutes = minutes;
        h.sample = sample;
        return h;
    };
    // Durations split at 60 minutes: 450 is 7 × 60 + 30, so "7h 30m", and exactly 60 is already
    // "1h 0m". Fractions of durations and counts are cut off, not rounded: 59.9 stays "59 min" and
    // 2.7 becomes "2 times". Other readings use the field's decimals and group thousands. "%" and
    // "°C" follow the number directly, other units follow a space, and an empty unit or a dash
    // adds nothing.
    const std::pair<VisualDataField::Health, const char*> cases[] = {
        {health("sleep", "min", 0, false, 450), "7h 30m"},
        {health("sleep", "min", 0, false, 59.9), "59 min"},
        {health("category", "min", 0, true, 60), "1h 0m"},
        {health("category", "times", 0, false, 2.7), "2 times"},
        {health("sum", "steps", 0, false, 6410), "6,410 steps"},
        {health("average", "%", 1, false, 95), "95.0%"},
        {health("average", "°C", 1, false, 36.7), "36.7°C"},
        {health("sum", "", 0, false, 120), "120"},
        {health("sum", "–", 0, false, 1234567), "1,234,567"},
        {health("average", "km/h", 1, false, 4.8), "4.8 km/h"},
    };
    for (const auto& [h, text] : cases)
        EXPECT_EQ(healthSampleText(h), QString::fromUtf8(text)) << text;
}

// Walks the real catalog instead of a fixed list, so a metric added without an override row is
// checked against the defaults automatically.
TEST(FieldBuilders, HealthFieldsWithoutACuratedRowTakeTheDefaults) {
    int percentSeen = 0;
    int sleepSeen = 0;
    for (const VisualDataField& field : VisualDataCatalog::healthMetricFields()) {
        // Fields with an override row are skipped because a row may replace the name, goal,
        // staleness, sample or keywords compared below.
        if (!field.health || VisualDataCatalog::healthOverrides().contains(field.health->key))
            continue;
        const HealthMetric& metric = HealthMetric::byKey().value(field.health->key);
        EXPECT_EQ(field.title, metric.title);
        EXPECT_EQ(field.health->name, healthReadingName(metric.title));
        EXPECT_FALSE(field.goal);
        const QString group = HealthMetric::rawValue(metric.group);
        // In hours: 168 is 7 days, 8760 is 365 days and 720 is 30 days. The metric's group picks
        // the limit, and groups not named here take the 30 days.
        const double stale = group == QLatin1String("Heart") || group == QLatin1String("Vitals and respiratory") ? 168
                             : group == QLatin1String("Body measurements")                                      ? 8760
                                                                                                                : 720;
        EXPECT_EQ(field.health->staleHours, stale) << field.id.toStdString();
        EXPECT_LE(field.health->decimals, 1);
        if (field.health->unit == QLatin1String("%")) {
            ++percentSeen;
            EXPECT_EQ(field.health->sample, 95);
            EXPECT_TRUE(field.isPercent);
            // The example is the sample written with the field's own decimals, so the same 95
            // reads "95.0%" with one decimal and "95%" with none.
            EXPECT_EQ(field.example, field.health->decimals ? QStringLiteral("95.0%") : QStringLiteral("95%"));
        }
        if (field.health->kind == QLatin1String("sleep")) {
            ++sleepSeen;
            // Sleep is shown as hours and minutes, so it takes the time option in place of
            // decimals and a unit, and its ranges count nights.
            EXPECT_EQ(field.ranges, (QList<DataRange>{DataRange::lastNight, DataRange::last7Days}));
            EXPECT_FALSE(field.decimals);
            EXPECT_FALSE(field.supportsUnit);
            EXPECT_TRUE(field.supportsTime);
        }
        // The third keyword is the key with a space wherever a lower-case letter meets a capital:
        // stepCount gives "step Count". A key without such a place, like height, simply appears
        // twice.
        EXPECT_EQ(field.keywords,
                  (QStringList{metric.title, metric.key,
                               QString(metric.key).replace(QRegularExpression("([a-z])([A-Z])"), "\\1 \\2"),
                               QStringLiteral("health")}));
    }
    // Without this the percent checks in the loop could pass by never running.
    EXPECT_GT(percentSeen, 0);
}

// A row replaces just what it states and the defaults fill the rest. Height, for example, has a
// staleness of its own, 87600 hours or ten times 8760, but no extra keywords, so its list starts
// with the default ones.
TEST(FieldBuilders, CuratedRowsShapeTheirFields) {
    struct Case {
        const char* id;
        const char* name;
        double stale;
        double sample;
        // Compared with the start of the field's keywords, not the whole list, which shows that
        // curated words come before the default ones.
        QStringList keywordsStart;
    };
    const Case cases[] = {
        {"health.heartRate", "heart rate", 24, 72, {"pulse", "bpm", "hr", "beats", "Heart Rate", "heartRate", "heart Rate"}},
        {"health.height", "height", 87600, 178, {"Height", "height", "height", "health"}},
        {"health.heartRateVariabilitySDNN", "HRV", 168, 48, {"hrv"}},
        {"health.heartRateVariabilityRMSSD", "HRV", 168, 42, {"hrv"}},
        {"health.bloodPressureSystolic", "blood pressure", 168, 118, {"bp"}},
        {"health.bloodPressureDiastolic", "blood pressure", 168, 76, {"bp"}},
        {"health.vo2Max", "cardio fitness", 2880, 42.5, {"vo2", "vo2 max", "fitness"}},
        {"health.stepCount", "steps", 720, 6410, {"walk", "walking", "pedometer", "Steps", "stepCount", "step Count"}},
    };
    for (const Case& c : cases) {
        const VisualDataField* field = VisualDataCatalog::field(QString::fromUtf8(c.id));
        // Ends the test before a null field or absent Health details would be dereferenced below.
        ASSERT_TRUE(field && field->health) << c.id;
        EXPECT_EQ(field->health->name, QString::fromUtf8(c.name)) << c.id;
        EXPECT_EQ(field->health->staleHours, c.stale) << c.id;
        EXPECT_EQ(field->health->sample, c.sample) << c.id;
        // mid() returns fewer entries when the field has too few keywords, so a short list fails
        // the comparison instead of reading past the end.
        EXPECT_EQ(field->keywords.mid(0, c.keywordsStart.size()), c.keywordsStart) << c.id;
    }
}

// Both scripts must carry the same options text, so that the shown text and the number behind it
// are computed from the same unit, decimals and staleness.
TEST(FieldBuilders, HealthFieldScriptsCarryTheOptionsLiteral) {
    const VisualDataField* steps = VisualDataCatalog::field(QStringLiteral("health.stepCount"));
    const QString options = QStringLiteral(
        R"({key:"stepCount",kind:"sum",unit:"steps",decimals:0,name:"steps",stale:720,minutes:false})");
    EXPECT_EQ(steps->textJS, QStringLiteral("return veHealthText(W, o, ") + options + QStringLiteral(");"));
    EXPECT_EQ(steps->valueJS, QStringLiteral("return veHealthValue(W, o, ") + options + QStringLiteral(");"));
}

// An entry is a JavaScript object literal in which value and goal are left out when the field has
// none. Date.year shows the shortest form, with just range, percent and text.
TEST(FieldBuilders, PageEntries) {
    const VisualDataField* year = VisualDataCatalog::field(QStringLiteral("date.year"));
    EXPECT_EQ(year->pageEntry(), QStringLiteral("{range:null,percent:false,text:(W,o)=>{") + year->textJS +
                                     QStringLiteral("}}"));
    const VisualDataField* steps = VisualDataCatalog::field(QStringLiteral("health.stepCount"));
    // The range is the one used when nothing was chosen, here "today". A fixed goal becomes a
    // function without arguments, so the page can call it the same way as a computed goal.
    EXPECT_EQ(steps->pageEntry(), QStringLiteral("{range:\"today\",percent:false,text:(W,o)=>{") + steps->textJS +
                                      QStringLiteral("},value:(W,o)=>{") + *steps->valueJS +
                                      QStringLiteral("},goal:()=>10000}"));
    const VisualDataField* move = VisualDataCatalog::field(QStringLiteral("health.moveRing"));
    // A goal with a script takes W, because its number is read from the loaded data. Only the end
    // is compared, since the goal is the last part of an entry.
    EXPECT_TRUE(move->pageEntry().endsWith(QStringLiteral(",goal:W=>{") + move->goal->script + QStringLiteral("}}")));
    const VisualDataField* distance = VisualDataCatalog::field(QStringLiteral("health.distanceWalkingRunning"));
    EXPECT_TRUE(distance->pageEntry().endsWith(QStringLiteral(",goal:()=>5}")));
}

}  // namespace field_builders_test
