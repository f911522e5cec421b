/*
 * Describes the health source to those who write pages: what the payload holds, which options can
 * be asked for and how to draw the result. descriptor() joins the schemas of HealthData and
 * HealthOptions with handwritten notes and a long Markdown appendix. That appendix comes from
 * healthSourceDetails(), which sets fixed tables of dates and lists in front of tables made by the
 * workout and metric classes. Both the fixed text and the finished descriptor are function-local
 * statics, built at first use and kept for the process. The queries in the text are examples to
 * copy, so they have to agree with the options the source reads.
 */
#include "WidgetDataHealth/source/health_source.h"

#include "WidgetDataHealth/model/health_metric.h"
#include "WidgetDataHealth/model/health_workout.h"
#include "WidgetDataHealth/requests/health_queries.h"
#include "WidgetDataKit/schema.h"

namespace {

// Ends with the workout kinds' heading and two line breaks.
const QString& datesAndListsText() {
    // The raw string ends only at its `text` delimiter, so quotes and backticks need no escapes,
    // and each line break in it is part of the Markdown. A table row must stay on one line, and
    // the blank line before a heading is what closes the table above it. Near-identical rows
    // differ in their range: on the 15th, `days: 7` covers the 9th to the 15th, while `period:
    // "day", offset: -1, count: 7` covers the 8th to the 14th. Likewise `minutes: 1440` is 24 ×
    // 60, a full day back from now, unlike `period: "day"`, which starts with today.
    static const QString text = QStringLiteral(R"text(**Dates** (what people say, as a series query; add `metric`, and `bucket` for a chart's resolution):

| The user says | Query |
|---|---|
| today | `period: "day"` (so far) |
| yesterday | `period: "day", offset: -1` |
| the last 7 days, the past week | `days: 7` |
| the last 7 full days, without today | `period: "day", offset: -1, count: 7` |
| the last 6 hours | `hours: 6` |
| this week, week to date | `period: "week"` |
| last week | `period: "week", offset: -1` |
| the last 4 weeks, by week | `period: "week", count: 4, bucket: "week"` |
| this month, month to date | `period: "month"` |
| last month | `period: "month", offset: -1` |
| the last 30 days | `days: 30` |
| the last 3 months (whole months, this one included) | `period: "month", count: 3, bucket: "month"` |
| this quarter, quarter to date | `period: "quarter"` |
| last quarter | `period: "quarter", offset: -1` |
| the last 4 quarters, by quarter | `period: "quarter", count: 4, bucket: "quarter"` |
| this year, year to date | `period: "year"` |
| last year, by month | `period: "year", offset: -1, bucket: "month"` |
| the last 5 years, by year | `period: "year", count: 5, bucket: "year"` |
| ever, since I started tracking | `days: 18678, bucket: "month"` (or `"year"`; points start at the first data) |
| this month last year | `period: "month", yearsAgo: 1` |
| this week a year ago | `days: 7, yearsAgo: 1` |
| last month up to today's date | `period: "month", offset: -1, toDate: true` |
| this month vs last month | `period: "month", compare: "previous"` (the whole of last month) |
| am I ahead of last month? | `period: "month", compare: "previous", toDate: true` (both up to the same day) |
| this year vs last year, by month | `period: "year", bucket: "month", compare: "yearAgo"` |
| the last 7 days vs the 7 before | `days: 7, compare: "previous"` |
| since 1 March 2024 | `from: "2024-03-01"` |
| 1–15 March 2024 | `from: "2024-03-01", to: "2024-03-15"` |
| which day of the week I walk most | `days: 90, groupBy: "weekday"` |
| when in the day I'm most active | `days: 30, groupBy: "hourOfDay"` |
| which month I sleep best | `period: "year", count: 3, groupBy: "monthOfYear"` |
| weeks from Sunday | add `weekStart: "sunday"` |

**Lists** (one row per reading, day or workout; name the series or list as you like):

| A list of… | Ask for | Draw |
|---|---|---|
| the latest reading (heart rate, HRV, blood oxygen, weight, blood pressure…) | `"series": { "hr": { "metric": "heartRate", "days": 30, "samples": 1 } }` | `series.hr.samples` (or `series.hr.latest`: the newest ever, however old) |
| readings in the last hour | `"metric": "heartRate", "minutes": 60, "samples": 50` | `samples`, newest first: `start`, `value` + the series' `unit`, `source` |
| readings today | `"metric": "heartRate", "period": "day", "samples": 50` | `samples` |
| readings yesterday | `"metric": "heartRate", "period": "day", "offset": -1, "samples": 50` | `samples` |
| readings in the last 24 hours | `"metric": "heartRate", "minutes": 1440, "samples": 50` | `samples` |
| readings in the last 7 days | `"metric": "heartRate", "days": 7, "samples": 100` | `samples` |
| daily totals, the last 7 days (steps, active energy, exercise minutes, calories eaten, sleep) | `"metric": "stepCount", "days": 7, "fill": true` | `points`, one per day, oldest first (reverse for newest first): `day`, `value` |
| daily totals, this week / last week | `"period": "week"` / `"period": "week", "offset": -1`, with `"fill": true` | `points` |
| daily totals, this month | `"period": "month", "fill": true` | `points` |
| workouts, recent | `"workoutLists": { "recent": { "limit": 5 } }` (the last 30 days) | `workoutLists.recent.workouts`, newest first; `count` counts them all |
| workouts today / this week / the last 7 days / this month | `"period": "day"` / `"period": "week"` / `"days": 7` / `"period": "month"`, with `"limit"` | `workouts`: `title`, `symbol`, `color`, `minutes`, `distance`, `activeEnergy`, `averageHeartRate`, `start`, `end` |
| one kind of workout (runs, walks, cycling, yoga, swimming…) | add `"activities": ["running"]` | `workouts` |
| Activity rings by day, the last 7 days | `"ringDays": 7` | `ringHistory`, oldest first: `day`, `move`, `exercise`, `stand` (`value / goal`) |

**Workout kinds** (`activity`, with its `symbol` and `color`):

)text");
    // The reference stays valid for the life of the process, since the string is static; being
    // const, it can be joined to other text but not changed by the caller.
    return text;
}

// The two tables come from HealthWorkout and HealthMetric, so what those functions list appears
// here without an edit to this text. The aliases named in the metrics heading are written by hand,
// as is the "about 180" in the descriptor's summary; both need a look when the catalog changes.
QString healthSourceDetails() {
    // The order matters: the fixed text closes with the heading of the workout kinds, so their
    // table has to follow it directly. The metrics heading brings its own line breaks. The pair in
    // front ends the workout table, and the pair behind sets the heading apart from the metric
    // table; without them Markdown would run the pieces together.
    return datesAndListsText() + HealthWorkout::activityTableMarkdown() +
           QStringLiteral("\n\n**Metrics** (the `metric` of a series; aliases such as `steps`, `weight`, `hrv`, "
                          "`bloodOxygen`, `sleep`, `water` and `caffeine` work too):\n\n") +
           HealthMetric::markdownTable();
}

}  // namespace

// The static is filled on the first call and shared by all sources, so nothing that depends on the
// key, the options or the configuration may go into it. Neighbouring literals are joined with
// nothing between them, which is why a piece that runs on ends with a space. Each QStringLiteral
// in the braced lists is one item, except the note on daily points: there `+` joins two literals
// around the number. That 20000 is a literal too, not taken from the code that applies a limit, so
// the two have to be kept in step by hand.
WidgetDataDescriptor HealthSource::descriptor() const {
    // Texts that would be false on this computer (where the data comes from, what the user does,
    // what the store holds) are adapted; every other word is the contract pages are written to.
    static const WidgetDataDescriptor descriptor(
        QStringLiteral("Health"),
        QStringLiteral(
            "From the health store on this computer: today's Activity rings, steps, distance and active energy; steps "
            "for each day this week; last night's sleep; the latest resting heart rate; the last week's workouts; and "
            "the latest outdoor walk, run or hike with its GPS route, however long ago. Plus what the manifest asks "
            "for: series of any Health metric (about 180: heart, sleep, vitals, body, nutrition, mobility, cycle "
            "tracking, symptoms…) over any range, by hour, day, week, month or year; lists of workouts; the "
            "user's profile; past Activity rings."),
        HealthData::schema(), HealthOptions::schema(), {},
        {QStringLiteral("Health access: the user allows it on the app's data-access page. The data comes from the "
                        "health store on this computer, filled by importing workout files (GPX, TCX) and a wearable "
                        "companion app's export."),
         QStringLiteral("To refresh on new data: `observeChanges` called at launch.")},
        {QStringLiteral("An absent value means no data *or* no permission (the health store doesn't say which). Show "
                        "\"–\" or leave it out; never show 0 for a missing value."),
         QStringLiteral("While the health store is locked, it can't be read: the values are the last ones read, and "
                        "`asOf` says when. Values that no longer apply (yesterday's steps, an old heart rate) are left "
                        "out."),
         QStringLiteral("Values don't change between timeline images: an image drawn for later (`W.renderedAt`) shows "
                        "the same numbers."),
         QStringLiteral("Ring colours: move #FA114F, exercise #A6FF00, stand #00F0FF. Draw a ring as `value / goal` of "
                        "a full circle, capped at one lap."),
         QStringLiteral("A route is ready to draw: `<svg viewBox=\"0 0 100 100\"><path d=\"${route.path}\" "
                        "fill=\"none\"/></svg>`, with dots at `start` and `end`. There's no map underneath: widgets "
                        "can't load map tiles, so draw the route on a plain tile."),
         QStringLiteral("Routes are precise locations (often starting at home). Show them only in the user's own "
                        "widget."),
         QStringLiteral("`latestOutdoor` can be days or months old: label it with its date (\"Today 07:05\", "
                        "\"Yesterday\", \"Tue\", \"12 Sep\")."),
         QStringLiteral("For anything beyond the standard fields, ask in the manifest, one series per thing you draw: "
                        "`\"health\": { \"series\": { \"steps\": { \"metric\": \"stepCount\", \"days\": 30 } } }`, "
                        "then read `W.data.health.series.steps.points`. Only what's asked for is read, and the app "
                        "asks the user's permission before it reads any health data."),
         QStringLiteral("Say when with one of `days` (the last N days), `hours` (the last N hours), `period` + "
                        "`offset` + `count` (calendar periods: this month, last quarter, the last 4 years) or "
                        "`from`/`to` (fixed dates the user names), then optionally `yearsAgo` and `toDate`. "
                        "Everything but `from`/`to` moves with the date, so the widget stays right tomorrow and next "
                        "year. The table below maps what people say to queries."),
         QStringLiteral("Title charts with the series' `label` (\"Q2 2026\", \"Jan 9 – 15, 2026\"), and the "
                        "comparison's (\"vs Q1 2026\")."),
         QStringLiteral("Daily points over decades are allowed (up to ") + QString::number(20000) +
             QStringLiteral(" points) but make the page heavy: for more than about a year, use `week`, `month` or "
                            "`year` buckets unless the page really draws every day."),
         QStringLiteral("A point without `value` is a bucket without data: draw a gap (or skip it), never 0. The same "
                        "goes for a series with no points: no data or no permission, which the health store doesn't "
                        "tell apart."),
         QStringLiteral("Units follow the user's region and the health store's preferred units (km or mi, kg or lb, "
                        "°C or °F, mg/dL or mmol/L): show the series' `unit`, don't assume one. Percentages "
                        "are 0–100."),
         QStringLiteral("The health store here has no ECG recordings, medications, clinical records or State of Mind. "
                        "Say so rather than inventing a metric.")},
        healthSourceDetails());
    // Returned by value, so the caller gets its own descriptor and the static one stays as it was
    // built. Later calls cost this copy but don't rebuild the schemas or the tables.
    return descriptor;
}
