#pragma once
// The walk over a project folder's files that the change checks, the record and the hash
// snapshot share; it lives with the record, whose stamps it reports.

#include "app/storage/filerecord.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace ks::app {

// Every stands for both groups in one walk, for a caller that wants them all.
enum class FileGroup { TrackedText, Other, Every };

// Calls back for every file of the group below the folder that the snapshots count (hidden
// entries left out, linked folders not entered, a linked file only when its target lies
// inside), with its relative path in the file system's encoding, valid only during the call,
// and its stamp. Files whose path skip accepts, and files of the other group, are passed over
// by name, without a look at their status: a walk of a large folder for the few files of one
// kind, or for the few not known yet, costs little more than reading its listings. Writes
// under way (isWriteUnderWay) are never visited; a walk of the other group, or of every file,
// hands their paths to underWay, when given.
void forEachFolderFile(
    const QString& folder, FileGroup group, const std::function<bool(const QByteArray&)>& skip,
    const std::function<void(const QByteArray&, const ProjectFileRecord::Stamp&)>& visit,
    const std::function<void(const QByteArray&)>& underWay = {});

// Every file of both groups below the folder, as forEachFolderFile finds them, with its stamp,
// in no particular order. The listings are read first and the files looked at afterwards on a
// few threads: a large project's files are tens of thousands of look-ups.
std::vector<std::pair<QByteArray, ProjectFileRecord::Stamp>>
stampedFolderFiles(const QString& folder, const std::function<void(const QByteArray&)>& underWay);

} // namespace ks::app
