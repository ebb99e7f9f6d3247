/*
 * Holds the key in memory and mirrors it to a keychain that answers through callbacks. start()
 * either adopts a clear-text key through store() or issues a read, and setKey() passes a changed
 * key to store(), which updates memory first and the keychain second. state_ decides whether a
 * read's answer still counts, and pending_ counts the requests under way so that
 * finishPendingWork() can wait for them.
 */
#include "app/ai/aikeystore.h"

#include "app/storage/settings.h"

#include <QEventLoop>
#include <QMutexLocker>
#include <QPointer>
#include <QTimer>

#include <utility>
#include <vector>

namespace ks::app {

namespace {

// The stores alive, oldest first. Only the GUI thread makes and ends them.
std::vector<AiKeyStore*>& liveStores()
{
    static std::vector<AiKeyStore*> stores;
    return stores;
}

const QString& keyName()
{
    static const QString name = QString::fromLatin1(AiKeyStore::keychainKey);
    return name;
}

} // namespace

AiKeyStore::AiKeyStore(std::unique_ptr<SecretStore> keychain, QObject* parent)
    : QObject(parent), keychain_(std::move(keychain))
{
    // noticeDue_ stays false here, so a store made without a keychain never asks for the notice.
    if (!keychain_)
        state_ = State::SessionOnly;
    liveStores().push_back(this);
}

AiKeyStore::~AiKeyStore()
{
    // Erases by value, so stores may end in any order and current() falls back to the newest one
    // left.
    std::erase(liveStores(), this);
}

AiKeyStore& AiKeyStore::current()
{
    // The constructor adds the new store to the list, which is why back() below is valid.
    if (liveStores().empty()) {
        // Made once, when no store was made before; it lives as long as the process.
        static AiKeyStore* const sessionOnly = new AiKeyStore(nullptr);
        Q_UNUSED(sessionOnly);
    }
    return *liveStores().back();
}

void AiKeyStore::start(Settings& settings)
{
    const std::optional<QString> clearText = settings.value(keyName());
    if (clearText && !clearText->isEmpty()) {
        // Passing the settings along lets store() remove the clear-text copy once the keychain has
        // answered.
        store(*clearText, &settings);
        return;
    }
    if (!keychain_)
        return;
    state_ = State::Reading;
    ++pending_;
    // The answer may come after this store is gone; the guarded pointer then turns null and the
    // callback does nothing.
    const QPointer<AiKeyStore> self(this);
    keychain_->read(keyName(), [self](const SecretStoreReply& reply) {
        if (!self)
            return;
        // A key saved while the read was under way is the newer one.
        if (self->state_ == State::Reading) {
            if (reply.status == SecretStoreReply::Status::Unavailable) {
                self->noticeDue_ = true;
                self->state_ = State::SessionOnly;
            } else {
                {
                    // The lock ends before changed() is emitted: a slot that calls key() would
                    // otherwise deadlock on this non-recursive mutex.
                    QMutexLocker lock(&self->mutex_);
                    self->key_ = reply.status == SecretStoreReply::Status::Ok ? reply.value
                                                                              : QString();
                }
                self->state_ = State::Keychain;
            }
            Q_EMIT self->changed();
        }
        // Runs even when the answer was ignored, since the read was counted in pending_.
        self->finishOne();
    });
}

QString AiKeyStore::key() const
{
    QMutexLocker lock(&mutex_);
    return key_;
}

AiKeyStore::State AiKeyStore::state() const
{
    return state_;
}

void AiKeyStore::setKey(const QString& key)
{
    // A form filled before the key arrived gives back the key it was shown (none): that is
    // no change, and the key being read must not be thrown away for it.
    if (key == this->key())
        return;
    store(key, nullptr);
}

void AiKeyStore::store(const QString& key, Settings* clearTextOrigin)
{
    {
        QMutexLocker lock(&mutex_);
        key_ = key;
    }
    // Leaving Reading is what makes the callback in start() drop the older key when it arrives.
    if (state_ == State::Reading)
        state_ = State::Keychain;
    if (!keychain_)
        return;
    ++pending_;
    const QPointer<AiKeyStore> self(this);
    const auto done = [self, clearTextOrigin](const SecretStoreReply& reply) {
        if (!self)
            return;
        if (reply.status == SecretStoreReply::Status::Unavailable) {
            if (self->state_ != State::SessionOnly) {
                self->noticeDue_ = true;
                self->state_ = State::SessionOnly;
                Q_EMIT self->changed();
            }
        } else {
            if (clearTextOrigin)
                clearTextOrigin->remove(keyName());
            // A keychain that answers again ends the session-only state, so a later save can
            // restore normal storage.
            if (self->state_ == State::SessionOnly) {
                self->state_ = State::Keychain;
                Q_EMIT self->changed();
            }
        }
        self->finishOne();
    };
    if (key.isEmpty())
        keychain_->remove(keyName(), done);
    else
        keychain_->write(keyName(), key, done);
}

bool AiKeyStore::takeUnavailableNotice()
{
    // The state is checked too, so a notice still due is not given once the keychain works again.
    if (state_ != State::SessionOnly || !noticeDue_)
        return false;
    noticeDue_ = false;
    return true;
}

void AiKeyStore::finishPendingWork(int msecs)
{
    // With nothing pending the signal would not come, and the loop would sit out the whole
    // timeout.
    if (pending_ == 0)
        return;
    QEventLoop loop;
    connect(this, &AiKeyStore::pendingWorkFinished, &loop, &QEventLoop::quit);
    QTimer::singleShot(msecs, &loop, &QEventLoop::quit);
    loop.exec();
}

void AiKeyStore::finishOne()
{
    // Only the last answer signals: with two requests pending the first takes the count to 1
    // silently, the second to 0.
    if (pending_ > 0 && --pending_ == 0)
        Q_EMIT pendingWorkFinished();
}

} // namespace ks::app
