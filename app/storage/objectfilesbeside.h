#pragma once
// The files of changed objects that take long to make, made beside the thread that owns the
// project before a save takes them. A sheet of three million cells takes seconds to write
// out as JSON; a save that made it on the window's thread kept the window from answering
// all that while. Here it is made on a worker, from a copy of the sheet taken at the cost of
// its small fields (the cells are shared with the sheet until it changes them), and its
// digest is made there too, which every ProjectFileRecord then finds instead of hashing the
// bytes again. The save takes the file as made: the very bytes the object would give.

#include "app/storage/filerecord.h"
#include "core/id.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <set>

namespace ks::core {
class ContentObject;
class Project;
class Spreadsheet;
} // namespace ks::core

namespace ks::app {

class ObjectFilesBeside
{
public:
    ObjectFilesBeside() = default;
    // Waits for nothing: a making under way goes on, on copies of its own, and its files are
    // dropped when it ends.
    ~ObjectFilesBeside();
    ObjectFilesBeside(const ObjectFilesBeside&) = delete;
    ObjectFilesBeside& operator=(const ObjectFilesBeside&) = delete;

    // Whether the object's file takes long enough to make to be made beside: a sheet of many
    // cells and formats.
    static bool takesLong(const core::ContentObject& object);

    // Starts making, on a worker, the files of those of the objects that take long and whose
    // file is neither made nor being made; true when something was started, or a making is
    // under way still.
    bool start(const core::Project& project, const std::set<core::ContentId>& ids);
    // Whether a making is under way, not yet taken in.
    bool isMaking() const;
    // Whether the making under way is done, so that takeMade does not wait.
    bool isDone() const;
    // Waits for the making under way, if any, and keeps what it made.
    void takeMade();

    struct File
    {
        QByteArray bytes;
        // The object changed after the copy the file was made of was taken: the file holds
        // what it held then.
        bool changedSince = false;
    };
    // The object's file as made (waiting for the making under way first); nothing when none
    // was made of this object.
    std::optional<File> fileOf(const core::ContentObject& object);
    // The objects whose file was made, and which changed since, with their files.
    std::map<core::ContentId, QByteArray> changedSinceMade(const core::Project& project);
    // Lets go of every file made, and of the making under way.
    void clear();

private:
    struct Made
    {
        std::shared_ptr<const core::Spreadsheet> copy;
        QByteArray bytes;
        std::shared_ptr<const ProjectFileRecord::KnownDigest> digest;
    };
    struct Making;
    std::map<core::ContentId, Made> made_;
    std::shared_ptr<Making> making_;
};

} // namespace ks::app
