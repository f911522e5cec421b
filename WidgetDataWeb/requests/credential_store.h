// Where API keys live: a secure store of secrets addressed by a service name and an account, one
// secret each. A missing item is told apart from a failure, and a failure carries the store's
// status number. The application's store is the desktop's Secret Service through QtKeychain;
// tests inject their own.
#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <expected>
#include <optional>

namespace web {

// A failed store operation's status number.
struct StoreStatus {
    int code = 0;
};

// What a read found: the secret, or none for a missing item.
struct StoredSecret {
    std::optional<QByteArray> bytes;
};

class CredentialStore {
public:
    // The secret, none for a missing item, or the store's status.
    using ReadResult = std::expected<StoredSecret, StoreStatus>;
    // Done, or the store's status.
    using WriteResult = std::expected<void, StoreStatus>;
    // True when an item was removed, false when there was none, or the store's status.
    using RemoveResult = std::expected<bool, StoreStatus>;

    virtual ~CredentialStore() = default;
    virtual QCoro::Task<ReadResult> read(QString service, QString account) = 0;
    // Updates the item's secret, or adds the item when there is none, in one step.
    virtual QCoro::Task<WriteResult> write(QString service, QString account, QByteArray secret) = 0;
    virtual QCoro::Task<RemoveResult> remove(QString service, QString account) = 0;
};

// The Secret Service's default collection through QtKeychain (KWallet under a Plasma session),
// never a plain-text fallback. A failure's status is the number of QtKeychain's error. The jobs
// answer through the GUI thread's event loop (libsecret through the GLib main context).
class KeychainCredentialStore final : public CredentialStore {
public:
    QCoro::Task<ReadResult> read(QString service, QString account) override;
    QCoro::Task<WriteResult> write(QString service, QString account, QByteArray secret) override;
    QCoro::Task<RemoveResult> remove(QString service, QString account) override;
};

}  // namespace web
