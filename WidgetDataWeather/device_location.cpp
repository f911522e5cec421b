/*
 * Answers position requests from a single Qt position source that is made on first need. A call to
 * currentLocation passes the access check, then tries the kept fix, then the pause after an empty
 * wait, and only then joins the waiters. The source's signals reach positionUpdated or
 * sourceFailed, which store what they learn and hand one outcome to the waiters through
 * resumeWaiters. No lock guards this state, so calls belong on the object's own thread. The
 * coroutines that use members after a wait hold a QPointer to the object and test it first,
 * because it may be gone by then.
 */
#include "WidgetDataWeather/device_location.h"

#include "platform/foundation/logging.h"

#include <QCoreApplication>
#include <QCoroDBusPendingCall>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QGeoCoordinate>
#include <QGeoPositionInfo>
#include <QGeoPositionInfoSource>
#include <QThread>
#include <QVariantMap>

#include <cmath>

namespace {

// A reading Qt has and that is a number of 0 or more.
std::optional<double> positionReading(const QGeoPositionInfo& position, QGeoPositionInfo::Attribute attribute) {
    if (!position.hasAttribute(attribute)) return std::nullopt;
    const double value = position.attribute(attribute);
    // Zero passes: it is a real speed for a device at rest and a real direction, north. A reading
    // of -1 or NaN becomes absent.
    if (!std::isfinite(value) || value < 0) return std::nullopt;
    return value;
}

}  // namespace

DeviceLocation::Backend DeviceLocation::Backend::system() {
    Backend backend;
    backend.makeSource = [](QObject* parent) {
        const QVariantMap parameters{{QStringLiteral("desktopId"), QString::fromLatin1(desktopId)}};
        return QGeoPositionInfoSource::createDefaultSource(parameters, parent);
    };
    // Only the geoclue2 plugin gets a bus here. For another plugin the empty answer makes
    // authorization() skip the service check.
    backend.serviceBus = [](const QGeoPositionInfoSource& source) -> std::optional<QDBusConnection> {
        if (source.sourceName() != QLatin1String("geoclue2")) return std::nullopt;
        return QDBusConnection::systemBus();
    };
    return backend;
}

DeviceLocation::DeviceLocation(Limits limits, Backend backend, std::optional<AccessGrants> grants, QObject* parent)
    : QObject(parent), limits_(limits), backend_(std::move(backend)), grants_(std::move(grants)) {
    // Only the two settled answers are taken over. Other stored text leaves the grant
    // notDetermined, so the prompt can still ask.
    if (grants_) {
        const std::optional<QString> stored = grants_->grant(QString::fromLatin1(AccessGrants::locationKind));
        if (stored) {
            if (const auto state = fromRawValue<WidgetDataAuthorization>(*stored);
                state == WidgetDataAuthorization::authorized || state == WidgetDataAuthorization::denied)
                grant_ = *state;
        }
    }
}

DeviceLocation::~DeviceLocation() = default;

std::shared_ptr<DeviceLocation> DeviceLocation::shared() {
    static DeviceLocation* location = [] {
        auto* made = new DeviceLocation(Limits{}, Backend::system(), AccessGrants::application());
        // The first caller may be on a worker thread. The move makes later signals arrive on the
        // application's thread, and it has to happen here, since an object can only be pushed away
        // from the thread it lives on.
        if (QCoreApplication* application = QCoreApplication::instance(); application && made->thread() != application->thread())
            made->moveToThread(application->thread());
        return made;
    }();
    // Never deleted: every source that holds it may still be loading at exit.
    return std::shared_ptr<DeviceLocation>(location, [](DeviceLocation*) {});
}

bool DeviceLocation::isAuthorized() const { return grant_ == WidgetDataAuthorization::authorized; }

void DeviceLocation::setAuthorizationStatus(WidgetDataAuthorization state) { grant_ = state; }

void DeviceLocation::setAccessPrompt(AccessPrompt prompt) { prompt_ = std::move(prompt); }

// The grant changes in memory even without a store; it then lasts only as long as this object.
void DeviceLocation::keepGrant(WidgetDataAuthorization state) {
    grant_ = state;
    if (grants_) grants_->setGrant(QString::fromLatin1(AccessGrants::locationKind), rawValue(state));
}

QGeoPositionInfoSource* DeviceLocation::source() {
    // The flag is set before the attempt, so a failed creation is not repeated and later calls
    // return null. It also keeps the signals below from being connected twice.
    if (sourceMade_) return source_.data();
    sourceMade_ = true;
    if (!backend_.makeSource) return nullptr;
    source_ = backend_.makeSource(this);
    if (!source_) {
        qCInfo(lcLocation, "no position source");
        return nullptr;
    }
    // The default of 100 metres selects network positioning; a limit of 10 would admit satellites
    // as well.
    source_->setPreferredPositioningMethods(limits_.desiredAccuracy >= 100
                                                ? QGeoPositionInfoSource::NonSatellitePositioningMethods
                                                : QGeoPositionInfoSource::AllPositioningMethods);
    connect(source_, &QGeoPositionInfoSource::positionUpdated, this, &DeviceLocation::positionUpdated);
    connect(source_, &QGeoPositionInfoSource::errorOccurred, this,
            [this](QGeoPositionInfoSource::Error error) { sourceFailed(int(error)); });
    // A position the source already had (GeoClue's keeps one between runs), aged by its stamp.
    const QGeoPositionInfo known = source_->lastKnownPosition();
    if (known.isValid() && known.timestamp().isValid()) {
        // A position stamped 600 seconds ago is recorded as having arrived 600 seconds before now,
        // so with a maximumAge of 900 it serves for 300 seconds more. A stamp in the future is
        // clamped to age 0.
        const double age = std::max(0.0, Instant::now().secondsSince(Instant::fromDateTime(known.timestamp())));
        last_ = Fix{locationFromPosition(known), ContinuousClock::now() - durationFromSeconds(age)};
    }
    return source_.data();
}

Location DeviceLocation::locationFromPosition(const QGeoPositionInfo& position) {
    const QGeoCoordinate coordinate = position.coordinate();
    Location location;
    location.latitude = coordinate.latitude();
    location.longitude = coordinate.longitude();
    if (position.timestamp().isValid()) location.timestamp = Instant::fromDateTime(position.timestamp());
    // A two-dimensional coordinate has no altitude, so the field keeps its default.
    if (coordinate.type() == QGeoCoordinate::Coordinate3D && std::isfinite(coordinate.altitude()))
        location.altitude = coordinate.altitude();
    location.horizontalAccuracy = positionReading(position, QGeoPositionInfo::HorizontalAccuracy);
    location.verticalAccuracy = positionReading(position, QGeoPositionInfo::VerticalAccuracy);
    location.speed = positionReading(position, QGeoPositionInfo::GroundSpeed);
    location.course = positionReading(position, QGeoPositionInfo::Direction);
    location.courseAccuracy = positionReading(position, QGeoPositionInfo::DirectionAccuracy);
    return location;
}

// The bus and the name are taken by value, so they live in the coroutine's frame across both
// waits.
QCoro::Task<bool> DeviceLocation::serviceAvailable(QDBusConnection bus, QString service) {
    if (!bus.isConnected()) co_return false;
    const QString daemon = QStringLiteral("org.freedesktop.DBus");
    const QString path = QStringLiteral("/org/freedesktop/DBus");
    QDBusMessage owned = QDBusMessage::createMethodCall(daemon, path, daemon, QStringLiteral("NameHasOwner"));
    owned << service;
    const QDBusPendingCall ownedCall = bus.asyncCall(owned, 1000);
    const QDBusMessage ownedReply = co_await ownedCall;
    if (ownedReply.type() == QDBusMessage::ReplyMessage && !ownedReply.arguments().isEmpty() &&
        ownedReply.arguments().first().toBool())
        co_return true;
    // An error, a time-out or a plain no to the first question leads here. A service that is not
    // running still counts when the bus can start it on demand.
    const QDBusMessage activatable =
        QDBusMessage::createMethodCall(daemon, path, daemon, QStringLiteral("ListActivatableNames"));
    const QDBusPendingCall activatableCall = bus.asyncCall(activatable, 1000);
    const QDBusMessage activatableReply = co_await activatableCall;
    if (activatableReply.type() != QDBusMessage::ReplyMessage || activatableReply.arguments().isEmpty()) co_return false;
    co_return activatableReply.arguments().first().toStringList().contains(service);
}

// The checks run from the outside in: no source or no service is restricted, a refusal by the
// service is denied, and only then does the user's grant count.
QCoro::Task<WidgetDataAuthorization> DeviceLocation::authorization() {
    QGeoPositionInfoSource* positions = source();
    if (!positions) co_return WidgetDataAuthorization::restricted;
    if (backend_.serviceBus) {
        if (const std::optional<QDBusConnection> bus = backend_.serviceBus(*positions)) {
            QPointer<DeviceLocation> self(this);
            const bool running = co_await serviceAvailable(*bus, QString::fromLatin1(geoClueService));
            if (!self || !running) co_return WidgetDataAuthorization::restricted;
        }
    }
    // The service's refusal outranks even an authorized grant; positionUpdated lifts it when a
    // valid position arrives.
    if (accessRefused_) co_return WidgetDataAuthorization::denied;
    co_return grant_;
}

QCoro::Task<WidgetDataAuthorization> DeviceLocation::requestAuthorization() {
    QPointer<DeviceLocation> self(this);
    const WidgetDataAuthorization state = co_await authorization();
    if (!self || state != WidgetDataAuthorization::notDetermined || !prompt_) co_return state;
    // A prompt is already open, so this caller waits for its result. The local copy is needed
    // because prompting_ is reset when the prompt closes.
    if (self->prompting_) {
        const SharedResult<std::optional<bool>> pending = *self->prompting_;
        (void)co_await pending.value();
    } else {
        const SharedResult<std::optional<bool>> pending;
        self->prompting_ = pending;
        // A copy, since setAccessPrompt may replace the member while the user is still deciding.
        const AccessPrompt prompt = self->prompt_;
        const std::optional<bool> answer = co_await prompt();
        if (self) {
            // A prompt closed without an answer stores nothing; the state stays notDetermined and
            // a later request asks again.
            if (answer) self->keepGrant(*answer ? WidgetDataAuthorization::authorized : WidgetDataAuthorization::denied);
            // Reset before the result is fulfilled, so a resumed caller that asks again opens a
            // new prompt instead of joining the finished one.
            self->prompting_.reset();
        }
        // Fulfilled even when the object is gone, or the callers that joined this prompt would
        // wait on.
        pending.fulfil(answer);
    }
    if (!self) co_return state;
    // The state is worked out afresh rather than taken from the answer, because the service may
    // have stopped or refused meanwhile.
    co_return co_await self->authorization();
}

QCoro::Task<std::optional<QString>> DeviceLocation::accuracy() { co_return QStringLiteral("full"); }

std::optional<Location> DeviceLocation::lastLocation() const {
    if (!last_) return std::nullopt;
    return last_->location;
}

QCoro::Task<Result<Location>> DeviceLocation::currentLocation(CancellationToken token) {
    QPointer<DeviceLocation> self(this);
    const WidgetDataAuthorization state = co_await authorization();
    // Tested before the grant, so a cancelled caller gets the cancellation error and not
    // notAuthorized.
    if (token.isCancelled()) co_return failure(cancellationError());
    if (!self || state != WidgetDataAuthorization::authorized) co_return failure(LocationError::notAuthorized());
    QGeoPositionInfoSource* positions = self->source();
    if (!positions) co_return failure(LocationError::unavailable());

    const ContinuousClock::Duration now = ContinuousClock::now();
    // With the default limit a fix that arrived 899 seconds ago is returned at once, and one of
    // exactly 900 seconds leads to a new request.
    if (self->last_ && durationSeconds(now - self->last_->arrivedAt) < self->limits_.maximumAge)
        co_return self->last_->location;
    if (self->cameUpEmpty_ && now - *self->cameUpEmpty_ < self->limits_.emptyPause) {
        if (const auto last = self->lastLocation()) co_return *last;
        co_return failure(LocationError::unavailable());
    }

    // Wait for a fresh fix; the first waiter starts the one platform request the others join.
    const quint64 id = self->nextWaiter_++;
    // Shared between this frame and waiters_, so the outcome can still be read after resumeWaiters
    // has emptied the table or the object is gone.
    const auto waiter = std::make_shared<Waiter>();
    // A child token lets resumeWaiters end this sleep without cancelling the caller's own token,
    // while the caller's cancellation ends the sleep too.
    waiter->wake = token.child();
    self->waiters_.insert(id, waiter);
    // The waiter is already in the table, so an answer given during requestUpdate finds it. The
    // limit is at least 1 ms because Qt reads 0 as its own default time-out.
    if (self->waiters_.size() == 1) positions->requestUpdate(int(std::max<qint64>(1, self->limits_.requestLimit.count())));
    (void)co_await ContinuousClock::sleep(self->limits_.timeout, waiter->wake);

    // An outcome comes first, so a fix that was delivered is returned even if the caller was
    // cancelled or the object destroyed meanwhile.
    if (waiter->outcome) co_return *waiter->outcome;
    if (!self) co_return failure(token.isCancelled() ? cancellationError() : Error(LocationError::unavailable()));
    self->waiters_.remove(id);
    // A cancelled caller leaves at once; the request goes on for the others.
    if (token.isCancelled()) co_return failure(cancellationError());
    // Only a wait that ran out gets here. The pause starts only when no fix was ever kept;
    // otherwise the old one is returned below, whatever its age.
    if (!self->last_) self->cameUpEmpty_ = ContinuousClock::now();
    if (const auto last = self->lastLocation()) co_return *last;
    co_return failure(LocationError::unavailable());
}

void DeviceLocation::resumeWaiters(const Result<Location>& outcome) {
    // Taken out first: a resumed caller never finds itself still waiting.
    const QHash<quint64, std::shared_ptr<Waiter>> waiting = std::exchange(waiters_, {});
    // Outcomes are all stored before the first wake, so a caller that resumes during the second
    // loop cannot run ahead of another's result.
    for (const auto& waiter : waiting) waiter->outcome = outcome;
    for (const auto& waiter : waiting) waiter->wake.cancel();
}

void DeviceLocation::positionUpdated(const QGeoPositionInfo& position) {
    // An invalid position wakes nobody; the waiters go on until a later signal or their deadline.
    if (!position.isValid()) return;
    const Location location = locationFromPosition(position);
    // The age counts from arrival, not from the position's own stamp. The fix is stored even when
    // nobody waits, so one that comes after a wait timed out serves the next call.
    last_ = Fix{location, ContinuousClock::now()};
    cameUpEmpty_.reset();
    accessRefused_ = false;
    resumeWaiters(location);
}

void DeviceLocation::sourceFailed(int error) {
    // The platform request's own time-out ends nothing: every waiter keeps its own deadline.
    if (error == QGeoPositionInfoSource::UpdateTimeoutError || error == QGeoPositionInfoSource::NoError) return;
    qCInfo(lcLocation, "position source failed (%d)", error);
    // Noted before the waiters resume, so a caller that checks its access again already sees
    // denied.
    if (error == QGeoPositionInfoSource::AccessError) accessRefused_ = true;
    // After a failure a kept fix is better than none, and its age is not checked.
    if (const auto last = lastLocation())
        resumeWaiters(*last);
    else
        resumeWaiters(failure(LocationError::unavailable()));
}
