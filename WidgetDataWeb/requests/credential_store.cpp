/*
 * Carries out each store operation as a QtKeychain job inside a coroutine: makeJob configures it,
 * run starts it and suspends until it finishes, and the caller turns the error into a result. A
 * missing entry is an answer and not a failure. The job stays owned by the calling coroutine's
 * frame, so its error and data can still be read after the wait.
 */
#include "WidgetDataWeb/requests/credential_store.h"

#include <QCoroSignal>
#include <memory>
#include <qt6keychain/keychain.h>

namespace web {

namespace keychainjobs {

// The coroutine can resume from within the job's own finished signal, so deleting at once could
// destroy the sender while it is still emitting.
struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

template <typename Job>
std::unique_ptr<Job, DeleteLater> makeJob(const QString& service, const QString& account) {
    std::unique_ptr<Job, DeleteLater> job(new Job(service));
    // The unique_ptr owns the job; with auto-delete on, the job would also delete itself after
    // finishing.
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(account);
    return job;
}

// Starts the job and waits for its one answer.
QCoro::Task<QKeychain::Error> run(QKeychain::Job& job) {
    job.start();
    co_await qCoro(&job, &QKeychain::Job::finished);
    co_return job.error();
}

}  // namespace keychainjobs

using keychainjobs::makeJob;
using keychainjobs::run;

QCoro::Task<CredentialStore::ReadResult> KeychainCredentialStore::read(QString service, QString account) {
    const auto job = makeJob<QKeychain::ReadPasswordJob>(service, account);
    const QKeychain::Error error = co_await run(*job);
    if (error == QKeychain::EntryNotFound) co_return StoredSecret();
    if (error != QKeychain::NoError) co_return std::unexpected(StoreStatus{int(error)});
    // A stored but empty secret still has bytes set, unlike the missing entry above.
    co_return StoredSecret{job->binaryData()};
}

QCoro::Task<CredentialStore::WriteResult> KeychainCredentialStore::write(QString service, QString account, QByteArray secret) {
    const auto job = makeJob<QKeychain::WritePasswordJob>(service, account);
    job->setBinaryData(secret);
    const QKeychain::Error error = co_await run(*job);
    if (error != QKeychain::NoError) co_return std::unexpected(StoreStatus{int(error)});
    co_return WriteResult();
}

QCoro::Task<CredentialStore::RemoveResult> KeychainCredentialStore::remove(QString service, QString account) {
    // Deleting an item that is not there reports success: a read tells a missing item first.
    const auto probe = makeJob<QKeychain::ReadPasswordJob>(service, account);
    const QKeychain::Error found = co_await run(*probe);
    // A failed probe ends the operation before anything is deleted.
    if (found == QKeychain::EntryNotFound) co_return false;
    if (found != QKeychain::NoError) co_return std::unexpected(StoreStatus{int(found)});
    const auto job = makeJob<QKeychain::DeletePasswordJob>(service, account);
    const QKeychain::Error error = co_await run(*job);
    // The entry may disappear between the probe and the deletion, which also counts as nothing
    // removed.
    if (error == QKeychain::EntryNotFound) co_return false;
    if (error != QKeychain::NoError) co_return std::unexpected(StoreStatus{int(error)});
    co_return true;
}

}  // namespace web
