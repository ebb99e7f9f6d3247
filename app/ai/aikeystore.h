#pragma once
// The AI service's key for this session, kept between sessions in the system keychain and
// never in the settings file. loadAiSettings and saveAiSettings reach it through current(),
// so their callers never see where the key lives.
//
// The keychain answers asynchronously, so nothing waits for it: start() asks for the key
// when the program starts and the key arrives a moment later (changed() tells); a key saved
// meanwhile wins over the one being read. When no keychain answers, the key is kept for the
// session only, and the AI settings form says so once (takeUnavailableNotice()).

#include "app/ai/secretstore.h"

#include <QMutex>
#include <QObject>
#include <QString>

#include <memory>

namespace ks::app {

class Settings;

class AiKeyStore : public QObject
{
    Q_OBJECT

public:
    enum class State {
        Reading,     // the keychain has not answered the first read yet
        Keychain,    // the key (possibly none) is the keychain's
        SessionOnly, // no keychain: the key lives as long as the program
    };

    // The name the key is filed under in the keychain; the service is the program's name.
    static constexpr const char* keychainKey = "ai/apiKey";

    // Without a keychain the key is kept for the session only. The newest store alive is the
    // one current() returns until it is destroyed.
    explicit AiKeyStore(std::unique_ptr<SecretStore> keychain, QObject* parent = nullptr);
    ~AiKeyStore() override;

    // The store of this process: the newest one alive, else one that keeps the key for the
    // session only.
    static AiKeyStore& current();

    // Reads the key from the keychain. A key that an earlier version kept in the clear under
    // "ai/apiKey" in `settings` is used at once instead and moved into the keychain: once the
    // keychain holds it, it is removed from `settings`, which must outlive this store. With no
    // keychain such a key serves this session and stays where it is until the next save.
    void start(Settings& settings);

    QString key() const;
    State state() const;

    // The key the user saved: kept for the session at once, and written to the keychain (or
    // removed from it, when empty) when it differs from the key held.
    void setKey(const QString& key);

    // True once per session, after the keychain has been found unavailable: the moment to
    // tell the user that the key will not outlive the program.
    bool takeUnavailableNotice();

    // Lets the keychain finish what it was asked to do, waiting at most `msecs`: called as the
    // program ends, so that a key saved just before quitting is not lost.
    void finishPendingWork(int msecs);

Q_SIGNALS:
    // The key or the state changed because the keychain answered.
    void changed();
    void pendingWorkFinished();

private:
    void store(const QString& key, Settings* clearTextOrigin);
    void finishOne();

    std::unique_ptr<SecretStore> keychain_;
    mutable QMutex mutex_; // guards key_: loadAiSettings may run on any thread
    QString key_;
    State state_ = State::Keychain;
    bool noticeDue_ = false;
    int pending_ = 0;
};

} // namespace ks::app
