#pragma once
// Replacing or deleting a file only while it still holds what this program last read or
// wrote there. A check of the file followed by a write leaves a window in which another
// program's save (a write-and-rename) or delete lands unseen and is then written over or
// brought back; here the new version is written and synced beside the target first, the
// target is checked, and the two are swapped with one atomic exchange, after which what was
// swapped out must be the very file checked, unchanged: when it is not, the other program's
// file is swapped back. Where the system cannot exchange two files, the check comes after the
// sync, right before the rename.
//
// A target that vanished is another program's delete: it is never created again. A file that
// should not exist is only ever created, never replaced.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class QIODevice;

namespace ks::app {

enum class ReplaceOutcome {
    Replaced,       // the new version is in place (or, for a removal, the file is gone)
    ChangedOutside, // the file was not what was expected; it was left as the other program
                    // made it
    Failed,         // the new version could not be written; the target is untouched
};

// Whether the file at the path (the one about to be replaced or deleted, possibly under a
// temporary name) holds what the caller expects.
using ExpectedFile = std::function<bool(const QString& path)>;

// Writes the new content through the writer into a temporary file beside the target, syncs
// it and puts it in place. Where the device handed to the writer is readable, the writer may
// read back what it wrote. With an empty expectation the target must not exist; otherwise it
// must exist and hold what the expectation accepts. A symbolic link is followed: the file it
// names is replaced (the caller makes sure it lies where it may be written).
ReplaceOutcome replaceFileChecked(const QString& path,
                                  const std::function<bool(QIODevice&)>& writer,
                                  const ExpectedFile& expected);
ReplaceOutcome replaceFileChecked(const QString& path, const QByteArray& bytes,
                                  const ExpectedFile& expected);

// Many files replaced in one go: syncing each new version on its own costs a flush of the
// disk per file, which for thousands of files is minutes. So each new version is first staged
// (written beside its target without a sync), the lot is synced with one flush, and then each
// is placed with the same check and exchange as replaceFileChecked.
class StagedFiles
{
public:
    StagedFiles() = default;
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;
    // Whatever was staged and not placed is removed.
    ~StagedFiles();

    // Writes the bytes beside the file at the path (a symbolic link is followed, as
    // replaceFileChecked follows it); false when they could not be written. The stage keeps
    // its own number, counted from 0.
    bool stage(const QString& path, const QByteArray& bytes);
    // Puts everything staged on the disk itself; false when that failed.
    bool sync();
    // Puts the staged file with that number in place as replaceFileChecked does, against the
    // same expectation. Failed for a file not staged. Its temporary is gone afterwards.
    ReplaceOutcome place(std::size_t index, const ExpectedFile& expected);

private:
    struct Staged
    {
        QString target;
        QString temporary;
        QByteArray bytes;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        bool pending = false;
    };
    std::vector<Staged> staged_;
};

// Deletes the file only while it holds what the expectation accepts: it is moved aside,
// checked, and deleted, or moved back. A file already gone counts as deleted. A symbolic link
// is deleted as a link.
ReplaceOutcome removeFileChecked(const QString& path, const ExpectedFile& expected);

} // namespace ks::app
