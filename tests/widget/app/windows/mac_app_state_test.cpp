// The shared window state: defaults, notification only on change, the deferred switch of `show`,
// `revealSaved` and the draft ids.
#include "widget/app/windows/mac_app_state.h"

#include "tests/support/event_wait.h"
#include "tests/support/temporary_container.h"
#include "widget/app/model/app_model.h"
#include "widget/render/fonts/google_font_cache.h"
#include "widget/specialdays/special_days_model.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Gives each test its own window state over a temporary container, and the tests drive that state
// through its setters and navigation calls while signal spies and getters show the result. The
// container is declared first, so it exists before the model is built and is removed only after
// the state is gone. Navigation that has to clear an open path finishes on a later event loop
// turn, so those tests check once right after the call and again after waitForQueuedWork.
struct State {
    TemporaryContainer container;
    MacAppState state{std::make_unique<AppModel>(SpecialDaysModel::shared(), GoogleFontCache::shared()), nullptr};
};

// A destination other than the widgets item, used where a test needs a real change of sidebar
// item.
const MacSidebarItem connections{MacSidebarItem::Kind::connections, {}};

}  // namespace

TEST(MacAppState, StartsFromTheDefaults) {
    State s;
    EXPECT_EQ(s.state.shownSidebar(), MacSidebarItem::widgets());
    EXPECT_TRUE(s.state.libraryPath().isEmpty());
    EXPECT_TRUE(s.state.galleryPath().isEmpty());
    EXPECT_FALSE(s.state.selectedWidget());
    EXPECT_FALSE(s.state.request());
    EXPECT_TRUE(s.state.newWidgetWindows().isEmpty());
    EXPECT_EQ(s.state.chats(), nullptr);
}

TEST(MacAppState, SharedIsOneInstance) {
    TemporaryContainer container;
    MacAppState& first = MacAppState::shared();
    first.setRequest(MacAppState::Request::zindle);
    EXPECT_EQ(&MacAppState::shared(), &first);
    EXPECT_EQ(MacAppState::shared().request(), MacAppState::Request::zindle);
    // The shared instance outlives this test, so the request is cleared to keep it from reaching
    // later tests in the same process.
    first.setRequest(std::nullopt);
}

TEST(MacAppState, WritesNotifyOnlyOnChangeExceptDraftIds) {
    State s;
    QSignalSpy request(&s.state, &MacAppState::requestChanged);
    s.state.setRequest(MacAppState::Request::newWithAI);
    s.state.setRequest(MacAppState::Request::newWithAI);
    EXPECT_EQ(request.size(), 1);
    s.state.setRequest(std::nullopt);
    s.state.setRequest(MacAppState::Request::newWithAI);
    // Clearing is a change and so is setting the same value again afterwards: 1 from before, plus
    // 2, gives 3.
    EXPECT_EQ(request.size(), 3);

    QSignalSpy path(&s.state, &MacAppState::libraryPathChanged);
    s.state.openLibraryPage(QStringLiteral("p1"));
    // Opening page p1 already left exactly this path, so writing it again must not notify.
    s.state.setLibraryPath({LibraryItem::page(QStringLiteral("p1"))});
    EXPECT_EQ(path.size(), 1);

    QSignalSpy selected(&s.state, &MacAppState::selectedWidgetChanged);
    s.state.setSelectedWidget(LibraryItem::newChat());
    s.state.setSelectedWidget(LibraryItem::newChat());
    EXPECT_EQ(selected.size(), 1);

    QSignalSpy drafts(&s.state, &MacAppState::newWidgetWindowsChanged);
    // Both calls record a fresh draft id in the set, so each one changes it and notifies, unlike
    // the repeated writes above.
    const EditorWindowTarget first = s.state.newWidgetTarget();
    const EditorWindowTarget second = s.state.newDraftTarget();
    EXPECT_EQ(drafts.size(), 2);
    EXPECT_FALSE(first.pageID);
    ASSERT_TRUE(first.draftID && second.draftID);
    EXPECT_NE(*first.draftID, *second.draftID);
    // 36 characters is the length of a UUID in text form without braces: 32 hex digits and 4
    // hyphens. The next check requires upper case.
    EXPECT_EQ(first.draftID->size(), 36);
    EXPECT_EQ(*first.draftID, first.draftID->toUpper());
    EXPECT_EQ(s.state.newWidgetWindows(), QSet<QString>({*first.draftID, *second.draftID}));
}

// The switch waits only when the sidebar item changes while a path is still open. The open path is
// emptied within the call, and the new item and the follow-up come on a later turn. With the same
// item or with both paths empty, everything happens before show returns.
TEST(MacAppState, ShowSwitchesAtOnceOrOnALaterTurn) {
    struct Case {
        const char* name;
        MacSidebarItem from;
        QList<LibraryItem> libraryPath;
        QStringList galleryPath;
        MacSidebarItem to;
        // Whether the switch and the follow-up wait for a later turn.
        bool deferred;
        // The library path right after the call.
        QList<LibraryItem> pathAfterCall;
    };
    const QList<LibraryItem> detail{LibraryItem::page(QStringLiteral("p1"))};
    const Case cases[] = {
        {"same item keeps the path", MacSidebarItem::widgets(), detail, {}, MacSidebarItem::widgets(), false, detail},
        {"both paths empty", MacSidebarItem::widgets(), {}, {}, connections, false, {}},
        {"gallery path not empty", MacSidebarItem::widgets(), {}, {QStringLiteral("d1")}, connections, true, {}},
        {"library path not empty", MacSidebarItem::widgets(), detail, {}, connections, true, {}},
        {"another collection", MacSidebarItem::collection(QStringLiteral("a")), {}, {QStringLiteral("d1")},
         MacSidebarItem::collection(QStringLiteral("b")), true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        State s;
        s.state.setShownSidebar(c.from);
        s.state.setLibraryPath(c.libraryPath);
        s.state.setGalleryPath(c.galleryPath);
        // Stays empty until the follow-up runs, then holds the item shown at that moment. This
        // proves both that the follow-up ran and that it ran after the switch, not before it.
        std::optional<MacSidebarItem> shownAtFollowUp;
        s.state.show(c.to, [&] { shownAtFollowUp = s.state.shownSidebar(); });
        EXPECT_EQ(s.state.libraryPath(), c.pathAfterCall);
        // The path must be empty if the item changed or if it was empty to begin with. For
        // "another collection" it starts as d1 and the target differs, so it must already be empty
        // here, before the deferred switch.
        EXPECT_EQ(s.state.galleryPath().isEmpty(), c.to != c.from || c.galleryPath.isEmpty());
        if (c.deferred) {
            EXPECT_EQ(s.state.shownSidebar(), c.from);
            EXPECT_FALSE(shownAtFollowUp);
            // Waiting here also lets the follow-up run while the locals it captures by reference
            // still exist.
            ASSERT_TRUE(waitForQueuedWork());
        }
        EXPECT_EQ(s.state.shownSidebar(), c.to);
        EXPECT_EQ(shownAtFollowUp, c.to);
    }
}

TEST(MacAppState, OpenPageAndRevealSaved) {
    State s;
    const LibraryItem p1 = LibraryItem::page(QStringLiteral("p1"));
    const LibraryItem p2 = LibraryItem::page(QStringLiteral("p2"));

    s.state.setShownSidebar(connections);
    // An open gallery path makes the switch a deferred one, so the library path is still empty
    // right after openPage and gets p1 only once the widgets item is shown.
    s.state.setGalleryPath({QStringLiteral("d1")});
    s.state.openPage(QStringLiteral("p1"));
    EXPECT_TRUE(s.state.libraryPath().isEmpty());
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_EQ(s.state.shownSidebar(), MacSidebarItem::widgets());
    EXPECT_EQ(s.state.libraryPath(), QList<LibraryItem>({p1}));

    // The library shows that page's detail: only the selection changes.
    s.state.revealSaved(QStringLiteral("p1"));
    EXPECT_EQ(s.state.selectedWidget(), p1);
    EXPECT_EQ(s.state.libraryPath(), QList<LibraryItem>({p1}));

    // Another page's detail: back to the grid with the saved page selected.
    s.state.revealSaved(QStringLiteral("p2"));
    EXPECT_EQ(s.state.selectedWidget(), p2);
    EXPECT_TRUE(s.state.libraryPath().isEmpty());

    s.state.setShownSidebar(connections);
    // Read back without turning the event loop, so the switch to the widgets item and the
    // selection must both be done when the call returns.
    s.state.revealSaved(QStringLiteral("p1"));
    EXPECT_EQ(s.state.shownSidebar(), MacSidebarItem::widgets());
    EXPECT_EQ(s.state.selectedWidget(), p1);
}
