// The device's own position through Qt Positioning's default source (GeoClue on the desktop),
// turned into asynchronous answers: a recent fix is reused, any number of simultaneous callers
// share one platform request, every wait has a time limit, and after a wait that came back empty
// the source is left alone for a while. Access is the user's in-app grant; GeoClue's own refusal
// shows as denied, a missing GeoClue as restricted. Lives on the GUI thread; call it there.
#pragma once

#include "WidgetDataWeather/location_provider.h"
#include "platform/defaults/access_grants.h"
#include "platform/foundation/continuous_clock.h"
#include "platform/foundation/shared_result.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QGeoPositionInfo;
class QGeoPositionInfoSource;

// The waits and ages of a DeviceLocation, with the application's values as defaults.
struct DeviceLocationLimits {
    // How long one wait for a fresh fix lasts.
    std::chrono::milliseconds timeout{5000};
    // A fix younger than this (seconds, counted from its arrival) is answered without asking.
    double maximumAge = 900;
    // Metres; 100 or more asks the source for network positioning, less for satellites too.
    double desiredAccuracy = 100;
    // After a wait that ended with no location at all, no request for this long.
    std::chrono::milliseconds emptyPause{60000};
    // The platform request's own limit (never 0); it outlives single waits so that a late
    // fix still reaches whoever waits then.
    std::chrono::milliseconds requestLimit{15000};
};

class DeviceLocation final : public QObject, public LocationProvider {
    Q_OBJECT

public:
    using Limits = DeviceLocationLimits;

    struct Backend {
        std::function<QGeoPositionInfoSource*(QObject* parent)> makeSource;
        // The bus on which the source's service must be running or activatable; none when the
        // source needs no service.
        std::function<std::optional<QDBusConnection>(const QGeoPositionInfoSource& source)> serviceBus;

        // Qt's default source with this application's desktop-file id; the system bus for GeoClue.
        static Backend system();
    };

    // How the application asks the user (its data-access page): true granted, false refused,
    // none when the prompt closed without an answer.
    using AccessPrompt = std::function<QCoro::Task<std::optional<bool>>()>;

    static constexpr auto desktopId = "com.pellavin.widget";
    static constexpr auto geoClueService = "org.freedesktop.GeoClue2";

    // The grant is read from `grants` now and every answer of the prompt is kept there.
    explicit DeviceLocation(Limits limits = {}, Backend backend = Backend::system(),
                            std::optional<AccessGrants> grants = std::nullopt, QObject* parent = nullptr);
    ~DeviceLocation() override;

    // The application's one device location (default limits, grants in the application's
    // defaults), made on first use and kept until the process ends.
    static std::shared_ptr<DeviceLocation> shared();

    const Limits& limits() const { return limits_; }

    // The user's grant holds (answered at once).
    bool isAuthorized() const;
    // The grant lasts beyond this use; the same as isAuthorized here.
    bool hasLastingAccess() const { return isAuthorized(); }
    // Sets the grant for this process only (the tool's --grant); nothing is stored.
    void setAuthorizationStatus(WidgetDataAuthorization state);
    void setAccessPrompt(AccessPrompt prompt);

    QCoro::Task<WidgetDataAuthorization> authorization() override;
    // Asks through the prompt when the state is not determined; concurrent callers share one
    // prompt, and every one of them ends when it closes.
    QCoro::Task<WidgetDataAuthorization> requestAuthorization() override;
    // "full": the source gives what it has.
    QCoro::Task<std::optional<QString>> accuracy() override;
    QCoro::Task<Result<Location>> currentLocation(CancellationToken token) override;

    // Whether the service has an owner on the bus or can be activated there (1 s per question).
    static QCoro::Task<bool> serviceAvailable(QDBusConnection bus, QString service);
    // The fix of one position update; readings Qt does not have stay absent.
    static Location locationFromPosition(const QGeoPositionInfo& position);

private:
    struct Waiter {
        std::optional<Result<Location>> outcome;
        CancellationToken wake;
    };
    struct Fix {
        Location location;
        ContinuousClock::Duration arrivedAt;
    };

    QGeoPositionInfoSource* source();
    void positionUpdated(const QGeoPositionInfo& position);
    void sourceFailed(int error);
    void resumeWaiters(const Result<Location>& outcome);
    std::optional<Location> lastLocation() const;
    void keepGrant(WidgetDataAuthorization state);

    Limits limits_;
    Backend backend_;
    std::optional<AccessGrants> grants_;
    AccessPrompt prompt_;
    bool sourceMade_ = false;
    QPointer<QGeoPositionInfoSource> source_;
    WidgetDataAuthorization grant_ = WidgetDataAuthorization::notDetermined;
    bool accessRefused_ = false;
    std::optional<Fix> last_;
    std::optional<ContinuousClock::Duration> cameUpEmpty_;
    QHash<quint64, std::shared_ptr<Waiter>> waiters_;
    quint64 nextWaiter_ = 1;
    std::optional<SharedResult<std::optional<bool>>> prompting_;
};
