// The device location on a real NMEA position source in simulation mode over small logs (a
// fix, none, a late one), with the grant in a temporary defaults file and the service check on
// a private bus.
#include "WidgetDataWeather/device_location.h"

#include "platform/defaults/defaults_store.h"
#include "platform/foundation/continuous_clock.h"
#include "tests/support/event_wait.h"
#include "tests/support/run_task.h"
#include "tests/support/session_bus.h"

#include <QCoroTask>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QGeoPositionInfoSource>
#include <QNmeaPositionInfoSource>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>

namespace device_location_test {

using namespace std::chrono_literals;

// WEATHER_FIXTURES has to be a string literal set by the build, because it is joined to the slash
// at compile time.
QString fixture(const char* name) { return QStringLiteral(WEATHER_FIXTURES "/") + QLatin1String(name); }

// An NMEA source whose every request is refused, as the desktop's position service refuses an
// application the user has not allowed.
class RefusingNmeaSource final : public QNmeaPositionInfoSource {
public:
    explicit RefusingNmeaSource(QObject* parent) : QNmeaPositionInfoSource(SimulationMode, parent) {}
    // Reports the error from inside the call and leaves out the base request, so neither a
    // position nor a timeout follows. The listener must cope with an error that arrives before
    // requestUpdate returns.
    void requestUpdate(int timeout) override {
        Q_UNUSED(timeout);
        setError(AccessError);
    }
};

// An NMEA source replaying a log at its recorded pace that counts the requests it is asked and
// the fixes it gives.
class CountedNmeaSource final : public QNmeaPositionInfoSource {
public:
    // The counters are shared pointers because the device creates the source itself, and the test
    // has no other way to reach it.
    CountedNmeaSource(std::shared_ptr<int> requests, std::shared_ptr<int> fixes, QObject* parent)
        : QNmeaPositionInfoSource(SimulationMode, parent), requests_(std::move(requests)) {
        // Connected in the constructor, before the device receives the source. Qt runs directly
        // connected slots in the order of connection, so the count is raised before a slot the
        // device connects later.
        connect(this, &QGeoPositionInfoSource::positionUpdated, this, [fixes](const QGeoPositionInfo& position) {
            if (position.isValid()) ++*fixes;
        });
    }
    // Counts the request and then lets the real source serve it, so the timing stays that of the
    // replayed log.
    void requestUpdate(int timeout) override {
        ++*requests_;
        QNmeaPositionInfoSource::requestUpdate(timeout);
    }

private:
    std::shared_ptr<int> requests_;
};

// The log's source; no log gives a refusing source. `requests` counts the platform requests,
// `fixes` the positions the source gave.
DeviceLocation::Backend nmeaBackend(const QString& log, std::optional<QDBusConnection> bus = std::nullopt,
                                    std::shared_ptr<int> requests = std::make_shared<int>(0),
                                    std::shared_ptr<int> fixes = std::make_shared<int>(0)) {
    DeviceLocation::Backend backend;
    // The captured pointers are shared by every source this backend makes, so the counts add up
    // across sources.
    backend.makeSource = [log, requests, fixes](QObject* parent) -> QGeoPositionInfoSource* {
        // The refusing source ignores both counters, so they stay at zero in tests that give no
        // log.
        if (log.isEmpty()) return new RefusingNmeaSource(parent);
        auto* source = new CountedNmeaSource(requests, fixes, parent);
        // The file is a child of the source and is deleted with it. It is handed over unopened, as
        // the source opens it for reading itself.
        source->setDevice(new QFile(log, source));
        return source;
    };
    // Without a bus, the backend keeps whatever serviceBus it starts with.
    if (bus) backend.serviceBus = [bus](const QGeoPositionInfoSource&) { return bus; };
    return backend;
}

DeviceLocation::Limits testLimits() {
    DeviceLocation::Limits limits;
    // The three limits have to keep their order. A caller gives up after 1000 ms, the pause of
    // 2500 ms is long enough to test a call inside it, and the platform request may run for 5000
    // ms, past the caller's wait.
    limits.timeout = 1000ms;
    limits.emptyPause = 2500ms;
    limits.requestLimit = 5000ms;
    return limits;
}

// Default arguments are evaluated at each call, so devices made without counters do not share any.
std::unique_ptr<DeviceLocation> grantedDevice(const QString& log, DeviceLocation::Limits limits = testLimits(),
                                              std::shared_ptr<int> requests = std::make_shared<int>(0),
                                              std::shared_ptr<int> fixes = std::make_shared<int>(0)) {
    auto device = std::make_unique<DeviceLocation>(limits, nmeaBackend(log, std::nullopt, requests, fixes));
    // Sets the grant directly, so the location tests need neither a prompt nor a defaults file.
    device->setAuthorizationStatus(WidgetDataAuthorization::authorized);
    return device;
}

double secondsSince(ContinuousClock::Duration start) { return durationSeconds(ContinuousClock::now() - start); }

// Holds a bare pointer across the wait, so the device must outlive the task.
QCoro::Task<Result<Location>> locate(DeviceLocation* device, CancellationToken token = {}) {
    co_return co_await device->currentLocation(token);
}

// Both results of two calls made at once.
QCoro::Task<std::pair<Result<Location>, Result<Location>>> locateTwice(DeviceLocation* device) {
    // A QCoro task starts running when it is called, so both calls are under way before the first
    // co_await. Awaiting the first before making the second would test reuse of a fix instead of
    // sharing a request.
    QCoro::Task<Result<Location>> first = device->currentLocation({});
    QCoro::Task<Result<Location>> second = device->currentLocation({});
    Result<Location> a = co_await std::move(first);
    Result<Location> b = co_await std::move(second);
    co_return std::pair{std::move(a), std::move(b)};
}

// Sleeps in a coroutine instead of blocking the thread, so timers and the position source can go
// on working meanwhile.
void pumpFor(std::chrono::milliseconds span) { (void)runTask(ContinuousClock::sleep(span)); }

TEST(DeviceLocation, ARecordedFixIsSharedBySimultaneousCallersAndReusedWhileYoung) {
    const auto requests = std::make_shared<int>(0);
    const auto device = grantedDevice(fixture("fix.nmea"), testLimits(), requests);
    const auto [first, second] = runTask(locateTwice(device.get()));
    // Two callers, one platform request: the second call joined the first one's wait.
    EXPECT_EQ(*requests, 1);
    ASSERT_TRUE(first.has_value()) << first.error().message.toStdString();
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(*first, *second);
    // NMEA writes degrees and minutes, in which 41.7151 degrees is 41 degrees and 42.906 minutes.
    // The converted value is therefore compared within a tolerance.
    EXPECT_NEAR(first->latitude, 41.7151, 1e-4);
    EXPECT_NEAR(first->longitude, 44.8271, 1e-4);
    ASSERT_TRUE(first->timestamp.has_value());

    // Younger than the maximum age: answered at once, the same fix.
    const ContinuousClock::Duration start = ContinuousClock::now();
    const Result<Location> again = runTask(locate(device.get()));
    EXPECT_LT(secondsSince(start), 0.2);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(*again, *first);
    // The count is still one, which shows that the quick answer was the kept fix and not a fast
    // new request.
    EXPECT_EQ(*requests, 1);
}

TEST(DeviceLocation, NoFixIsUnavailableThenAnsweredAtOnceDuringThePauseThenAskedAgain) {
    const auto requests = std::make_shared<int>(0);
    const auto device = grantedDevice(fixture("none.nmea"), testLimits(), requests);
    ContinuousClock::Duration start = ContinuousClock::now();
    const Result<Location> first = runTask(locate(device.get()));
    // The wait is 1000 ms. The bound of 0.95 s leaves 50 ms for a timer that fires slightly early.
    EXPECT_GE(secondsSince(start), 0.95);
    ASSERT_FALSE(first.has_value());
    EXPECT_EQ(first.error(), Error(LocationError::unavailable()));

    start = ContinuousClock::now();
    const Result<Location> during = runTask(locate(device.get()));
    // Far below the one second timeout, so the call cannot have waited again. With the request
    // count still at one below, the answer comes from the pause.
    EXPECT_LT(secondsSince(start), 0.2);
    EXPECT_EQ(during.error().message, QStringLiteral("Location unavailable"));
    EXPECT_EQ(*requests, 1);

    // Waits 100 ms longer than the pause of 2500 ms, so the next call falls after its end.
    pumpFor(2600ms);
    start = ContinuousClock::now();
    const Result<Location> after = runTask(locate(device.get()));
    // Again a full wait, and the second request counted below shows that the source was really
    // asked anew.
    EXPECT_GE(secondsSince(start), 0.95);
    EXPECT_FALSE(after.has_value());
    EXPECT_EQ(*requests, 2);
}

TEST(DeviceLocation, ALateFixEndsThePauseAndIsAnsweredToTheNextCaller) {
    const auto fixes = std::make_shared<int>(0);
    const auto device = grantedDevice(fixture("late.nmea"), [] {
        // The platform request goes on past the wait, for as long as a busy machine needs.
        DeviceLocation::Limits limits = testLimits();
        // Just the platform request is extended. The caller still gives up after 1000 ms, so the
        // fix arrives with nobody waiting for it.
        limits.requestLimit = 60s;
        return limits;
    }(), std::make_shared<int>(0), fixes);
    const Result<Location> early = runTask(locate(device.get()));
    ASSERT_FALSE(early.has_value());
    // The fix recorded two seconds in arrives.
    ASSERT_TRUE(QTest::qWaitFor([&] { return *fixes > 0; }, kEventWaitMs));
    const ContinuousClock::Duration start = ContinuousClock::now();
    // The pause starts at about 1 s and would last until about 3.5 s, while the fix is recorded at
    // 2 s. A quick success here means the fix ended the pause early.
    const Result<Location> late = runTask(locate(device.get()));
    EXPECT_LT(secondsSince(start), 0.2);
    ASSERT_TRUE(late.has_value()) << late.error().message.toStdString();
    EXPECT_NEAR(late->latitude, 41.7151, 1e-4);
}

TEST(DeviceLocation, ACancelledWaiterEndsAtOnceWhileTheOthersKeepWaiting) {
    const auto device = grantedDevice(fixture("late.nmea"), [] {
        // The patient caller waits for the fix recorded two seconds in, however slowly it comes.
        DeviceLocation::Limits limits = testLimits();
        // With the usual 1000 ms the patient caller would give up before the fix at two seconds.
        limits.timeout = 60s;
        limits.requestLimit = 60s;
        return limits;
    }());
    const CancellationToken token;
    // Starts first, so a wait is already running when the second caller joins it.
    QCoro::Task<Result<Location>> patient = device->currentLocation({});
    const ContinuousClock::Duration start = ContinuousClock::now();
    QCoro::Task<Result<Location>> cancelled = device->currentLocation(token);
    // Cancels after the call has begun, so this tests a waiter that is already waiting and not a
    // token that was cancelled beforehand.
    token.cancel();
    const Result<Location> stopped = runTask(std::move(cancelled));
    // The fix is two seconds away and the timeout sixty, so just the cancellation can end the call
    // this soon.
    EXPECT_LT(secondsSince(start), 0.5);
    ASSERT_FALSE(stopped.has_value());
    EXPECT_TRUE(stopped.error().isCancellation());
    // The patient caller still receives the fix, so one caller's cancellation must not stop the
    // request they share.
    const Result<Location> found = runTask(std::move(patient));
    ASSERT_TRUE(found.has_value()) << found.error().message.toStdString();
}

TEST(DeviceLocation, AccessIsTheGrantAskedThroughOnePromptAndKept) {
    const QTemporaryDir folder;
    // Both devices in this test use these grants, and the file behind them starts out missing,
    // which reads as undecided.
    const AccessGrants grants(DefaultsStore::atPath(folder.filePath(QStringLiteral("defaults.json"))));
    DeviceLocation device(testLimits(), nmeaBackend(fixture("fix.nmea")), grants);
    EXPECT_EQ(runTask(device.authorization()), WidgetDataAuthorization::notDetermined);
    EXPECT_FALSE(device.hasLastingAccess());
    const Result<Location> refused = runTask(locate(&device));
    // An undecided grant refuses a location just as a denied one does, and asking for a location
    // does not open a prompt.
    EXPECT_EQ(refused.error().message, QStringLiteral("Location access is off"));
    // Without a prompt nothing is asked.
    EXPECT_EQ(runTask(device.requestAuthorization()), WidgetDataAuthorization::notDetermined);

    int prompts = 0;
    // The prompt answers with an optional: true authorizes, false denies, and no value means it
    // was closed without a choice. It captures the counter by reference, so the counter must
    // outlive the device's use of it.
    device.setAccessPrompt([&prompts]() -> QCoro::Task<std::optional<bool>> {
        // The sleep after this keeps the prompt open for 100 ms, so the second request finds it
        // open and has to share it.
        ++prompts;
        (void)co_await ContinuousClock::sleep(100ms);
        co_return true;
    });
    // Both requests are started before either is run to its end; otherwise the second would just
    // read the decided grant.
    QCoro::Task<WidgetDataAuthorization> first = device.requestAuthorization();
    QCoro::Task<WidgetDataAuthorization> second = device.requestAuthorization();
    EXPECT_EQ(runTask(std::move(first)), WidgetDataAuthorization::authorized);
    EXPECT_EQ(runTask(std::move(second)), WidgetDataAuthorization::authorized);
    EXPECT_EQ(prompts, 1);
    EXPECT_TRUE(device.hasLastingAccess());
    EXPECT_EQ(grants.grant(QStringLiteral("location")), QStringLiteral("authorized"));
    // Once decided, asking again shows nothing.
    EXPECT_EQ(runTask(device.requestAuthorization()), WidgetDataAuthorization::authorized);
    EXPECT_EQ(prompts, 1);

    // A new device on the same grants, with neither a status set nor a prompt, so its
    // authorization can come just from what the first device stored.
    const DeviceLocation reread(testLimits(), nmeaBackend(fixture("fix.nmea")), grants);
    EXPECT_TRUE(reread.isAuthorized());
}

TEST(DeviceLocation, AClosedPromptLeavesTheStateUndecided) {
    DeviceLocation device(testLimits(), nmeaBackend(fixture("fix.nmea")));
    // No value leaves the grant undecided, which is why the next request can prompt again and be
    // denied.
    device.setAccessPrompt([]() -> QCoro::Task<std::optional<bool>> { co_return std::nullopt; });
    EXPECT_EQ(runTask(device.requestAuthorization()), WidgetDataAuthorization::notDetermined);
    device.setAccessPrompt([]() -> QCoro::Task<std::optional<bool>> { co_return false; });
    EXPECT_EQ(runTask(device.requestAuthorization()), WidgetDataAuthorization::denied);
}

TEST(DeviceLocation, NoSourceIsRestricted) {
    DeviceLocation::Backend backend;
    // A null source stands for a system without positioning.
    backend.makeSource = [](QObject*) -> QGeoPositionInfoSource* { return nullptr; };
    DeviceLocation device(testLimits(), backend);
    device.setAuthorizationStatus(WidgetDataAuthorization::authorized);
    // Having no source outweighs the grant: the device was just authorized and still reports
    // restricted.
    EXPECT_EQ(runTask(device.authorization()), WidgetDataAuthorization::restricted);
    EXPECT_EQ(runTask(locate(&device)).error().message, QStringLiteral("Location access is off"));
}

TEST(DeviceLocation, TheServiceMustRunOrBeActivatableAndItsRefusalIsDenied) {
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.isRunning());
    const QDBusConnection client = bus.connect(QStringLiteral("device-location-client"));
    // The empty log name selects the refusing source. It does not matter yet, because the missing
    // service already decides the status.
    DeviceLocation missing(testLimits(), nmeaBackend(QString(), client));
    missing.setAuthorizationStatus(WidgetDataAuthorization::authorized);
    // The private bus has no owner for the service name, so a granted device is restricted.
    EXPECT_EQ(runTask(missing.authorization()), WidgetDataAuthorization::restricted);

    QDBusConnection service = bus.connect(QStringLiteral("device-location-service"));
    // Owning the name is enough to count as running; no object is exported behind it.
    ASSERT_TRUE(service.registerService(QString::fromLatin1(DeviceLocation::geoClueService)));
    EXPECT_TRUE(runTask(DeviceLocation::serviceAvailable(client, QString::fromLatin1(DeviceLocation::geoClueService))));
    DeviceLocation refusing(testLimits(), nmeaBackend(QString(), client));
    refusing.setAuthorizationStatus(WidgetDataAuthorization::authorized);
    // The refusal is not known until a location is asked for, so the status is still authorized at
    // this point.
    EXPECT_EQ(runTask(refusing.authorization()), WidgetDataAuthorization::authorized);
    // The service refuses: an access error while it is there.
    const Result<Location> refused = runTask(locate(&refusing));
    EXPECT_FALSE(refused.has_value());
    // The same device changes from authorized to denied after the access error, though the stored
    // grant was not touched.
    EXPECT_EQ(runTask(refusing.authorization()), WidgetDataAuthorization::denied);
}

TEST(DeviceLocation, AnActivatableServiceCounts) {
    const QTemporaryDir services;
    QFile file(services.filePath(QStringLiteral("org.freedesktop.GeoClue2.service")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Exec is /bin/false because the program is not meant to do anything. The check has to accept
    // a name the bus could start, without needing it to run.
    file.write("[D-BUS Service]\nName=org.freedesktop.GeoClue2\nExec=/bin/false\n");
    // Closed before the bus starts, so the whole text is on disk when the bus reads the folder.
    file.close();
    PrivateSessionBus bus(PrivateSessionBus::Activation{{services.path()}, QProcessEnvironment::systemEnvironment()});
    ASSERT_TRUE(bus.isRunning());
    const QDBusConnection client = bus.connect(QStringLiteral("device-location-activatable"));
    EXPECT_TRUE(runTask(DeviceLocation::serviceAvailable(client, QString::fromLatin1(DeviceLocation::geoClueService))));
    // A name that is neither owned nor described must give false, which shows the check looks at
    // the name and not just at the bus.
    EXPECT_FALSE(runTask(DeviceLocation::serviceAvailable(client, QStringLiteral("org.example.Nothing"))));
}

}  // namespace device_location_test
