#pragma once
// The single project file (".kestrine"): a ZIP archive of the project folder with its
// members stored uncompressed, its central directory sorted by path. The project is never
// edited inside the file: it is unpacked into a working folder, and a save puts the folder
// back into the file, by packing it anew or by appending the members that changed and a new
// central directory (the bytes already in the file are never written over).

#include "app/storage/filerecord.h"
#include "app/storage/zipreader.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QMap>
#include <QString>

#include <atomic>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <vector>

namespace ks::app {

class MappedFile;
class Sha256;

// One member of a project file: the cleaned relative path it stands for (the file to create
// or the snapshot key) and the name as stored in the archive (what the reader is asked for).
struct BundleMember
{
    QString path;
    QString storedName;
};

// The largest project file that is read at all: far more than an archive of stored members
// holds when it unpacks to what a project may hold (ZipReader::kMaxTotalSize), which is as
// much as the program packs into one.
inline constexpr qint64 kMaxProjectFileSize = 0x100000000; // 4 GiB

// Whether the path names a project file (it ends with ".kestrine", in any case). Nothing is
// read from disk.
bool isProjectFile(const QString& path);

// The archive of the folder: every file except hidden ones and those with a part of the path
// starting with ".", sorted by path. Fails with a message when the folder is missing, has no
// project.json, holds an unreadable file, or is too large for one archive.
std::expected<QByteArray, QString> packProjectFolder(const QString& folder);

// One member as a pack wrote it: its path, CRC-32 and size, and where its local header starts
// in the file.
struct WrittenMember
{
    QString path;
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
    std::uint64_t offset = 0;
};

// The members of a project file as this program packed it, and the stamp the file had once
// in place: while a file still has that stamp, it is the very file written.
struct PackedMembers
{
    ProjectFileRecord::Stamp fileStamp;
    std::vector<WrittenMember> members; // in the archive's order
    // The SHA-256 of the file's bytes taken up to their end and not finished, where it could
    // be kept: a pack that appends to the file goes on from it instead of reading the file.
    std::shared_ptr<const Sha256> hashAtEnd;
};

// The stamps of a folder's files at a moment the folder packed to a version of a project file
// (named by its SHA-256), each taken before the file was read or right after it was written,
// with the moment they were taken; and the project file's own stamp while it was that version,
// when it is known. For as long as every file keeps its stamp, and no file comes or goes, the
// folder still packs to that version, unless a stamp lay within the file system's time
// granularity of the moment it was taken (ProjectFileRecord::settledAt): such a file may have
// been written again unseen, and only its bytes tell.
struct FolderStamps
{
    QString bundleSha256;
    std::int64_t takenAt = 0;
    QHash<QByteArray, ProjectFileRecord::Stamp> files; // relative paths, file system encoding
    std::optional<ProjectFileRecord::Stamp> bundleStamp;
    std::int64_t bundleStampTakenAt = 0;
    // Where this program packed that version itself, its members as written: while the file
    // still has the stamp they were written under, the next pack finds them here instead of
    // reading the file's index, and copies them without checking their data again. Kept in
    // memory only.
    std::shared_ptr<const PackedMembers> packed;
};

// How far a pack under way has got, read from another thread for a progress indication: the
// members written of the members to write.
struct PackProgress
{
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{0};
    // Of the members written, those copied from the version before (PackOptions::before).
    std::atomic<qint64> copied{0};
};

// What a pack may take and give beside the archive.
struct PackOptions
{
    // The stamps of the folder as it was packed into (or unpacked from) the version of the
    // file expected on disk: every file that still has its stamp, settled, is copied from
    // that version's member instead of being read, so a save after a small change reads
    // only the files written since. Used only where the file on disk is shown to be that
    // version by the vouching stamp.
    const FolderStamps* before = nullptr;
    // Receives each member's path, CRC-32 and size, in the archive's order.
    std::vector<WrittenMember>* members = nullptr;
    PackProgress* progress = nullptr;
    // Receives the stamps of the folder's files as packed and of the file as put in place,
    // where the file was written and hashed (see writeProjectFileOver's `packed`).
    FolderStamps* packed = nullptr;
    // Whatever the file holds (or that there is none) is replaced: for a file the writer
    // chose to write over.
    bool anyVersion = false;
    // The stamps handed back in `packed` are written beside the folder by the caller (off
    // its way), not by the save (saveProjectFileWithHash).
    bool stampsWrittenByCaller = false;
};

// Packs the folder straight into the file through QSaveFile, so the previous file survives
// any failure and the project is never held in memory whole.
std::expected<void, QString> writeProjectFile(const QString& folder, const QString& filePath);
// The same over a file that must still be the version whose SHA-256 is given, checked as the
// packed file is put in place (checkedreplace.h): a file another program wrote or deleted
// meanwhile is left as it is, with changedOutside set. A file that still has the vouching
// stamp (one old enough that no write can have left it unchanged) is that version without
// being read. writtenSha256 receives the SHA-256 of the bytes written, taken as they are
// written; packed, the stamps of the folder's files as they were packed and of the file as
// written (both only where the file was written and its hash taken).
// A file this program packed itself and that nobody touched since (options.before holds its
// members as written) is not written anew: the members whose files changed, came or went are
// appended to it with a new central directory (appendToProjectFile), at the cost of what
// changed rather than of the whole project. Once that would leave the file more than twice as
// large as what it holds, it is packed anew whole instead, which drops what was left behind.
std::expected<void, QString> writeProjectFileOver(
    const QString& folder, const QString& filePath, const QString& expectedSha256,
    bool* changedOutside, QString* writtenSha256 = nullptr,
    std::optional<ProjectFileRecord::Stamp> vouching = std::nullopt,
    FolderStamps* packed = nullptr, const PackOptions& options = {});

// Unpacks the file into the target folder, which must be empty apart from hidden entries.
// Every member name and every member's data is checked before anything is written: an
// archive that is damaged, unsafe or too large leaves no trace on disk. A damaged or unsafe
// one fails with "Not a valid Kestrine project file: <path>", one too large with a message
// that says so.
std::expected<void, QString> extractProjectFile(const QString& filePath,
                                                const QString& targetFolder);
// The same over the file's bytes as already read, so that what is unpacked is exactly what
// was hashed or checked; filePath only names the file in messages.
std::expected<void, QString> extractProjectFileBytes(const QByteArray& bytes,
                                                     const QString& filePath,
                                                     const QString& targetFolder);

// The members of a project file as unpacked into a folder, and the stamp each one's file had
// once written, in the same order.
struct UnpackedMembers
{
    std::vector<BundleMember> members;
    std::vector<ProjectFileRecord::Stamp> stamps;
};
// The same as extractProjectFileBytes over the archive's reader, handing back what it wrote,
// except that the files may not be on the disk itself yet: flushUnpackedFolder must follow
// before anything claims the folder.
std::expected<UnpackedMembers, QString> unpackProjectFile(const ZipReader& reader,
                                                          const QString& filePath,
                                                          const QString& targetFolder);
// Makes sure what was unpacked into the folder is on the disk itself; the failure's message
// otherwise.
std::optional<QString> flushUnpackedFolder(const QString& folder);
// Writes one new file into a folder that nothing claims yet, as unpacking does, so that
// flushUnpackedFolder puts the lot on the disk itself at once; the file's stamp once written,
// or nothing when it could not be written (a file already there is never replaced).
std::optional<ProjectFileRecord::Stamp> writeUnclaimedFile(const QString& destination,
                                                           QByteArrayView data);

// "The project file <path> was not opened: <reason>.", for a reason such as the one
// bundleMemberPaths gives for an archive that would unpack to more than a project holds.
QString projectFileNotOpenedMessage(const QString& filePath, const QString& reason);

// Why the member's data could not be read, as a phrase for projectFileNotOpenedMessage.
QString damagedMemberReason(const ZipReader& reader, const QString& storedName);

// Why the project file could not be read into `file` (opened with kMaxProjectFileSize
// as its limit), as a message naming the path; nothing when it was read.
std::optional<QString> projectFileReadProblem(const MappedFile& file, const QString& filePath);

// Whether packing the folder gives exactly these bytes. The two are compared while the folder
// is packed, so its archive is never held in memory. Fails with the packing's message when
// the folder cannot be packed.
std::expected<bool, QString> projectFolderPacksTo(const QString& folder, QByteArrayView bytes);

// The SHA-256 of the file's bytes as sha256Hex gives it, read in pieces; nothing when the
// file cannot be read.
std::optional<QString> fileSha256Hex(const QString& path);

// The text and hash snapshots of a project file's bytes, keyed by cleaned path; empty when
// the bytes are not a usable project archive.
QMap<QString, QString> bundleTextSnapshot(const QByteArray& bytes);
QMap<QString, QString> bundleHashSnapshot(const QByteArray& bytes);

// The SHA-256 of the bytes as 64 lower-case hexadecimal digits.
QString sha256Hex(const QByteArray& bytes);

// The member name as a safe relative path ("\" turned into "/"), or nothing when it is empty,
// holds ":" anywhere, is absolute, or has a part that is empty, "." or "..".
std::optional<QString> cleanBundleMemberName(const QString& name);

// The members to unpack, in central-directory order, directory entries and members with a
// part starting with "." left out. An error when the archive as a whole is unusable: an empty
// text when it is not valid or its central directory is cut short; else a phrase saying why,
// naming the member: a name that is unsafe, a symbolic link, two members standing for one
// path (or a file where another member needs a folder), or members that would unpack to
// more than a project can hold or than any project file expands to
// (ZipReader::totalSizeProblem).
std::expected<std::vector<BundleMember>, QString> bundleMemberPaths(const ZipReader& reader);

// The path a member unpacks to, as a message about it names it: the member's name cut short
// when long, followed by why when the name is one no file system takes (a part of it, or the
// whole path, too long).
QString memberPathForMessage(const QString& folder, const QString& memberPath);

// Each member of a project file as its central directory records it (its CRC-32 and size),
// by path: enough to tell which members another version of the file changed, added or
// removed without reading or unpacking any member's data. Paths are kept as seeded 64-bit
// digests, so that a project of tens of thousands of files costs little memory.
class BundleMemberSums
{
public:
    // Nothing when the members are not those of the reader's archive, or when two paths
    // cannot be told apart by their digests.
    static std::optional<BundleMemberSums> of(const ZipReader& reader,
                                              const std::vector<BundleMember>& members);
    // The same from the members as a pack wrote them.
    static std::optional<BundleMemberSums> of(const std::vector<WrittenMember>& members);
    qsizetype count() const { return sums_.size(); }
    bool contains(const QString& path) const;
    // Whether the member the reader indexes under the stored name has the CRC-32 and size
    // recorded here for the path.
    bool matches(const QString& path, const ZipReader& reader, const QString& storedName) const;
    // Whether these sums record the path with the CRC-32 and size the other sums record for
    // it; nothing when these do not record the path.
    std::optional<bool> matches(const QString& path, const BundleMemberSums& other) const;

private:
    static std::uint64_t keyOf(const QString& path);
    QHash<std::uint64_t, std::uint64_t> sums_;
};

} // namespace ks::app
