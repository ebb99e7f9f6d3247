/*
 * Computes a SHA-256 digest piece by piece, with the engine behind State picked at build time:
 * OpenSSL's EVP calls, or Qt's hash alone. In an OpenSSL build the constructor also settles, once
 * per object, whether the context works; adding, copying and finishing all follow that flag, so
 * one digest never mixes engines.
 */
#include "app/storage/sha256.h"

#include <QCryptographicHash>
#include <QIODevice>

#if defined(KS_HAVE_OPENSSL_CRYPTO)
#include <openssl/evp.h>
#endif

namespace ks::app {

#if defined(KS_HAVE_OPENSSL_CRYPTO)
struct Sha256::State
{
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    // A library that cannot make a context (out of memory) leaves the work to Qt.
    QCryptographicHash fallback{QCryptographicHash::Sha256};
    // Must stay declared after context: members are initialised in declaration order.
    bool usable = context && EVP_DigestInit_ex(context, EVP_sha256(), nullptr) == 1;
    ~State() { EVP_MD_CTX_free(context); }
};

Sha256::Sha256() : state_(std::make_unique<State>()) {}

void Sha256::addData(QByteArrayView bytes)
{
    if (!state_->usable) {
        state_->fallback.addData(bytes);
        return;
    }
    if (!bytes.isEmpty())
        EVP_DigestUpdate(state_->context, bytes.data(), std::size_t(bytes.size()));
}

std::unique_ptr<Sha256> Sha256::copy() const
{
    if (!state_->usable)
        return nullptr;
    // The new object makes its own context, so each of the two frees only its own.
    auto copied = std::make_unique<Sha256>();
    if (!copied->state_->usable
        || EVP_MD_CTX_copy_ex(copied->state_->context, state_->context) != 1)
        return nullptr;
    return copied;
}

QByteArray Sha256::result()
{
    if (!state_->usable)
        return state_->fallback.result();
    // Sized for the largest digest OpenSSL makes (64 bytes), then cut to the 32 that SHA-256
    // reports in length.
    QByteArray digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int length = 0;
    EVP_DigestFinal_ex(state_->context, reinterpret_cast<unsigned char*>(digest.data()), &length);
    digest.truncate(int(length));
    return digest;
}
#else
struct Sha256::State
{
    QCryptographicHash hash{QCryptographicHash::Sha256};
};

Sha256::Sha256() : state_(std::make_unique<State>()) {}

void Sha256::addData(QByteArrayView bytes)
{
    state_->hash.addData(bytes);
}

QByteArray Sha256::result()
{
    return state_->hash.result();
}

std::unique_ptr<Sha256> Sha256::copy() const
{
    return nullptr; // Qt's hash cannot be copied mid-way
}
#endif

// Defaulted here because unique_ptr needs the complete State to delete it.
Sha256::~Sha256() = default;

bool Sha256::addData(QIODevice& device)
{
    QByteArray chunk(1024 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 got = device.read(chunk.data(), chunk.size());
        // Chunks read before the failure stay hashed.
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        addData(QByteArrayView(chunk.constData(), got));
    }
}

} // namespace ks::app
