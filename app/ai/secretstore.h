#pragma once
// A place for secrets outside the settings file: the system keychain in the program, a map
// in tests. Its operations are asynchronous, as the system's are (a keychain may first ask
// the user to unlock it): each reports once, later, on the thread that started it, through
// the callback it was given.

#include <QString>

#include <functional>

namespace ks::app {

struct SecretStoreReply
{
    enum class Status {
        Ok,          // done; a read found `value`
        NotFound,    // a read or removal found nothing under the key
        Unavailable, // no keychain answered, or it refused; `error` says what it said
    };
    Status status = Status::Unavailable;
    QString value;
    QString error;
};

class SecretStore
{
public:
    using Callback = std::function<void(const SecretStoreReply&)>;

    virtual ~SecretStore() = default;
    virtual void read(const QString& key, Callback done) = 0;
    virtual void write(const QString& key, const QString& secret, Callback done) = 0;
    virtual void remove(const QString& key, Callback done) = 0;
};

} // namespace ks::app
