#pragma once
// What a project folder held at its last load or save, file by file: the bytes of every
// tracked text file (the project data this program writes, and other text such as notes)
// with the stamp the file had then. One copy serves three ends: a save skips files whose new
// bytes equal the recorded ones, the check for changes made by another program compares the
// stamps on disk with it, and a three-way merge takes its base text from it.
//
// A stamp is the size, the modification and change times and the inode: a file replaced by
// one of the same size and modification time (a copy that keeps times, a restored backup)
// still has a new change time or inode. Within the file system's time granularity even that
// is not enough (two writes of the same size in the same tick look alike), so a file whose
// modification time lay that close to the moment it was recorded is compared by content
// until a later look finds it older than that.

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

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

    // The folder described, as an absolute clean path; empty after clear.
    const QString& folder() const { return folder_; }
    bool isEmpty() const { return entries_.isEmpty(); }
    std::size_t size() const { return static_cast<std::size_t>(entries_.size()); }
    // Forgets everything: the next save writes every file.
    void clear();
    // Starts afresh unless the record already describes that folder.
    void useFolder(const QString& folder);

    // Relative paths use "/" separators ("objects/<id>.json").
    bool contains(const QString& relativePath) const;
    // The recorded bytes; null when the path is not recorded.
    const QByteArray* bytes(const QString& relativePath) const;
    QStringList paths() const;
    // Whether the bytes equal the recorded ones and the file (at path) still holds them.
    bool matches(const QString& relativePath, const QByteArray& bytes, const QString& path);
    // Whether writing over or deleting the file (at path) would lose nothing another program
    // wrote: it holds the recorded bytes, or it is absent and was never recorded.
    bool safeToReplace(const QString& relativePath, const QString& path);
    // Without a stamp the entry is dropped.
    void remember(const QString& relativePath, const QByteArray& bytes,
                  std::optional<Stamp> stamp);
    void forget(const QString& relativePath);

    // Reads every tracked text file below the folder that is not recorded yet (notes beside
    // the project data, say).
    void recordOtherTextFiles();
    // The recorded texts, UTF-8 decoded with "\r\n" turned into "\n"; with projectDataOnly
    // only project.json and the files directly in objects/ and taxonomy/.
    QMap<QString, QString> texts(bool projectDataOnly) const;

    // The tracked text files whose content on disk differs from the record: changed, added
    // or removed. walkForChanges looks at every file below the folder, building nothing for
    // files whose stamps match; checkForChanges looks only at the given paths (in the file
    // system's encoding) and at the files still within the time granularity.
    QSet<QString> walkForChanges();
    // Whether some file is still within the time granularity of its stamp.
    bool hasUnsettledFiles() const { return !racy_.isEmpty(); }
    QSet<QString> checkForChanges(const QSet<QByteArray>& candidates);

private:
    struct Entry
    {
        QByteArray bytes;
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
    std::uint32_t walk_ = 0;
};

} // namespace ks::app
