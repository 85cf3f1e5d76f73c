#include "app/ProcessMemory.h"

#include <cstdlib> // defines __GLIBC__ on glibc systems

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void KeepFreedMemoryForReuse() {
#if defined(__GLIBC__)
    // 32 MiB is the largest threshold glibc takes for mapping blocks of their own.
    constexpr int kKeep = 32 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, kKeep);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
}
