/*
 * Asks glibc to return free heap pages; elsewhere does nothing.
 */
#include "app/storage/freedmemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ks::app {

void releaseFreedMemoryNow()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace ks::app
