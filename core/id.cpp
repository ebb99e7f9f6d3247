#include "core/id.h"

namespace ks::core {

namespace {

// Registration at load time so that queued signals and QVariants work without a call.
const bool idTypesRegistered = [] {
    registerIdMetaTypes();
    return true;
}();

} // namespace

void registerIdMetaTypes()
{
    qRegisterMetaType<ContentId>("ks::core::ContentId");
    qRegisterMetaType<std::vector<ContentId>>("std::vector<ks::core::ContentId>");
}

} // namespace ks::core
