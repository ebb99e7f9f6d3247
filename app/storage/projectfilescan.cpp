#include "app/storage/projectfilescan.h"

#include "app/storage/sha256.h"

#include <chrono>
#include <future>
#include <system_error>
#include <thread>

namespace ks::app {

namespace {

using namespace Qt::StringLiterals;

std::int64_t scanClockNow()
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
    scan->takenAt = scanClockNow();
    const auto named = ProjectFileRecord::stampOf(path);
    auto file = std::make_shared<const MappedFile>(path, kMaxProjectFileSize);
    scan->file_ = file;
    if (!file->isOk())
        return scan;
    if (withSha256) {
        // Taken beside the rest of the read, which needs little more than the central
        // directory: the longest part of the read no longer adds to it. The pages come in as
        // the hash reaches them; mapping all of them at once would hold the process's memory
        // map meanwhile, and the window's own allocations behind it.
        const auto hashOf = [](const MappedFile& mapped) {
            Sha256 hash;
            hash.addData(mapped.bytes());
            return QString::fromLatin1(hash.result().toHex());
        };
        auto hashed = std::make_shared<std::promise<QString>>();
        scan->sha256_ = hashed->get_future().share();
        try {
            std::thread([file, hashed, hashOf, hold = std::move(base.beforeHash)] {
                if (hold)
                    hold();
                hashed->set_value(hashOf(*file));
            }).detach();
        } catch (const std::system_error&) {
            // No thread to be had: hashed here, after all.
            hashed->set_value(hashOf(*file));
        }
    }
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
            const std::optional<bool> same = base.members->matches(member.path, *sums);
            if (same)
                ++scan->kept;
            if (!same || !*same)
                scan->changed.append(member.path);
        }
    }
    scan->members = std::move(*members);
    scan->sums = std::move(*sums);
    scan->complete = true;
    // Whether the base's very version was written again under its stamp, only the hash tells.
    if (scan->hasSha256() && scan->stamp && scan->stamp == base.stamp)
        scan->sha256_.wait();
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
