// The date options of a photo query as windows over creation dates: one group per option that is
// set, all of which must hold. All arithmetic is in the context's calendar: dates from year,
// month and day at local midnight, additions of days, months and years without wrapping.
#pragma once

#include "platform/foundation/instant.h"
#include "platform/photolibrary/model/photo_date_windows.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

struct PhotoQuery;
struct WidgetDataContext;
class WidgetCalendar;

// The calendar year of the library's oldest dated picture, or none; asked only for a `month`
// without `year` and without `mostRecent`.
using OldestPhotoYear = std::function<std::optional<int>()>;

// The date `years` calendar years later (earlier when negative), the day kept where the month
// has it, else the month's last day; none beyond a million years.
std::optional<Instant> addingYears(const WidgetCalendar& calendar, Instant date, qint64 years);

// The windows of the query's date options (no groups when it has none), or none when no window
// can match. `onThisDayYears` below 2 counts as 1.
std::optional<PhotoDateWindows> datePredicates(const PhotoQuery& query, const WidgetDataContext& context,
                                               int onThisDayYears, const OldestPhotoYear& oldestPhotoYear);

// The start of the day written as year, month and day between "-" (empty pieces dropped, pieces
// that are not whole numbers skipped, exactly three needed; months and days beyond their range
// roll over), at local midnight.
std::optional<Instant> dayDate(const QString& text, const WidgetCalendar& calendar);

// 1 January of `from` up to 1 January after `to`; none when a date cannot be formed.
std::optional<PhotoDateWindow> yearRangeWindow(qint64 from, qint64 to, const WidgetCalendar& calendar);

// Today's date, widened by `days` on both sides (both edge days whole), in each of the 100 years
// before this one, newest first.
QList<PhotoDateWindow> aroundTodayWindows(qint64 days, const WidgetDataContext& context);

// Today's date in each of the last `years` years (at least 1), newest first.
QList<PhotoDateWindow> onThisDayWindows(const WidgetDataContext& context, int years);
