/*
 * Turns catalog fields, groups, categories and source keys into the words and symbol names shown
 * for them. The symbol, group and category tables are static and built on first use; lookUp scans
 * the list tables, while field ids go through a hash. A field's symbol is sought by id, then by
 * group, then falls back to one default. Range wording depends on the field's Health kind, and
 * titleWithRange builds on rangeTitle for most ranges. The functions for groups and fields walk
 * the whole catalog on each call and keep no state of their own.
 */
#include "widget/catalog/field_titles.h"

#include "widget/catalog/visual_data_catalog.h"

#include <QHash>

namespace {

using document::DataRange;

// The last resort of groupSymbol and categorySymbol, and through groupSymbol of fieldSymbol as
// well.
const QString defaultSymbol = QStringLiteral("square.grid.2x2.fill");

// Fields without a Health record, such as the rings, the profile and the weather, answer false for
// every kind. The record is tested first because reading the kind of an absent one is not allowed.
bool hasHealthKind(const VisualDataField& field, const char* kind) {
    return field.health && field.health->kind == QLatin1String(kind);
}

// Symbol name and the field ids that show it.
const QHash<QString, QString>& fieldSymbols() {
    // The rows are written by symbol, since several ids can share one, and turned round into a
    // hash by id for the lookup. This happens once, on the first call.
    static const QHash<QString, QString> table = [] {
        struct Row {
            const char* symbol;
            // The lists only refer to arrays that live as long as the local rows, so the loop
            // below copies each text into a QString before the function returns.
            std::initializer_list<const char*> ids;
        };
        const Row rows[] = {
            {"figure.walk", {"health.stepCount", "health.walkingSpeed", "health.walkingHeartRateAverage"}},
            {"figure.walk.motion", {"health.distanceWalkingRunning"}},
            {"ruler", {"health.walkingStepLength", "health.height", "health.waistCircumference"}},
            {"figure.stairs", {"health.flightsClimbed"}},
            {"flame.fill", {"health.activeEnergyBurned", "health.appleMoveTime", "health.moveRing"}},
            {"flame", {"health.basalEnergyBurned"}},
            {"figure.run", {"health.appleExerciseTime", "health.workouts", "health.exerciseRing"}},
            {"figure.stand", {"health.appleStandTime", "health.appleStandHour", "health.standRing"}},
            {"figure.outdoor.cycle", {"health.distanceCycling"}},
            {"figure.pool.swim", {"health.distanceSwimming"}},
            {"heart.fill", {"health.heartRate"}},
            {"heart", {"health.restingHeartRate"}},
            {"waveform.path.ecg", {"health.heartRateVariabilitySDNN", "health.heartRateVariabilityRMSSD"}},
            {"heart.circle", {"health.heartRateRecoveryOneMinute"}},
            {"lungs.fill", {"health.vo2Max"}},
            {"drop.fill", {"health.oxygenSaturation", "health.bloodGlucose", "health.dietaryWater"}},
            {"wind", {"health.respiratoryRate"}},
            {"thermometer.medium",
             {"health.bodyTemperature", "health.appleSleepingWristTemperature", "weather.temperature", "weather.highLow"}},
            {"heart.text.square.fill", {"health.bloodPressureSystolic", "health.bloodPressureDiastolic"}},
            {"scalemass.fill", {"health.bodyMass"}},
            {"scalemass", {"health.bodyMassIndex"}},
            {"percent", {"health.bodyFatPercentage"}},
            {"figure.strengthtraining.traditional", {"health.leanBodyMass"}},
            {"fork.knife", {"health.dietaryEnergyConsumed"}},
            {"cup.and.saucer.fill", {"health.dietaryCaffeine"}},
            {"wineglass.fill", {"health.numberOfAlcoholicBeverages"}},
            {"bed.double.fill", {"health.sleepAnalysis"}},
            {"brain.head.profile", {"health.mindfulSession"}},
            {"sun.max.fill", {"health.timeInDaylight"}},
            {"ear.fill", {"health.environmentalAudioExposure"}},
            {"headphones", {"health.headphoneAudioExposure"}},
            {"sun.max.trianglebadge.exclamationmark", {"health.uvExposure"}},
            {"thermometer.variable", {"weather.feelsLike"}},
            {"cloud.sun.fill", {"weather.condition"}},
            {"face.smiling", {"weather.emoji"}},
            {"thermometer.high", {"weather.high"}},
            {"thermometer.low", {"weather.low"}},
            {"humidity.fill", {"weather.humidity"}},
            {"cloud.rain.fill", {"weather.rainChance"}},
            {"calendar", {"calendar.nextTitle"}},
            {"clock", {"calendar.nextTime"}},
            {"timer", {"calendar.nextCountdown"}},
            {"calendar.badge.clock", {"calendar.todayCount"}},
            {"checklist", {"reminders.dueToday"}},
            {"checkmark.circle", {"reminders.nextTitle"}},
            {"battery.75percent", {"device.battery"}},
            {"bolt.fill", {"device.charging"}},
            {"internaldrive.fill", {"device.storageFree"}},
            {"internaldrive", {"device.storageUsed"}},
            {"gearshape.fill", {"device.systemVersion"}},
            {"iphone", {"device.model"}},
            {"clock.fill", {"time.time"}},
            {"sun.horizon.fill", {"time.greeting"}},
            {"chart.pie.fill", {"time.dayProgress"}},
            {"globe", {"web"}},
        };
        QHash<QString, QString> byID;
        for (const Row& row : rows) {
            // insert replaces an earlier entry, so an id listed under two symbols would take the
            // later row. The row "figure.walk" yields three entries, one of them from
            // "health.stepCount".
            for (const char* id : row.ids)
                byID.insert(QString::fromUtf8(id), QString::fromUtf8(row.symbol));
        }
        return byID;
    }();
    return table;
}

// The lookup uses the group title alone, without the category, so groups with the same title in
// two categories share a symbol. The titles must match the fields' group texts exactly; one that
// does not gets the default symbol.
const QList<std::pair<QString, QString>>& groupSymbolRows() {
    static const QList<std::pair<QString, QString>> rows{
        {QStringLiteral("Date"), QStringLiteral("calendar")},
        {QStringLiteral("Time"), QStringLiteral("clock.fill")},
        {QStringLiteral("Activity"), QStringLiteral("flame.fill")},
        {QStringLiteral("Heart"), QStringLiteral("heart.fill")},
        {QStringLiteral("Vitals and respiratory"), QStringLiteral("lungs.fill")},
        {QStringLiteral("Body measurements"), QStringLiteral("figure.stand")},
        {QStringLiteral("Walking, running and stairs"), QStringLiteral("figure.walk")},
        {QStringLiteral("Cycling and other sports"), QStringLiteral("figure.outdoor.cycle")},
        {QStringLiteral("Nutrition"), QStringLiteral("fork.knife")},
        {QStringLiteral("Sleep and mindfulness"), QStringLiteral("bed.double.fill")},
        {QStringLiteral("Hearing and environment"), QStringLiteral("ear.fill")},
        {QStringLiteral("Other"), QStringLiteral("cross.case.fill")},
        {QStringLiteral("Cycle tracking and reproductive health"), QStringLiteral("drop.fill")},
        {QStringLiteral("Symptoms"), QStringLiteral("stethoscope")},
        {QStringLiteral("Activity rings"), QStringLiteral("circle.circle")},
        {QStringLiteral("Workouts"), QStringLiteral("figure.run")},
        {QStringLiteral("Weather"), QStringLiteral("cloud.sun.fill")},
        {QStringLiteral("Current conditions"), QStringLiteral("cloud.sun.fill")},
        {QStringLiteral("Today's forecast"), QStringLiteral("sun.max.fill")},
        {QStringLiteral("Next event"), QStringLiteral("calendar.badge.clock")},
        {QStringLiteral("Today"), QStringLiteral("calendar")},
        {QStringLiteral("Reminders"), QStringLiteral("checklist")},
        {QStringLiteral("Battery"), QStringLiteral("battery.75percent")},
        {QStringLiteral("Storage"), QStringLiteral("internaldrive.fill")},
        {QStringLiteral("Phone"), QStringLiteral("iphone")},
        {QStringLiteral("Network"), QStringLiteral("wifi")},
        {QStringLiteral("Audio"), QStringLiteral("speaker.wave.2.fill")},
        {QStringLiteral("Memory"), QStringLiteral("memorychip")},
        {QStringLiteral("Processor"), QStringLiteral("cpu")},
        {QStringLiteral("Screen"), QStringLiteral("display")},
        {QStringLiteral("Position"), QStringLiteral("location.fill")},
        {QStringLiteral("Place"), QStringLiteral("map.fill")},
        {QStringLiteral("Profile"), QStringLiteral("person.fill")},
    };
    return rows;
}

// Kept apart from the group rows because a title can be in both with different symbols:
// "Reminders" and "Weather" agree today, but each lookup asks only its own table.
const QList<std::pair<QString, QString>>& categorySymbolRows() {
    static const QList<std::pair<QString, QString>> rows{
        {QStringLiteral("Date & Time"), QStringLiteral("clock.fill")},
        {QStringLiteral("Health"), QStringLiteral("heart.fill")},
        {QStringLiteral("Weather"), QStringLiteral("cloud.sun.fill")},
        {QStringLiteral("Calendar"), QStringLiteral("calendar")},
        {QStringLiteral("Reminders"), QStringLiteral("checklist")},
        {QStringLiteral("Device"), QStringLiteral("iphone")},
        {QStringLiteral("Location"), QStringLiteral("location.fill")},
        {QStringLiteral("Web"), QStringLiteral("globe")},
    };
    return rows;
}

// Category title and source key.
const QList<std::pair<QString, QString>>& categorySources() {
    // Read in both directions, by categorySourceKey and by dataSourceTitle, so each title and each
    // key may appear once only. A second row with the same text would never be reached from that
    // side.
    static const QList<std::pair<QString, QString>> rows{
        {QStringLiteral("Health"), QStringLiteral("health")},     {QStringLiteral("Weather"), QStringLiteral("weather")},
        {QStringLiteral("Calendar"), QStringLiteral("calendar")}, {QStringLiteral("Reminders"), QStringLiteral("reminders")},
        {QStringLiteral("Device"), QStringLiteral("device")},     {QStringLiteral("Location"), QStringLiteral("location")},
        {QStringLiteral("Web"), QStringLiteral("web")},
    };
    return rows;
}

// The other side of the row whose first (or, backwards, second) text is the key.
std::optional<QString> lookUp(const QList<std::pair<QString, QString>>& rows, const QString& key,
                              bool backwards = false) {
    // The first matching row wins and the comparison is case-sensitive: "Health" finds "health"
    // when read forwards, while "health" is found only when read backwards.
    for (const auto& [first, second] : rows) {
        if ((backwards ? second : first) == key)
            return backwards ? first : second;
    }
    return std::nullopt;
}

}  // namespace

// Only today and the last 7 days change their wording with the Health kind. titleWithRange puts
// most of these texts into titles in lower case, so a change here shows there too.
QString rangeTitle(DataRange range, const VisualDataField& field) {
    switch (range) {
    case DataRange::latest: return QStringLiteral("Latest reading");
    case DataRange::today:
        return hasHealthKind(field, "average") ? QStringLiteral("Today's average") : QStringLiteral("Today");
    case DataRange::yesterday: return QStringLiteral("Yesterday");
    case DataRange::thisWeek: return QStringLiteral("This week");
    case DataRange::last7Days:
        // Sleep is counted in nights, so it has its own wording; the line after it covers averages
        // and then everything else.
        if (hasHealthKind(field, "sleep"))
            return QStringLiteral("7-night average");
        return hasHealthKind(field, "average") ? QStringLiteral("7-day average") : QStringLiteral("Last 7 days");
    case DataRange::thisMonth: return QStringLiteral("This month");
    case DataRange::lastNight: return QStringLiteral("Last night");
    }
    // A value outside the listed ranges gives an empty text.
    return {};
}

// With no choice of range the title says enough, so a given range is ignored. The test also keeps
// first() below from being called on an empty list.
QString titleWithRange(const std::optional<DataRange>& givenRange, const VisualDataField& field) {
    if (field.ranges.size() < 2)
        return field.title;
    // A binding without a range stands for the field's first one, so the order in which ranges are
    // listed decides this title.
    const DataRange range = givenRange.value_or(field.ranges.first());
    switch (range) {
    case DataRange::lastNight: return field.title + QStringLiteral(" last night");
    case DataRange::today:
        return field.title +
               (hasHealthKind(field, "average") ? QStringLiteral(", today's average") : QStringLiteral(" today"));
    // Here the range comes before the name. The Health name is already in sentence form and keeps
    // its capitals, as in "Latest HRV"; lowering the title would turn that into "hrv". Other
    // fields have only the title to use.
    case DataRange::latest:
        return QStringLiteral("Latest ") + (field.health ? field.health->name : field.title.toLower());
    // Joins the range name in lower case, so a field titled "Steps" reads "Steps, this week".
    default: return field.title + QStringLiteral(", ") + rangeTitle(range, field).toLower();
    }
}

// The clock and weekday ids are tested first, so they keep their kind whether or not the field has
// a valueJS.
int conditionKind(const VisualDataField& field) {
    if (field.id == QLatin1String("time.time"))
        return 2;
    if (field.id == QLatin1String("date.weekday") || field.id == QLatin1String("date.weekdayShort"))
        return 3;
    // A field that can give a number is tested as one. This includes the yes or no fields of
    // pathField, whose valueJS returns 1 or 0.
    return field.valueJS ? 0 : 1;
}

// An id without its own row takes its group's symbol: "health.profile.age" is in no row, so its
// group "Profile" gives "person.fill".
QString fieldSymbol(const VisualDataField& field) {
    const auto found = fieldSymbols().constFind(field.id);
    return found != fieldSymbols().cend() ? *found : VisualDataCatalog::groupSymbol(field.group);
}

std::optional<QString> categorySourceKey(const QString& categoryTitle) {
    return lookUp(categorySources(), categoryTitle);
}

QString dataSourceTitle(const QString& sourceKey) {
    // The table goes first, and with the key as given, so a known source always gets its category
    // title.
    if (std::optional<QString> title = lookUp(categorySources(), sourceKey, true))
        return *title;
    // Lowering everything first means only word starts end up as capitals, whatever the case of
    // the key.
    QString text = sourceKey.toLower();
    bool wordStart = true;
    for (QChar& character : text) {
        if (wordStart && character.isLetter())
            character = character.toUpper();
        // A word goes on through letters and digits and ends at anything else: "my_feed" becomes
        // "My_Feed". A leading digit uses up the word start, so "3d view" becomes "3d View".
        wordStart = !character.isLetterOrNumber();
    }
    return text;
}

namespace VisualDataCatalog {

QString groupSymbol(const QString& groupTitle) { return lookUp(groupSymbolRows(), groupTitle).value_or(defaultSymbol); }

QString categorySymbol(const QString& categoryTitle) {
    return lookUp(categorySymbolRows(), categoryTitle).value_or(defaultSymbol);
}

// The order follows the catalog, not the alphabet. The contains test drops repeats even when a
// group's fields are not next to each other. An unknown category gives an empty list.
QStringList groups(const QString& categoryTitle) {
    QStringList titles;
    for (const VisualDataField& field : fields()) {
        if (field.category == categoryTitle && !titles.contains(field.group))
            titles.append(field.group);
    }
    return titles;
}

// The pointers lead into the list that fields() returns, so they hold only while that list exists
// and is unchanged. The caller does not own them.
QList<const VisualDataField*> fieldsIn(const QString& categoryTitle, const QString& groupTitle) {
    QList<const VisualDataField*> found;
    for (const VisualDataField& field : fields()) {
        if (field.category == categoryTitle && field.group == groupTitle)
            found.append(&field);
    }
    return found;
}

// The names are pooled from all three tables, where many repeat: "heart.fill" stands for a field,
// a group and a category. Sorting comes last because the hash gives its values in no fixed order.
QStringList symbolNames() {
    QStringList names = fieldSymbols().values();
    for (const auto& [title, symbol] : groupSymbolRows())
        names.append(symbol);
    for (const auto& [title, symbol] : categorySymbolRows())
        names.append(symbol);
    names.append(defaultSymbol);
    names.removeDuplicates();
    names.sort();
    return names;
}

}  // namespace VisualDataCatalog
