// The user's API keys, one per web service, in a secure store: read, save and delete, with one
// notification after every change. Screens ask "is there a key?" while they draw and the store
// answers asynchronously, so a has-key set answers them at once: filled by `refresh`, updated by
// saves, deletes and the change notification. The key's text is never cached, logged or put into
// an error. GUI thread only.
#pragma once

#include "platform/foundation/result.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <expected>
#include <memory>
#include <optional>

namespace web {

class CredentialStore;

struct CredentialError {
    qint32 status = 0;
    // "Couldn’t update the API key in the keyring (STATUS)."
    QString description() const;
    Error toError() const;
    friend bool operator==(const CredentialError&, const CredentialError&) = default;
};

class WebCredentials : public QObject {
    Q_OBJECT
public:
    static constexpr auto serviceName = "WidgetZindle.WebAPI";
    // Posted on the notification bus, without user information, after every change.
    static constexpr auto changed = "WidgetZindle.WebCredentialsChanged";
    static constexpr qint32 badParameter = -50;

    explicit WebCredentials(std::shared_ptr<CredentialStore> store, QObject* parent = nullptr);
    ~WebCredentials() override;

    // The application's keys, in the Secret Service.
    static WebCredentials& shared();

    // The service's key; none for a missing item, a failed read or bytes that are not UTF-8.
    QCoro::Task<std::optional<QString>> key(QString serviceID);
    // Stores the key trimmed of white space and line breaks at both ends. An empty key, or one
    // with a line break or NUL inside, fails with status -50 and stores nothing.
    QCoro::Task<std::expected<void, CredentialError>> save(QString key, QString serviceID);
    // Removes the service's key; a key that is not there is neither an error nor a change.
    QCoro::Task<std::expected<void, CredentialError>> delete_(QString serviceID);

    // Whether the service had a key when last read, saved or deleted here.
    bool hasKey(const QString& serviceID) const { return withKey_.contains(serviceID); }
    // Reads the services' items and sets their has-key entries; a failed read leaves its entry.
    QCoro::Task<> refresh(QStringList serviceIDs);

private:
    void posted();
    // Outlives nothing: stops when the credentials go away while a read is out.
    static QCoro::Task<> refreshing(QPointer<WebCredentials> self, std::shared_ptr<CredentialStore> store, QStringList serviceIDs);

    std::shared_ptr<CredentialStore> store_;
    QSet<QString> withKey_;
    QSet<QString> known_;  // every id asked about, re-read when a change is posted
};

}  // namespace web
