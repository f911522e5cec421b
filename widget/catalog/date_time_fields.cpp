// The first family: thirteen fields worked out from the draw time alone.
#include "widget/catalog/visual_data_catalog.h"

namespace VisualDataCatalog {
namespace {

// A row of finished script bodies that read the draw time from `W.renderedAt`. They test no
// source, since the time is at hand whenever a page is drawn.
struct DateTimeRow {
    const char* id;
    const char* title;
    std::initializer_list<const char*> keywords;
    const char* example;
    // The greeting changes at 12 and 18: hour 11 gives "Good morning", 12 "Good afternoon" and 18
    // "Good evening", while the hours after midnight count as morning.
    const char* text;
    // A plain number, not the displayed text: weekdays run from 0 for Sunday to 6, and 9:41
    // becomes 9 * 60 + 41 = 581 minutes. Progress values stay unrounded: at 14:00 on a 24-hour day
    // the text is "58%" and the value about 58.33.
    const char* value;  // null: text only
};

// The year's span from local 1 January to the next; the day's from local midnight to the next,
// so a 23- or 25-hour day still runs from 0 to 100.
const DateTimeRow rows[] = {
    {"date.weekdayDay", "Weekday and day", {"date", "today"}, "Tue 14",
     "return veDate(W, { weekday: 'short' }) + ' ' + new Date(W.renderedAt).getDate();", nullptr},
    {"date.weekday", "Weekday", {"day name"}, "Tuesday", "return veDate(W, { weekday: 'long' });",
     "return new Date(W.renderedAt).getDay();"},
    {"date.weekdayShort", "Short weekday", {"day name"}, "Tue", "return veDate(W, { weekday: 'short' });",
     "return new Date(W.renderedAt).getDay();"},
    {"date.monthDay", "Month and day", {"date"}, "Jan 14", "return veDate(W, { month: 'short', day: 'numeric' });",
     nullptr},
    {"date.weekdayMonthDay", "Date", {"today"}, "Tue, Jan 14",
     "return veDate(W, { weekday: 'short', month: 'short', day: 'numeric' });", nullptr},
    {"date.long", "Full date", {"long date"}, "Tuesday, January 14",
     "return veDate(W, { weekday: 'long', month: 'long', day: 'numeric' });", nullptr},
    {"date.day", "Day number", {"day of month"}, "14", "return String(new Date(W.renderedAt).getDate());",
     "return new Date(W.renderedAt).getDate();"},
    {"date.month", "Month", {"month name"}, "January", "return veDate(W, { month: 'long' });", nullptr},
    {"date.year", "Year", {}, "2026", "return String(new Date(W.renderedAt).getFullYear());", nullptr},
    {"time.time", "Time", {"clock", "now", "hour"}, "9:41", "return veClock(W.renderedAt, W);",
     "const d = new Date(W.renderedAt); return d.getHours() * 60 + d.getMinutes();"},
    {"time.greeting", "Greeting", {"hello", "morning", "afternoon", "evening"}, "Good morning",
     "const h = new Date(W.renderedAt).getHours(); return h < 12 ? 'Good morning' : h < 18 ? 'Good afternoon' : "
     "'Good evening';",
     nullptr},
    {"time.yearProgress", "Year so far", {"year", "progress"}, "77%",
     "const d = new Date(W.renderedAt), a = +new Date(d.getFullYear(), 0, 1), b = +new Date(d.getFullYear() + 1, 0, "
     "1); return Math.round((W.renderedAt - a) / (b - a) * 100) + '%';",
     "const d = new Date(W.renderedAt), a = +new Date(d.getFullYear(), 0, 1), b = +new Date(d.getFullYear() + 1, 0, "
     "1); return (W.renderedAt - a) / (b - a) * 100;"},
    {"time.dayProgress", "Day so far", {"progress", "percent of day"}, "58%",
     "return Math.round((W.renderedAt - veMidnight(W)) / (veMidnight(W, 1) - veMidnight(W)) * 100) + '%';",
     "return (W.renderedAt - veMidnight(W)) / (veMidnight(W, 1) - veMidnight(W)) * 100;"},
};

}  // namespace

// Builds the fields once, on the first call, in table order. The list holds scripts and not
// results, so keeping it does not freeze the date.
const QList<VisualDataField>& dateTimeFields() {
    static const QList<VisualDataField> fields = [] {
        QList<VisualDataField> list;
        for (const DateTimeRow& row : rows) {
            const QString id = QString::fromUtf8(row.id);
            // The group comes from the id's prefix: "time." gives Time and everything else Date,
            // so a new row's id also decides where it is listed. The last argument is empty
            // because these fields need no data source.
            VisualDataField field = makeField(
                id, QStringLiteral("Date & Time"),
                id.startsWith(QLatin1String("time.")) ? QStringLiteral("Time") : QStringLiteral("Date"),
                QString::fromUtf8(row.title), utf8Texts(row.keywords), std::nullopt);
            field.example = QString::fromUtf8(row.example);
            // Both scripts already multiply by 100, so the values run from 0 to 100 and not from 0
            // to 1.
            field.isPercent = field.id == QLatin1String("time.yearProgress") || field.id == QLatin1String("time.dayProgress");
            field.textJS = QString::fromUtf8(row.text);
            if (row.value)
                field.valueJS = QString::fromUtf8(row.value);
            // Comes before the append, which stores a copy.
            finishSearchText(field);
            list.append(field);
        }
        return list;
    }();
    return fields;
}

}  // namespace VisualDataCatalog
