#pragma once
// Categories with numbered ids for the taxonomy and outline tests.

#include "commandroundtrip.h"
#include "core/taxonomy.h"

#include <utility>
#include <vector>

namespace ks::test {

// The category numberedId(number), below numberedId(parent) unless parent is 0.
inline core::Category category(int number, const char* name, int parent,
                               std::vector<core::FieldDefinition> fields = {})
{
    core::Category c(numberedId(number), QString::fromUtf8(name));
    if (parent)
        c.setParentId(numberedId(parent));
    for (auto& f : fields)
        c.addField(std::move(f));
    return c;
}

inline std::vector<core::ContentId> idsOf(const std::vector<const core::Category*>& categories)
{
    std::vector<core::ContentId> ids;
    for (const core::Category* c : categories)
        ids.push_back(c->id());
    return ids;
}

} // namespace ks::test
