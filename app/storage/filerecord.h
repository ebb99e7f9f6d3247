#pragma once
// What a project folder held at its last load or save, file by file: a digest of the text of
// every tracked text file (the project data this program writes, and other text such as
// notes) with the stamp the file had then. It serves three ends: a save skips files whose new
// bytes equal the recorded ones, the check for changes made by another program compares the
// stamps on disk with it, and a three-way merge takes its base text from it.
//
// The record keeps digests, not texts, so that a large project is not held twice in memory.
// The base text of a file is read back from disk while the file still holds it; the caller
// asks for a copy to be kept (holdBase) when the open project starts to differ from a file,
// since from then on another program's change to that file needs the old text to merge.
// project.json and the category files are few and small, and always kept.
//
// A stamp is the size, the modification and change times and the inode: a file replaced by
// one of the same size and modification time (a copy that keeps times, a restored backup)
// still has a new change time or inode. Within the file system's time granularity even that
// is not enough (two writes of the same size in the same tick look alike), so a file whose
// modification time lay that close to the moment it was recorded is compared by content
// until a later look finds it older than that.

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace ks::app {

class ProjectFileRecord
{
public:
    struct Stamp
    {
        std::int64_t size = -1;
        std::int64_t modified = 0; // nanoseconds where the system has them
        std::int64_t changed = 0;  // the inode's change time
        std::uint64_t inode = 0;
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };
    // The stamp of the file (following links) now; nothing when it cannot be read.
    static std::optional<Stamp> stampOf(const QString& path);
    // The stamp of the file open under the handle (a file descriptor); nothing where the
    // system cannot tell.
    static std::optional<Stamp> stampOfHandle(int handle);

    // Why readStamped read nothing.
    enum class ReadProblem {
        Unreadable, // missing, a folder, or it cannot be opened or read
        NotRegular, // a pipe, a socket or a device
        TooLarge,   // larger than kMaxReadSize
    };
    // The largest file readStamped reads: far beyond what a project's data file holds (a
    // novel's text with its saved versions is some megabytes), and little enough to parse
    // in memory.
    static constexpr qint64 kMaxReadSize = 256 * 1024 * 1024;
    // The limit in force: kMaxReadSize, or the lower one a test set. Every check that a file
    // will read back (a save refusing to write a larger one, say) asks here, so that what is
    // written and what is read stay held to one number.
    static qint64 maxReadSize();
    // Lowers the limit for the life of the object, so that tests can meet it with small
    // files; the limit before comes back after.
    class ScopedReadLimit
    {
    public:
        explicit ScopedReadLimit(qint64 bytes);
        ~ScopedReadLimit();
        ScopedReadLimit(const ScopedReadLimit&) = delete;
        ScopedReadLimit& operator=(const ScopedReadLimit&) = delete;

    private:
        qint64 previous_;
    };
    // The whole file (following links), with the stamp of the file it opened taken before
    // reading, so that a write landing meanwhile leaves a stamp that differs from the one
    // returned. Only a regular file of at most kMaxReadSize bytes is read: a project can
    // carry a pipe or a link to a device (a checkout can hold one to /dev/zero) in place of a
    // file, and opening a pipe would wait for a writer for good, a device deliver data until
    // the memory runs out. Nothing when the file cannot be read, with the reason in
    // `problem`; the stamp is left empty when it cannot be taken.
    static std::optional<QByteArray> readStamped(const QString& path,
                                                 std::optional<Stamp>& stamp,
                                                 ReadProblem* problem = nullptr);
    // The file system's clock now, in the nanoseconds of a stamp.
    static std::int64_t fileSystemClock();
    // Whether a stamp taken at that moment lies beyond the file system's time granularity
    // from the file's modification time, so that any later write shows as another stamp.
    static bool settledAt(const Stamp& stamp, std::int64_t takenAt);

    // The folder described, as an absolute clean path; empty after clear.
    const QString& folder() const { return folder_; }
    bool isEmpty() const { return entries_.isEmpty(); }
    std::size_t size() const { return static_cast<std::size_t>(entries_.size()); }
    // Forgets everything: the next save writes every file.
    void clear();
    // Room for that many more files, so that a load of thousands of files does not grow the
    // record step by step.
    void reserveMore(qsizetype count) { entries_.reserve(entries_.size() + count); }
    // Starts afresh unless the record already describes that folder.
    void useFolder(const QString& folder);

    // Relative paths use "/" separators ("objects/<id>.json").
    bool contains(const QString& relativePath) const;
    // The same for a path already in the file system's encoding: a check of every object of a
    // large project builds no string per object.
    bool containsKey(const QByteArray& key) const { return entries_.contains(key); }
    // Whether the bytes are exactly those recorded for the path.
    bool holds(const QString& relativePath, const QByteArray& bytes) const;
    // Whether the bytes have the recorded text ("\r\n" read as "\n"): nothing another
    // program wrote would be lost by replacing them.
    bool hasRecordedText(const QString& relativePath, const QByteArray& bytes) const;
    // The recorded bytes: the copy kept, else the file's bytes while it still holds them
    // (onDisk: those bytes, already read); nothing when the path is not recorded or its text
    // is gone from disk.
    std::optional<QByteArray> recordedBytes(const QString& relativePath,
                                            const QByteArray* onDisk = nullptr) const;
    // Whether a copy of the recorded bytes is kept (recordedBytes then reads no file).
    bool keepsBase(const QString& relativePath) const;
    // Keeps a copy of the recorded bytes while the file still holds them; false when it no
    // longer does (the merge then has no base for it unless keepBase gives one).
    bool holdBase(const QString& relativePath);
    // Keeps the given bytes as the base of a recorded path that keeps none yet: what the
    // open project still holds of a file another program changed since it was recorded.
    void keepBase(const QString& relativePath, const QByteArray& bytes);
    // Lets go of the copies holdBase kept: what is on disk is the record again.
    void releaseBases();
    QStringList paths() const;
    // The paths of every file but the object files (the settings, the categories, notes):
    // few, and listed without a look at the thousands of object files.
    QStringList pathsBesideObjects() const;
    // Whether writing over or deleting the file (at path) would lose nothing another program
    // wrote: it holds the recorded bytes, or it is absent and was never recorded.
    bool safeToReplace(const QString& relativePath, const QString& path);
    // Without a stamp the entry is dropped.
    void remember(const QString& relativePath, const QByteArray& bytes,
                  std::optional<Stamp> stamp);
    void forget(const QString& relativePath);

    // The entries of some files as they are now, to be put back later by restore: for a save
    // that writes those files and may yet have to be undone, which would otherwise copy the
    // whole record of a project of tens of thousands of files.
    class Kept;
    Kept keep(const QStringList& relativePaths) const;
    void restore(const Kept& kept);
    // A record of the same folder holding only the entries of those files: enough for a
    // writer of those files on another thread, whose entries restore then takes back.
    ProjectFileRecord part(const QStringList& relativePaths) const;
    // What the record says of every file, for a thread that reads it for long while this
    // record goes on changing. It shares nothing that this record changes in place: a copy
    // of the record would share its tables, and whichever side changed them next (the
    // window taking in another program's change, say) would copy every entry first.
    class Frozen;
    Frozen frozen() const;

    // The digest of the bytes, made ahead on the thread that made them (a sheet's file of a
    // hundred megabytes takes a tenth of a second to hash): while it lives, every record that
    // compares or records those very bytes (the same data, not an equal copy) takes it rather
    // than hashing them again.
    class KnownDigest;
    static std::shared_ptr<const KnownDigest> knowDigestOf(const QByteArray& bytes);

    // Reads every tracked text file below the folder that is not recorded yet (notes beside
    // the project data, say).
    void recordOtherTextFiles();

    // The tracked text files whose content on disk differs from the record: changed, added
    // or removed. walkForChanges looks at every file below the folder, building nothing for
    // files whose stamps match; checkForChanges looks only at the given paths (in the file
    // system's encoding) and at the files still within the time granularity.
    QSet<QString> walkForChanges();
    // Whether some file is still within the time granularity of its stamp.
    bool hasUnsettledFiles() const { return !racy_.isEmpty(); }
    QSet<QString> checkForChanges(const QSet<QByteArray>& candidates);

private:
    // Of the text with "\r\n" turned into "\n"; rawSize and carriageReturns tell whether
    // the bytes themselves were exactly that text.
    struct Digest
    {
        std::uint64_t first = 0;
        std::uint64_t second = 0;
        qsizetype size = 0;
        qsizetype rawSize = 0;
        bool carriageReturns = false;
        bool sameText(const Digest& other) const
        {
            return first == other.first && second == other.second && size == other.size;
        }
    };
    static Digest digestOf(const QByteArray& bytes);
    static bool bytesMatch(const Digest& digest, const QByteArray& kept, const QByteArray& bytes);

    struct Entry
    {
        Digest digest;
        QByteArray kept; // the bytes, when held as a merge base
        Stamp stamp;
        std::int64_t recordedAt = 0; // when the stamp was taken, on the file system's clock
        std::uint32_t seen = 0;      // the walk that last met the file
    };

    QString pathOf(const QByteArray& key) const;
    // Whether the file holds the entry's bytes; refreshes the stamp of a file that was only
    // touched and retires the comparison by content once the file is old enough.
    bool holdsRecorded(Entry& entry, const QString& path, const std::optional<Stamp>& now);
    bool differsOnDisk(const QByteArray& key);
    void setEntry(const QByteArray& key, Entry entry);

    QString folder_;
    QHash<QByteArray, Entry> entries_; // keyed by the relative path in the file system's encoding
    QSet<QByteArray> racy_;            // entries compared by content at every look
    QSet<QByteArray> held_;            // entries whose bytes holdBase kept
    QSet<QByteArray> besideObjects_;   // entries outside objects/
    std::uint32_t walk_ = 0;
};

class ProjectFileRecord::Frozen
{
public:
    // Sorts what was taken, so that the look-ups below can be made: on the reading thread.
    void index();
    bool containsKey(const QByteArray& key) const;
    // As ProjectFileRecord::holds.
    bool holds(const QString& relativePath, const QByteArray& bytes) const;

private:
    friend class ProjectFileRecord;
    struct Item
    {
        QByteArray key;
        Digest digest;
        QByteArray kept;
    };
    const Item* find(const QByteArray& key) const;
    std::vector<Item> items_;
};

class ProjectFileRecord::Kept
{
private:
    friend class ProjectFileRecord;
    struct Saved
    {
        QByteArray key;
        std::optional<Entry> entry;
        bool racy = false;
        bool held = false;
    };
    std::vector<Saved> saved_;
};

} // namespace ks::app
