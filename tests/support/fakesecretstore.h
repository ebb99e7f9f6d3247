#pragma once
// A keychain for tests: secrets in a map that outlives the store handed to the program (so
// a "restart" finds them again), answers held back until the test lets them through, and a
// switch that makes it unavailable. Never the user's real keychain.

#include "app/ai/secretstore.h"

#include <QString>
#include <QTimer>

#include <deque>
#include <functional>
#include <map>
#include <memory>

namespace ks::test {

struct FakeKeychain
{
    std::map<QString, QString> secrets;
    bool available = true;
    // When set, answers come from the event loop by themselves instead of waiting for
    // answerAll().
    bool answerFromEventLoop = false;
    std::deque<std::function<void()>> queued;
    int operations = 0;

    // Lets every answer held back through, in order; answers may queue further work.
    void answerAll()
    {
        while (!queued.empty()) {
            auto next = std::move(queued.front());
            queued.pop_front();
            next();
        }
    }
};

class FakeSecretStore : public app::SecretStore
{
public:
    explicit FakeSecretStore(std::shared_ptr<FakeKeychain> keychain)
        : keychain_(std::move(keychain))
    {
    }

    void read(const QString& key, Callback done) override
    {
        answer(std::move(done), [keychain = keychain_, key] {
            const auto found = keychain->secrets.find(key);
            if (found == keychain->secrets.end())
                return app::SecretStoreReply{app::SecretStoreReply::Status::NotFound, {}, {}};
            return app::SecretStoreReply{app::SecretStoreReply::Status::Ok, found->second, {}};
        });
    }
    void write(const QString& key, const QString& secret, Callback done) override
    {
        answer(std::move(done), [keychain = keychain_, key, secret] {
            keychain->secrets[key] = secret;
            return app::SecretStoreReply{app::SecretStoreReply::Status::Ok, {}, {}};
        });
    }
    void remove(const QString& key, Callback done) override
    {
        answer(std::move(done), [keychain = keychain_, key] {
            const bool found = keychain->secrets.erase(key) > 0;
            return app::SecretStoreReply{found ? app::SecretStoreReply::Status::Ok
                                               : app::SecretStoreReply::Status::NotFound,
                                         {}, {}};
        });
    }

private:
    void answer(Callback done, std::function<app::SecretStoreReply()> work)
    {
        ++keychain_->operations;
        auto deliver = [keychain = keychain_, done = std::move(done), work = std::move(work)] {
            const app::SecretStoreReply reply =
                keychain->available
                    ? work()
                    : app::SecretStoreReply{app::SecretStoreReply::Status::Unavailable, {},
                                            QStringLiteral("No keychain service")};
            done(reply);
        };
        if (keychain_->answerFromEventLoop)
            QTimer::singleShot(0, std::move(deliver));
        else
            keychain_->queued.push_back(std::move(deliver));
    }

    std::shared_ptr<FakeKeychain> keychain_;
};

} // namespace ks::test
