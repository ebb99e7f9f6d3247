#include "app/storage/projectfilescan.h"

#include "app/storage/sha256.h"

#include <chrono>
#include <thread>

namespace ks::app {

namespace {

using namespace Qt::StringLiterals;

std::int64_t clockNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

std::shared_ptr<const ProjectFileScan> ProjectFileScan::read(const QString& path, Base base,
                                                             bool withSha256)
{
    auto scan = std::make_shared<ProjectFileScan>();
    scan->baseStamp = base.stamp;
    scan->takenAt = clockNow();
    const auto named = ProjectFileRecord::stampOf(path);
    scan->file_ = std::make_unique<MappedFile>(path, kMaxProjectFileSize);
    if (!scan->file_->isOk())
        return scan;
    // The very file mapped; where the system cannot tell, what the path named right before.
    scan->stamp = scan->file_->stamp();
    if (!scan->stamp)
        scan->stamp = named;
    scan->reader_ = std::make_unique<ZipReader>(scan->file_->bytes());
    auto members = bundleMemberPaths(*scan->reader_);
    if (!members)
        return scan;
    auto sums = BundleMemberSums::of(*scan->reader_, *members);
    if (!sums)
        return scan;
    bool hasProjectJson = false;
    scan->storedNames.reserve(qsizetype(members->size()));
    for (const BundleMember& member : *members) {
        scan->storedNames.insert(member.path, member.storedName);
        hasProjectJson = hasProjectJson || member.path == u"project.json"_s;
    }
    // Half written, or no project at all.
    if (!hasProjectJson)
        return scan;
    if (base.members) {
        scan->comparedWithBase = true;
        for (const BundleMember& member : *members) {
            if (!base.members->contains(member.path))
                scan->changed.append(member.path);
            else if (++scan->kept,
                     !base.members->matches(member.path, *scan->reader_, member.storedName))
                scan->changed.append(member.path);
        }
    }
    if (withSha256) {
        Sha256 hash;
        hash.addData(scan->file_->bytes());
        scan->sha256 = QString::fromLatin1(hash.result().toHex());
    }
    scan->members = std::move(*members);
    scan->sums = std::move(*sums);
    scan->complete = true;
    return scan;
}

const QStringList* ProjectFileScan::changedSince(
    const std::optional<ProjectFileRecord::Stamp>& inStep) const
{
    static const QStringList none;
    if (!complete || !inStep)
        return nullptr;
    if (comparedWithBase && baseStamp == inStep)
        return &changed;
    if (stamp == inStep)
        return &none;
    return nullptr;
}

std::optional<QByteArray> ProjectFileScan::memberData(const QString& path) const
{
    const auto stored = storedNames.constFind(path);
    if (!reader_ || stored == storedNames.cend())
        return std::nullopt;
    return reader_->fileData(*stored);
}

void releaseBeside(std::shared_ptr<const ProjectFileScan> scan)
{
    if (scan)
        std::thread([held = std::move(scan)]() mutable { held.reset(); }).detach();
}

} // namespace ks::app
