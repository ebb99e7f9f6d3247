#pragma once
// A file's bytes for reading without copying the whole file into memory first.

#include "app/storage/filerecord.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>

namespace ks::app {

// The bytes of one regular file of bounded size. A large file is mapped into memory, so only
// the pages a reader touches take memory, and the system can drop them again; a small one is
// read whole, so that another program truncating it meanwhile cannot fault the reader.
// bytes() is valid while the object lives and must not be kept beyond it.
class MappedFile
{
public:
    enum class Status { Ok, Unreadable, NotRegular, TooLarge };

    // Files above this size are mapped rather than read.
    static constexpr qint64 kMapAbove = 64 * 1024 * 1024;

    // Opens the file at the path if it is a regular file of at most maxSize bytes. Nothing
    // is read from a pipe or a device, and nothing at all from a file that is too large.
    MappedFile(const QString& path, qint64 maxSize);
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    Status status() const { return status_; }
    bool isOk() const { return status_ == Status::Ok; }
    // The file's size on disk, also when it was too large to be read; -1 when it is missing.
    qint64 fileSize() const { return fileSize_; }
    // The file's bytes; empty unless the status is Ok.
    const QByteArray& bytes() const { return bytes_; }
    // Maps every page of a mapped file at once, for a reader about to go through all of it:
    // one call instead of a fault at each page it comes to. Nothing for a file read whole.
    void populate() const;
    // The descriptor of the very file read, for copying parts of it within the system;
    // -1 when it was not opened.
    int handle() const { return file_.isOpen() ? file_.handle() : -1; }
    // The stamp of the very file read (not of whatever the path names by now); nothing when
    // it was not opened or the system cannot tell.
    std::optional<ProjectFileRecord::Stamp> stamp() const
    {
        return file_.isOpen() ? ProjectFileRecord::stampOfHandle(file_.handle()) : std::nullopt;
    }

private:
    QFile file_;
    QByteArray bytes_;
    qint64 fileSize_ = -1;
    bool mapped_ = false;
    Status status_ = Status::Unreadable;
};

} // namespace ks::app
