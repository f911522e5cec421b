/*
 * Reads, writes and removes keys through a `CredentialStore` and mirrors in memory which services
 * have one. Each operation first notes its service id; a change notification from anywhere on the
 * bus, this object's own included, then reads all noted ids again. The mirror is set only after
 * the store has answered, and before the notification goes out, so that observers see the new
 * state.
 */
#include "WidgetDataWeb/requests/web_credentials.h"

#include "WidgetDataWeb/requests/credential_store.h"
#include "platform/foundation/notification_bus.h"

#include <QStringDecoder>

namespace web {

namespace {

QString itemService() { return QString::fromLatin1(WebCredentials::serviceName); }

// The stateless flag makes a sequence cut off at the end an error instead of being held back for
// more bytes.
std::optional<QString> decodedKey(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) return std::nullopt;
    return text;
}

}  // namespace

// Carries the status number alone, so neither the key nor the service id gets into the text.
QString CredentialError::description() const {
    return QStringLiteral("Couldn\u2019t update the API key in the keyring (%1).").arg(status);
}

Error CredentialError::toError() const { return Error(QStringLiteral("web.credential"), description()); }

WebCredentials::WebCredentials(std::shared_ptr<CredentialStore> store, QObject* parent)
    : QObject(parent), store_(std::move(store)) {
    NotificationBus::instance().observe(QString::fromLatin1(changed), this, [this](const QVariantMap&) { posted(); });
}

WebCredentials::~WebCredentials() = default;

WebCredentials& WebCredentials::shared() {
    static WebCredentials* credentials = new WebCredentials(std::make_shared<KeychainCredentialStore>());
    return *credentials;
}

QCoro::Task<std::optional<QString>> WebCredentials::key(QString serviceID) {
    known_.insert(serviceID);
    const CredentialStore::ReadResult read = co_await store_->read(itemService(), serviceID);
    if (!read || !read->bytes) co_return std::nullopt;
    co_return decodedKey(*read->bytes);
}

QCoro::Task<std::expected<void, CredentialError>> WebCredentials::save(QString key, QString serviceID) {
    const QString trimmed = key.trimmed();
    // A line break or NUL would later go out inside a request header.
    if (trimmed.isEmpty() || trimmed.contains(QLatin1Char('\r')) || trimmed.contains(QLatin1Char('\n')) ||
        trimmed.contains(QChar(0)))
        co_return std::unexpected(CredentialError{badParameter});
    known_.insert(serviceID);
    const CredentialStore::WriteResult written = co_await store_->write(itemService(), serviceID, trimmed.toUtf8());
    if (!written) co_return std::unexpected(CredentialError{written.error().code});
    // Follows the successful write, so a failed save leaves the has-key state as it was.
    withKey_.insert(serviceID);
    NotificationBus::instance().post(QString::fromLatin1(changed));
    co_return std::expected<void, CredentialError>();
}

QCoro::Task<std::expected<void, CredentialError>> WebCredentials::delete_(QString serviceID) {
    known_.insert(serviceID);
    const CredentialStore::RemoveResult removed = co_await store_->remove(itemService(), serviceID);
    if (!removed) co_return std::unexpected(CredentialError{removed.error().code});
    withKey_.remove(serviceID);
    // False means that there was nothing to remove: the call succeeds, but nobody is notified.
    if (*removed) NotificationBus::instance().post(QString::fromLatin1(changed));
    co_return std::expected<void, CredentialError>();
}

// Hands over a guarded pointer and a shared store, so the reads do not rely on this object staying
// alive.
QCoro::Task<> WebCredentials::refresh(QStringList serviceIDs) { return refreshing(this, store_, std::move(serviceIDs)); }

QCoro::Task<> WebCredentials::refreshing(QPointer<WebCredentials> self, std::shared_ptr<CredentialStore> store,
                                         QStringList serviceIDs) {
    for (const QString& serviceID : serviceIDs) {
        if (!self) co_return;
        self->known_.insert(serviceID);
        const CredentialStore::ReadResult read = co_await store->read(itemService(), serviceID);
        // Tested again because the object may have been destroyed during the read.
        if (!self) co_return;
        if (!read) continue;
        // Bytes that do not decode count as no key, in line with what `key` returns.
        if (read->bytes && decodedKey(*read->bytes)) self->withKey_.insert(serviceID);
        else self->withKey_.remove(serviceID);
    }
}

// The refresh is not awaited: `hasKey` gives its earlier answers until each read comes back.
void WebCredentials::posted() {
    const QSet<QString> known = known_;
    refresh(QStringList(known.cbegin(), known.cend()));
}

}  // namespace web
