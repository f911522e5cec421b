// Pills: the row widths, the form by item and character count, identifiers, choosing (with
// feedback only on a change), the scrolling form opening with the chosen pill centred, and what
// assistive technologies read.
#include "widget/traykit/controls/pill_row.h"
#include "widget/traykit/controls/tray_pills.h"
#include "widget/traykit/style/haptics.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace tray_pills_test {

using traykit::PillItem;
using traykit::TrayPills;

// Pills split the room left after the gaps. In the first case 300 - 8 = 292 gives 97.3 each; 120
// is wider and keeps its ideal, and the other two share the remaining 172 as 86 each. When the
// ideals do not fit they are all scaled: 192 / 270 takes 80 to 56.9.
TEST(PillRow, WidthsShareSpareRoomAndShrinkInProportion) {
    const struct {
        std::optional<double> offered;
        QList<double> ideals;
        QList<double> widths;
    } cases[] = {
        {300, {40, 60, 120}, {86, 86, 120}},
        {200, {80, 90, 100}, {56.888889, 64, 71.111111}},
        {300, {40, 40}, {148, 148}},                 // two short titles fill the track
        {std::nullopt, {40, 60}, {40, 60}},          // unspecified: ideal widths
        {300, {}, {}},
        {10, {40, 60}, {2.4, 3.6}},                  // room 6 after the gap
        {2, {40, 60}, {0, 0}},                       // no room at all
    };
    for (const auto& c : cases) {
        const QList<double> widths = traykit::pillRowWidths(c.offered, 4, c.ideals);
        // Stops here on a wrong count, since the loop below indexes both lists.
        ASSERT_EQ(widths.size(), c.widths.size());
        for (qsizetype i = 0; i < widths.size(); ++i) EXPECT_NEAR(widths[i], c.widths[i], 1e-5) << i;
    }
    // One gap between two pills, 40 + 4 + 60; an empty row is 0, not minus a gap.
    EXPECT_EQ(traykit::pillRowWidth({40, 60}, 4), 104);
    EXPECT_EQ(traykit::pillRowWidth({}, 4), 0);
}

// Keys follow position, k0, k1 and so on, whatever the titles are; the tests find pills by them.
QList<PillItem> items(const QStringList& titles) {
    QList<PillItem> list;
    for (qsizetype i = 0; i < titles.size(); ++i) list << PillItem{QStringLiteral("k%1").arg(i), titles[i]};
    return list;
}

// Sharing needs both few pills and few characters: five titles of 44 characters in all share, one
// character more scrolls, and so do six titles of a single letter.
TEST(TrayPills, FormFollowsItemAndCharacterCounts) {
    const QString nine = QStringLiteral("123456789");
    // Eight UTF-16 units but one grapheme: 43 + 1 stays at 44, where counting units would give 51
    // and the scrolling form.
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");  // one grapheme
    const struct {
        QStringList titles;
        TrayPills::Form form;
    } cases[] = {
        {{}, TrayPills::Form::sharing},
        {{nine, nine, nine, nine, QStringLiteral("12345678")}, TrayPills::Form::sharing},   // 44
        {{nine, nine, nine, nine, QStringLiteral("123456789")}, TrayPills::Form::scrolling}, // 45
        {{"a", "b", "c", "d", "e", "f"}, TrayPills::Form::scrolling},
        {{nine + nine + nine + nine + QStringLiteral("1234567") + family}, TrayPills::Form::sharing},  // 44 graphemes
    };
    for (const auto& c : cases) EXPECT_EQ(TrayPills::formFor(items(c.titles)), c.form) << c.titles.join(u'|').toStdString();
}

TEST(TrayPills, SharingPillsAreNamedAndLaidOutByTheRowRule) {
    TrayPills pills(items({"Left", "Centre", "A much longer right title"}), QStringLiteral("k1"), QStringLiteral("align"),
                    traykit::EditorTheme{false});
    pills.resize(400, pills.sizeHint().height());
    pills.show();
    ASSERT_EQ(pills.form(), TrayPills::Form::sharing);
    QList<double> ideals;
    for (int i = 0; i < 3; ++i) {
        QAbstractButton* pill = pills.pill(QStringLiteral("k%1").arg(i));
        ASSERT_TRUE(pill);
        EXPECT_EQ(pill->objectName(), QStringLiteral("align.pill.k%1").arg(i));
        ideals << pill->sizeHint().width();
    }
    // The row has 8 less than the widget's 400, and pillRowWidths then takes two gaps of 4 from
    // those 392, leaving 384 for the pills.
    const QList<double> widths = traykit::pillRowWidths(400 - 8, 4, ideals);
    // The rule gives fractions but widgets have whole-pixel widths, hence the tolerance of 1.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(pills.pill(QStringLiteral("k%1").arg(i))->width(), widths[i], 1) << i;
    EXPECT_EQ(pills.pill(QStringLiteral("k0"))->x(), 0);
    EXPECT_GE(pills.pill(QStringLiteral("k0"))->height(), 34);
}

TEST(TrayPills, ChoosingCallsBackAndTicksOnlyOnAChange) {
    TrayPills pills(items({"One", "Two", "Three"}), QStringLiteral("k0"), QStringLiteral("p"), traykit::EditorTheme{true});
    pills.resize(300, pills.sizeHint().height());
    pills.show();
    QStringList chosen;
    pills.setOnSelect([&](const QString& key) { chosen << key; });
    // The counts are static, so clicks in earlier tests could still be in them.
    traykit::Haptics::resetCounts();
    QTest::mouseClick(pills.pill(QStringLiteral("k2")), Qt::LeftButton);
    // The second click on the chosen pill calls back again but gives no second tick.
    QTest::mouseClick(pills.pill(QStringLiteral("k2")), Qt::LeftButton);
    EXPECT_EQ(chosen, (QStringList{"k2", "k2"}));
    EXPECT_EQ(pills.selection(), QStringLiteral("k2"));
    EXPECT_EQ(traykit::Haptics::count(traykit::HapticFeedback::selection), 1);

    // The selected state must follow the clicks, not the k0 the row was built with.
    QAccessibleInterface* on = QAccessible::queryAccessibleInterface(pills.pill(QStringLiteral("k2")));
    QAccessibleInterface* off = QAccessible::queryAccessibleInterface(pills.pill(QStringLiteral("k0")));
    ASSERT_TRUE(on && off);
    EXPECT_EQ(on->role(), QAccessible::Button);
    EXPECT_EQ(on->text(QAccessible::Name), QStringLiteral("Three"));
    EXPECT_TRUE(on->state().selected);
    EXPECT_FALSE(off->state().selected);
}

TEST(TrayPills, ScrollingFormOpensWithTheChosenPillCentred) {
    QStringList titles;
    for (int i = 0; i < 20; ++i) titles << QStringLiteral("Option %1").arg(i);
    TrayPills pills(items(titles), QStringLiteral("k14"), QStringLiteral("s"), traykit::EditorTheme{false});
    ASSERT_EQ(pills.form(), TrayPills::Form::scrolling);
    // The size is set before show() because centring depends on the viewport's width, and nothing
    // here waits for events afterwards.
    pills.resize(260, pills.sizeHint().height());
    pills.show();
    QScrollArea* area = pills.scrollArea();
    ASSERT_TRUE(area);
    const QAbstractButton* chosen = pills.pill(QStringLiteral("k14"));
    // Pill geometry is in the scrolled content, so the bar's value is taken off to get its place
    // in the viewport.
    const int centreOnScreen = chosen->geometry().center().x() - area->horizontalScrollBar()->value();
    EXPECT_NEAR(centreOnScreen, area->viewport()->width() / 2, 1);
    // Rules out a bar that never moved.
    EXPECT_GT(area->horizontalScrollBar()->value(), 0);
    // Scrolling pills keep their natural widths.
    EXPECT_EQ(chosen->width(), chosen->sizeHint().width());
}

}  // namespace tray_pills_test
