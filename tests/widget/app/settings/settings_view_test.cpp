// The settings window: its tabs in order on their symbols, the Connections tab's refresh each
// time it is shown, the fixed content size, the Updates pane bound to the updates wrapper, the
// Help menu's "Check for Updates…" against a loopback feed, and pictures of the three tabs.
#include "widget/app/settings/settings_view.h"

#include "platform/appearance/system_appearance.h"
#include "platform/defaults/data_access_page.h"
#include "platform/updater/updater.h"
#include "tests/WidgetDataKit/fake_data_sources.h"
#include "tests/support/event_wait.h"
#include "tests/support/loopback_server.h"
#include "tests/support/temporary_container.h"
#include "tests/widget/app/settings/settings_environment.h"
#include "widget/app/main/data_sources_section.h"
#include "widget/app/main/sources_refresh_on_show.h"
#include "widget/app/main/url_opener.h"
#include "widget/app/model/app_model.h"
#include "widget/app/settings/help_section.h"
#include "widget/app/settings/mac_updates.h"
#include "widget/app/settings/mac_updates_settings.h"
#include "widget/app/settings/update_dialog.h"
#include "widget/app/windows/app_windows.h"
#include "widget/app/windows/mac_app_commands.h"
#include "widget/app/windows/mac_app_state.h"
#include "widget/app/windows/scene_views.h"
#include "widget/data/application_data_hub.h"
#include "widget/render/fonts/google_font_cache.h"
#include "widget/specialdays/special_days_model.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Registered before main, so the first shared store or defaults object a test uses already finds
// the temporary folders.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new SettingsEnvironment);

// Opens the settings window on an updater that reads its feed from a server in this process. The
// members are destroyed in reverse order, so the updater ends before the server it talks to and
// before the folder that holds its defaults.
class SettingsViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Fixes the appearance, so the pictures do not depend on the desktop the tests run on.
        SystemAppearance::setOverrideForTesting(QStringLiteral("light"));
        LoopbackServer::Route route;
        route.body = R"({"version":"0.9.1","page":"https://example.org/zindle/download/"})";
        // The route is in place before the updater is made, so no check can meet a server without
        // a feed.
        server.setRoute(QStringLiteral("/feed.json"), route);
        updates = std::make_unique<MacUpdates>(configuration(), UpdaterUserInterface{showUpdateOutcome, [] { return false; }});
        state = std::make_unique<MacAppState>(std::make_unique<AppModel>(SpecialDaysModel::shared(), GoogleFontCache::shared()),
                                              nullptr);
        windows = std::make_unique<AppWindows>(*state);
        installSettingsWindow(*windows, *updates, [this] {
            SettingsView::Parts parts;
            parts.defaults = DefaultsStore::atPath(folder.filePath(QStringLiteral("grants.json")));
            // Empty callables: the Data Access tab can be shown here, but it has no running stores
            // to change.
            parts.stores = DataAccessPage::Stores{{}, {}};
            return parts;
        });
    }
    // The windows close before the state and updates behind them are freed. The maker, the page
    // handler, the opener and the appearance are process-wide and would otherwise carry over into
    // the next test; the opener may even hold a reference to a test's local list.
    void TearDown() override {
        windows.reset();
        MacSettingsView::setMaker({});
        setDataAccessPageHandler({});
        setURLOpener({});
        SystemAppearance::setOverrideForTesting(std::nullopt);
    }
    UpdaterConfiguration configuration() {
        UpdaterConfiguration made;
        made.feed = QUrl(server.url(QStringLiteral("/feed.json")));
        // Older than the feed's 0.9.1, so a check has to find an update. The wrapper keeps its
        // choices in a file in `folder`, apart from the grants.
        made.currentVersion = QStringLiteral("0.1.0");
        made.defaults = DefaultsStore::atPath(folder.filePath(QStringLiteral("updates.json")));
        // The server speaks https, and the client needs this configuration to accept it.
        made.tls = LoopbackServer::clientConfiguration();
        return made;
    }
    // A failure is reported here but null is still returned, so callers assert on the result
    // before they use it.
    SettingsView* opened() {
        QMainWindow* window = windows->openWindow(QString::fromLatin1(AppWindows::settingsSceneID));
        EXPECT_TRUE(window && QTest::qWaitForWindowExposed(window));
        return window ? qobject_cast<SettingsView*>(window->centralWidget()) : nullptr;
    }

    TemporaryContainer container;
    QTemporaryDir folder;
    LoopbackServer server{LoopbackServer::Scheme::https};
    std::unique_ptr<MacUpdates> updates;
    std::unique_ptr<MacAppState> state;
    std::unique_ptr<AppWindows> windows;
};

// Counts refreshes over a walk through the tabs and watches the cancellation token of each
// refresh, from opening the window to closing it.
TEST_F(SettingsViewTest, OpensOnConnectionsAndRefreshesEachTimeThatTabIsShown) {
    FakeOptions options;
    options.key = QStringLiteral("calendar");
    // The load never finishes by itself, so a refresh is still running when the tab is left and a
    // cancelled token can come from nothing but leaving or closing.
    options.load = FakeOptions::Load::hangs;
    ScopedApplicationDataHub hub(
        WidgetDataHub({makeFake(options).source}, TimelinePolicy({}, 86400, false, 18), std::chrono::seconds(8)));
    state->model().setSources({{"calendar", "Calendar", WidgetDataAuthorization::authorized, {}}});
    // Made before the window opens, because the opening itself is the first refresh.
    QSignalSpy refreshes(&state->model(), &AppModel::sourceRefreshIDChanged);
    SettingsView* view = opened();
    ASSERT_TRUE(view);

    QTabWidget* tabs = view->tabs();
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Connections"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Updates"));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("Data Access"));
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(tabs->tabIcon(i).isNull()) << i;
    EXPECT_EQ(tabs->currentIndex(), SettingsView::connections);
    auto* header = view->section()->findChild<QLabel*>(QStringLiteral("dataSources.header"));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->text(), QStringLiteral("What your widgets can show"));
    EXPECT_EQ(refreshes.count(), 1);
    // A copy, since the view holds another token once the next refresh starts and this one has to
    // be checked after that.
    const CancellationToken first = *view->refresh().token();
    EXPECT_FALSE(first.isCancelled());

    // Ends on Connections on purpose. The first two steps leave it and pass between the others;
    // the third shows it again and starts the second refresh.
    for (const int tab : {SettingsView::updates, SettingsView::dataAccess, SettingsView::connections}) {
        tabs->setCurrentIndex(tab);
        QApplication::processEvents();
        EXPECT_EQ(view->size(), QSize(560, 520)) << tab;
    }
    EXPECT_TRUE(first.isCancelled());
    // One from opening and one from coming back; showing the other two tabs adds none.
    EXPECT_EQ(refreshes.count(), 2);
    const CancellationToken second = *view->refresh().token();
    // Closing the window counts as leaving the tab, so the refresh still running must be cancelled
    // as well.
    windows->settingsWindow()->close();
    EXPECT_TRUE(second.isCancelled());
}

// Uses a wrapper of its own, so that the state before the first report can be seen, and follows
// the pane's button, version and check boxes from there.
TEST_F(SettingsViewTest, TheUpdatesPaneFollowsTheWrapper) {
    // Right after making, before the first report reached the GUI thread, nothing can check.
    MacUpdates fresh(configuration(), {});
    EXPECT_FALSE(fresh.canCheck());
    MacUpdatesSettings pane(fresh);
    auto* check = pane.findChild<QPushButton*>(QStringLiteral("updates.check"));
    ASSERT_TRUE(check);
    EXPECT_EQ(check->text(), QStringLiteral("Check for Updates\u2026"));
    // The button is already bound at this point: it starts disabled because the wrapper cannot
    // check yet.
    EXPECT_FALSE(check->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return fresh.canCheck(); }, kEventWaitMs));
    // No second wait: the button has to change together with the wrapper, not some events later.
    EXPECT_TRUE(check->isEnabled());

    // An empty version is shown as "?", so the row is never blank. The version is process-wide,
    // and 0.1.0 stays set after this test.
    QCoreApplication::setApplicationVersion({});
    EXPECT_EQ(MacUpdatesSettings::versionText(), QStringLiteral("?"));
    QCoreApplication::setApplicationVersion(QStringLiteral("0.1.0"));
    EXPECT_EQ(MacUpdatesSettings::versionText(), QStringLiteral("0.1.0"));
    pane.show();
    EXPECT_EQ(pane.findChild<QLabel*>(QStringLiteral("updates.version"))->text(), QStringLiteral("0.1.0"));

    auto* checks = pane.findChild<QCheckBox*>(QStringLiteral("updates.checksAutomatically"));
    auto* downloads = pane.findChild<QCheckBox*>(QStringLiteral("updates.downloadsAutomatically"));
    ASSERT_TRUE(checks && downloads);
    EXPECT_FALSE(checks->isChecked());
    // A click and not `setChecked`, so the box goes the same way as for a user.
    checks->click();
    EXPECT_TRUE(fresh.checksAutomatically());
    // Read through a separate store on the same file, to show that the choice was written and is
    // not just held by the wrapper.
    EXPECT_EQ(DefaultsStore::atPath(folder.filePath(QStringLiteral("updates.json")))
                  .boolean(QString::fromLatin1(Updater::checksAutomaticallyKey)),
              true);
    EXPECT_FALSE(downloads->isChecked());
    // The downloads box stays unchecked and disabled even while automatic checks are on; it does
    // not follow the other box.
    EXPECT_FALSE(downloads->isEnabled());
    checks->click();
    EXPECT_FALSE(fresh.checksAutomatically());
    EXPECT_FALSE(downloads->isEnabled());
    EXPECT_EQ(pane.findChild<QLabel*>(QStringLiteral("updates.footer"))->text(),
              QStringLiteral("Updates come from their download page or your system's package manager. Your widgets "
                             "and settings stay as they are."));
}

TEST_F(SettingsViewTest, CheckForUpdatesOffersTheNewerVersionsPage) {
    QList<QUrl> pages;
    // Collects addresses in place of starting a browser. It refers to a local list, so the opener
    // must be cleared before another test uses it.
    setURLOpener([&pages](const QUrl& url) { pages.append(url); });
    QAction* menuCheck = windows->commands().checkForUpdates();
    // Before the updater's first report has reached the GUI thread.
    EXPECT_FALSE(menuCheck->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return menuCheck->isEnabled(); }, kEventWaitMs));
    // The window has to be open before the check, because the dialog is looked for as its child.
    ASSERT_TRUE(opened());

    // Listens before the trigger, so even a very quick answer is counted.
    QSignalSpy finished(&updates->controller().updater(), &Updater::checkFinished);
    menuCheck->trigger();
    // While a check runs, another cannot be started. The menu item is enabled again at the end,
    // after the outcome has been shown.
    EXPECT_FALSE(updates->controller().updater().canCheckForUpdates());
    ASSERT_TRUE(finished.wait(kEventWaitMs));
    // The feed offers 0.9.1 and the configuration says 0.1.0, so the outcome is an available
    // update.
    EXPECT_EQ(finished.first().first().value<UpdateCheckOutcome>().kind, UpdateCheckOutcome::Kind::available);
    auto* dialog = windows->settingsWindow()->findChild<QMessageBox*>(QLatin1String(UpdateDialog::objectName));
    // There is no wait between the signal and this check: the dialog must be up by the time the
    // spy returns.
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->text(), QStringLiteral("Widget Zindle 0.9.1 is available."));
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    auto* later = dialog->findChild<QPushButton*>(QLatin1String(UpdateDialog::laterName));
    ASSERT_TRUE(later);
    EXPECT_EQ(later->text(), QStringLiteral("Later"));
    auto* open = dialog->findChild<QPushButton*>(QLatin1String(UpdateDialog::openPageName));
    ASSERT_TRUE(open);
    EXPECT_EQ(open->text(), QStringLiteral("Open Download Page"));
    open->click();
    // The address opened is the `page` value from the feed, passed on once and unchanged.
    EXPECT_EQ(pages, QList<QUrl>{QUrl(QStringLiteral("https://example.org/zindle/download/"))});
    EXPECT_TRUE(QTest::qWaitFor([&] { return menuCheck->isEnabled(); }, kEventWaitMs));
    // The menu's check was the only request. Opening the window, or the Updates tab's wrapper,
    // caused none.
    EXPECT_EQ(server.requestCount(QStringLiteral("/feed.json")), 1);
}

// Saves one picture for each tab for a person to look at; the test itself checks only that a
// picture was made and written.
TEST_F(SettingsViewTest, PicturesOfTheThreeTabs) {
    FakeOptions options;
    options.key = QStringLiteral("calendar");
    // A load that hangs keeps the Connections tab's refresh from finishing while the pictures are
    // taken.
    options.load = FakeOptions::Load::hangs;
    ScopedApplicationDataHub hub(
        WidgetDataHub({makeFake(options).source}, TimelinePolicy({}, 86400, false, 18), std::chrono::seconds(8)));
    QCoreApplication::setApplicationVersion(QStringLiteral("0.1.0"));
    SettingsView* view = opened();
    ASSERT_TRUE(view);
    // Set after the window has opened, so the section has to redraw for new rows. They cover three
    // states: authorized, not determined and denied.
    state->model().setSources({
        {"calendar", "Calendar", WidgetDataAuthorization::authorized, {}},
        {"reminders", "Reminders", WidgetDataAuthorization::notDetermined, {}},
        {"location", "Location", WidgetDataAuthorization::denied, {}},
        {"photos", "Photos", WidgetDataAuthorization::notDetermined, {}},
    });
    // Without this wait the Updates picture could show the check button still disabled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return updates->canCheck(); }, kEventWaitMs));
    QDir().mkpath(QStringLiteral(WIDGET_TEST_PICTURES_DIR));
    // In tab order, since the loop uses the tab's index to pick the name: tab 1 gives
    // settings-updates.png.
    const char* names[] = {"connections", "updates", "dataaccess"};
    for (int tab = 0; tab < 3; ++tab) {
        view->tabs()->setCurrentIndex(tab);
        // Lets the tab change be laid out before the window is grabbed.
        QApplication::processEvents();
        const QImage picture = windows->settingsWindow()->grab().toImage();
        ASSERT_FALSE(picture.isNull());
        EXPECT_TRUE(picture.save(QStringLiteral(WIDGET_TEST_PICTURES_DIR "/settings-") +
                                 QString::fromLatin1(names[tab]) + QStringLiteral(".png")));
    }
}

// Clicks each help link and compares the address that reaches the opener with its row in the
// table, then tries two addresses that must be refused.
TEST_F(SettingsViewTest, TheUpdatesTabLinksToHelpOnTheSite) {
    QList<QUrl> pages;
    setURLOpener([&pages](const QUrl& url) { pages.append(url); });
    SettingsView* view = opened();
    ASSERT_TRUE(view);
    auto* help = view->tabs()->widget(1)->findChild<HelpSection*>();
    ASSERT_TRUE(help);
    EXPECT_EQ(help->title(), QStringLiteral("Help"));
    // The buttons come in the order they were added to the section, which is what lets them be
    // compared with the rows by index.
    const QList<QPushButton*> links = help->findChildren<QPushButton*>();
    // The host is taken from the updater, so the expectations here follow if the site changes.
    const QUrl site = Updater::productSite();
    const struct {
        const char* identifier;
        const char* title;
        QString path;
    } rows[] = {
        {"account.support", "Guides & Support", QString()},
        {"account.terms", "Terms of Use", QStringLiteral("/terms/")},
        {"account.privacy", "Privacy Policy", QStringLiteral("/privacy/")},
    };
    // An ASSERT, because the loop below indexes three entries.
    ASSERT_EQ(links.size(), 3);
    for (qsizetype i = 0; i < 3; ++i) {
        EXPECT_EQ(links[i]->objectName(), QString::fromLatin1(rows[i].identifier));
        EXPECT_EQ(links[i]->text(), QString::fromLatin1(rows[i].title));
        EXPECT_FALSE(links[i]->icon().isNull());
        links[i]->click();
    }
    ASSERT_EQ(pages.size(), 3);
    for (qsizetype i = 0; i < 3; ++i) {
        EXPECT_EQ(pages[i].scheme(), QStringLiteral("https"));
        EXPECT_EQ(pages[i].host(), site.host());
        EXPECT_EQ(pages[i].path(), rows[i].path);
    }
    // The support row has an empty path, so its address must end at the host, without a slash.
    EXPECT_EQ(pages[0].toString(), QStringLiteral("https://") + site.host());
    EXPECT_EQ(help->findChild<QLabel*>(QStringLiteral("settings.help.footer"))->text(),
              QStringLiteral("Guides to the Gallery, the editor and desktop widgets, at ") + site.host() +
                  QStringLiteral("."));

    // Only https addresses leave the application.
    HelpSection::open(QUrl(QStringLiteral("http://example.com/")));
    HelpSection::open(QUrl(QStringLiteral("file:///etc/passwd")));
    // Still the three from the links: the plain http address and the local file were both dropped
    // before the opener was called.
    EXPECT_EQ(pages.size(), 3);
}

}  // namespace
