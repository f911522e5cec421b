/*
 * Answers the widget-configuration queries on D-Bus and defines how their three structures travel
 * over it. Content queries run the provider on the global thread pool, where the job sends the
 * reply; what their slots return is a placeholder that QtDBus ignores, because the message is
 * marked as delayed. Position queries check the size, then return the provider's list directly as
 * the reply. The structures must be registered before they can be sent, which the adaptor's
 * constructor sees to.
 */
#include "platform/intents/widget_intents.h"

#include "platform/foundation/logging.h"
#include "platform/foundation/peer_ids.h"
#include "platform/foundation/raw_text.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QThreadPool>

#include <functional>
#include <mutex>

WIDGET_LOGGING_CATEGORY(lcIntents, "intents")

namespace WidgetIntents {

// The text must pass two tests: it names a size, and that size is among the desktop ones. A size
// that exists but isn't offered on the desktop is treated like an unknown text.
std::optional<HTMLWidgetSize> spotSize(const QString& text) {
    const std::optional<HTMLWidgetSize> size = fromRawValue<HTMLWidgetSize>(text);
    if (!size || !desktopSizes().contains(*size)) return std::nullopt;
    return size;
}

}  // namespace WidgetIntents

// The order of the fields is the wire format and must match the reading operator. D-Bus has no
// null, so a missing subtitle is sent as an empty text.
QDBusArgument& operator<<(QDBusArgument& argument, const WidgetContentEntity& entity) {
    argument.beginStructure();
    argument << entity.id << entity.title << entity.subtitle.value_or(QString());
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, WidgetContentEntity& entity) {
    QString subtitle;
    argument.beginStructure();
    argument >> entity.id >> entity.title >> subtitle;
    argument.endStructure();
    // Reverses the writer's substitution. A subtitle that was present but empty therefore comes
    // back as none.
    entity.subtitle = subtitle.isEmpty() ? std::nullopt : std::optional<QString>(subtitle);
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const WidgetSpotEntity& spot) {
    argument.beginStructure();
    argument << spot.id << spot.title;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, WidgetSpotEntity& spot) {
    argument.beginStructure();
    argument >> spot.id >> spot.title;
    argument.endStructure();
    return argument;
}

// On the wire this is three texts, just like a content entity, so the signature won't reveal a
// mix-up of the two or a changed field order.
QDBusArgument& operator<<(QDBusArgument& argument, const WidgetIntentParameter& parameter) {
    argument.beginStructure();
    argument << parameter.name << parameter.title << parameter.description;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, WidgetIntentParameter& parameter) {
    argument.beginStructure();
    argument >> parameter.name >> parameter.title >> parameter.description;
    argument.endStructure();
    return argument;
}

void registerWidgetIntentTypes() {
    // Both the adaptor and clients may call this, possibly from different threads; the flag lets
    // the registration run once and makes the others wait for it.
    static std::once_flag once;
    std::call_once(once, [] {
        // QtDBus derives a type's signature from its writing operator, so a field added there
        // changes the methods' signatures too. The list types need registrations of their own,
        // since the methods return lists.
        qDBusRegisterMetaType<WidgetContentEntity>();
        qDBusRegisterMetaType<QList<WidgetContentEntity>>();
        qDBusRegisterMetaType<WidgetSpotEntity>();
        qDBusRegisterMetaType<QList<WidgetSpotEntity>>();
        qDBusRegisterMetaType<WidgetIntentParameter>();
        qDBusRegisterMetaType<QList<WidgetIntentParameter>>();
    });
}

namespace {

// Answers the message from a worker thread with what the work gives.
void answerLater(const QDBusConnection& connection, const QDBusMessage& message,
                 std::function<QList<WidgetContentEntity>()> work) {
    // Must be set before the slot returns, or QtDBus would send the placeholder as the reply.
    message.setDelayedReply(true);
    // The job owns copies of the connection, the message and the work, so it depends on nothing in
    // the adaptor, which may be destroyed before the job runs.
    QThreadPool::globalInstance()->start([connection, message, work = std::move(work)] {
        QDBusConnection(connection).send(message.createReply(QVariant::fromValue(work())));
    });
}

// Whether a content id, split at its first "~", passes the peer id check.
bool isValidContentID(const QString& id) {
    // Only the first "~" separates: "page~a~b" is checked as page "page" with variant "a~b". An id
    // without one is checked as a page alone.
    const qsizetype tilde = id.indexOf(QLatin1Char('~'));
    if (tilde < 0) return isValidPageID(id);
    return isValidTarget(id.left(tilde), id.mid(tilde + 1));
}

}  // namespace

WidgetIntentsAdaptor::WidgetIntentsAdaptor(QObject* parent, QDBusConnection connection,
                                           std::shared_ptr<const WidgetIntentsProvider> provider)
    : QDBusAbstractAdaptor(parent), connection_(std::move(connection)), provider_(std::move(provider)) {
    registerWidgetIntentTypes();
}

QList<WidgetContentEntity> WidgetIntentsAdaptor::WidgetContentSuggested(const QDBusMessage& message) {
    // The shared pointer is captured instead of the adaptor, which keeps the provider alive until
    // the job is done. The provider's content methods must tolerate calls from several pool
    // threads at once.
    answerLater(connection_, message, [provider = provider_] { return provider->suggestedEntities(); });
    return {};
}

QList<WidgetContentEntity> WidgetIntentsAdaptor::WidgetContentEntities(const QStringList& ids, const QDBusMessage& message) {
    // An id that fails the check matches nothing.
    QStringList checked;
    // The order and any duplicates are kept, as the answer follows the order asked. If no id
    // passes, the provider still runs, with an empty list.
    for (const QString& id : ids) {
        if (isValidContentID(id)) checked.append(id);
    }
    answerLater(connection_, message, [provider = provider_, checked] { return provider->entities(checked); });
    return {};
}

QList<WidgetContentEntity> WidgetIntentsAdaptor::WidgetContentDefault(const QDBusMessage& message) {
    // An optional has no D-Bus form, so the answer is a list of one entity or none.
    answerLater(connection_, message, [provider = provider_] {
        const std::optional<WidgetContentEntity> entity = provider->defaultEntity();
        return entity ? QList<WidgetContentEntity>{*entity} : QList<WidgetContentEntity>{};
    });
    return {};
}

QString WidgetIntentsAdaptor::WidgetContentTitle(const QString& pageID, const QString& variant, const QDBusMessage& message) {
    // A page id that fails the check names no page (the empty id); a variant that fails it names
    // no variant of the page (the empty variant).
    const QString page = isValidPageID(pageID) ? pageID : QString();
    // Keeps three cases apart for the provider: unset when no variant was asked for, empty when
    // the one asked for is malformed, otherwise the variant itself.
    std::optional<QString> wanted;
    if (!variant.isEmpty()) wanted = isValidVariantID(variant) ? variant : QString();
    message.setDelayedReply(true);
    // Follows the same pattern as answerLater, which can't be used here because it replies with a
    // list of entities and this answer is a text.
    QThreadPool::globalInstance()->start([connection = connection_, message, provider = provider_, page, wanted] {
        QDBusConnection(connection).send(message.createReply(provider->title(page, wanted)));
    });
    return {};
}

// On failure the error reply has already gone out when this returns, so the caller must just
// return; its empty list is then dropped, as the message is marked as delayed.
std::optional<HTMLWidgetSize> WidgetIntentsAdaptor::checkedSize(const QString& size, const QDBusMessage& message) {
    const std::optional<HTMLWidgetSize> checked = WidgetIntents::spotSize(size);
    if (!checked) {
        message.setDelayedReply(true);
        connection_.send(message.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("Unknown widget size.")));
        qCInfo(lcIntents) << "spot query with an unknown size refused";
    }
    return checked;
}

QList<WidgetSpotEntity> WidgetIntentsAdaptor::WidgetSpotChoices(const QString& size, const QDBusMessage& message) {
    const std::optional<HTMLWidgetSize> checked = checkedSize(size, message);
    if (!checked) return {};
    // Runs on the adaptor's thread and holds it until the provider returns, so this call must not
    // wait on files.
    return provider_->spotChoices(*checked);
}

QList<WidgetSpotEntity> WidgetIntentsAdaptor::WidgetSpotsForIDs(const QStringList& ids, const QString& size,
                                                                const QDBusMessage& message) {
    const std::optional<HTMLWidgetSize> checked = checkedSize(size, message);
    if (!checked) return {};
    // The ids go on unchecked, unlike content ids; the provider has to skip malformed ones.
    return provider_->spotsForIDs(ids, *checked);
}

// QtDBus treats the non-const reference as a second output, after the returned title. The answer
// is fixed and needs neither the provider nor a delayed reply.
QString WidgetIntentsAdaptor::WidgetContentIntentDescription(QList<WidgetIntentParameter>& parameters) {
    const QString spotTitle = QString::fromUtf8(WidgetIntents::spotParameterTitle);
    const QString spotDescription = QString::fromUtf8(WidgetIntents::spotParameterDescription);
    // The four position parameters share one title and description, so only the name tells a
    // client which size each belongs to.
    parameters = {
        {QStringLiteral("content"), QString::fromUtf8(WidgetIntents::contentParameterTitle), QString()},
        {QStringLiteral("smallSpot"), spotTitle, spotDescription},
        {QStringLiteral("mediumSpot"), spotTitle, spotDescription},
        {QStringLiteral("largeSpot"), spotTitle, spotDescription},
        {QStringLiteral("extraLargeSpot"), spotTitle, spotDescription},
    };
    return QString::fromUtf8(WidgetIntents::intentTitle);
}
