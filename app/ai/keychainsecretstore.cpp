/*
 * Carries out reads, writes and removals of secrets as asynchronous QtKeychain jobs. Each method
 * creates its kind of job and passes it to run(), which sets the common options, translates the
 * outcome into a SecretStoreReply and starts it. The methods do not wait for the result; it
 * reaches the callback later, which needs a running event loop.
 */
#include "app/ai/keychainsecretstore.h"

#include <qt6keychain/keychain.h>

#include <QObject>

#include <utility>

namespace ks::app {

namespace {

// Starts the job and reports its outcome once. The job deletes itself after finishing; the
// callback is only called from its finished signal, on the thread that started it.
void run(QKeychain::Job* job, const QString& key, SecretStore::Callback done)
{
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    // Connected before start(), so the signal cannot be missed. With the job as context, the
    // lambda and the callback it holds go away with the job.
    QObject::connect(job, &QKeychain::Job::finished, job,
                     [done = std::move(done)](QKeychain::Job* finished) {
                         SecretStoreReply reply;
                         switch (finished->error()) {
                         case QKeychain::NoError:
                             reply.status = SecretStoreReply::Status::Ok;
                             // Only a read has a secret to return; for a write or a removal the
                             // cast gives null and value stays empty.
                             if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(finished))
                                 reply.value = read->textData();
                             break;
                         // Kept apart from the failures below, so a caller can tell a keychain
                         // without this entry from one that did not answer.
                         case QKeychain::EntryNotFound:
                             reply.status = SecretStoreReply::Status::NotFound;
                             break;
                         default:
                             reply.status = SecretStoreReply::Status::Unavailable;
                             reply.error = finished->errorString();
                             break;
                         }
                         // An empty callback is allowed; the outcome is then dropped.
                         if (done)
                             done(reply);
                     });
    job->start();
}

} // namespace

KeychainSecretStore::KeychainSecretStore(QString service) : service_(std::move(service)) {}

void KeychainSecretStore::read(const QString& key, Callback done)
{
    run(new QKeychain::ReadPasswordJob(service_), key, std::move(done));
}

void KeychainSecretStore::write(const QString& key, const QString& secret, Callback done)
{
    auto* job = new QKeychain::WritePasswordJob(service_);
    // The secret has to be in the job before run() starts it.
    job->setTextData(secret);
    run(job, key, std::move(done));
}

void KeychainSecretStore::remove(const QString& key, Callback done)
{
    run(new QKeychain::DeletePasswordJob(service_), key, std::move(done));
}

} // namespace ks::app
