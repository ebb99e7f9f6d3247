#pragma once
// A project file read once for the checks of another program's change to it: its bytes
// mapped, its central directory indexed, its members' sums and its SHA-256 taken, and the
// members that differ from the version the open project is in step with listed. Reading a
// file of hundreds of megabytes that way takes a moment, so it is meant to be done beside
// the window; what the checks then do on the window's thread costs only the members that
// changed. The SHA-256 of the whole file takes longest and is needed last (as the identity of
// the version taken in, not to tell what changed): it is taken on a thread of its own, beside
// the rest of the read, and may still be under way when the scan is handed over.

#include "app/storage/filerecord.h"
#include "app/storage/mappedfile.h"
#include "app/storage/singlefile.h"
#include "app/storage/zipreader.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <vector>

namespace ks::app {

struct ProjectFileScan
{
    // The version the open project is in step with: its stamp and its members' sums, as the
    // workspace recorded them when the scan was asked for.
    struct Base
    {
        std::optional<ProjectFileRecord::Stamp> stamp;
        std::optional<BundleMemberSums> members;
        // Runs on the hash's own thread before it hashes: for a test that holds the hash
        // back.
        std::function<void()> beforeHash;
    };

    // Reads the file at the path. Safe on any thread: it touches nothing but the file.
    // `withSha256` also hashes the whole file; the scan of the very version of the base is
    // returned only once it is hashed, since telling whether that version was written again
    // under the same stamp takes its hash.
    static std::shared_ptr<const ProjectFileScan> read(const QString& path, Base base,
                                                      bool withSha256);

    // The clock right before the file was opened, and the stamp of the very file mapped.
    std::int64_t takenAt = 0;
    std::optional<ProjectFileRecord::Stamp> stamp;
    // A complete archive of a project (it holds project.json); nothing below is filled in
    // otherwise, apart from the stamp.
    bool complete = false;
    std::vector<BundleMember> members;
    // The stored name of every member, by path.
    QHash<QString, QString> storedNames;
    std::optional<BundleMemberSums> sums;
    // The stamp of the base compared with, and whether it had its members' sums.
    std::optional<ProjectFileRecord::Stamp> baseStamp;
    bool comparedWithBase = false;
    // Compared with the base: the members added or changed, in the archive's order, and how
    // many of the base's members are still there.
    QStringList changed;
    qsizetype kept = 0;

    // The members added or changed since the version with the given stamp: those of the base
    // for the base, none for the file's own version; nothing when the scan cannot tell.
    const QStringList* changedSince(const std::optional<ProjectFileRecord::Stamp>& inStep) const;
    // A member's bytes, checked against the CRC-32 the archive records.
    std::optional<QByteArray> memberData(const QString& path) const;
    // Whether the file's SHA-256 was asked for and the file is a complete archive of a
    // project: then it is, or will be, known.
    bool hasSha256() const { return complete && sha256_.valid(); }
    // The file's SHA-256 as 64 lower-case hexadecimal digits, waiting for it if it is still
    // being taken; empty unless hasSha256().
    QString sha256() const { return hasSha256() ? sha256_.get() : QString(); }
    // The same, to wait for elsewhere; not valid unless hasSha256().
    std::shared_future<QString> sha256Coming() const
    {
        return hasSha256() ? sha256_ : std::shared_future<QString>();
    }
    const ZipReader& reader() const { return *reader_; }

private:
    // The reader indexes the mapped bytes: declared after them, it is destroyed first. The
    // hashing holds the bytes too, until it is done.
    std::shared_ptr<const MappedFile> file_;
    std::unique_ptr<ZipReader> reader_;
    std::shared_future<QString> sha256_;
};

// Lets go of the scan on a thread of its own. The last hold on it unmaps the file, and a file
// another program has replaced since is only then removed from the disk, its pages dropped
// from the cache: for hundreds of megabytes, most of a tenth of a second.
void releaseBeside(std::shared_ptr<const ProjectFileScan> scan);

} // namespace ks::app
