#include "app/storage/objectfilesbeside.h"

#include "app/storage/objectfiles.h"
#include "app/storage/releaseonworker.h"
#include "core/project.h"
#include "core/spreadsheet.h"

#include <QThreadPool>

#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

namespace ks::app {

namespace {

// From this many entries on, writing a sheet out takes tens of milliseconds or more.
constexpr std::size_t longFrom = 20'000;

} // namespace

// What a worker makes, shared with it: the workspace may let go of it before it is done.
struct ObjectFilesBeside::Making
{
    struct Item
    {
        std::shared_ptr<const core::Spreadsheet> copy;
        QByteArray bytes;
        std::shared_ptr<const ProjectFileRecord::KnownDigest> digest;
    };
    std::vector<Item> items;
    std::mutex mutex;
    std::condition_variable doneChanged;
    bool done = false;

    void wait()
    {
        std::unique_lock lock(mutex);
        doneChanged.wait(lock, [this] { return done; });
    }
};

ObjectFilesBeside::~ObjectFilesBeside()
{
    clear();
}

bool ObjectFilesBeside::takesLong(const core::ContentObject& object)
{
    if (object.kind() != core::ObjectKind::Spreadsheet)
        return false;
    const auto& sheet = static_cast<const core::Spreadsheet&>(object);
    return sheet.cells().size() + sheet.formats().size() >= longFrom;
}

bool ObjectFilesBeside::start(const core::Project& project, const std::set<core::ContentId>& ids)
{
    if (making_) {
        if (!isDone())
            return true;
        takeMade();
    }
    auto making = std::make_shared<Making>();
    for (const core::ContentId& id : ids) {
        const core::ContentObject* object = project.find(id);
        if (!object || made_.contains(id) || !takesLong(*object)
            || !dynamic_cast<const core::Spreadsheet*>(object))
            continue;
        making->items.push_back(
            {static_cast<const core::Spreadsheet*>(object)->sharedCopy(), {}, {}});
    }
    if (making->items.empty())
        return false;
    // On a thread reserved for it: the shared workers may all be busy reading a large
    // project for a while, and the save waits for this.
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->reserveThread();
    pool->startOnReservedThread([making] {
        for (Making::Item& item : making->items) {
            item.bytes = objectFileBytes(*item.copy);
            item.digest = ProjectFileRecord::knowDigestOf(item.bytes);
        }
        const std::lock_guard lock(making->mutex);
        making->done = true;
        making->doneChanged.notify_all();
    });
    making_ = std::move(making);
    return true;
}

bool ObjectFilesBeside::isMaking() const
{
    return making_ != nullptr;
}

bool ObjectFilesBeside::isDone() const
{
    if (!making_)
        return true;
    const std::lock_guard lock(making_->mutex);
    return making_->done;
}

void ObjectFilesBeside::takeMade()
{
    if (!making_)
        return;
    const std::shared_ptr<Making> making = std::exchange(making_, nullptr);
    making->wait();
    for (Making::Item& item : making->items) {
        const core::ContentId id = item.copy->id();
        made_[id] = {std::move(item.copy), std::move(item.bytes), std::move(item.digest)};
    }
}

std::optional<ObjectFilesBeside::File>
ObjectFilesBeside::fileOf(const core::ContentObject& object)
{
    takeMade();
    const auto found = made_.find(object.id());
    const auto* sheet = dynamic_cast<const core::Spreadsheet*>(&object);
    if (found == made_.end() || !sheet)
        return std::nullopt;
    return File{found->second.bytes, !sheet->holdsSameAs(*found->second.copy)};
}

std::map<core::ContentId, QByteArray>
ObjectFilesBeside::changedSinceMade(const core::Project& project)
{
    takeMade();
    std::map<core::ContentId, QByteArray> changed;
    for (const auto& [id, made] : made_) {
        const auto* sheet = dynamic_cast<const core::Spreadsheet*>(project.find(id));
        if (sheet && !sheet->holdsSameAs(*made.copy))
            changed.emplace(id, made.bytes);
    }
    return changed;
}

void ObjectFilesBeside::clear()
{
    // The copies and files of a sheet of millions of cells are freed on a worker; a making
    // under way frees its own when it ends.
    if (!made_.empty())
        releaseOnWorker(std::exchange(made_, {}));
    if (making_)
        releaseOnWorker(std::exchange(making_, nullptr));
}

} // namespace ks::app
