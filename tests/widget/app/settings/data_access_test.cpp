// The data-access page: each kind's row and state, a change written at once in the text its
// owner reads back (and read back by a new event store and location, as after a restart), the
// running stores taking it, the chosen picture folders, `openDataAccessPage` from a row of the
// data sources section, "DataAccessChanged" when the page closes after a change, and the access
// prompt by its buttons, by Escape and with no window on screen.
#include "widget/app/settings/data_access_page.h"

#include "WidgetDataEventKit/calendar_source.h"
#include "WidgetDataWeather/device_location.h"
#include "platform/defaults/access_grants.h"
#include "platform/defaults/data_access_page.h"
#include "platform/eventstore/event_store.h"
#include "platform/foundation/notification_bus.h"
#include "platform/healthstore/database/health_store.h"
#include "platform/healthstore/import/linked_imports.h"
#include "platform/healthstore/import/workout_files.h"
#include "platform/photolibrary/library/photo_library.h"
#include "platform/updater/updater.h"
#include "tests/support/event_wait.h"
#include "tests/support/temporary_container.h"
#include "tests/widget/app/settings/settings_environment.h"
#include "widget/app/main/data_sources_section.h"
#include "widget/app/model/app_model.h"
#include "widget/app/settings/access_prompt.h"
#include "widget/app/settings/mac_updates.h"
#include "widget/app/settings/settings_view.h"
#include "widget/app/windows/app_windows.h"
#include "widget/app/windows/mac_app_state.h"
#include "widget/app/windows/scene_views.h"
#include "widget/render/fonts/google_font_cache.h"
#include "widget/specialdays/special_days_model.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The initialiser runs before main, so the private bus and folders are in place before the first
// test touches a shared store. googletest owns and deletes the object; the variable exists to make
// the call happen.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new SettingsEnvironment);

// One recorded call of the page's `apply`. Equality lets a test compare the whole list, and so
// also the order and the number of calls.
struct Applied {
    QString kind;
    QString state;
    QStringList folders;
    friend bool operator==(const Applied&, const Applied&) = default;
};

// Gives each test a page whose stores are recorders. What the page hands to `apply` lands in
// `applied`, while what it keeps goes to a defaults file in `folder`, so the two effects of a
// change can be checked apart from each other.
class DataAccessTest : public ::testing::Test {
protected:
    // Made anew on the same path at each call, so a test reads the page's writes through an object
    // the page never held.
    DefaultsStore defaults() const { return DefaultsStore::atPath(folder.filePath(QStringLiteral("defaults.json"))); }
    AccessGrants grants() const { return AccessGrants(defaults()); }
    // Both callables hold `this`, so a page must not outlive the fixture. `unavailable` is read
    // when the task runs, which lets a test fill it after the page is made.
    DataAccessPage::Stores stores() {
        return {[this](const QString& kind, const QString& state, const QStringList& folders) {
                    applied.append({kind, state, folders});
                },
                [this]() -> QCoro::Task<QSet<QString>> { co_return unavailable; }};
    }
    // Reads the label on the page, as opposed to `stateText`. The kind must have a row, because
    // the found label is used directly.
    static QString state(const DataAccessPage& page, const char* kind) {
        return page.findChild<QLabel*>(DataAccessPage::stateName(QString::fromLatin1(kind)))->text();
    }
    // The control's class has to be named by the caller and must fit the row: a check box for
    // health, a combo box for the other four. Another class finds nothing and gives null. It takes
    // a QWidget so that the whole settings view can be searched too.
    template <typename Control>
    static Control* control(const QWidget& page, const char* kind) {
        return page.findChild<Control*>(DataAccessPage::controlName(QString::fromLatin1(kind)));
    }
    // A shown, active window for the prompt to sit on.
    std::unique_ptr<QMainWindow> activeWindow() {
        auto window = std::make_unique<QMainWindow>();
        window->resize(400, 300);
        window->show();
        window->activateWindow();
        // EXPECT and not ASSERT, since ASSERT returns void and cannot stand in a function with a
        // result.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return window;
    }
    // Polls until an access prompt is on screen and gives null when the time runs out, so callers
    // assert on the result. The box is looked for among the children of top-level windows because
    // its parent is the window it sits on.
    static QMessageBox* prompt() {
        QMessageBox* box = nullptr;
        (void)QTest::qWaitFor([&] {
            // The visibility check passes over a box that was already answered but still exists,
            // which matters when a test asks twice.
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* found = window->findChild<QMessageBox*>(QLatin1String(AccessPrompt::objectName));
                    found && found->isVisible())
                    box = found;
            return box != nullptr;
        }, kEventWaitMs);
        return box;
    }

    TemporaryContainer container;
    QTemporaryDir folder;
    QList<Applied> applied;
    QSet<QString> unavailable;
};

// First the stored words against the shown text, with a new page for each case, then a kind that
// the running system reports as unavailable.
TEST_F(DataAccessTest, EachKindShowsTheStateItsOwnerStored) {
    struct Case {
        const char* kind;
        const char* stored;
        const char* expected;
    };
    // A null `stored` means that no answer is on record, which must read the same as
    // "notDetermined". For photos, "limited" is shown as "Allowed" too, so the text alone does not
    // tell these two apart.
    const Case cases[] = {
        {"calendar", nullptr, "Not asked yet"},         {"calendar", "notDetermined", "Not asked yet"},
        {"calendar", "fullAccess", "Allowed"},          {"reminders", "denied", "Not allowed"},
        {"reminders", "restricted", "Not available on this computer"},
        {"location", "authorized", "Allowed"},          {"location", "denied", "Not allowed"},
        {"health", "authorized", "Allowed"},            {"health", "denied", "Not allowed"},
        {"photos", "authorized", "Allowed"},            {"photos", "limited", "Allowed"},
        {"photos", "denied", "Not allowed"},
    };
    for (const Case& c : cases) {
        // Dropping the whole key clears the answers of all kinds, so a case cannot pass on what
        // the one before it left.
        defaults().remove(QString::fromLatin1(AccessGrants::defaultsKey));
        if (c.stored) grants().setGrant(QString::fromLatin1(c.kind), QString::fromLatin1(c.stored));
        // The page is never shown here, so the text has to be right from construction, without
        // waiting for the unavailable kinds.
        const DataAccessPage page(defaults(), stores());
        EXPECT_EQ(page.stateText(QString::fromLatin1(c.kind)), QString::fromLatin1(c.expected)) << c.kind << " " << c.stored;
        EXPECT_EQ(state(page, c.kind), QString::fromLatin1(c.expected)) << c.kind;
    }

    DataAccessPage page(defaults(), stores());
    EXPECT_EQ(DataAccessPage::kinds(), (QStringList{"calendar", "reminders", "location", "health", "photos"}));
    // Nothing is stored at this point, so the health label can change only through this set. The
    // answer comes from a coroutine, hence the wait; calendar must keep its own text.
    unavailable = {QStringLiteral("health")};
    page.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state(page, "health") == QLatin1String("Not available on this computer"); },
                                kEventWaitMs));
    EXPECT_EQ(state(page, "calendar"), QStringLiteral("Not asked yet"));
}

// `apply` merely records in this test, so the answers that the new stores read further down can
// have come from the defaults file alone.
TEST_F(DataAccessTest, AChangeIsKeptInTheRecordAndReadBackAfterARestart) {
    DataAccessPage page(defaults(), stores());
    page.show();
    // Index 0 allows and index 1 denies for the calendar. Picking index 0 for a kind that has no
    // answer yet must also count as a change, as the next rows check.
    control<QComboBox>(page, "calendar")->setCurrentIndex(1);
    control<QComboBox>(page, "reminders")->setCurrentIndex(0);
    control<QComboBox>(page, "location")->setCurrentIndex(0);
    control<QCheckBox>(page, "health")->setChecked(true);
    control<QComboBox>(page, "photos")->setCurrentIndex(0);
    // One call for each change, in the order made. The words differ by owner: calendar and
    // reminders use "fullAccess", the others "authorized".
    EXPECT_EQ(applied, (QList<Applied>{{"calendar", "denied", {}},
                                       {"reminders", "fullAccess", {}},
                                       {"location", "authorized", {}},
                                       {"health", "authorized", {}},
                                       {"photos", "authorized", {}}}));
    EXPECT_EQ(state(page, "calendar"), QStringLiteral("Not allowed"));
    EXPECT_TRUE(page.changed());

    // What the next run reads back: the calendar source reports "denied".
    auto events = std::make_shared<EventStore>(folder.filePath(QStringLiteral("Calendars")));
    // A newly made store knows nothing of the page. After this call its status comes from the
    // record, and the two entity types keep separate answers: events denied, reminders allowed.
    events->keepGrantsIn(grants());
    EXPECT_EQ(events->authorizationStatus(EventStoreEntityType::event), EventStoreAccess::denied);
    EXPECT_EQ(events->authorizationStatus(EventStoreEntityType::reminder), EventStoreAccess::fullAccess);
    CalendarSource::Configuration configuration;
    configuration.range = CalendarSource::Configuration::weekThrough(CalendarSource::applicationDays);
    const CalendarSource calendar(QStringLiteral("calendar"), configuration, events);
    // The source has no answer of its own here: it passes on the denial of the event store it was
    // given.
    EXPECT_EQ(QCoro::waitFor(calendar.authorization()), WidgetDataAuthorization::denied);
    // The backend is default-made, so the stored grant is what makes this location authorized.
    DeviceLocation location({}, DeviceLocation::Backend{}, grants());
    EXPECT_TRUE(location.isAuthorized());
    EXPECT_EQ(grants().grant(QStringLiteral("health")), QStringLiteral("authorized"));
    EXPECT_EQ(grants().grant(QStringLiteral("photos")), QStringLiteral("authorized"));
}

// Calls the real `apply` without a page and reads each effect from the shared objects straight
// away, with no restart between. These objects belong to the process, so the states set here
// outlast the test.
TEST_F(DataAccessTest, TheRunningStoresTakeTheChange) {
    const DataAccessPage::Stores running = DataAccessPage::Stores::running();
    running.apply(QStringLiteral("calendar"), QStringLiteral("denied"), {});
    EXPECT_EQ(EventStore::shared().authorizationStatus(EventStoreEntityType::event), EventStoreAccess::denied);
    running.apply(QStringLiteral("reminders"), QStringLiteral("fullAccess"), {});
    EXPECT_EQ(EventStore::shared().authorizationStatus(EventStoreEntityType::reminder), EventStoreAccess::fullAccess);
    running.apply(QStringLiteral("location"), QStringLiteral("authorized"), {});
    EXPECT_TRUE(DeviceLocation::shared()->isAuthorized());
    // Set back after being allowed, to show that a running location also gives access up again.
    running.apply(QStringLiteral("location"), QStringLiteral("denied"), {});
    EXPECT_FALSE(DeviceLocation::shared()->isAuthorized());
}

// Follows the folder list from the choice that reveals it to the removal of its last entry. After
// each step the defaults file and the call to `apply` must agree.
TEST_F(DataAccessTest, ChosenFoldersComeThroughAFolderDialogAndGo) {
    QMainWindow window;
    DataAccessPage* page = new DataAccessPage(defaults(), stores());
    // The window takes ownership of the page, which is why it is made with a bare `new`.
    window.setCentralWidget(page);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QWidget* box = page->findChild<QWidget*>(QStringLiteral("dataaccess.photos.box"));
    ASSERT_TRUE(box);
    // Children of a window that is not shown are never visible, so this check means something only
    // after the wait for exposure above.
    EXPECT_FALSE(box->isVisible());
    // Index 1 of photos stands for "limited", unlike the calendar's, where it denies.
    control<QComboBox>(*page, "photos")->setCurrentIndex(1);
    EXPECT_EQ(grants().grant(QStringLiteral("photos")), QStringLiteral("limited"));
    EXPECT_TRUE(box->isVisible());

    QTemporaryDir pictures;
    page->findChild<QPushButton*>(QStringLiteral("dataaccess.photos.add"))->click();
    auto* dialog = window.findChild<QFileDialog*>(QStringLiteral("dataaccess.photos.dialog"));
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    // Emitting the signal takes the place of a user's choice, so the test does not depend on how
    // the dialog lists folders.
    Q_EMIT dialog->fileSelected(pictures.path());
    // The page keeps the canonical path. Where the temporary folder is reached through a symbolic
    // link, a comparison with the plain path would fail.
    const QString canonical = QFileInfo(pictures.path()).canonicalFilePath();
    EXPECT_EQ(defaults().array(QString::fromLatin1(PhotoLibrary::foldersKey)), QJsonArray{canonical});
    // Only the last call is compared, because choosing "limited" has already applied an entry
    // without folders.
    EXPECT_EQ(applied.last(), (Applied{"photos", "limited", {canonical}}));
    auto* list = page->findChild<QListWidget*>(QStringLiteral("dataaccess.photos.folders"));
    ASSERT_EQ(list->count(), 1);

    // Removal works on the current row, so one has to be selected first.
    list->setCurrentRow(0);
    page->findChild<QPushButton*>(QStringLiteral("dataaccess.photos.remove"))->click();
    EXPECT_EQ(defaults().array(QString::fromLatin1(PhotoLibrary::foldersKey)), QJsonArray{});
    EXPECT_EQ(list->count(), 0);
    // Without its last folder the kind stays "limited" with an empty list; it turns neither to
    // denied nor to full access.
    EXPECT_EQ(applied.last(), (Applied{"photos", "limited", {}}));
}

// Drives the health row with a real importer: two files in one import, the question for the one
// without an activity, then a linked file that disappears. The store and the importer are declared
// before the window, so the page is destroyed while both still exist.
TEST_F(DataAccessTest, TheHealthRowImportsFilesAsksTheActivityOnceAndKeepsLinks) {
    healthstore::HealthStore store(folder.filePath(QStringLiteral("HealthStore/health.sqlite")));
    healthstore::HealthImports imports(store, DefaultsStore::atPath(folder.filePath(QStringLiteral("links.json"))));
    imports.setSettleForTesting(50);
    imports.start();
    DataAccessPage::Stores withImports = stores();
    // The fixture's recorders stay in place for the grants; the importer is added to them.
    withImports.healthImports = &imports;
    QMainWindow window;
    auto* page = new DataAccessPage(defaults(), withImports);
    window.setCentralWidget(page);
    window.resize(560, 760);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* report = page->findChild<QLabel*>(QStringLiteral("dataaccess.health.report"));
    ASSERT_TRUE(report);

    const QString run = folder.filePath(QStringLiteral("run.gpx"));
    const QString walk = folder.filePath(QStringLiteral("walk10.gpx"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(HEALTHSTORE_FIXTURES "/run.gpx"), run));
    ASSERT_TRUE(QFile::copy(QStringLiteral(HEALTHSTORE_FIXTURES "/walk10.gpx"), walk));
    // Made before the click, so that no report can come before the spy listens. Each `wait` below
    // needs one further emission, not the total so far.
    QSignalSpy imported(&imports, &healthstore::HealthImports::imported);
    auto* importButton = page->findChild<QPushButton*>(QStringLiteral("dataaccess.health.import"));
    importButton->click();
    auto* dialog = window.findChild<QFileDialog*>(QStringLiteral("dataaccess.health.dialog"));
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
    // Both files go in as one selection, so the report has to cover them together.
    Q_EMIT dialog->filesSelected({run, walk});
    dialog->close();
    // The page stays usable while the files are read.
    EXPECT_TRUE(imports.isBusy());
    // The button must not be locked by a running import. Both checks come before the event loop
    // runs again, while the import is still under way.
    EXPECT_TRUE(importButton->isEnabled());
    ASSERT_TRUE(imported.wait(kEventWaitMs));

    // The walk names no activity: it is asked once, for that file alone.
    QInputDialog* ask = nullptr;
    // The single `=` is meant: the lambda stores the dialog it found and tests the pointer in one
    // go.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (ask = window.findChild<QInputDialog*>(QStringLiteral("dataaccess.health.activity"))); },
                                kEventWaitMs));
    EXPECT_EQ(ask->comboBoxItems(), DataAccessPage::activityChoices());
    // Apart from "Other", each choice offered must be a word the importer can turn into an
    // activity; otherwise the answer to the question could not be used.
    for (const QString& choice : DataAccessPage::activityChoices())
        EXPECT_TRUE(choice == u"Other" || healthstore::activityForWord(choice)) << choice.toStdString();
    // The text is set before accepting because it is the answer the page reads.
    ask->setTextValue(QStringLiteral("Walking"));
    ask->done(QDialog::Accepted);
    ASSERT_TRUE(imported.wait(kEventWaitMs));
    // The run's line survives the second pass made for the walk, so the report speaks of the whole
    // import. The walk's line has no heart-rate part, as opposed to showing a count of zero.
    EXPECT_EQ(report->text(), QStringLiteral("run.gpx: 1 workout, 0.04 km, 4 heart-rate readings\nwalk10.gpx: 1 workout, 0.22 km"));
    // The report holds file names. As plain text, a name such as `a<b>.gpx` is shown as it is and
    // not read as markup.
    EXPECT_EQ(report->textFormat(), Qt::PlainText);

    // A linked file, shown missing once it is gone, and removed.
    const QString linked = folder.filePath(QStringLiteral("ride.tcx"));
    // A copy, since the test deletes the linked file later and the fixture must survive.
    ASSERT_TRUE(QFile::copy(QStringLiteral(HEALTHSTORE_FIXTURES "/ride.tcx"), linked));
    page->findChild<QPushButton*>(QStringLiteral("dataaccess.health.addFile"))->click();
    auto* linkDialog = window.findChild<QFileDialog*>(QStringLiteral("dataaccess.health.linkDialog"));
    ASSERT_TRUE(linkDialog);
    Q_EMIT linkDialog->fileSelected(linked);
    linkDialog->close();
    ASSERT_TRUE(imported.wait(kEventWaitMs));
    // The new report replaces the one about the two imported files; it is not added to it.
    EXPECT_EQ(report->text(), QStringLiteral("ride.tcx: 1 workout, 6.00 km, 3 heart-rate readings"));
    auto* links = page->findChild<QListWidget*>(QStringLiteral("dataaccess.health.links"));
    ASSERT_EQ(links->count(), 1);
    EXPECT_EQ(links->item(0)->text(), linked);
    // Brings the health row into view for the picture below.
    page->showKind(QStringLiteral("health"));
    QDir().mkpath(QStringLiteral(WIDGET_TEST_PICTURES_DIR));
    window.grab().save(QStringLiteral(WIDGET_TEST_PICTURES_DIR "/dataaccess-health-import.png"));

    // Nothing on the page is touched after this: the importer and the list have to notice the loss
    // by themselves. The entry stays, marked as missing, because the link is still kept.
    ASSERT_TRUE(QFile::remove(linked));
    ASSERT_TRUE(QTest::qWaitFor([&] { return links->count() == 1 && links->item(0)->text().endsWith(u" (missing)"); },
                                kEventWaitMs));
    links->setCurrentRow(0);
    page->findChild<QPushButton*>(QStringLiteral("dataaccess.health.removeLink"))->click();
    EXPECT_EQ(links->count(), 0);
    // The list widget and the importer's own links are checked separately, so a row that vanishes
    // while its link is kept would fail here.
    EXPECT_TRUE(imports.links().isEmpty());
}

// Puts the page into the real settings window. The bus notification and the callback write to the
// same list, `events`, so a test sees their order as well as their number.
class SettingsWindowTest : public DataAccessTest {
protected:
    void SetUp() override {
        UpdaterConfiguration configuration;
        configuration.defaults = DefaultsStore::atPath(folder.filePath(QStringLiteral("updates.json")));
        updates = std::make_unique<MacUpdates>(configuration, UpdaterUserInterface{});
        state = std::make_unique<MacAppState>(std::make_unique<AppModel>(SpecialDaysModel::shared(), GoogleFontCache::shared()),
                                              nullptr);
        windows = std::make_unique<AppWindows>(*state);
        // The maker runs later, when a settings window is built, and gives fresh parts on the
        // fixture's defaults file. It holds `this`, which is why TearDown has to take the hooks
        // away.
        installSettingsWindow(*windows, *updates, [this] {
            SettingsView::Parts parts;
            parts.defaults = defaults();
            parts.stores = stores();
            parts.afterAccessChange = [this] { events.append(QStringLiteral("reloaded")); };
            return parts;
        });
        NotificationBus::instance().observe(QStringLiteral("DataAccessChanged"), &guard,
                                            [this](const QVariantMap&) { events.append(QStringLiteral("posted")); });
    }
    // The windows go first, while the state and the updates wrapper they refer to still exist. The
    // two hooks are process-wide, and one left behind could call into a fixture that is gone.
    void TearDown() override {
        windows.reset();
        MacSettingsView::setMaker({});
        setDataAccessPageHandler({});
    }
    // Null when no settings window is open or its content is something else, so tests assert on it
    // before use.
    SettingsView* view() const {
        QMainWindow* window = windows->settingsWindow();
        return window ? qobject_cast<SettingsView*>(window->centralWidget()) : nullptr;
    }

    QObject guard;
    QStringList events;
    std::unique_ptr<MacUpdates> updates;
    // This member hides the base fixture's `state` function, so tests of this class cannot read a
    // label by that name.
    std::unique_ptr<MacAppState> state;
    std::unique_ptr<AppWindows> windows;
};

// Goes the user's way from a row of the data sources section. The weather row leads to the
// location kind, since that is the access weather depends on here.
TEST_F(SettingsWindowTest, ASettingsButtonOpensThePageAtItsKind) {
    state->model().setSources({AppModel::SourceRow{"weather", "Weather", WidgetDataAuthorization::denied, {}}});
    DataSourcesSection section(state->model(), std::nullopt, QStringLiteral("T"), std::nullopt, false);
    QWidget* row = section.findChild<QWidget*>(QLatin1String(DataSourcesSection::rowNamePrefix) + QStringLiteral("weather"));
    ASSERT_TRUE(row);
    row->findChild<QAbstractButton*>(QStringLiteral("settings"))->click();

    ASSERT_TRUE(view());
    // Keyboard focus exists only in an active window, so the focus check below would fail without
    // this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(windows->settingsWindow()));
    EXPECT_EQ(view()->tabs()->currentIndex(), SettingsView::dataAccess);
    QWidget* location = view()->findChild<QWidget*>(DataAccessPage::controlName(QStringLiteral("location")));
    ASSERT_TRUE(location);
    // Being on the right tab is not enough: the control of the kind itself must take the focus,
    // which can arrive a few events later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == location; }, kEventWaitMs));
    EXPECT_TRUE(location->isVisible());
}

// A change is announced when the page is left, not when it is made. Both ways of leaving are
// tried: another tab, and closing the window.
TEST_F(SettingsWindowTest, ClosingThePageAfterAChangeAnnouncesItOnce) {
    openDataAccessPage(QStringLiteral("calendar"));
    ASSERT_TRUE(view());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(windows->settingsWindow()));
    // Looking changes nothing.
    view()->tabs()->setCurrentIndex(SettingsView::updates);
    // The page was opened and left without a change, so nothing may be announced.
    EXPECT_TRUE(events.isEmpty());

    view()->tabs()->setCurrentIndex(SettingsView::dataAccess);
    control<QComboBox>(*view(), "calendar")->setCurrentIndex(1);
    // The change is already made here, but the page is still open.
    EXPECT_TRUE(events.isEmpty());
    view()->tabs()->setCurrentIndex(SettingsView::connections);
    // The bus notification comes before the callback, and each comes once.
    EXPECT_EQ(events, (QStringList{"posted", "reloaded"}));

    // Back on the same page for a second change. That it gives exactly one more pair shows the
    // first announcement cleared the page's memory of a change.
    view()->tabs()->setCurrentIndex(SettingsView::dataAccess);
    control<QComboBox>(*view(), "calendar")->setCurrentIndex(0);
    windows->settingsWindow()->close();
    EXPECT_EQ(events, (QStringList{"posted", "reloaded", "posted", "reloaded"}));
    EXPECT_EQ(grants().grant(QStringLiteral("calendar")), QStringLiteral("fullAccess"));
}

// Connects the prompt to stores of its own for each test, so that a request made to a store ends
// in a real message box.
class AccessPromptTest : public DataAccessTest {
protected:
    void SetUp() override {
        events = std::make_unique<EventStore>(folder.filePath(QStringLiteral("Calendars")));
        // The store shares the fixture's defaults file, so an answer to the prompt can be read
        // back through `grants()`.
        events->keepGrantsIn(grants());
        location = std::make_unique<DeviceLocation>(DeviceLocationLimits{}, DeviceLocation::Backend{}, grants());
        health = std::make_unique<healthstore::HealthStore>(folder.filePath(QStringLiteral("health.sqlite")));
        photos = std::make_unique<PhotoLibrary>(
            PhotoLibrary::Configuration{defaults(), folder.path(), folder.filePath(QStringLiteral("photos.sqlite"))});
        AccessPrompt::install(*events, *location, *health, *photos);
    }

    std::unique_ptr<EventStore> events;
    std::unique_ptr<DeviceLocation> location;
    std::unique_ptr<healthstore::HealthStore> health;
    std::unique_ptr<PhotoLibrary> photos;
};

// Asks for calendars and then for reminders with the same store. Allowing the first must not
// answer the second, and Escape has to count as an answer.
TEST_F(AccessPromptTest, AllowAndEscapeAreKeptAsTheStoresAnswers) {
    const auto window = activeWindow();
    // The task starts at the call and stays open until the box is answered. Waiting for it at once
    // would block the test before it could click, so it is kept and awaited after the click.
    QCoro::Task<EventStoreAccess> asking = events->requestFullAccess(EventStoreEntityType::event);
    QMessageBox* box = prompt();
    ASSERT_TRUE(box);
    // The box belongs to the active window and blocks that window alone.
    EXPECT_EQ(box->parentWidget(), window.get());
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->text(), QStringLiteral("Allow Widget Zindle to read your calendars?"));
    EXPECT_EQ(box->informativeText(),
              QStringLiteral("Widgets that show this data read it. You can change this in Settings \u203A Data Access."));
    auto* allow = box->findChild<QPushButton*>(QLatin1String(AccessPrompt::allowName));
    ASSERT_TRUE(allow);
    EXPECT_EQ(allow->text(), QStringLiteral("Allow"));
    EXPECT_EQ(box->findChild<QPushButton*>(QLatin1String(AccessPrompt::denyName))->text(), QStringLiteral("Don't Allow"));
    allow->click();
    EXPECT_EQ(QCoro::waitFor(std::move(asking)), EventStoreAccess::fullAccess);
    EXPECT_EQ(grants().grant(QStringLiteral("calendar")), QStringLiteral("fullAccess"));

    QCoro::Task<EventStoreAccess> reminders = events->requestFullAccess(EventStoreEntityType::reminder);
    box = prompt();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), QStringLiteral("Allow Widget Zindle to read your reminders?"));
    // Closing the box by Escape is recorded as "denied". It does not leave the kind unasked, as
    // having no window does in the next test.
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(QCoro::waitFor(std::move(reminders)), EventStoreAccess::denied);
    EXPECT_EQ(grants().grant(QStringLiteral("reminders")), QStringLiteral("denied"));
}

// Without a window to sit on there is no prompt, and the request has to finish at once with no
// answer kept, so the kind can still be asked later.
TEST_F(AccessPromptTest, WithNoWindowOnScreenNothingIsAskedAndTheKindStaysNotAsked) {
    // A window left active by something else would bring up a real prompt, and the wait below
    // would hang for an answer nobody gives.
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    EXPECT_EQ(QCoro::waitFor(events->requestFullAccess(EventStoreEntityType::event)), EventStoreAccess::notDetermined);
    EXPECT_EQ(events->authorizationStatus(EventStoreEntityType::event), EventStoreAccess::notDetermined);
    // An empty result means that nobody was asked, which is different from a refusal.
    EXPECT_EQ(QCoro::waitFor(AccessPrompt::ask(QStringLiteral("location"))), std::nullopt);
    EXPECT_EQ(QCoro::waitFor(photos->requestAccess()), PhotoLibraryAccess::notDetermined);
    // Nothing is written at all, as opposed to a stored "notDetermined".
    EXPECT_EQ(grants().grant(QStringLiteral("photos")), std::nullopt);
    const DataAccessPage page(defaults(), stores());
    EXPECT_EQ(page.stateText(QStringLiteral("calendar")), QStringLiteral("Not asked yet"));
    for (const char* kind : {"calendar", "reminders", "location", "health", "photos"})
        EXPECT_TRUE(AccessPrompt::question(QString::fromLatin1(kind)).startsWith(QStringLiteral("Allow Widget Zindle to read ")));
    EXPECT_EQ(AccessPrompt::question(QStringLiteral("location")), QStringLiteral("Allow Widget Zindle to read this computer's location?"));
}

}  // namespace
