/*
 * Pins the raw texts of the document's enumerations, which are the spellings that rawValue writes
 * and fromRawValue reads. One template helper walks allCases of a type, checks that each case
 * survives the round trip and hashes like its text, and hands back the texts in table order. The
 * first test compares those lists with spelled-out ones, while the second drops them and so checks
 * only the round trip and the hash. The remaining tests cover near-miss spellings that must be
 * refused and the use of an enumeration as a QHash key.
 */
#include "widget/document/model/visual_widget_document.h"

#include <gtest/gtest.h>

#include <QHash>

namespace raw_text_test {

namespace {

using Doc = VisualWidgetDocument;

// Every case reads back from its raw text, the list of cases is in raw-text order, and an
// enumeration hashes like its raw text.
template <typename E>
QStringList checkedRawTexts() {
    // Collected in the order allCases gives, so a caller that compares the list also notices a
    // case that was added, dropped or moved.
    QStringList texts;
    for (E value : allCases<E>()) {
        const QString raw = rawValue(value);
        EXPECT_EQ(fromRawValue<E>(raw), value) << raw.toStdString();
        // Both sides get the same seed, 7, because hashes are comparable only under one seed. An
        // overload that ignored its seed would fail here.
        EXPECT_EQ(qHash(value, 7), qHash(raw, 7)) << raw.toStdString();
        texts.append(raw);
    }
    return texts;
}

// Splits at single spaces and keeps empty parts, so a doubled space in an expected list would add
// an empty text and fail the comparison.
QStringList split(const char* words) {
    return QString::fromLatin1(words).split(u' ');
}

TEST(RawText, TablesListEveryCaseInOrder) {
    EXPECT_EQ(checkedRawTexts<Doc::Layer::Kind>(),
              split("text icon shape line ring progressBar gauge list group image calendar chart container page"));
    // The raw text "default" belongs to the enumerator named standard, so the lists here hold raw
    // texts and not C++ names.
    EXPECT_EQ(checkedRawTexts<Doc::FontStyle>(), split("default rounded serif mono condensed"));
    EXPECT_EQ(checkedRawTexts<Doc::FontWeight>(),
              split("ultraLight thin light regular medium semibold bold heavy black"));
    EXPECT_EQ(checkedRawTexts<Doc::ShadowPreset>(), split("none soft strong long lifted"));
    EXPECT_EQ(checkedRawTexts<Doc::DataRange>(),
              split("latest today yesterday thisWeek last7Days thisMonth lastNight"));
    EXPECT_EQ(checkedRawTexts<Doc::ReadyMadeDay>(),
              split("season newYear christmas halloween valentines monthEnd yearEnd"));
    EXPECT_EQ(checkedRawTexts<Doc::RowSlot>(), split("start title detail end"));
    EXPECT_EQ(checkedRawTexts<Doc::TextAlignment>(), split("leading center trailing"));
    EXPECT_EQ(checkedRawTexts<Doc::ListLayout>(), split("stacked sideBySide grid"));
    // Here "none" comes last, but in CalendarTitle and ShadowPreset it comes first. Each list
    // follows its own table, so don't sort them alike.
    EXPECT_EQ(checkedRawTexts<Doc::TodayMark>(), split("circle ring square underline none"));
    EXPECT_EQ(checkedRawTexts<Doc::CalendarTitle>(), split("none month monthYear short"));
    EXPECT_EQ(checkedRawTexts<Doc::ChartLegend>(), split("auto off top bottom"));
    EXPECT_EQ(checkedRawTexts<Doc::Condition::Test>(),
              split("above below atLeast atMost is isNot contains hasValue noValue before after onDays"));
    EXPECT_EQ(checkedRawTexts<Doc::Setting::Kind>(),
              split("web text photo color day goal calendars lists holiday days word place choice photos"));
    EXPECT_EQ(checkedRawTexts<Doc::Tap::Kind>(), split("page next change shortcut photo"));
    EXPECT_EQ(checkedRawTexts<VisualListSource>(),
              split("events reminders readings days workouts rings hours weatherDays web photos"));
    EXPECT_EQ(checkedRawTexts<HTMLWidgetSize>(), split("small medium large extraLarge extraLargePortrait"));
    EXPECT_EQ(checkedRawTexts<MomentStyle>(), split("time day dayTime weekday relative countdown"));
}

// The returned texts are ignored, so renaming or reordering a case in one of these tables goes
// unnoticed as long as it still reads back.
TEST(RawText, EveryOtherTableReadsBack) {
    checkedRawTexts<Doc::ShapeKind>();
    checkedRawTexts<Doc::Arrange>();
    checkedRawTexts<Doc::Fill>();
    checkedRawTexts<Doc::LineUp>();
    checkedRawTexts<Doc::PhotoFit>();
    checkedRawTexts<Doc::Scope>();
    checkedRawTexts<Doc::CalendarShow>();
    checkedRawTexts<Doc::WeekStart>();
    checkedRawTexts<Doc::DayNames>();
    checkedRawTexts<Doc::OtherDays>();
    checkedRawTexts<Doc::CalendarUnder>();
    checkedRawTexts<Doc::CalendarBehind>();
    checkedRawTexts<Doc::PastDays>();
    checkedRawTexts<Doc::CalendarNote>();
    checkedRawTexts<Doc::YearStyle>();
    checkedRawTexts<Doc::CalendarBeside>();
    checkedRawTexts<Doc::CountdownStyle>();
    checkedRawTexts<Doc::CountdownSource>();
    checkedRawTexts<Doc::CountdownUnits>();
    checkedRawTexts<Doc::ChartType>();
    checkedRawTexts<Doc::ChartSource>();
    checkedRawTexts<Doc::ChartScales>();
    checkedRawTexts<Doc::ChartCurve>();
    checkedRawTexts<Doc::ChartPieLabels>();
    checkedRawTexts<Doc::ChartCenter>();
    checkedRawTexts<Doc::ChartHighlight>();
    checkedRawTexts<Doc::ChartLabels>();
    checkedRawTexts<Doc::ChartAxisSide>();
    checkedRawTexts<Doc::PhotoPick::Which>();
    checkedRawTexts<Doc::PhotoPick::Every>();
    checkedRawTexts<Doc::WebSummary>();
    checkedRawTexts<Doc::WebFilter::Test>();
    checkedRawTexts<Doc::WebMath::Op>();
    checkedRawTexts<Doc::Setting::Part>();
}

TEST(RawText, ReadingIsExactAndCaseSensitive) {
    // "standard" is the C++ name of the case and not its raw text, so it must not be read. The
    // padded spellings show that nothing is trimmed.
    for (const char* text : {"Default", "standard", "", " default", "default "})
        EXPECT_FALSE(fromRawValue<Doc::FontStyle>(QString::fromLatin1(text)).has_value()) << text;
    EXPECT_EQ(fromRawValue<Doc::FontStyle>(u"default"), Doc::FontStyle::standard);
    EXPECT_FALSE(fromRawValue<Doc::Layer::Kind>(u"Text").has_value());
    EXPECT_FALSE(fromRawValue<Doc::Layer::Kind>(u"").has_value());
    EXPECT_FALSE(fromRawValue<Doc::ListLayout>(u"Grid").has_value());
    EXPECT_FALSE(fromRawValue<Doc::CalendarShow>(u"Month").has_value());
    EXPECT_FALSE(fromRawValue<HTMLWidgetSize>(u"Small").has_value());
    EXPECT_FALSE(fromRawValue<HTMLWidgetSize>(u"extralarge").has_value());
    EXPECT_FALSE(fromRawValue<HTMLWidgetSize>(u" small").has_value());
    // The enumerator ends in an underscore because long is a C++ keyword, and the underscore must
    // not reach the raw text.
    EXPECT_EQ(rawValue(Doc::ShadowPreset::long_), QStringLiteral("long"));
}

TEST(RawText, EnumerationsWorkAsHashKeys) {
    QHash<Doc::Layer::Kind, int> counts;
    counts[Doc::Layer::Kind::image] += 1;
    // The second increment has to find the entry made by the first, going 0, 1, 2. If equal cases
    // hashed apart, the value would stop at 1.
    counts[Doc::Layer::Kind::image] += 1;
    EXPECT_EQ(counts.value(Doc::Layer::Kind::image), 2);
}

}  // namespace

}  // namespace raw_text_test
