// Looks: changes of a layer (or a base-page element) while conditions on live data hold, or at
// some widget sizes. Tap looks carry the same change record.
#pragma once

#include "widget/document/model/binding.h"
#include "widget/document/model/calendar_spec.h"
#include "widget/document/model/chart_spec.h"
#include "widget/document/model/list_layout.h"
#include "widget/document/model/placement.h"
#include "widget/document/model/raw_text.h"
#include "widget/document/model/style.h"
#include "widget/document/model/value_compare.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace document {

// The part of a list's settings a look can change.
struct ListChange {
    // 1 to 100.
    std::optional<int> limit;
    std::optional<ListLayout> layout;
    // Above 0.
    std::optional<double> rowHeight;

    auto fields() const { return std::tie(limit, layout, rowHeight); }
    friend bool operator==(const ListChange& a, const ListChange& b) { return fieldsEqual(a.fields(), b.fields()); }
};

// The part of a calendar's settings a look can change; `weekNumbers` stands fourth here.
struct CalendarChange {
    std::optional<CalendarShow> show;
    // -12 to 12.
    std::optional<int> offset;
    std::optional<WeekStart> weekStart;
    std::optional<bool> weekNumbers;
    std::optional<CalendarTitle> title;
    std::optional<DayNames> dayNames;
    std::optional<bool> dayNamesLine;
    std::optional<OtherDays> otherDays;
    std::optional<Paint> dayNamesColor;
    std::optional<Paint> titleColor;
    std::optional<Paint> saturdayColor;
    std::optional<Paint> sundayColor;
    std::optional<bool> monthLine;
    std::optional<Paint> monthLineColor;
    // 1 to 4.
    std::optional<double> monthLineWidth;
    std::optional<TodayMark> mark;
    std::optional<Paint> markColor;
    std::optional<Paint> todayColor;
    std::optional<bool> weekHighlight;
    std::optional<Paint> weekColor;
    std::optional<CalendarUnder> under;
    std::optional<CalendarBehind> behind;
    std::optional<PastDays> pastDays;
    std::optional<CalendarNote> note;
    std::optional<Paint> eventColor;
    std::optional<YearStyle> yearStyle;
    std::optional<CalendarBeside> beside;
    std::optional<bool> countdownBar;
    std::optional<CountdownStyle> countdownStyle;
    std::optional<CountdownUnits> countdownUnits;
    // 2 to 6.
    std::optional<int> countdownCount;
    std::optional<Paint> healthColor;
    std::optional<bool> healthLegend;

    // Every field none.
    bool isEmpty() const;

    auto fields() const {
        return std::tie(show, offset, weekStart, weekNumbers, title, dayNames, dayNamesLine, otherDays,
                        dayNamesColor, titleColor, saturdayColor, sundayColor, monthLine, monthLineColor,
                        monthLineWidth, mark, markColor, todayColor, weekHighlight, weekColor, under, behind,
                        pastDays, note, eventColor, yearStyle, beside, countdownBar, countdownStyle, countdownUnits,
                        countdownCount, healthColor, healthLegend);
    }
    friend bool operator==(const CalendarChange& a, const CalendarChange& b);
};

// The parts of a layer by which the editor groups what a look changes (look_change_parts.h).
enum class LookChangePart;

// Optional overrides of a layer's properties plus the properties it removes. A field that is
// none leaves the layer's property unchanged.
struct LookChange {
    using Part = LookChangePart;

    std::optional<Style> style;
    std::optional<QString> text;
    std::optional<DataBinding> binding;
    std::optional<Symbol> symbol;
    std::optional<bool> hidden;
    std::optional<double> value;
    std::optional<Paint> track;
    std::optional<double> thickness;
    std::optional<ShapeKind> shape;
    std::optional<QString> colorFrom;
    std::optional<QString> symbolFrom;
    std::optional<QString> photo;
    std::optional<QString> photoLink;
    std::optional<PhotoFit> photoFit;
    std::optional<double> focusX;
    std::optional<double> focusY;
    std::optional<double> zoom;
    std::optional<double> darken;
    std::optional<double> blur;
    std::optional<bool> mono;
    std::optional<double> width;
    std::optional<double> height;
    std::optional<bool> fillWidth;
    std::optional<bool> fillHeight;
    std::optional<bool> fitWidth;
    std::optional<bool> fitHeight;
    std::optional<Point> offset;
    std::optional<Arrangement> arrangement;
    std::optional<ListChange> list;
    std::optional<CalendarChange> calendar;
    // Only the fields set in this chart spec count.
    std::optional<ChartSpec> chart;
    // Dotted names of the properties the change removes ("style.color", "chart.type").
    std::optional<QStringList> cleared;

    // Equal to the change with every field none; a present but empty `cleared` counts as set.
    bool isEmpty() const;

    auto fields() const {
        return std::tie(style, text, binding, symbol, hidden, value, track, thickness, shape, colorFrom,
                        symbolFrom, photo, photoLink, photoFit, focusX, focusY, zoom, darken, blur, mono, width,
                        height, fillWidth, fillHeight, fitWidth, fitHeight, offset, arrangement, list, calendar,
                        chart, cleared);
    }
    friend bool operator==(const LookChange& a, const LookChange& b);
};

enum class ConditionTest {
    above, below, atLeast, atMost, is, isNot, contains, hasValue, noValue, before, after, onDays
};
constexpr auto rawTable(ConditionTest) {
    return std::to_array<std::string_view>({"above", "below", "atLeast", "atMost", "is", "isNot", "contains",
                                            "hasValue", "noValue", "before", "after", "onDays"});
}

// A test of what a binding reads. Fields a test does not use still take part in equality,
// hashing and the pretend key.
struct Condition {
    using Test = ConditionTest;

    DataBinding binding;
    Test test = Test::above;
    // For before and after: minutes after midnight.
    std::optional<double> number;
    std::optional<QString> text;
    // Weekdays 0 (Sunday) to 6 (Saturday).
    std::optional<QList<int>> days;

    auto fields() const { return std::tie(binding, test, number, text, days); }
    friend bool operator==(const Condition& a, const Condition& b) { return fieldsEqual(a.fields(), b.fields()); }
};
size_t qHash(const Condition& value, size_t seed = 0);

// On while every condition holds; the first look of a layer whose conditions hold applies.
struct Look {
    QString id;
    QString name = QStringLiteral("Look");
    QList<Condition> when;
    LookChange change;

    auto fields() const { return std::tie(id, name, when, change); }
    friend bool operator==(const Look& a, const Look& b) { return fieldsEqual(a.fields(), b.fields()); }
};

// Applies at the widget sizes it names (raw texts of HTMLWidgetSize; other names never match).
struct SizeLook {
    QString id;
    QStringList sizes;
    LookChange change;

    // Exactly the three given values.
    static SizeLook make(const QString& id, const QStringList& sizes, const LookChange& change);

    auto fields() const { return std::tie(id, sizes, change); }
    friend bool operator==(const SizeLook& a, const SizeLook& b) { return fieldsEqual(a.fields(), b.fields()); }
};

// `VisualWidgetDocument.SizeLook.sizesTitle`: the names of the sizes in size order, joined as
// "A", "A and B", "A, B and C"; "no size" when there are none.
QString sizesTitle(const QStringList& sizes, const QStringList& offered);

}  // namespace document
