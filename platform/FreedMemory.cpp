#include "platform/FreedMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void returnLargeFreedBlocks()
{
#if defined(__GLIBC__)
    // A threshold set by hand stays where it is set.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

} // namespace platform
