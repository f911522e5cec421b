// A credential store in memory whose answers a test sets, for the web tests that read keys.
#pragma once

#include "WidgetDataWeb/requests/credential_store.h"

#include <QMap>
#include <QPair>

#include <optional>

// Items by (service, account); a status set for an operation makes it fail with that status.
class MemoryCredentialStore final : public web::CredentialStore {
public:
    QMap<QPair<QString, QString>, QByteArray> items;
    std::optional<int> readStatus, writeStatus, removeStatus;
    int reads = 0;

    QCoro::Task<ReadResult> read(QString service, QString account) override {
        ++reads;
        if (readStatus) co_return std::unexpected(web::StoreStatus{*readStatus});
        const auto item = items.constFind({service, account});
        co_return item == items.cend() ? web::StoredSecret() : web::StoredSecret{*item};
    }
    QCoro::Task<WriteResult> write(QString service, QString account, QByteArray secret) override {
        if (writeStatus) co_return std::unexpected(web::StoreStatus{*writeStatus});
        items.insert({service, account}, secret);
        co_return WriteResult();
    }
    QCoro::Task<RemoveResult> remove(QString service, QString account) override {
        if (removeStatus) co_return std::unexpected(web::StoreStatus{*removeStatus});
        co_return items.remove({service, account}) > 0;
    }
};
