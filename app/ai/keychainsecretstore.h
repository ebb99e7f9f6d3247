#pragma once
// The system keychain as a secret store, through QtKeychain: the Secret Service (or KWallet)
// on Linux, the Keychain on macOS, the Credential Manager on Windows. Secrets are filed under
// one service name (the program's) and their key. QtKeychain's fallback to a plain-text file
// stays off: a keychain that does not answer is reported as unavailable.

#include "app/ai/secretstore.h"

namespace ks::app {

class KeychainSecretStore : public SecretStore
{
public:
    explicit KeychainSecretStore(QString service);

    void read(const QString& key, Callback done) override;
    void write(const QString& key, const QString& secret, Callback done) override;
    void remove(const QString& key, Callback done) override;

private:
    QString service_;
};

} // namespace ks::app
