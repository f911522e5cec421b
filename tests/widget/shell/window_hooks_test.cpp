// The close question, the edited mark and the key reports of an editor window's hooks.
#include "widget/shell/close_gate.h"
#include "widget/shell/window_hooks.h"

#include "tests/support/event_wait.h"

#include <QCloseEvent>
#include <QMainWindow>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A window whose own close handling can refuse too.
class Window final : public QMainWindow {
public:
    bool refuse = false;
    int closeEvents = 0;

protected:
    void closeEvent(QCloseEvent* event) override {
        ++closeEvents;
        if (refuse) event->ignore();
    }
};

struct Hooked {
    std::unique_ptr<Window> window = std::make_unique<Window>();
    std::shared_ptr<MacCloseGate> gate = std::make_shared<MacCloseGate>();
    MacWindowHooks::HookView* view = nullptr;
    int asked = 0;
    QList<bool> keys;

    explicit Hooked(bool edited) {
        window->setWindowTitle(titleWithEditedMark(QStringLiteral("Widget")));
        view = new MacWindowHooks::HookView(window.get());
        setEdited(edited);
    }
    void setEdited(bool edited) {
        view->coordinator().update({edited, gate, [this] { ++asked; }, [this](bool key) { keys.append(key); }});
    }
};

bool showActive(QWidget* window) {
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

}  // namespace

TEST(WindowHooks, EveryKindOfCloseIsRefusedWhileEditedAndShut) {
    struct Case {
        const char* name;
        std::function<void(QWidget*)> close;
    };
    const Case cases[] = {
        {"the close button", [](QWidget* w) { w->windowHandle()->close(); }},
        {"a close command", [](QWidget* w) { QTest::keyClick(w, Qt::Key_W, Qt::ControlModifier); }},
        {"the program", [](QWidget* w) { w->close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hooked hooked(true);
        auto* closeAction = new QAction(hooked.window.get());
        closeAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
        QObject::connect(closeAction, &QAction::triggered, hooked.window.get(), &QWidget::close);
        hooked.window->addAction(closeAction);
        ASSERT_TRUE(showActive(hooked.window.get()));

        c.close(hooked.window.get());
        ASSERT_TRUE(waitForQueuedWork());
        EXPECT_TRUE(hooked.window->isVisible());
        EXPECT_EQ(hooked.asked, 1);
        EXPECT_EQ(hooked.window->closeEvents, 0);

        hooked.gate->isOpen = true;
        c.close(hooked.window.get());
        ASSERT_TRUE(waitForQueuedWork());
        EXPECT_FALSE(hooked.window->isVisible());
        EXPECT_EQ(hooked.asked, 1);
    }
}

TEST(WindowHooks, TheWindowDecidesLastWhenNothingIsEdited) {
    Hooked hooked(false);
    hooked.window->show();
    hooked.window->refuse = true;
    EXPECT_FALSE(hooked.window->close());
    EXPECT_EQ(hooked.window->closeEvents, 1);
    hooked.window->refuse = false;
    EXPECT_TRUE(hooked.window->close());
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_EQ(hooked.asked, 0);
}

TEST(WindowHooks, TheEditedMarkFollowsEditedAndKeepsALiteralMark) {
    EXPECT_EQ(titleWithEditedMark(QStringLiteral("Plan [*] B")), QStringLiteral("Plan [*][*] B[*]"));

    Hooked hooked(true);
    hooked.window->setWindowTitle(titleWithEditedMark(QStringLiteral("Plan [*] B")));
    hooked.window->show();
    EXPECT_TRUE(hooked.window->isWindowModified());
    EXPECT_EQ(hooked.window->windowHandle()->title(), QStringLiteral("Plan [*] B*"));
    hooked.setEdited(false);
    EXPECT_FALSE(hooked.window->isWindowModified());
    EXPECT_EQ(hooked.window->windowHandle()->title(), QStringLiteral("Plan [*] B"));
}

TEST(WindowHooks, KeyReportsFollowActivationAndAttachingTwiceAddsNothing) {
    Window window;
    ASSERT_TRUE(showActive(&window));
    auto gate = std::make_shared<MacCloseGate>();
    QList<bool> keys;
    MacWindowHooks::Coordinator coordinator;
    coordinator.update({false, gate, {}, [&keys](bool key) { keys.append(key); }});

    // Attached to the active window: reported at once.
    coordinator.attach(&window);
    EXPECT_EQ(keys, QList<bool>({true}));
    coordinator.attach(&window);
    EXPECT_EQ(keys, QList<bool>({true}));

    Window other;
    ASSERT_TRUE(showActive(&other));
    ASSERT_TRUE(showActive(&window));
    EXPECT_EQ(keys, QList<bool>({true, false, true}));
}

TEST(WindowHooks, TheHookViewAttachesToTheWindowItMovesTo) {
    Window first;
    Window second;
    for (Window* window : {&first, &second}) window->setWindowTitle(titleWithEditedMark(QStringLiteral("Widget")));
    auto* view = new MacWindowHooks::HookView(&first);
    view->coordinator().update({true, std::make_shared<MacCloseGate>(), {}, {}});
    EXPECT_EQ(view->coordinator().window(), &first);
    EXPECT_TRUE(first.isWindowModified());

    view->setParent(&second);
    EXPECT_EQ(view->coordinator().window(), &second);
    EXPECT_TRUE(second.isWindowModified());
    first.show();
    EXPECT_TRUE(first.close());
}

TEST(WindowHooks, HooksTakenOutOfTheWindowAskNothing) {
    Window window;
    window.setWindowTitle(titleWithEditedMark(QStringLiteral("Widget")));
    auto* screen = new QWidget(&window);
    auto* view = new MacWindowHooks::HookView(screen);
    int asked = 0;
    view->coordinator().update({true, std::make_shared<MacCloseGate>(), [&asked] { ++asked; }, {}});
    window.show();
    EXPECT_FALSE(window.close());

    // The screen leaves the window before its deletion.
    screen->setParent(nullptr);
    EXPECT_TRUE(window.close());
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_EQ(asked, 1);
    delete screen;
}
