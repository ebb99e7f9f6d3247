#pragma once
// Every object of one class in a project, in ascending id order as Project::ids lists them.
// One walk of the project: a panel that lists the few charts or maps of a large project
// would otherwise look up every one of its objects by id.

#include "core/project.h"

#include <vector>

namespace ks::core {

template <typename T>
std::vector<const T*> objectsOf(const Project& project)
{
    std::vector<const T*> found;
    const std::size_t count = project.countOf(T::staticKind);
    if (count == 0)
        return found;
    found.reserve(count);
    for (const auto& [id, object] : project.objects()) {
        if (object && object->kind() == T::staticKind)
            found.push_back(static_cast<const T*>(object.get()));
    }
    return found;
}

} // namespace ks::core
