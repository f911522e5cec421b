/*
 * Receives the desktop host's calls to the application, decodes them and passes them to the tap
 * performer or a handler. A tap runs from ActivateAction through tapIntentOf, which checks the
 * dictionary, to the performer, whose task answerWhenDone awaits before it replies. ActivateAction
 * sends its replies itself, so each of its paths first marks the message as delayed; otherwise
 * QtDBus would add a reply of its own when the slot returns. Activate and Open leave their reply
 * to QtDBus.
 */
#include "platform/intents/widget_application.h"

#include "platform/foundation/logging.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QRegularExpression>

// The category is defined in widget_intents.cpp, so both adaptors log under the same one.
Q_DECLARE_LOGGING_CATEGORY(lcIntents)

namespace {

// A dictionary inside a variant of an "av": a QDBusArgument as it comes off the bus, or a
// QVariantMap when the call was made in this process.
std::optional<QVariantMap> tapDictionaryOf(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<QDBusArgument>()) {
        const QDBusArgument argument = value.value<QDBusArgument>();
        // The signature is compared before extraction because the peer chooses the type: a{ss} or
        // a structure is refused here instead of being read as a map it isn't.
        if (argument.currentSignature() != QLatin1String("a{sv}"))
            return std::nullopt;
        QVariantMap map;
        argument >> map;
        return map;
    }
    if (value.metaType() == QMetaType::fromType<QVariantMap>())
        return value.toMap();
    return std::nullopt;
}

// A text value of the dictionary: absent gives none; a value of another type is refused.
bool readTapText(const QVariantMap& map, const char* key, std::optional<QString>& text) {
    const auto found = map.constFind(QString::fromLatin1(key));
    // Absence counts as success and leaves the text unset, so a caller that requires the key must
    // also test the text.
    if (found == map.cend())
        return true;
    QVariant value = *found;
    if (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    // The type must match exactly, with no conversion: a number 5 is refused, not read as "5".
    if (value.metaType() != QMetaType::fromType<QString>())
        return false;
    text = value.toString();
    return true;
}

// Answers the delayed message when the work ends; the keeper holds what the work runs on.
QCoro::Task<void> answerWhenDone(QDBusConnection connection, QDBusMessage message, QCoro::Task<Result<void>> work,
                                 std::shared_ptr<void> keeper) {
    // The parameters are taken by value, so they live in the coroutine's frame while it is
    // suspended. References would dangle once the slot has returned.
    const Result<void> outcome = co_await work;
    // Released only after the work has ended, because the work may still use the object until
    // then.
    keeper.reset();
    connection.send(outcome ? message.createReply() : WidgetApplicationAdaptor::errorReplyOf(message, outcome.error()));
}

}  // namespace

WidgetApplicationAdaptor::WidgetApplicationAdaptor(QObject* parent, QDBusConnection connection,
                                                   std::shared_ptr<HTMLActionIntentPerformer> tapIntent,
                                                   WidgetApplicationHandlers handlers)
    : QDBusAbstractAdaptor(parent),
      connection_(std::move(connection)),
      tapIntent_(std::move(tapIntent)),
      handlers_(std::move(handlers)) {}

std::optional<HTMLActionIntent> WidgetApplicationAdaptor::tapIntentOf(const QVariantList& parameter) {
    if (parameter.size() != 1)
        return std::nullopt;
    QVariant value = parameter.first();
    // Elements of an "av" arrive wrapped in a D-Bus variant, which has to come off before the type
    // can be examined.
    if (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    const std::optional<QVariantMap> map = tapDictionaryOf(value);
    if (!map)
        return std::nullopt;
    std::optional<QString> action;
    HTMLActionIntent intent;
    // Only presence and type are checked, so an empty "Action" text still makes an intent. Family
    // and target stay unset when their keys are absent.
    if (!readTapText(*map, HTMLActionIntent::actionTitle, action) || !action ||
        !readTapText(*map, HTMLActionIntent::familyTitle, intent.family) ||
        !readTapText(*map, HTMLActionIntent::targetTitle, intent.target))
        return std::nullopt;
    intent.action = *action;
    return intent;
}

QDBusMessage WidgetApplicationAdaptor::errorReplyOf(const QDBusMessage& message, const Error& error) {
    // An error name element holds letters, digits and "_" and does not start with a digit.
    static const QRegularExpression element(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*")));
    // An invalid error name would make the whole reply unsendable. A code "notFound" is kept,
    // while "not-found" becomes "Failed" because of the hyphen; the error's message is passed on
    // in both cases.
    const QString code = element.match(error.code).hasMatch() ? error.code : QStringLiteral("Failed");
    return message.createErrorReply(QString::fromLatin1(WidgetApplication::errorPrefix) + code, error.message);
}

// Sends the call's one and only reply, so the caller must return right after it.
void WidgetApplicationAdaptor::refuse(const QDBusMessage& message, const QString& sentence) {
    message.setDelayedReply(true);
    connection_.send(message.createErrorReply(QDBusError::InvalidArgs, sentence));
}

void WidgetApplicationAdaptor::Activate(const QVariantMap& platformData) {
    if (handlers_.activate)
        handlers_.activate(platformData);
}

void WidgetApplicationAdaptor::Open(const QStringList& uris, const QVariantMap& platformData) {
    if (handlers_.open)
        handlers_.open(uris, platformData);
}

void WidgetApplicationAdaptor::ActivateAction(const QString& actionName, const QVariantList& parameter,
                                              const QVariantMap& platformData, const QDBusMessage& message) {
    Q_UNUSED(platformData);
    if (actionName == QLatin1String(WidgetApplication::tapActionName)) {
        if (!tapIntent_) {
            refuse(message, QStringLiteral("Unknown action."));
            return;
        }
        std::optional<HTMLActionIntent> intent = tapIntentOf(parameter);
        if (!intent) {
            qCInfo(lcIntents) << "tap intent with unreadable parameters refused";
            refuse(message, QStringLiteral("The tap's parameters can't be read."));
            return;
        }
        message.setDelayedReply(true);
        // The performer is passed a second time as the keeper, so it outlives the task even if the
        // adaptor goes away first. The returned task is dropped; a QCoro coroutine runs on without
        // it.
        answerWhenDone(connection_, message, tapIntent_->perform(std::move(*intent)), tapIntent_);
        return;
    }
    // A missing handler or a non-empty parameter fails this condition and falls through to the
    // refusal below.
    if (actionName == QLatin1String(WidgetApplication::backgroundRefreshName) && handlers_.backgroundRefresh &&
        parameter.isEmpty()) {
        message.setDelayedReply(true);
        // No keeper is passed, so whatever the handler's task uses must stay alive by other means
        // until it ends.
        answerWhenDone(connection_, message, handlers_.backgroundRefresh(), nullptr);
        return;
    }
    qCInfo(lcIntents) << "unknown application action refused";
    refuse(message, QStringLiteral("Unknown action."));
}
