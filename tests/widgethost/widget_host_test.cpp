/*
 * Drives a real WidgetHost on a private session bus and checks what its windows show and what it
 * sends. The fixture plays the two services around the host, the application's intents and the
 * desktop portal, each on its own connection. A test that needs widgets from the start writes
 * manifests and a registry into the temporary container before startHost(). Results are then read
 * from grabbed window pixels and from the calls the peer recorded. Effects that cross the bus are
 * polled for with a timeout, while steps of the test clock are checked at once.
 */
#include "tests/support/event_wait.h"
#include "widgethost/widget_host.h"
#include "widgethost/host_clock.h"

#include "platform/appearance/system_appearance.h"
#include "platform/foundation/shared_container.h"
#include "platform/intents/widget_intents.h"
#include "platform/widgetcenter/widget_center.h"
#include "tests/support/session_bus.h"
#include "tests/support/temporary_container.h"
#include "tests/widgethost/host_fixture.h"
#include "widget/renderstore/display_size.h"
#include "widgethost/setup_dialog.h"
#include "widgethost/widget_window.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

// The portal's appearance setting, so that the host follows a real change signal.
class HostPortalSettings : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // What ReadOne answers; changeScheme() keeps it equal to the value it announces.
    uint scheme = 0;

public Q_SLOTS:
    // Both arguments are ignored, so a read of whatever setting gets the colour scheme.
    QDBusVariant ReadOne(const QString&, const QString&) { return QDBusVariant(scheme); }
};

namespace widget_host_test {

namespace {

// A wall clock that stands still until the test moves it.
class SteppedClock : public HostClock {
public:
    explicit SteppedClock(Instant start) : now_(start) {}
    Instant now() const override { return now_; }
    // The time moves before the signal goes out, so a directly connected slot that calls now()
    // already reads the new time.
    void advance(double seconds) {
        now_ = now_.addingSeconds(seconds);
        Q_EMIT jumped();
    }

private:
    Instant now_;
};

// The id matches the first entity of FixedIntents, and without a second part the host names this
// content plainly "p1" in its calls.
const WidgetTarget pageTarget{QStringLiteral("p1"), std::nullopt};
const QColor red(200, 30, 30);
const QColor blue(30, 30, 200);
const QColor green(30, 160, 60);

// Passing no content gives a widget that is registered but not yet set up, which the fault test
// uses as "w4".
HostRegistry::HostWidget smallWidget(const QString& id, const std::optional<WidgetTarget>& content) {
    return {id, {QLatin1String(HostRegistry::widgetKind), QLatin1String(WidgetCenter::familySmall), content, {}}};
}

QImage grabbed(WidgetWindow* window) { return window->grab().toImage(); }

// Waits until the window shows the colour at its centre.
bool waitForColor(WidgetWindow* window, const QColor& color, int timeout = kEventWaitMs) {
    // The wait keeps the event loop running between tries, so bus messages and timers of the host
    // are handled meanwhile. The colour must match exactly, and a null grab counts as not yet
    // instead of being read.
    return QTest::qWaitFor([&] {
        const QImage image = grabbed(window);
        return !image.isNull() && image.pixelColor(image.width() / 2, image.height() / 2) == color;
    }, timeout);
}

// The configuration intent's answers in tests.
class FixedIntents : public WidgetIntentsProvider {
public:
    QList<WidgetContentEntity> suggestedEntities() const override {
        // One entity without a detail and one with it, so the set-up has both forms to list. In
        // the id "p2~v" the part after the tilde ends up as the second member of the WidgetTarget.
        return {{QStringLiteral("p1"), QStringLiteral("Clock"), std::nullopt},
                {QStringLiteral("p2~v"), QStringLiteral("Weather"), QStringLiteral("Dark")}};
    }
    // The requested ids are ignored; the answer is the full list.
    QList<WidgetContentEntity> entities(const QStringList&) const override { return suggestedEntities(); }
    std::optional<WidgetContentEntity> defaultEntity() const override { return suggestedEntities().first(); }
    QString title(const QString& pageID, const std::optional<QString>&) const override {
        // Every page other than "p1" is titled "Weather".
        return pageID == QLatin1String("p1") ? QStringLiteral("Clock") : QStringLiteral("Weather");
    }
    QList<WidgetSpotEntity> spotChoices(HTMLWidgetSize) const override {
        return {{QStringLiteral("00"), QStringLiteral("Top")}, {QStringLiteral("01"), QStringLiteral("Top right")}};
    }
    // The empty size is harmless because spotChoices() doesn't look at it.
    QList<WidgetSpotEntity> spotsForIDs(const QStringList&, HTMLWidgetSize) const override { return spotChoices({}); }
};

// SetUp() brings up both services and the appearance but no host, so that each test can prepare
// its files first and then call startHost(). A failed assertion in SetUp() keeps the test body
// from running.
class HostTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bus.isRunning());
        application = bus.connect(QStringLiteral("application"));
        new WidgetIntentsAdaptor(&peer, application, std::make_shared<FixedIntents>());
        // The object is exported before the bus name is taken, so a client that sees the name can
        // already reach the object. The portal below follows the same order.
        ASSERT_TRUE(application.registerObject(QLatin1String(WidgetIntents::objectPath), &peer,
                                               QDBusConnection::ExportAllSlots | QDBusConnection::ExportAdaptors));
        ASSERT_TRUE(application.registerService(QLatin1String(WidgetIntents::busName)));
        portalConnection = bus.connect(QStringLiteral("portal"));
        ASSERT_TRUE(portalConnection.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                                                    QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(portalConnection.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
        appearance = std::make_unique<SystemAppearance>(bus.connect(QStringLiteral("appearance")));
        // The portal is noticed through the event loop. Waiting here means that a later
        // SettingChanged signal meets an appearance that already knows its portal.
        ASSERT_TRUE(QTest::qWaitFor([&] { return appearance->hasPortal(); }, kEventWaitMs));
    }

    // With no clock given, the host gets a null pointer and the test doesn't steer its time.
    void startHost(HostClock* clock = nullptr) {
        host = std::make_unique<WidgetHost>(bus.connect(QStringLiteral("host")), *appearance, clock);
        host->start();
    }

    void changeScheme(uint scheme) {
        // Set before the signal is sent, so a listener that reads the setting again instead of
        // using the signal's value gets the same answer.
        portal.scheme = scheme;
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                         QStringLiteral("org.freedesktop.portal.Settings"),
                                                         QStringLiteral("SettingChanged"));
        // The arguments are namespace, key and value. The value is wrapped in QDBusVariant because
        // the portal's signal carries a variant; a bare uint would give the message another
        // signature.
        signal << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
               << QVariant::fromValue(QDBusVariant(scheme));
        // Sent on the connection that owns the portal's name, so the sender matches for receivers
        // that filter by service.
        portalConnection.send(signal);
    }

    // Members are destroyed in reverse order: the host goes before the appearance it was given,
    // and the bus and the container outlast them both. Keep this order when adding members.
    TemporaryContainer container;
    PrivateSessionBus bus;
    QDBusConnection application{QString()};
    QDBusConnection portalConnection{QString()};
    ApplicationPeer peer;
    HostPortalSettings portal;
    std::unique_ptr<SystemAppearance> appearance;
    std::unique_ptr<WidgetHost> host;
};

}  // namespace

TEST_F(HostTest, ShowsTheCurrentEntryThenTheNextAtItsDateAndFollowsTheAppearance) {
    const QSizeF points = displaySize(HTMLWidgetSize::small);
    // Read once, so that the entry dates and the stepped clock share one origin and the offsets
    // below are exact.
    const Instant now = Instant::now();
    SteppedClock clock(now);
    // At offset 0 the entries dated -600 and -60 have both begun, and the later one wins: red,
    // with blue as its dark look. The green entry at +60 is still to come.
    writeFixtureManifest(RenderJob{pageTarget, HTMLWidgetSize::small},
                         {{now.addingSeconds(-600), blue, std::nullopt, {}},
                          {now.addingSeconds(-60), red, blue, {}},
                          {now.addingSeconds(60), green, std::nullopt, {}}},
                         QStringLiteral("0000000A"), points);
    writeFixtureRegistry(container.root(), {smallWidget(QStringLiteral("w1"), pageTarget)});
    startHost(&clock);

    WidgetWindow* window = host->window(QStringLiteral("w1"));
    ASSERT_NE(window, nullptr);
    // The window has to be on screen before the screen picture below can include it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(window->size(), points.toSize());
    const QImage shown = grabbed(window);
    saveTestPicture(shown, QStringLiteral("widgethost-current-entry"));
    saveTestPicture(window->screen()->grabWindow(0).toImage(), QStringLiteral("widgethost-screen"));
    // Compares the whole picture, not just the centre, so wrong scaling or an offset fails too.
    EXPECT_TRUE(samePixels(shown, fixturePicture(points.toSize(), red)));

    // The dark appearance shows the entry's other look.
    changeScheme(1);
    // The change travels over the bus, hence the wait.
    EXPECT_TRUE(waitForColor(window, blue));
    changeScheme(0);
    EXPECT_TRUE(waitForColor(window, red));

    // The next entry at its date and not before.
    clock.advance(59);
    // Offset 59 is one second short of the green entry, so red must still be there.
    EXPECT_TRUE(samePixels(grabbed(window), fixturePicture(points.toSize(), red)));
    // Offset 60 is exactly the entry's date, which counts as begun. No wait stands between the
    // step and the grab, so the host has to react to the jump without another turn of the event
    // loop.
    clock.advance(1);
    EXPECT_TRUE(samePixels(grabbed(window), fixturePicture(points.toSize(), green)));
}

TEST_F(HostTest, ReloadsOnEveryGenerationBump) {
    const QSizeF points = displaySize(HTMLWidgetSize::small);
    const RenderJob job{pageTarget, HTMLWidgetSize::small};
    writeFixtureManifest(job, {{Instant::now(), red, std::nullopt, {}}}, QStringLiteral("00000001"), points);
    writeFixtureRegistry(container.root(), {smallWidget(QStringLiteral("w1"), pageTarget)});
    startHost();
    WidgetWindow* window = host->window(QStringLiteral("w1"));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(waitForColor(window, red));

    // Each colour differs from the one before it, the first also from the red shown at the start.
    // A wait can therefore succeed only once the new picture is in, not on a leftover one.
    const QColor colors[] = {green, blue, red, green};
    int round = 2;
    for (const QColor& color : colors) {
        // The generation runs from "00000002" to "00000005". A single digit keeps it at eight
        // characters, so this pattern holds for rounds up to 9.
        writeFixtureManifest(job, {{Instant::now(), color, std::nullopt, {}}},
                             QStringLiteral("0000000%1").arg(round++), points);
        // Asked for only after the manifest is written, so the reload finds the new generation on
        // disk.
        ASSERT_TRUE(WidgetCenter::reloadTimelines(QLatin1String(HostRegistry::widgetKind)));
        EXPECT_TRUE(waitForColor(window, color)) << "round " << round;
    }
}

TEST_F(HostTest, AClickInATapAreaSendsItsActionAndAClickElsewhereNothing) {
    const QSizeF points = displaySize(HTMLWidgetSize::small);
    HTMLHotspot hotspot;
    hotspot.action = QStringLiteral("reminders.toggle:R1");
    // The area spans x 100 to 140 and y 100 to 130. The click at (120, 115) hits its middle, while
    // (20, 130) lies well to the left of it.
    hotspot.x = 100;
    hotspot.y = 100;
    hotspot.width = 40;
    hotspot.height = 30;
    writeFixtureManifest(RenderJob{pageTarget, HTMLWidgetSize::small}, {{Instant::now(), red, std::nullopt, {hotspot}}},
                         QStringLiteral("00000001"), points);
    writeFixtureRegistry(container.root(), {smallWidget(QStringLiteral("w1"), pageTarget)});
    startHost();
    WidgetWindow* window = host->window(QStringLiteral("w1"));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(waitForColor(window, red));

    // A click outside, then one inside: the bus keeps their order, so once the second call is
    // in, a call for the first would be too.
    const QString tapName = QStringLiteral("html-widget-action");
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(20, 130));
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(120, 115));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !peer.callsOf(tapName).isEmpty(); }, kEventWaitMs));
    const auto calls = peer.callsOf(tapName);
    // Exactly one call proves that the click outside sent nothing, since it would have arrived
    // first.
    ASSERT_EQ(calls.size(), 1);
    ASSERT_EQ(calls.first().parameter.size(), 1);
    const QVariantMap values = calls.first().parameter.first().toMap();
    EXPECT_EQ(values.value(QStringLiteral("Action")).toString(), QStringLiteral("reminders.toggle:R1"));
    EXPECT_EQ(values.value(QStringLiteral("Widget size")).toString(), QStringLiteral("small"));
    EXPECT_EQ(values.value(QStringLiteral("Widget content")).toString(), QStringLiteral("p1"));

    // The single entry's timeline has run out: fresh pictures were asked for once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !peer.callsOf(QStringLiteral("bg-refresh")).isEmpty(); }, kEventWaitMs));
    // The entry is still the same exhausted one, so this reload must not ask for pictures again.
    host->reloadAll();
    ASSERT_TRUE(waitForQueuedWork());
    // A tap sent after the reload arrives after any request the reload made.
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(120, 115));
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.callsOf(tapName).size() == 2; }, kEventWaitMs));
    // Still the one request from before the reload.
    EXPECT_EQ(peer.callsOf(QStringLiteral("bg-refresh")).size(), 1);
}

// No manifest is written, since the hints belong to the window and don't depend on a picture.
TEST_F(HostTest, SetsTheDesktopWindowHints) {
    // The properties read below exist only on X11, so other platforms skip the test.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs X11";
    writeFixtureRegistry(container.root(), {smallWidget(QStringLiteral("w1"), pageTarget)});
    startHost();
    WidgetWindow* window = host->window(QStringLiteral("w1"));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_NE(x11, nullptr);
    xcb_connection_t* connection = x11->connection();
    const auto atom = [&](const char* name) {
        // The 0 asks the server to create the atom if it is unknown, so a name nobody has used
        // still gets a value. The length leaves out the terminating null.
        auto* reply = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        // xcb replies are allocated with malloc and belong to the caller; free() accepts the null
        // of a failed request.
        free(reply);
        return value;
    };
    // Reads the property from its start without deleting it. The 32 counts four-byte units, so up
    // to 32 atoms come back.
    auto* reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, xcb_window_t(window->winId()), atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 32),
        nullptr);
    ASSERT_NE(reply, nullptr);
    const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    // The length is in bytes and an atom takes four: three atoms give 12 / 4 = 3. The list copies
    // the values, which lie inside the reply, before the reply is freed.
    const QList<xcb_atom_t> states(values, values + xcb_get_property_value_length(reply) / 4);
    free(reply);
    for (const char* name : {"_NET_WM_STATE_BELOW", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"})
        EXPECT_TRUE(states.contains(atom(name))) << name;
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(window->testAttribute(Qt::WA_TranslucentBackground));
}

// Puts one good widget among three that can't show a picture: "w1" has a manifest that doesn't
// parse, "w3" has none, and "w4" has no content. The good one must not suffer from its neighbours.
TEST_F(HostTest, FaultsStayWithTheirWidget) {
    const QSizeF points = displaySize(HTMLWidgetSize::small);
    const WidgetTarget broken{QStringLiteral("broken"), std::nullopt};
    const WidgetTarget missing{QStringLiteral("missing"), std::nullopt};
    writeFixtureManifest(RenderJob{pageTarget, HTMLWidgetSize::small}, {{Instant::now(), red, std::nullopt, {}}},
                         QStringLiteral("00000001"), points);
    // Written by hand, since the fixture helper produces valid manifests; the folder has to exist
    // before the file can be opened.
    QDir().mkpath(container.path(QStringLiteral("Renders/broken")));
    QFile manifest(container.path(QStringLiteral("Renders/broken/page-small.json")));
    ASSERT_TRUE(manifest.open(QIODevice::WriteOnly));
    manifest.write("{not json");
    // Closing flushes the text to disk before the host reads it.
    manifest.close();
    writeFixtureRegistry(container.root(), {smallWidget(QStringLiteral("w1"), broken), smallWidget(QStringLiteral("w2"), pageTarget),
                                            smallWidget(QStringLiteral("w3"), missing),
                                            smallWidget(QStringLiteral("w4"), std::nullopt)});
    startHost();
    // Even a widget without a usable picture gets its window.
    ASSERT_EQ(host->windows().size(), 4);
    EXPECT_TRUE(waitForColor(host->window(QStringLiteral("w2")), red));
    for (const char* id : {"w1", "w3", "w4"}) {
        WidgetWindow* window = host->window(QLatin1String(id));
        EXPECT_FALSE(window->hasPicture()) << id;
        const QImage placeholder = grabbed(window);
        saveTestPicture(placeholder, QStringLiteral("widgethost-placeholder-") + QLatin1String(id));
        // Never an empty window: the placeholder paints its box.
        EXPECT_GT(placeholder.pixelColor(placeholder.width() / 2, placeholder.height() / 2).alpha(), 0) << id;
    }

    // A registry that no longer reads keeps the widgets shown.
    QFile registry(container.path(QLatin1String(WidgetCenter::registryFile)));
    ASSERT_TRUE(registry.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Valid JSON, but an array, which the host must treat as unreadable and not as a registry
    // without widgets.
    registry.write("[]");
    registry.close();
    host->reloadAll();
    EXPECT_EQ(host->windows().size(), 4);
}

// Walks the set-up from an empty host to a new widget: the choices come from FixedIntents, "Done"
// writes the registry, and the host then opens a window and sends a refresh call for it.
TEST_F(HostTest, TheSetUpListsContentAndSpotsWritesTheRegistryAndAsksForAPicture) {
    startHost();
    EXPECT_TRUE(host->windows().isEmpty());
    host->openSetUp();
    SetupDialog* dialog = nullptr;
    // The host hands out no pointer to its dialog, so the test finds it by object name among the
    // application's top-level widgets.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("host.setup")) dialog = qobject_cast<SetupDialog*>(widget);
    }
    ASSERT_NE(dialog, nullptr);
    auto* content = dialog->findChild<QListWidget*>(QStringLiteral("host.setup.content"));
    auto* size = dialog->findChild<QComboBox*>(QStringLiteral("host.setup.size"));
    auto* spot = dialog->findChild<QComboBox*>(QStringLiteral("host.setup.spot"));
    ASSERT_TRUE(content && size && spot);
    // Content and spots are answered over the bus, so the dialog fills some time after it opens.
    ASSERT_TRUE(QTest::qWaitFor([&] { return content->count() == 2 && spot->count() == 2; }, kEventWaitMs));
    EXPECT_EQ(content->item(1)->text(), QStringLiteral("Weather — Dark"));
    content->setCurrentRow(1);
    // Looked up by the stored value, so the visible label may change freely.
    size->setCurrentIndex(size->findData(QStringLiteral("medium")));
    // Spots are offered per size, so the test makes sure both are listed again before picking the
    // second, "01".
    ASSERT_TRUE(QTest::qWaitFor([&] { return spot->count() == 2; }, kEventWaitMs));
    spot->setCurrentIndex(1);
    saveTestPicture(dialog->grab().toImage(), QStringLiteral("widgethost-setup"));
    dialog->findChild<QPushButton*>(QStringLiteral("host.setup.done"))->click();

    // Read back from the registry itself, which shows that the choice was stored and not merely
    // kept in the dialog.
    const auto widgets = HostRegistry::installedWidgets();
    ASSERT_TRUE(widgets.has_value());
    ASSERT_EQ(widgets->size(), 1);
    EXPECT_EQ(widgets->first().info.family, QStringLiteral("systemMedium"));
    // The entity id "p2~v" is split at the tilde into its two parts.
    EXPECT_EQ(widgets->first().info.content, (WidgetTarget{QStringLiteral("p2"), QStringLiteral("v")}));
    EXPECT_EQ(widgets->first().info.spots.value(QStringLiteral("medium")).id(), QStringLiteral("01"));
    EXPECT_EQ(host->windows().size(), 1);

    const QString tapName = QStringLiteral("html-widget-action");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !peer.callsOf(tapName).isEmpty(); }, kEventWaitMs));
    // value(0) gives an invalid variant if the call had no parameter, so the checks below fail
    // instead of the test crashing.
    const QVariantMap values = peer.callsOf(tapName).first().parameter.value(0).toMap();
    EXPECT_EQ(values.value(QStringLiteral("Action")).toString(), QStringLiteral("refresh"));
    EXPECT_EQ(values.value(QStringLiteral("Widget size")).toString(), QStringLiteral("medium"));
    EXPECT_EQ(values.value(QStringLiteral("Widget content")).toString(), QStringLiteral("p2~v"));
    // Until a picture arrives the window shows the content's title.
    WidgetWindow* window = host->windows().first();
    EXPECT_FALSE(window->hasPicture());
    // The title is asked for over the bus as well, so it may come after the window.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->placeholderTitle() == QStringLiteral("Weather"); }, kEventWaitMs));
    saveTestPicture(window->grab().toImage(), QStringLiteral("widgethost-new-widget"));
}

}  // namespace widget_host_test

#include "widget_host_test.moc"
