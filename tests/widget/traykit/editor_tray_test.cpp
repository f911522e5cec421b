// The tray shell: the height rules and the swipe rule as tables, the environment's defaults, the
// header swipe as mouse sequences, the buttons without a resize handler, and the tray cut at a
// part end in a picture, light and dark.
#include "tests/support/event_wait.h"
#include "tests/widget/traykit/sheet_support.h"
#include "widget/traykit/controls/tray_row.h"
#include "widget/traykit/controls/round_tray_button.h"
#include "widget/traykit/scrolling/scroll_tracking.h"
#include "widget/traykit/style/accessibility.h"
#include "widget/traykit/tray/editor_tray.h"
#include "widget/traykit/tray/tray_environment.h"
#include "widget/traykit/tray/tray_height.h"

#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace editor_tray_test {

using traykit::EditorTheme;
using traykit::EditorTray;

// With a measured header the room loses the header plus 42, without one it loses 100, and the
// result does not drop below 120. So 300 with a header of 40 gives 218, 150 with 40 would give 68
// and becomes 120, and 221 without a header is the first whole number above the floor.
TEST(TrayHeight, ContentRoom) {
    const struct {
        double room;
        std::optional<double> header;
        double expected;
    } cases[] = {
        {10000, std::nullopt, 9900}, {10000, 40, 9918}, {300, 40, 218}, {150, 40, 120}, {150, std::nullopt, 120},
        {220, std::nullopt, 120},    {221, std::nullopt, 121},
    };
    // A missing header is printed as -1 in the failure message, which no row uses as a real
    // height.
    for (const auto& c : cases)
        EXPECT_EQ(traykit::trayContentRoom(c.room, c.header), c.expected) << c.room << " " << c.header.value_or(-1);
}

// Content that exceeds the limit is cut at the last part end not above it, provided that end is at
// most 48 short; otherwise the limit itself is used. With limit 218, an end at 200 is 18 short and
// wins, while 120 is 98 short and loses. An overshoot of 1 counts as fitting, so the end at 200 is
// ignored for content of 219.
TEST(TrayHeight, ScrollHeightCutsAtAWholePart) {
    const struct {
        const char* what;
        std::optional<double> content;
        double limit;
        QList<double> ends;
        double expected;
    } cases[] = {
        {"last whole part within 48", 500, 218, {120, 200, 330}, 200},
        {"last whole part too far up", 500, 218, {120, 330}, 218},
        {"exactly 48 short", 500, 218, {170, 330}, 170},
        {"an end on the limit", 500, 218, {218, 330}, 218},
        {"no end fits", 500, 218, {330}, 218},
        {"no ends", 500, 218, {}, 218},
        {"one over the limit still fits", 219, 218, {120, 200}, 218},
        {"short content at its height", 150, 218, {150}, 150},
        {"unmeasured content is 260", std::nullopt, 300, {}, 260},
        {"unmeasured content over the limit", std::nullopt, 218, {100, 190}, 190},
    };
    for (const auto& c : cases) EXPECT_EQ(traykit::trayScrollHeight(c.content, c.limit, c.ends), c.expected) << c.what;
}

// A request needs more than 24 of vertical travel and more vertical than horizontal movement, so
// (30, -30) asks for nothing. Up asks for full (true) and down for not full (false), and neither
// is sent when the tray is already in that state.
TEST(TrayHeight, SwipeRequests) {
    const struct {
        double dx, dy;
        bool full;
        std::optional<bool> request;
    } cases[] = {
        {30, -30, false, std::nullopt}, {0, -24, false, std::nullopt}, {0, -25, false, true},
        {0, -25, true, std::nullopt},   {0, 25, true, false},           {0, 24, true, std::nullopt},
        {0, 25, false, std::nullopt},   {10, -40, false, true},         {-41, 40, true, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(traykit::traySwipeRequest(c.dx, c.dy, c.full), c.request) << c.dx << "," << c.dy << " " << c.full;
}

// The values are set on the host but read from its child, which shows that the lookup climbs the
// parent chain. Before that, the same reads return the defaults.
TEST(TrayEnvironment, DefaultsAndNearestAncestor) {
    QWidget host;
    auto* inner = new QWidget(&host);
    EXPECT_EQ(traykit::trayRoom(inner), 10000);
    EXPECT_FALSE(traykit::trayFillsRoom(inner));
    EXPECT_EQ(traykit::trayTitleRoom(inner), 0);
    EXPECT_FALSE(traykit::trayResize(inner));
    traykit::setTrayRoom(&host, 300);
    // A null handler is enough here, since the test reads the full flag and does not call it.
    traykit::setTrayResize(&host, traykit::TrayResize{true, nullptr});
    EXPECT_EQ(traykit::trayRoom(inner), 300);
    EXPECT_TRUE(traykit::trayResize(inner)->full);
    // Setting nullopt takes the value away again, so the child is back at the default of no resize
    // handler.
    traykit::setTrayResize(&host, std::nullopt);
    EXPECT_FALSE(traykit::trayResize(inner));
}

// A part with a fixed height, which lets the tests work out the part ends by hand. It is a QLabel
// so that findChildren can pick the parts out of the tray, and it is made without a parent.
QWidget* block(int height, const QString& text, EditorTheme theme) {
    auto* part = new QLabel(text);
    part->setFixedHeight(height);
    part->setAlignment(Qt::AlignCenter);
    part->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 14px")
                            .arg(theme.dark ? QStringLiteral("rgba(255,255,255,0.08)") : QStringLiteral("rgba(0,0,0,0.05)"),
                                 theme.ink().name()));
    return part;
}

// A shown tray in its own host, with counters for the two header buttons. The callbacks capture
// this, so the object has to stay where it was built. The host owns the tray, and destroying the
// struct takes both down.
struct Tray {
    QWidget host;
    EditorTray* tray;
    int backs = 0;
    int dones = 0;

    Tray(double room, QList<int> heights, EditorTheme theme = EditorTheme{false}, bool subtitle = true) {
        // The extra 40 matches the layout's top and bottom margins of 20, so the tray can use the
        // whole room it is told about.
        host.resize(360, int(room) + 40);
        // Set on the host before the tray exists, so the tray finds its room from the start.
        traykit::setTrayRoom(&host, room);
        QList<QWidget*> parts;
        for (int i = 0; i < heights.size(); ++i) parts << block(heights[i], QStringLiteral("Part %1").arg(i + 1), theme);
        traykit::EditorTrayInputs inputs;
        inputs.title = QStringLiteral("Text");
        if (subtitle) inputs.subtitle = QStringLiteral("Headline");
        inputs.badge = QStringLiteral("New");
        inputs.back = [this] { ++backs; };
        inputs.closeSymbol = QStringLiteral("checkmark");
        inputs.closeLabel = QStringLiteral("Done");
        inputs.id = QStringLiteral("tray");
        inputs.close = [this] { ++dones; };
        tray = new EditorTray(inputs, parts, theme, &host);
        auto* layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 20, 0, 20);
        // The top alignment and the stretch below it let the tray keep its own height instead of
        // being pulled to the host's. The test for fillsRoom undoes both.
        layout->addWidget(tray, 0, Qt::AlignTop);
        layout->addStretch(1);
        host.show();
    }
    // Both heights are empty until they have been measured, so tests wait for this before
    // dereferencing them. It does not suit a tray with fills set, whose part ends stay empty.
    bool settled() const { return tray->headerHeight() && tray->contentHeight() && !tray->partEnds().isEmpty(); }
};

TEST(EditorTray, CutsTheScrollAreaAtAPartEnd) {
    // Header 40: room 300 leaves 218; parts 100, 88, 130 with 12 between end at 100, 200, 342.
    Tray t(300, {100, 88, 130});
    // The measurements arrive through the event loop, so the test has to let events run first. The
    // fatal form guards the dereferences that follow.
    ASSERT_TRUE(QTest::qWaitFor([&] { return t.settled(); }, kEventWaitMs));
    EXPECT_EQ(*t.tray->headerHeight(), 40);
    EXPECT_EQ(t.tray->partEnds(), QList<double>({100, 200, 342}));
    EXPECT_EQ(*t.tray->contentHeight(), 342);
    EXPECT_EQ(t.tray->contentRoom(), 218);
    // Waited for separately, because the measurements can be known before the scroll area has its
    // new height. The end at 200 is 18 short of 218, within the 48 allowed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return t.tray->scrollArea()->height() == 200; }, kEventWaitMs));
    // The third part is away (below the cut): hidden and out of reach of clicks.
    const QList<QLabel*> parts = t.tray->scrollArea()->widget()->findChildren<QLabel*>();
    // The indexes below rely on this count and on the labels coming back in the order of the
    // parts.
    ASSERT_EQ(parts.size(), 3);
    // The second part ends exactly on the cut at 200 and still counts as in view.
    EXPECT_FALSE(traykit::isHiddenFromAccessibility(parts[1]));
    EXPECT_TRUE(traykit::isHiddenFromAccessibility(parts[2]));
    EXPECT_TRUE(parts[2]->testAttribute(Qt::WA_TransparentForMouseEvents));
}

// Two parts of 60 with 12 between make 132, far below the room, so the scroll area takes the
// content's height and nothing is cut.
TEST(EditorTray, ShortContentShowsWhole) {
    Tray t(10000, {60, 60});
    ASSERT_TRUE(QTest::qWaitFor([&] { return t.settled(); }, kEventWaitMs));
    // Uses the measured header height, so this checks the rule of header plus 42 without fixing
    // the header's size.
    EXPECT_EQ(t.tray->contentRoom(), 10000 - (*t.tray->headerHeight() + 42));
    EXPECT_EQ(t.tray->scrollHeight(), 132);
    ASSERT_TRUE(QTest::qWaitFor([&] { return t.tray->scrollArea()->height() == 132; }, kEventWaitMs));
}

TEST(EditorTray, HeaderSwipeAsksTheHost) {
    Tray t(400, {60});
    QList<bool> requests;
    bool full = false;
    // TrayResize holds a copy of full taken when it is made, so changing the variable has no
    // effect until this runs again. The callback records the requests and leaves the state alone.
    const auto handler = [&] { traykit::setTrayResize(&t.host, traykit::TrayResize{full, [&](bool v) { requests << v; }}); };
    handler();
    ASSERT_TRUE(QTest::qWaitFor([&] { return t.settled(); }, kEventWaitMs));
    QWidget* header = t.tray->header();
    // Press in the gap between title and Done, then move in steps (the swipe counts after 14).
    const QPoint start(header->width() - 80, header->height() / 2);
    // Goes halfway first and then to the end, like a real drag. A travel of 10 stays under the 14
    // at which the swipe begins; 24 passes that but is still too short for a request.
    const auto swipe = [&](QPoint by) {
        QTest::mousePress(header, Qt::LeftButton, Qt::NoModifier, start);
        QTest::mouseMove(header, start + by / 2);
        QTest::mouseMove(header, start + by);
        QTest::mouseRelease(header, Qt::LeftButton, Qt::NoModifier, start + by);
    };
    const struct {
        QPoint by;
        bool full;
        QList<bool> requests;
    } cases[] = {
        {{30, -30}, false, {}},  {{0, -24}, false, {}},  {{0, -25}, false, {true}},
        {{0, -25}, true, {}},    {{0, 25}, true, {false}}, {{0, 10}, true, {}},
    };
    // The handler is renewed after full changes, and old requests are dropped so that cases don't
    // mix. Comparing whole lists also catches a swipe that asks twice.
    for (const auto& c : cases) {
        full = c.full;
        handler();
        requests.clear();
        swipe(c.by);
        EXPECT_EQ(requests, c.requests) << c.by.x() << "," << c.by.y() << " " << c.full;
    }
}

TEST(EditorTray, WithoutAResizeHandlerTheButtonsStillWork) {
    Tray t(400, {60});
    ASSERT_TRUE(QTest::qWaitFor([&] { return t.settled(); }, kEventWaitMs));
    // The object names are the tray's id, "tray", followed by the name of the element.
    auto* back = t.tray->findChild<QWidget*>(QStringLiteral("tray.back"));
    auto* done = t.tray->findChild<QWidget*>(QStringLiteral("tray.done"));
    auto* title = t.tray->findChild<QWidget*>(QStringLiteral("tray.title"));
    ASSERT_TRUE(back && done && title);
    EXPECT_TRUE(traykit::accessibilityOf(title)->traits.testFlag(traykit::AccessibilityTrait::heading));
    QTest::mouseClick(back, Qt::LeftButton, Qt::NoModifier, back->rect().center());
    QTest::mouseClick(done, Qt::LeftButton, Qt::NoModifier, done->rect().center());
    EXPECT_EQ(t.backs, 1);
    EXPECT_EQ(t.dones, 1);
    // A drag on the header does nothing and the grabber is not drawn.
    QWidget* header = t.tray->header();
    // Moves well past the 24 that would count as a request, this time with no handler there to
    // receive it.
    QTest::mousePress(header, Qt::LeftButton, Qt::NoModifier, QPoint(header->width() - 80, 20));
    QTest::mouseMove(header, QPoint(header->width() - 80, -30));
    QTest::mouseRelease(header, Qt::LeftButton, Qt::NoModifier, QPoint(header->width() - 80, -30));
    const QImage without = t.tray->grab().toImage();
    // Giving the host a handler is the one change between the two pictures, so a difference at the
    // sampled point comes from the grabber.
    traykit::setTrayResize(&t.host, traykit::TrayResize{false, [](bool) {}});
    const QImage with = t.tray->grab().toImage();
    // The image is in device pixels: at a ratio of 2, a tray 360 wide gives an image of 720, the
    // middle is 360, and the row 8 points down is 16.
    const int middle = int(with.width() / with.devicePixelRatio() / 2 * with.devicePixelRatio());
    const int grabberRow = int(8 * with.devicePixelRatio());
    EXPECT_NE(with.pixelColor(middle, grabberRow), without.pixelColor(middle, grabberRow));
}

TEST(EditorTray, TitleRoomAddsABoxOnlyWhenPositive) {
    // Zero and a negative room must both give no box; 30 must give one.
    for (const double room : {0.0, -5.0, 30.0}) {
        // Built without a subtitle, and the title room is set on the tray itself instead of the
        // host.
        Tray t(400, {60}, EditorTheme{false}, false);
        traykit::setTrayTitleRoom(t.tray, room);
        ASSERT_TRUE(QTest::qWaitFor([&] { return t.settled(); }, kEventWaitMs));
        const QList<QWidget*> boxes = t.tray->header()->findChildren<QWidget*>();
        // The box is recognised by its shape, a visible widget 1 high and as wide as the room,
        // since it is not looked up by name.
        const bool boxShown = std::any_of(boxes.begin(), boxes.end(), [&](QWidget* w) {
            return w->isVisible() && w->height() == 1 && w->width() == int(room);
        });
        EXPECT_EQ(boxShown, room > 0) << room;
    }
}

TEST(EditorTray, FillsAndFillsRoomTakeTheOfferedHeight) {
    {
        // fills: no scroll area, no ends; the card stretches in its host.
        QWidget host;
        auto* layout = new QVBoxLayout(&host);
        traykit::EditorTrayInputs inputs;
        inputs.title = QStringLiteral("Fill");
        inputs.id = QStringLiteral("fill");
        inputs.fills = true;
        auto* tray = new EditorTray(inputs, {block(60, QStringLiteral("Part"), EditorTheme{false})}, EditorTheme{false});
        layout->addWidget(tray);
        host.resize(360, 600);
        host.show();
        // settled() can't be used here: with fills set there are no part ends to wait for.
        ASSERT_TRUE(waitForQueuedWork());
        EXPECT_EQ(tray->scrollArea(), nullptr);
        EXPECT_TRUE(tray->partEnds().isEmpty());
        // The host is 600 high, but the layout's default margins depend on the style, so the check
        // leaves slack instead of naming an exact height.
        EXPECT_GT(tray->height(), 500);
    }
    {
        // fillsRoom: the scroll area has no fixed height and grows with the card.
        Tray t(300, {100, 88, 130});
        traykit::setTrayFillsRoom(&t.host, true);
        // Hands the spare height to the tray (item 0) and takes it from the stretch that the
        // fixture placed below it (item 1).
        static_cast<QVBoxLayout*>(t.host.layout())->setStretch(0, 1);
        static_cast<QVBoxLayout*>(t.host.layout())->setStretch(1, 0);
        // Clears the fixture's top alignment, which would hold the tray at its preferred height
        // whatever its stretch.
        t.host.layout()->setAlignment(t.tray, Qt::Alignment());
        t.host.resize(360, 600);
        // More than 300 is beyond both the room set on the host and the usual cut at 200, so it
        // can't come from the ordinary height rule.
        const bool grew = QTest::qWaitFor([&] { return t.tray->scrollArea()->height() > 300; }, kEventWaitMs);
        ASSERT_TRUE(grew) << t.tray->height() << " " << t.tray->scrollArea()->height();
        // The maximum is Qt's default, which shows that no fixed height was left on the scroll
        // area.
        EXPECT_EQ(t.tray->scrollArea()->maximumHeight(), QWIDGETSIZE_MAX);
    }
}

TEST(EditorTray, Picture) {
    for (const bool dark : {false, true}) {
        const EditorTheme theme{dark};
        QWidget backdrop;
        backdrop.setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, theme.backdrop());
        backdrop.setPalette(palette);
        backdrop.resize(400, 360);
        traykit::setTrayRoom(&backdrop, 320);
        // The handler does nothing, but its presence makes the tray draw its grabber, so the
        // picture includes it.
        traykit::setTrayResize(&backdrop, traykit::TrayResize{false, [](bool) {}});
        QList<QWidget*> parts;
        // With 12 between them the parts end at 80, 202, 304 and 436. If the header measures 40,
        // the limit is 238, and the cut falls at 202, 36 short of it.
        for (int h : {80, 110, 90, 120}) parts << block(h, QStringLiteral("Part, %1 points").arg(h), theme);
        traykit::EditorTrayInputs inputs;
        inputs.title = QStringLiteral("Headline");
        inputs.subtitle = QStringLiteral("Text layer");
        inputs.badge = QStringLiteral("New");
        inputs.back = [] {};
        inputs.closeSymbol = QStringLiteral("checkmark");
        inputs.closeLabel = QStringLiteral("Done");
        inputs.id = QStringLiteral("tray");
        inputs.close = [] {};
        auto* tray = new EditorTray(inputs, parts, theme, &backdrop);
        // The backdrop has no layout, so the tray is placed by hand: 360 wide with 20 on either
        // side.
        tray->setGeometry(20, 20, 360, 320);
        backdrop.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return tray->scrollArea()->height() == tray->scrollHeight() &&
                                                 tray->partEnds().size() == 4; }, kEventWaitMs));
        // Shrinks the tray to the height it asks for once its parts are measured, as no layout
        // does that here. The queued work must then finish before the picture is taken.
        tray->resize(360, tray->sizeHint().height());
        ASSERT_TRUE(waitForQueuedWork());
        // Room 320 leaves 320 − (header + 42); the cut lies on the end of a whole part.
        EXPECT_TRUE(tray->partEnds().contains(tray->scrollHeight())) << tray->scrollHeight();
        const QImage picture = backdrop.grab().toImage();
        ASSERT_TRUE(traykit_sheets::saveTestPicture(
            picture, QStringLiteral("traykit/tray-%1.png").arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))));
    }
}

}  // namespace editor_tray_test
