// Applying a look change is the exact counterpart of recording one: over generated pairs of a base
// and an edited copy that differ only in look keys, the recorded change applied to the base gives
// the edited values of every key the layout flag opens, and nothing is left to record after that.
// NaN is the one exception: it is never equal, so it is always recorded.
#include "widget/document/coding/base_page_coding.h"
#include "widget/document/coding/layer_coding.h"
#include "widget/document/coding/look_coding.h"
#include "widget/document/looks/look_application.h"
#include "widget/document/looks/look_recording.h"
#include "widget/document/model/base_page.h"
#include "widget/document/model/layer.h"
#include "widget/document/model/look.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <optional>
#include <random>
#include <tuple>
#include <type_traits>
#include <utility>

namespace look_core_property_test {

namespace {

using namespace document;

// A fixed seed repeats the same pairs on each run with the same standard library. The number is
// part of the failure text, so a reported pair can be generated again.
constexpr std::uint32_t kSeed = 20261217;
// Counts for each flag value and each target type, so the two round trip tests together try up to
// 40000 pairs.
constexpr int kPairsPerFlag = 10000;

// ---- Equality that takes NaN as equal to NaN, field by field.

template <typename T>
bool same(const T& a, const T& b);

// Matches types that list their members through fields(). The comparison below walks into these
// instead of comparing them as one value.
template <typename T>
concept Record = requires(const T& value) { value.fields(); };

// Compares position by position and stops at the first difference. A tuple without elements counts
// as equal.
template <typename... A>
bool sameFields(const std::tuple<A...>& a, const std::tuple<A...>& b) {
    return [&]<size_t... I>(std::index_sequence<I...>) {
        return (same(std::get<I>(a), std::get<I>(b)) && ...);
    }(std::index_sequence_for<A...>{});
}

// A class template is used because it can be partly specialised for optionals and lists, which a
// function template cannot.
template <typename T>
struct Same {
    // Going through the fields lets a NaN deep inside a record reach the double version below.
    // Comparing the record whole would make it differ from its own copy.
    static bool equal(const T& a, const T& b) {
        if constexpr (Record<T>)
            return sameFields(a.fields(), b.fields());
        else
            return valueEquals(a, b);
    }
};

template <>
struct Same<double> {
    // Apart from NaN this is exact comparison: 0.0 equals -0.0, while 0.3 and 0.1 + 0.2 differ.
    static bool equal(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }
};

template <typename T>
struct Same<std::optional<T>> {
    // Two absent values are equal. The presence check comes first, so both sides hold a value by
    // the time they are dereferenced.
    static bool equal(const std::optional<T>& a, const std::optional<T>& b) {
        return a.has_value() == b.has_value() && (!a || same(*a, *b));
    }
};

template <typename T>
struct Same<QList<T>> {
    static bool equal(const QList<T>& a, const QList<T>& b) {
        // Checked first because the loop uses the size of the first list to index both.
        if (a.size() != b.size())
            return false;
        for (qsizetype index = 0; index < a.size(); ++index) {
            if (!same(a.at(index), b.at(index)))
                return false;
        }
        return true;
    }
};

// The single entry point for comparisons. It is declared ahead of the specialisations because they
// call it again for their fields and elements.
template <typename T>
bool same(const T& a, const T& b) {
    return Same<T>::equal(a, b);
}

// ---- A recorded change that holds nothing but NaN values.

template <typename T>
constexpr bool isChangeRecord = std::is_same_v<T, Style> || std::is_same_v<T, Effects> ||
                                std::is_same_v<T, CalendarChange> || std::is_same_v<T, ListChange> ||
                                std::is_same_v<T, Arrangement>;

// Both overloads have to be declared before onlyNaNFields, which calls them for each field, while
// they call it back for nested records. For an optional the second overload is the more
// specialised one and is chosen.
template <typename T>
bool onlyNaN(const T& value);
template <typename T>
bool onlyNaN(const std::optional<T>& value);

// True only if every field passes, so one ordinary value anywhere makes the whole record fail.
template <typename... A>
bool onlyNaNFields(const std::tuple<A...>& fields) {
    return std::apply([](const auto&... field) { return (onlyNaN(field) && ...); }, fields);
}

template <typename T>
bool onlyNaN(const T& value) {
    // Records that a change fills in field by field are searched further. Anything else is one
    // value and passes only if it is unequal to itself, which is the mark of a NaN somewhere
    // inside.
    if constexpr (isChangeRecord<T>)
        return onlyNaNFields(value.fields());
    else
        return !valueEquals(value, value);
}

template <typename T>
bool onlyNaN(const std::optional<T>& value) {
    // An absent value passes as well, so a change with nothing in it also counts as holding only
    // NaN.
    return !value || onlyNaN(*value);
}

// Used on what is left to record after applying a change. It accepts an empty change or leftovers
// that a NaN explains, and nothing else.
bool recordsOnlyNaN(const LookChange& change) {
    return onlyNaNFields(change.fields());
}

// ---- Generated values.

class Gen {
public:
    // With nan set to false, number() gives finite values only.
    Gen(std::uint32_t seed, bool nan) : engine_(seed), nan_(nan) {}

    // Each call uses up engine output. Adding, removing or reordering calls therefore shifts all
    // values generated after that point for the same seed.
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(engine_) < p; }
    // Gives 0 to n - 1. The distribution includes both ends, so n has to be at least 1; callers
    // must not pass the size of an empty list.
    qsizetype below(qsizetype n) { return std::uniform_int_distribution<qsizetype>(0, n - 1)(engine_); }
    template <typename T>
    T pick(std::initializer_list<T> values) {
        return *(values.begin() + below(qsizetype(values.size())));
    }
    // Flips a coin first and runs make only on success, so an absent value costs no further draws.
    template <typename F>
    auto maybe(F make) -> std::optional<decltype(make())> {
        if (chance(0.5))
            return make();
        return std::nullopt;
    }
    template <typename E>
    E choice() {
        // Draws from all cases the enum reports, so the generator needs no list of its own to keep
        // up to date.
        const QList<E> cases = allCases<E>();
        return cases.at(below(cases.size()));
    }

    bool flag() { return chance(0.5); }
    // Numbers that differ by sign of zero, by float sums, and NaN now and then.
    double number() {
        // The flag is tested first, so a generator without NaN spends no draw here. With it, about
        // one number in fifty is NaN.
        if (nan_ && chance(0.02))
            return std::numeric_limits<double>::quiet_NaN();
        // Holds close neighbours on purpose: 0.3 and 0.1 + 0.2 differ only in the last bits of a
        // double, and the two zeros are equal but carry different signs.
        return pick({0.0, -0.0, 1.0, 0.5, 12.0, 0.3, 0.1 + 0.2, 100.0, -4.25});
    }
    // For values that have to survive being written as JSON, which cannot hold NaN.
    double finite() { return pick({0.0, 1.0, 0.5, 12.0, 90.0}); }
    QString text() {
        // The last two texts differ by letter case alone, so a pair can differ in nothing else.
        return pick({QStringLiteral(""), QStringLiteral("a"), QStringLiteral("Hello"), QStringLiteral("h\u00E9llo"),
                     QStringLiteral("#ffffff"), QStringLiteral("#FFFFFF")});
    }
    QString color() {
        return pick({QStringLiteral("#FFFFFF"), QStringLiteral("#ffffff"), QStringLiteral("#FF0000"),
                     QStringLiteral("#00000080")});
    }
    Paint paint(bool finiteAngle = false) {
        // Chart paints ask for a finite angle, because one NaN would make the whole chart change
        // unwritable. Braces evaluate their parts from left to right, so the order of the draws is
        // fixed.
        return Paint{color(), maybe([&] { return color(); }), finiteAngle ? finite() : number()};
    }
    DataBinding binding() {
        DataBinding binding;
        binding.field = pick({QStringLiteral("time.time"), QStringLiteral("date.weekday"),
                              QStringLiteral("health.stepCount"), QStringLiteral("weather.temperature")});
        binding.range = maybe([&] { return choice<DataRange>(); });
        binding.showUnit = flag();
        binding.showTime = flag();
        // Gives 0, 1 or 2 decimals when present.
        binding.decimals = maybe([&] { return qint64(below(3)); });
        binding.goal = maybe([&] { return number(); });
        binding.scope = maybe([&] { return Scope::item; });
        return binding;
    }
    Symbol symbol() {
        return Symbol{pick({QStringLiteral("star.fill"), QStringLiteral("heart"), QStringLiteral("questionmark")}),
                      choice<FontWeight>()};
    }
    // The axes are either empty or hold one weight entry, so two fonts can differ in their axes
    // alone.
    GoogleFontSelection googleFont() {
        GoogleFontSelection font{pick({QStringLiteral("Inter"), QStringLiteral("Lora")}), flag(), {}};
        if (flag())
            font.axes.insert(QStringLiteral("wght"), pick({400.0, 700.0}));
        return font;
    }
    Shadow shadow() {
        return Shadow{choice<ShadowPreset>(), maybe([&] { return number(); }), maybe([&] { return number(); }),
                      maybe([&] { return number(); }), maybe([&] { return color(); })};
    }
    Background background() {
        return Background{maybe([&] { return paint(); }), maybe([&] { return paint(); }), flag()};
    }
    Point point() { return Point{number(), number()}; }
    // All five fields can be absent at once, in about 1 of 32 draws. That yields a present but
    // empty arrangement, a case the arrangement key has to compare like an absent one.
    Arrangement arrangement() {
        return Arrangement{maybe([&] { return choice<Arrange>(); }), maybe([&] { return number(); }),
                           maybe([&] { return choice<Fill>(); }), maybe([&] { return choice<LineUp>(); }),
                           maybe([&] { return flag(); })};
    }

private:
    std::mt19937 engine_;
    // Fixed at construction; it is read only by number().
    bool nan_;
};

// ---- The look keys, each with its equality, its copy from another value and its generator.

template <typename Target>
struct LookKey {
    // Names the key in failure texts. The coverage test also counts chart keys by the prefix of
    // this name.
    const char* name;
    // True for keys that a change carries only when the layout flag is on. The checks skip them
    // otherwise.
    bool layout;
    // Has to take NaN as equal to NaN, or a correctly applied NaN would be reported as missed.
    std::function<bool(const Target&, const Target&)> equal;
    // Writes the value of the second argument into the first.
    std::function<void(Target&, const Target&)> copy;
    // May draw the value that is already there, so a generated key is not always a changed one.
    std::function<void(Target&, Gen&)> generate;
};

// The field may be a path such as style.effects.glow, and its text becomes the name. The make
// expression is placed inside a lambda whose generator is called g, so it has to use that name.
#define LOOK_KEY(Target, field, layout, make)                                                        \
    LookKey<Target> {                                                                                \
        #field, layout, [](const Target& a, const Target& b) { return same(a.field, b.field); },      \
            [](Target& to, const Target& from) { to.field = from.field; },                            \
            [](Target& to, Gen& g) { to.field = make; }                                               \
    }

// A key inside optional settings (calendar, chart, list), present on both sides or on neither.
#define SETTINGS_KEY(Target, settings, field, name, layout, make)                                    \
    LookKey<Target> {                                                                                \
        name, layout,                                                                                \
            [](const Target& a, const Target& b) {                                                   \
                return !a.settings || !b.settings || same(a.settings->field, b.settings->field);     \
            },                                                                                       \
            [](Target& to, const Target& from) {                                                     \
                if (to.settings && from.settings)                                                    \
                    to.settings->field = from.settings->field;                                       \
            },                                                                                       \
            [](Target& to, Gen& g) {                                                                 \
                if (to.settings)                                                                     \
                    to.settings->field = make;                                                       \
            }                                                                                        \
    }

// Relies on a generator named g in the surrounding lambda. An argument with commas inside braces
// needs its own parentheses, as in (Glow{g.color(), g.number()}), because the preprocessor would
// split it there.
#define MAYBE(make) g.maybe([&] { return make; })

// A layer's arrangement that ends with every field absent is kept present and empty, so absent
// and empty compare alike (an element edit drops it, which compares the same way).
template <typename Target>
LookKey<Target> arrangementKey() {
    // Handles the arrangement as one key that is copied whole, although a change can clear single
    // fields of it by names such as arrangement.spacing.
    return LookKey<Target>{
        "arrangement", true,
        [](const Target& a, const Target& b) {
            return same(a.arrangement.value_or(Arrangement{}), b.arrangement.value_or(Arrangement{}));
        },
        [](Target& to, const Target& from) { to.arrangement = from.arrangement; },
        [](Target& to, Gen& g) { to.arrangement = MAYBE(g.arrangement()); }};
}

// Font and Google font are one choice: applying either drops the other, so a style holds at most
// one of them.
template <typename Target>
LookKey<Target> fontKey() {
    // One entry covers both fields, since a test that copied or generated just one of them could
    // build a style holding two fonts.
    return LookKey<Target>{"style.font and style.googleFont", false,
                           [](const Target& a, const Target& b) {
                               return same(a.style.font, b.style.font) &&
                                      same(a.style.googleFont, b.style.googleFont);
                           },
                           [](Target& to, const Target& from) {
                               to.style.font = from.style.font;
                               to.style.googleFont = from.style.googleFont;
                           },
                           [](Target& to, Gen& g) {
                               // Both are reset before drawing, so the earlier choice cannot
                               // remain next to the new one.
                               to.style.font.reset();
                               to.style.googleFont.reset();
                               // The three outcomes are equally likely: a third for a plain font,
                               // then half of the remaining two thirds for a Google font, and
                               // neither for the rest.
                               if (g.chance(1.0 / 3))
                                   to.style.font = g.choice<FontStyle>();
                               else if (g.chance(0.5))
                                   to.style.googleFont = g.googleFont();
                           }};
}

// Shared by layers and element edits. Opacity and rotation are left out because looks do not carry
// them; the bases set such values to show that they stay.
template <typename Target>
QList<LookKey<Target>> styleKeys() {
    return {
        LOOK_KEY(Target, style.color, false, MAYBE(g.paint())),
        LOOK_KEY(Target, style.lightColor, false, MAYBE(g.paint())),
        fontKey<Target>(),
        LOOK_KEY(Target, style.weight, false, MAYBE(g.choice<FontWeight>())),
        LOOK_KEY(Target, style.size, false, MAYBE(g.number())),
        LOOK_KEY(Target, style.alignment, false, MAYBE(g.choice<TextAlignment>())),
        LOOK_KEY(Target, style.effects.shadow, false, MAYBE(g.shadow())),
        LOOK_KEY(Target, style.effects.glow, false, MAYBE((Glow{g.color(), g.number()}))),
        LOOK_KEY(Target, style.effects.outline, false, MAYBE((Outline{g.color(), g.number()}))),
        LOOK_KEY(Target, style.background, false, MAYBE(g.background())),
        LOOK_KEY(Target, style.cornerRadius, false, MAYBE(g.number())),
        LOOK_KEY(Target, style.padding, false, MAYBE(g.number())),
    };
}

// The name comes straight from the field, so calendar.show needs no separate text.
#define CALENDAR_KEY(field, layout, make) SETTINGS_KEY(Layer, calendar, field, "calendar." #field, layout, make)
// Takes the key as its own argument because the two can differ: the field short_ is written as
// short.
#define CHART_KEY(field, key, layout, make) SETTINGS_KEY(Layer, chart, field, "chart." key, layout, make)
// Passes true for layout, so all list keys take part only when the flag is on.
#define LIST_KEY(field, make) SETTINGS_KEY(Layer, list, field, "list." #field, true, make)

// The first six keys are layout keys and the others are open with either flag. The month offset is
// drawn from -12 to 12. Of the colours, markColor always has a value, while the last nine can be
// absent.
QList<LookKey<Layer>> calendarKeys() {
    return {
        CALENDAR_KEY(show, true, g.choice<CalendarShow>()),
        CALENDAR_KEY(offset, true, int(g.below(25)) - 12),
        CALENDAR_KEY(weekStart, true, g.choice<WeekStart>()),
        CALENDAR_KEY(weekNumbers, true, g.flag()),
        CALENDAR_KEY(yearStyle, true, g.choice<YearStyle>()),
        CALENDAR_KEY(beside, true, g.choice<CalendarBeside>()),
        CALENDAR_KEY(title, false, g.choice<CalendarTitle>()),
        CALENDAR_KEY(dayNames, false, g.choice<DayNames>()),
        CALENDAR_KEY(dayNamesLine, false, g.flag()),
        CALENDAR_KEY(otherDays, false, g.choice<OtherDays>()),
        CALENDAR_KEY(monthLine, false, g.flag()),
        CALENDAR_KEY(monthLineWidth, false, g.number()),
        CALENDAR_KEY(mark, false, g.choice<TodayMark>()),
        CALENDAR_KEY(markColor, false, g.paint()),
        CALENDAR_KEY(weekHighlight, false, g.flag()),
        CALENDAR_KEY(under, false, g.choice<CalendarUnder>()),
        CALENDAR_KEY(behind, false, g.choice<CalendarBehind>()),
        CALENDAR_KEY(pastDays, false, g.choice<PastDays>()),
        CALENDAR_KEY(note, false, g.choice<CalendarNote>()),
        CALENDAR_KEY(countdownBar, false, g.flag()),
        CALENDAR_KEY(healthLegend, false, g.flag()),
        CALENDAR_KEY(dayNamesColor, false, MAYBE(g.paint())),
        CALENDAR_KEY(titleColor, false, MAYBE(g.paint())),
        CALENDAR_KEY(saturdayColor, false, MAYBE(g.paint())),
        CALENDAR_KEY(sundayColor, false, MAYBE(g.paint())),
        CALENDAR_KEY(monthLineColor, false, MAYBE(g.paint())),
        CALENDAR_KEY(todayColor, false, MAYBE(g.paint())),
        CALENDAR_KEY(weekColor, false, MAYBE(g.paint())),
        CALENDAR_KEY(eventColor, false, MAYBE(g.paint())),
        CALENDAR_KEY(healthColor, false, MAYBE(g.paint())),
    };
}

// The chart keys a look may carry; values stay within what the chart reader keeps, since a chart
// change travels in the chart's written form.
QList<LookKey<Layer>> chartKeys() {
    // A value beyond the limits would come back altered and be reported as a fault: a line width
    // of 20, for instance, would return as 8. Hence the fixed choices, decimals from 0 to 3 and
    // paints with finite angles.
    return {
        CHART_KEY(type, "type", true, MAYBE(g.choice<ChartType>())),
        CHART_KEY(curve, "curve", true, MAYBE(g.choice<ChartCurve>())),
        CHART_KEY(area, "area", true, MAYBE(g.flag())),
        CHART_KEY(horizontal, "horizontal", true, MAYBE(g.flag())),
        CHART_KEY(stacked, "stacked", true, MAYBE(g.flag())),
        CHART_KEY(hole, "hole", true, MAYBE(g.pick({0.0, 40.0, 66.0, 90.0}))),
        CHART_KEY(rose, "rose", true, MAYBE(g.flag())),
        CHART_KEY(compare, "compare", true, MAYBE(g.flag())),
        CHART_KEY(legend, "legend", true, MAYBE(g.choice<ChartLegend>())),
        CHART_KEY(labels, "labels", true, MAYBE(g.choice<ChartLabels>())),
        CHART_KEY(pieLabels, "pieLabels", true, MAYBE(g.choice<ChartPieLabels>())),
        CHART_KEY(center, "center", true, MAYBE(g.choice<ChartCenter>())),
        CHART_KEY(xAxis, "xAxis", true, MAYBE(g.flag())),
        CHART_KEY(yAxis, "yAxis", true, MAYBE(g.flag())),
        CHART_KEY(short_, "short", true, MAYBE(g.flag())),
        CHART_KEY(decimals, "decimals", true, MAYBE(int(g.below(4)))),
        CHART_KEY(points, "points", false, MAYBE(g.flag())),
        CHART_KEY(lineWidth, "lineWidth", false, MAYBE(g.pick({1.0, 2.5, 8.0}))),
        CHART_KEY(barWidth, "barWidth", false, MAYBE(g.pick({15.0, 50.0, 100.0}))),
        CHART_KEY(barRadius, "barRadius", false, MAYBE(g.pick({0.0, 4.0, 99.0}))),
        CHART_KEY(centerText, "centerText", false, MAYBE(g.text())),
        CHART_KEY(highlight, "highlight", false, MAYBE(g.choice<ChartHighlight>())),
        CHART_KEY(grid, "grid", false, MAYBE(g.flag())),
        CHART_KEY(axisColor, "axisColor", false, MAYBE(g.paint(true))),
        CHART_KEY(palette, "palette", false, MAYBE(g.text())),
        CHART_KEY(colors, "colors", false,
                  MAYBE((QList<std::optional<Paint>>{MAYBE(g.paint(true)), MAYBE(g.paint(true))}))),
        CHART_KEY(gradient, "gradient", false, MAYBE(g.flag())),
    };
}

const QList<LookKey<Layer>>& layerKeys() {
    // Built once on first use and handed out by reference, so pointers to its entries stay valid
    // for the whole run.
    static const QList<LookKey<Layer>> keys = [] {
        QList<LookKey<Layer>> list{
            LOOK_KEY(Layer, text, false, g.text()),
            LOOK_KEY(Layer, binding, false, MAYBE(g.binding())),
            LOOK_KEY(Layer, symbol, false, MAYBE(g.symbol())),
            LOOK_KEY(Layer, hidden, false, g.flag()),
            LOOK_KEY(Layer, value, false, g.number()),
            LOOK_KEY(Layer, track, false, MAYBE(g.paint())),
            LOOK_KEY(Layer, thickness, false, MAYBE(g.number())),
            LOOK_KEY(Layer, shape, false, g.choice<ShapeKind>()),
            LOOK_KEY(Layer, colorFrom, false, MAYBE(g.text())),
            LOOK_KEY(Layer, symbolFrom, false, MAYBE(g.text())),
            LOOK_KEY(Layer, photo, false, MAYBE(g.text())),
            LOOK_KEY(Layer, photoLink, false, MAYBE(g.text())),
            LOOK_KEY(Layer, photoFit, false, g.choice<PhotoFit>()),
            LOOK_KEY(Layer, focusX, false, MAYBE(g.number())),
            LOOK_KEY(Layer, focusY, false, MAYBE(g.number())),
            LOOK_KEY(Layer, zoom, false, MAYBE(g.number())),
            LOOK_KEY(Layer, darken, false, MAYBE(g.number())),
            LOOK_KEY(Layer, blur, false, MAYBE(g.number())),
            LOOK_KEY(Layer, mono, false, g.flag()),
            LOOK_KEY(Layer, width, true, MAYBE(g.number())),
            LOOK_KEY(Layer, height, true, MAYBE(g.number())),
            LOOK_KEY(Layer, fillWidth, true, g.flag()),
            LOOK_KEY(Layer, fillHeight, true, g.flag()),
            LOOK_KEY(Layer, fitWidth, true, g.flag()),
            LOOK_KEY(Layer, fitHeight, true, g.flag()),
            LOOK_KEY(Layer, offset, true, MAYBE(g.point())),
            arrangementKey<Layer>(),
            LIST_KEY(limit, int(g.pick({1, 7, 100}))),
            LIST_KEY(layout, g.choice<ListLayout>()),
            LIST_KEY(rowHeight, MAYBE(g.number())),
        };
        // The order of the table is the order in which values are drawn. Moving an entry gives
        // other pairs for the same seed.
        list << styleKeys<Layer>() << calendarKeys() << chartKeys();
        return list;
    }();
    return keys;
}

// Smaller than the layer table: it has no calendar, chart or list settings. Text can be absent
// here, whereas a layer's text always has a value.
const QList<LookKey<ElementEdit>>& elementKeys() {
    static const QList<LookKey<ElementEdit>> keys = [] {
        QList<LookKey<ElementEdit>> list{
            LOOK_KEY(ElementEdit, text, false, MAYBE(g.text())),
            LOOK_KEY(ElementEdit, binding, false, MAYBE(g.binding())),
            LOOK_KEY(ElementEdit, symbol, false, MAYBE(g.symbol())),
            LOOK_KEY(ElementEdit, hidden, false, g.flag()),
            LOOK_KEY(ElementEdit, width, true, MAYBE(g.number())),
            LOOK_KEY(ElementEdit, height, true, MAYBE(g.number())),
            LOOK_KEY(ElementEdit, offset, true, MAYBE(g.point())),
            arrangementKey<ElementEdit>(),
        };
        list << styleKeys<ElementEdit>();
        return list;
    }();
    return keys;
}

#undef CALENDAR_KEY
#undef CHART_KEY
#undef LIST_KEY
#undef LOOK_KEY
#undef SETTINGS_KEY
#undef MAYBE

// The argument serves only to choose the overload, which lets the templates below find the right
// table for their target type.
const QList<LookKey<Layer>>& keysOf(const Layer&) { return layerKeys(); }
const QList<LookKey<ElementEdit>>& keysOf(const ElementEdit&) { return elementKeys(); }

// ---- Generated pairs.

// A base with values no look carries (which must come through untouched) and random look keys.
Layer baseLayer(Gen& g) {
    Layer layer;
    layer.id = QStringLiteral("L");
    // Drawn apart from the settings below, so a calendar, chart or list can sit on a layer of any
    // kind.
    layer.kind = g.choice<LayerKind>();
    layer.name = QStringLiteral("Base");
    // Placement, children, colorWeb, opacity and rotation are in no key table. They get values
    // that differ from an empty layer so that losing one of them shows up in the comparison.
    layer.placement = Placement{10, 20, 30, 40};
    layer.children = {Layer{}};
    layer.colorWeb = WebPick{};
    layer.style.opacity = 0.5;
    layer.style.rotation = 15;
    // Settings are decided here and not by the key tables. The edited layer is a copy of the base,
    // so both have them or neither does.
    if (g.chance(0.4)) {
        layer.calendar = CalendarSpec{};
        layer.calendar->countdownWord = QStringLiteral("Trip");
        layer.calendar->countdownCount = 4;
    }
    if (g.chance(0.4)) {
        layer.chart = ChartSpec{};
        // Source, metric and goal are shared chart keys, which applying a look has to leave alone.
        layer.chart->source = ChartSource::own;
        layer.chart->metric = QStringLiteral("steps");
        layer.chart->goal = 10;
    }
    if (g.chance(0.4)) {
        layer.list = ListSpec{};
        layer.list->compact = true;
    }
    return layer;
}

// The generator is not used, but the parameter is needed to fit the function pointer that runPairs
// takes.
ElementEdit baseElement(Gen&) {
    ElementEdit element;
    element.name = QStringLiteral("Base");
    element.style.opacity = 0.5;
    return element;
}

template <typename Target>
void generateKeys(Target& target, Gen& g, double p) {
    // Keys that are passed over keep what they had. This is why a low p on a copy gives a pair
    // that agrees on most keys.
    for (const LookKey<Target>& key : keysOf(target)) {
        if (g.chance(p))
            key.generate(target, g);
    }
}

// Gives both recording functions one name, so the templates can call it for either target type.
LookChange record(const Layer& before, const Layer& after, bool layout) { return between(before, after, layout); }
LookChange record(const ElementEdit& before, const ElementEdit& after, bool layout) {
    return betweenElements(before, after, layout);
}

// Serves the failure text only. JSON cannot express NaN, so a pair that contains one has to be
// generated again from the seed instead of being read back from this text.
QByteArray written(const Layer& layer) { return QJsonDocument(encodeLayer(layer)).toJson(QJsonDocument::Compact); }
QByteArray written(const ElementEdit& element) {
    return QJsonDocument(encodeElementEdit(element)).toJson(QJsonDocument::Compact);
}
QByteArray written(const LookChange& change) {
    return QJsonDocument(encodeLookChange(change)).toJson(QJsonDocument::Compact);
}

template <typename Target>
QString pairText(int index, bool layout, const Target& base, const Target& edited, const LookChange& change) {
    // The three JSON texts go into a single arg call because that replaces all placeholders in one
    // pass. Passed one after another, a percent sign with a digit inside an earlier text could be
    // taken for a placeholder.
    return QStringLiteral("pair %1 (seed %2, layout %3)\n base:   %4\n edited: %5\n change: %6")
        .arg(index)
        .arg(kSeed)
        .arg(layout)
        .arg(QString::fromUtf8(written(base)), QString::fromUtf8(written(edited)), QString::fromUtf8(written(change)));
}

// The first fault of one pair, or the empty text.
template <typename Target>
QString roundTripFault(const Target& base, const Target& edited, bool layout) {
    // Three checks follow, each resting on the one before: the open keys arrive, nothing else
    // moves, and a second recording finds nothing new.
    const LookChange change = record(base, edited, layout);
    const Target applied = applyChange(base, change, layout);
    for (const LookKey<Target>& key : keysOf(base)) {
        // Without the flag, layout keys may still differ from the edited copy, so they are left
        // out of this check.
        if ((layout || !key.layout) && !key.equal(applied, edited))
            return QStringLiteral("applying the change misses %1").arg(QLatin1String(key.name));
    }
    // With every look key taken from the edited copy, nothing else may differ.
    Target rest = applied;
    // Closed layout keys are copied too, since they differ for a good reason. What still differs
    // afterwards is a field outside the tables, which base and edited share by construction.
    for (const LookKey<Target>& key : keysOf(base))
        key.copy(rest, edited);
    if (!same(rest, edited))
        return QStringLiteral("applying the change touched a field no look carries");
    // Starts from the applied value instead of the base. Applying and recording have to agree on
    // what counts as a difference, or this would find leftovers.
    const LookChange left = record(applied, edited, layout);
    if (!recordsOnlyNaN(left))
        return QStringLiteral("recorded again: %1").arg(QString::fromUtf8(written(left)));
    return {};
}

// Replaces the whole list with one look, whose id has to match the one passed to editInLook. The
// layout flag chooses between a size look and an ordinary one.
template <typename Target>
void addLook(Target& target, const LookChange& change, bool layout) {
    if (layout)
        target.sizeLooks = {SizeLook{QStringLiteral("look"), {QStringLiteral("small")}, change}};
    else
        target.looks = {Look{QStringLiteral("look"), QStringLiteral("Look"), {}, change}};
}

// Reads entry 0 of the list that addLook filled, so it has to be called with the same flag. The
// reference is valid as long as the target is.
template <typename Target>
const LookChange& lookOf(const Target& target, bool layout) {
    return layout ? target.sizeLooks.at(0).change : target.looks.at(0).change;
}

// Under the base's look (a size look with layout, a data look of a layer that is no drawing
// object without), an edit that sets one changed key back to the base value drops it from the
// look and leaves the base as it was.
template <typename Target>
QString editBackFault(const Target& base, const Target& edited, bool layout, Gen& g) {
    // Pointers are enough because the key tables are static and are not changed after they are
    // built.
    QList<const LookKey<Target>*> changed;
    for (const LookKey<Target>& key : keysOf(base)) {
        if ((layout || !key.layout) && !key.equal(base, edited))
            changed << &key;
    }
    // Equal pairs do occur, as a key can draw its old value. The early return also keeps below()
    // from being called with 0.
    if (changed.isEmpty())
        return {};
    const LookKey<Target>& key = *changed.at(g.below(changed.size()));
    Target target = base;
    addLook(target, record(base, edited, layout), layout);
    // The callback receives the target as shown under the look, and setting the key there to the
    // base value has to end up in the stored change.
    editInLook(target, QStringLiteral("look"), [&](Target& shown) { key.copy(shown, base); });

    // Builds the expected result another way: as if the key had never been edited. Recording that
    // pair has to give the same change as editing the look did.
    Target editedBack = edited;
    key.copy(editedBack, base);
    const LookChange& stored = lookOf(target, layout);
    if (!same(stored, record(base, editedBack, layout)))
        return QStringLiteral("%1 set back: the look holds %2")
            .arg(QLatin1String(key.name), QString::fromUtf8(written(stored)));
    // Asks the question once more through applying: with the stored change on top of the base, the
    // key has to show the base value.
    if (!key.equal(applyChange(base, stored, layout), base))
        return QStringLiteral("%1 set back: the look still changes it").arg(QLatin1String(key.name));
    // The looks are put back to those of the base, so the comparison sees only whether the edit
    // leaked into the target's own fields.
    Target own = target;
    own.looks = base.looks;
    own.sizeLooks = base.sizeLooks;
    if (!same(own, base))
        return QStringLiteral("%1 set back: the base changed to %2")
            .arg(QLatin1String(key.name), QString::fromUtf8(written(own)));
    return {};
}

template <typename Target>
void runPairs(Target (*makeBase)(Gen&), std::uint32_t seedOffset) {
    for (const bool layout : {false, true}) {
        // The last digit separates the two flag rounds and the offset separates the two tests, so
        // no two rounds start from the same seed. NaN is on here.
        Gen g(kSeed + seedOffset + (layout ? 1 : 0), true);
        int faults = 0;
        // Stops after three faults, as one broken rule would otherwise fill the output with
        // thousands of pairs.
        for (int index = 0; index < kPairsPerFlag && faults < 3; ++index) {
            Target base = makeBase(g);
            // Most keys of the base get a value, while about a quarter are drawn again for the
            // copy. The recorded changes then mix new, cleared and untouched keys.
            generateKeys(base, g, 0.7);
            Target edited = base;
            generateKeys(edited, g, 0.25);
            QString fault = roundTripFault(base, edited, layout);
            // Runs only when the round trip held. It draws from the same generator, so a fault in
            // the first check also changes the pairs that come after it.
            if (fault.isEmpty())
                fault = editBackFault(base, edited, layout, g);
            if (fault.isEmpty())
                continue;
            ++faults;
            // Does not end the test, so the loop can go on to the next pair. The change is
            // recorded again here because the checks return only a text.
            ADD_FAILURE() << fault.toStdString() << "\n"
                          << pairText(index, layout, base, edited, record(base, edited, layout)).toStdString();
        }
    }
}

TEST(LookCoreProperty, LayersRoundTripThroughTheirRecordedChange) {
    runPairs<Layer>(&baseLayer, 0);
}

// Offset 10 stays clear of the seeds at 0 and 1 that the layer test uses for its two rounds.
TEST(LookCoreProperty, ElementEditsRoundTripThroughTheirRecordedChange) {
    runPairs<ElementEdit>(&baseElement, 10);
}

// The property only holds if the generator reaches every key: each layer and element key is
// changed in some pair, with every kind of settings present.
TEST(LookCoreProperty, TheKeyTablesCoverEveryLookKey) {
    // Adds up to 99: 30 keys of the layer itself, with arrangement and the three list keys among
    // them, then 12 for style, 30 for calendar and 27 for chart.
    EXPECT_EQ(layerKeys().size(), 30 + 12 + 30 + 27);
    EXPECT_EQ(elementKeys().size(), 8 + 12);
    qsizetype chartKeyCount = 0;
    for (const LookKey<Layer>& key : layerKeys())
        chartKeyCount += QByteArray(key.name).startsWith("chart.") ? 1 : 0;
    // The 16 are the shared chart keys, which no look carries. A key added to the chart settings
    // breaks this count until it is placed in the table or among the shared ones.
    EXPECT_EQ(chartKeyCount, ChartSpec::codingKeys().size() - 16);

    Gen g(kSeed, false);
    Layer full = baseLayer(g);
    // All three settings are put in place because a settings key generates nothing and compares as
    // equal when its group is absent, and so could never be reached.
    full.calendar = CalendarSpec{};
    full.chart = ChartSpec{};
    full.list = ListSpec{};
    for (const LookKey<Layer>& key : layerKeys()) {
        bool reached = false;
        // One draw can repeat the present value, so each key gets up to 50 tries, each on a fresh
        // copy. For a plain flag, missing every time has a chance of one in 2 to the power of 50.
        for (int attempt = 0; attempt < 50 && !reached; ++attempt) {
            Layer edited = full;
            key.generate(edited, g);
            reached = !key.equal(full, edited);
        }
        EXPECT_TRUE(reached) << key.name;
    }
}

}  // namespace

}  // namespace look_core_property_test
