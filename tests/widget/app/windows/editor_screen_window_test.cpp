// The registered editor screen in editor windows offscreen: a new widget's window with its name,
// wording and picture; both save routes through the application model against a loopback font
// host (the page lands in "Pages/index.json" and the window closes; a failing font host and a
// page that does not read back leave it open; Save pressed twice stores one page; a widget
// with its own days goes as its record, days and all); and the
// command center following the active one of two windows.
#include "tests/WidgetDataKit/special_day_fixture.h"
#include "tests/support/event_wait.h"
#include "tests/support/temporary_container.h"
#include "tests/widget/render/font_service_support.h"
#include "widget/app/model/app_model.h"
#include "widget/app/windows/app_windows.h"
#include "widget/app/windows/editor_screen.h"
#include "widget/app/windows/editor_screen_registration.h"
#include "widget/app/windows/mac_app_state.h"
#include "widget/app/windows/mac_editor_window.h"
#include "widget/editor/visual_editor_model.h"
#include "widget/editorscreen/commands/visual_editor_command_center.h"
#include "widget/editorscreen/frame/visual_widget_editor_view.h"
#include "widget/pages/page_store.h"
#include "widget/render/fonts/google_font_cache.h"
#include "widget/specialdays/special_days_model.h"
#include "widget/traykit/style/spring_animation.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace editor_screen_window_test {
namespace {

using editorscreen::VisualEditorCommandCenter;
using Screen = editorscreen::VisualWidgetEditorView;

class EditorWindows : public ::testing::Test {
protected:
    void SetUp() override {
        traykit::SpringAnimation::setAnimationsEnabled(false);
        // The screens' models never draw here.
        VisualEditorModel::setRenderLoop([](QWeakPointer<VisualEditorModel>) -> QCoro::Task<void> { co_return; });
        installEditorScreen();
    }
    void TearDown() override {
        windows.reset();
        ::VisualWidgetEditorView::setMaker({}, {});
        VisualEditorModel::setRenderLoop({});
        VisualEditorCommandCenter::shared().setActions(std::nullopt);
    }

    MacEditorWindow* openNewWidget() {
        MacEditorWindow* window = windows->openWindow(state.newWidgetTarget());
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        return window;
    }
    static Screen* screenOf(QWidget* window) { return window->findChild<Screen*>(QStringLiteral("editorScreen")); }
    QByteArray pagesIndex() const {
        QFile file(container.path(QStringLiteral("Pages/index.json")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    TemporaryContainer container;
    FontFamiliesService fonts;
    GoogleFontCache cache{fonts.settings()};
    SpecialDaysModel specialDays;
    MacAppState state{std::make_unique<AppModel>(specialDays, cache), nullptr};
    std::unique_ptr<AppWindows> windows = std::make_unique<AppWindows>(state);
};

TEST_F(EditorWindows, ANewWidgetIsShownNamedAndSavedOnceIntoThePages) {
    // This window draws, for its picture.
    VisualEditorModel::setRenderLoop({});
    const QPointer<MacEditorWindow> window = openNewWidget();
    Screen* screen = screenOf(window);
    ASSERT_NE(screen, nullptr);
    const QWeakPointer<VisualEditorModel> model = screen->editor();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->editor()->preview().has_value(); }, 60000));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("My widget[*]"));
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("editor.subtitle"))->text(), QStringLiteral("No changes yet"));
    EXPECT_EQ(screen->editor(), qSharedPointerObjectCast<VisualEditorModel>(window->editorModel()));

    const QString folder = QStringLiteral(WIDGET_TEST_PICTURES_DIR "/editor");
    QDir().mkpath(folder);
    const QImage picture = window->grab().toImage();
    EXPECT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.save(folder + QStringLiteral("/editor-new-widget.png")));

    QPushButton* save = window->findChild<QPushButton*>(QStringLiteral("editor.save"));
    QTest::mouseClick(save, Qt::LeftButton);
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, kEventWaitMs));
    const QList<WidgetPage> pages = state.model().pages();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0].name, QStringLiteral("My widget"));
    EXPECT_TRUE(pagesIndex().contains(pages[0].id.toUtf8()));
    EXPECT_EQ(state.selectedWidget(), LibraryItem::page(pages[0].id));
    // The last draw lets the model go before the container does.
    EXPECT_TRUE(QTest::qWaitFor([&] { return model.isNull(); }, 60000));
}

TEST_F(EditorWindows, AFailingFontHostAndAPageThatDoesNotReadBackLeaveTheWindowOpen) {
    const QPointer<MacEditorWindow> window = openNewWidget();
    Screen* screen = screenOf(window);
    ASSERT_NE(screen, nullptr);
    VisualEditorModel& model = *screen->editor();
    LoopbackServer::Route refused;
    refused.status = 500;
    fonts.server->setRoute(fonts.target(QStringLiteral("Alpha")), refused);
    VisualWidgetDocument withFont = model.document();
    withFont.layers[0].style.googleFont = GoogleFontSelection{QStringLiteral("Alpha"), false, {}};
    model.setDocument(withFont);
    VisualWidgetDocument lossy = model.document();
    // The page reader keeps only pictures.
    lossy.photos.insert(QStringLiteral("note"), QStringLiteral("data:text/plain;base64,AA=="));

    struct Case {
        const char* name;
        VisualWidgetDocument document;
        std::optional<QString> sentence;
    };
    for (const Case& c : {Case{"font host", withFont, std::nullopt}, Case{"read back", lossy, AppModel::reconstructionFailure}}) {
        SCOPED_TRACE(c.name);
        model.setDocument(c.document);
        model.setError(std::nullopt);
        screen->startSave();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->isSaving(); }, 60000));
        ASSERT_TRUE(model.error());
        EXPECT_TRUE(model.error()->startsWith(Screen::saveFailurePrefix));
        if (c.sentence) {
            EXPECT_EQ(*model.error(), Screen::saveFailurePrefix + *c.sentence);
        }
        ASSERT_TRUE(waitForQueuedWork());
        EXPECT_FALSE(window.isNull());
        EXPECT_TRUE(state.model().pages().isEmpty());
    }

    // Save works again once the font comes.
    fonts.serveFamily(QStringLiteral("Alpha"), {QStringLiteral("alpha")});
    model.setDocument(withFont);
    screen->startSave();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 60000));
    EXPECT_EQ(state.model().pages().size(), 1);
}

TEST_F(EditorWindows, AWidgetWithItsOwnDaysIsStoredAsItsRecordWithTheDays) {
    // As a widget taken in from a file: its days come with it and it is built on no page.
    const QPointer<QMainWindow> window = new QMainWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    QList<WidgetPage> saved;
    VisualWidgetDocument document = VisualWidgetDocument::makeNew();
    // A calendar that names no days shows them all, so the record carries every day.
    document::Layer calendar = document.layers.first();
    calendar.id = QStringLiteral("days");
    calendar.kind = document::LayerKind::calendar;
    calendar.calendar = document::CalendarSpec{};
    document.layers.append(calendar);
    const QSharedPointer<VisualEditorModel> model = VisualEditorModel::initHeadless(document);
    model->setName(QStringLiteral(" Birthdays "));
    auto* screen = new Screen({&state.model(), std::nullopt, QList<SpecialDay>{fixtureDay(QStringLiteral("d-1"), QStringLiteral("Ada"))},
                               [&saved](const WidgetPage& page) { saved.append(page); }, model, {}});
    window->setCentralWidget(screen);
    window->show();
    screen->startSave();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 60000));
    ASSERT_EQ(saved.size(), 1);
    const QList<WidgetPage> pages = state.model().pages();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0].id, saved[0].id);
    EXPECT_EQ(pages[0].name, QStringLiteral("Birthdays"));
    EXPECT_TRUE(pagesIndex().contains(pages[0].id.toUtf8()));
    ASSERT_EQ(specialDays.days().size(), 1);
    EXPECT_EQ(specialDays.days()[0].id, QStringLiteral("d-1"));
}

TEST_F(EditorWindows, TheActiveWindowsScreenIsRegistered) {
    VisualEditorCommandCenter& center = VisualEditorCommandCenter::shared();
    const QPointer<MacEditorWindow> first = openNewWidget();
    const QPointer<MacEditorWindow> second = openNewWidget();
    ASSERT_NE(first, second);
    const auto registered = [&](const QPointer<MacEditorWindow>& window) {
        return center.actions() && center.actions()->editor == screenOf(window)->editor();
    };
    EXPECT_TRUE(registered(second));
    first->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(first));
    EXPECT_TRUE(registered(first));
    // The main window in front: no editor is registered.
    QMainWindow* main = windows->openWindow(QString::fromLatin1(AppWindows::mainSceneID));
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    EXPECT_FALSE(center.actions().has_value());
    second->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(second));
    // Closing the other window leaves the active one's actions.
    first->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, kEventWaitMs));
    EXPECT_TRUE(registered(second));
}

}  // namespace
}  // namespace editor_screen_window_test
