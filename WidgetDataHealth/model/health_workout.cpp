/*
 * Names and decorates workouts from one constant table of rows. The rows are turned into a hash
 * for lookup by key and a list that keeps their order, both built on first use and then shared.
 * Titles, the Markdown table and the symbol and colour written to JSON are all looked up there, so
 * a changed row reaches each of them. The schema is also built once, by adding those two derived
 * keys to the declared fields.
 */
#include "WidgetDataHealth/model/health_workout.h"

#include "WidgetDataKit/payload_coding.h"
#include "platform/foundation/text.h"

#include <algorithm>

namespace {

struct ActivityRow {
    const char* key;
    const char* name;
    const char16_t* emoji;
    const char* symbol;
    const char* color;
};

// The keys here must agree with activityKeyWords in the header, which the schema declaration uses,
// and with the keys given to store types in health_workout_making.cpp. The emoji are UTF-16
// because they lie outside Latin-1; the other columns are read as Latin-1.
constexpr ActivityRow activityRows[] = {
    {"running", "Run", u"\U0001F3C3", "figure.run", "#30D158"},
    {"walking", "Walk", u"\U0001F6B6", "figure.walk", "#FFD60A"},
    {"cycling", "Cycle", u"\U0001F6B4", "figure.outdoor.cycle", "#0A84FF"},
    {"hiking", "Hike", u"\U0001F97E", "figure.hiking", "#A2845E"},
    {"swimming", "Swim", u"\U0001F3CA", "figure.pool.swim", "#64D2FF"},
    {"strength", "Strength Training", u"\U0001F3CB\uFE0F", "figure.strengthtraining.traditional", "#FF453A"},
    {"hiit", "HIIT", u"\U0001F525", "figure.highintensity.intervaltraining", "#FF9F0A"},
    {"yoga", "Yoga", u"\U0001F9D8", "figure.yoga", "#BF5AF2"},
    {"pilates", "Pilates", u"\U0001F9D8", "figure.pilates", "#DA8FFF"},
    {"core", "Core Training", u"\U0001F4AA", "figure.core.training", "#FF6482"},
    {"rowing", "Row", u"\U0001F6A3", "figure.rower", "#40C8E0"},
    {"elliptical", "Elliptical", u"\U0001F3C3", "figure.elliptical", "#5E5CE6"},
    {"stairs", "Stair Stepper", u"\U0001FA9C", "figure.stair.stepper", "#FFB340"},
    {"dance", "Dance", u"\U0001F483", "figure.dance", "#FF375F"},
    {"climbing", "Climbing", u"\U0001F9D7", "figure.climbing", "#AC8E68"},
    {"crossTraining", "Cross Training", u"\U0001F4AA", "figure.cross.training", "#FF6961"},
    {"cooldown", "Cooldown", u"\U0001F9D8", "figure.cooldown", "#66D4CF"},
    {"tennis", "Tennis", u"\U0001F3BE", "figure.tennis", "#C4E538"},
    {"soccer", "Soccer", u"\u26BD\uFE0F", "figure.soccer", "#32D74B"},
    {"basketball", "Basketball", u"\U0001F3C0", "figure.basketball", "#FF8C42"},
    {"skiing", "Skiing", u"\u26F7\uFE0F", "figure.skiing.downhill", "#9BD7FF"},
    {"snowboarding", "Snowboarding", u"\U0001F3C2", "figure.snowboarding", "#7D7AFF"},
    {"other", "Workout", u"\U0001F4AA", "figure.mixed.cardio", "#A6FF00"},
};

}  // namespace

// The lambda runs on the first call only. The hash is constant afterwards, so references to its
// rows stay valid while the program runs.
const QHash<QString, HealthActivity>& HealthWorkout::activities() {
    static const QHash<QString, HealthActivity> table = [] {
        QHash<QString, HealthActivity> rows;
        for (const ActivityRow& row : activityRows)
            rows.insert(QString::fromLatin1(row.key),
                        {QString::fromLatin1(row.name), QString::fromUtf16(row.emoji), QString::fromLatin1(row.symbol),
                         QString::fromLatin1(row.color)});
        return rows;
    }();
    return table;
}

// Kept beside the hash because QHash has no defined order, while this list follows the rows.
const QStringList& HealthWorkout::activityKeys() {
    static const QStringList keys = [] {
        QStringList list;
        for (const ActivityRow& row : activityRows) list.append(QString::fromLatin1(row.key));
        return list;
    }();
    return keys;
}

// The fallback dereferences its lookup without a check, so the table must keep a row with the key
// "other".
const HealthActivity& HealthWorkout::activityRow(const QString& key) {
    const QHash<QString, HealthActivity>& table = activities();
    const auto row = table.constFind(key);
    return row != table.constEnd() ? *row : *table.constFind(QStringLiteral("other"));
}

// Only running, walking and cycling take a prefix from indoor, and only swimming looks at
// openWater. Running with indoor false gives "Outdoor Run" and without the flag just "Run";
// swimming without openWater stays "Swim", and yoga ignores both flags.
QString HealthWorkout::makeTitle(const QString& activity, std::optional<bool> indoor, std::optional<bool> openWater) {
    const auto row = activities().constFind(activity);
    const QString name = row != activities().constEnd() ? row->name : QStringLiteral("Workout");
    if (activity == u"running" || activity == u"walking" || activity == u"cycling") {
        if (!indoor) return name;
        return (*indoor ? QStringLiteral("Indoor ") : QStringLiteral("Outdoor ")) + name;
    }
    if (activity == u"swimming" && openWater)
        return *openWater ? QStringLiteral("Open Water Swim") : QStringLiteral("Pool Swim");
    return name;
}

QString HealthWorkout::activityTableMarkdown() {
    // This is a copy, so sorting it leaves the shared list in row order.
    QStringList keys = activityKeys();
    std::sort(keys.begin(), keys.end(), codePointLess);
    QStringList lines{QStringLiteral("| `activity` | Name | Emoji | `symbol` (symbol name) | `color` |"),
                      QStringLiteral("|---|---|---|---|---|")};
    for (const QString& key : keys) {
        const HealthActivity& row = activityRow(key);
        lines.append(QStringLiteral("| `%1` | %2 | %3 | `%4` | `%5` |").arg(key, row.name, row.emoji, row.symbol, row.color));
    }
    return lines.join(QLatin1Char('\n'));
}

// The stored keys from the declaration, then the two keys worked out from the activity table.
QJsonObject HealthWorkout::toJson() const {
    QJsonObject object = payloadJson(*this);
    // Both values are worked out from the activity at the time of writing. An activity the table
    // lacks is written with the "other" row's "figure.mixed.cardio" and "#A6FF00", while its own
    // key stays as stored.
    object.insert(QStringLiteral("symbol"), symbol());
    object.insert(QStringLiteral("color"), color());
    return object;
}

Result<HealthWorkout> HealthWorkout::fromJson(const QJsonValue& value) { return readPayloadRecord<HealthWorkout>(value); }

// The declaration's fields with `symbol` and `color` right after `emoji`, as pages see them.
const Schema& HealthWorkout::schema() {
    static const Schema shared = [] {
        Schema schema = payloadSchema<HealthWorkout>();
        QList<Schema::Field>& fields = std::get<Schema::Object>(schema.kind).fields;
        // The declaration starts with id, activity, title and emoji at positions 0 to 3, so 4 is
        // the place right after emoji. Adding, removing or moving a field before that point means
        // changing this number too. The colour then goes in at 5, which pushes indoor to 6.
        const qsizetype afterEmoji = 4;
        fields.insert(afterEmoji, Schema::Field::required(
                                      QStringLiteral("symbol"), Schema::string(),
                                      QStringLiteral("Symbol name for the activity, e.g. \"figure.run\" (table below).")));
        fields.insert(afterEmoji + 1,
                      Schema::Field::required(
                          QStringLiteral("color"), Schema::color(),
                          QStringLiteral("A colour for the activity, the same for every workout of that kind (table below).")));
        return schema;
    }();
    return shared;
}
