#pragma once
// The objects of a project cut into runs of neighbouring ids, found without walking the
// objects, for walking them on several threads: a lookup that reads every object spends most
// of its time finding each one in memory, and that waiting is shared out.

#include "core/project.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace ks::core {

using ObjectMap = std::map<ContentId, std::unique_ptr<ContentObject>>;
using ObjectRun = std::pair<ObjectMap::const_iterator, ObjectMap::const_iterator>;

// About `count` runs (at least one), in id order, each object in exactly one. Ids drawn at
// random fill them about evenly.
std::vector<ObjectRun> objectRuns(const Project& project, std::size_t count);

} // namespace ks::core
