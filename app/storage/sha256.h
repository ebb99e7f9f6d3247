#pragma once
// SHA-256 taken over bytes given in pieces: the identity of a project file, which every save
// and opening of a large project takes over hundreds of megabytes. Where the build found the
// system's crypto library, it hashes (with the processor's SHA instructions where there are
// some) about ten times faster than Qt's own; the digest is the same either way.

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

class QIODevice;

namespace ks::app {

class Sha256
{
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void addData(QByteArrayView bytes);
    // Reads the device to its end; false when reading failed.
    bool addData(QIODevice& device);
    // The 32 bytes of the digest; nothing may be added afterwards.
    QByteArray result();
    // A hash that goes on from the bytes added so far, this one left as it is: for a file
    // that grows at its end, whose digest is then taken without reading it again. Null where
    // the state cannot be copied (without the system's crypto library).
    std::unique_ptr<Sha256> copy() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace ks::app
