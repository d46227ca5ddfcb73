#include "app/HeapTuning.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <malloc.h>

void tuneHeapForSoftwareGl()
{
    // An allocator that refuses these (a sanitizer's) would not keep the
    // block below either.
    if (mallopt(M_MMAP_THRESHOLD, MmapThresholdBytes) == 0 || mallopt(M_TRIM_THRESHOLD, TrimThresholdBytes) == 0)
        return;
    // One heap for every thread: what a helper thread allocated and handed
    // over (the start-up's sphere and font atlas) goes back to the same free
    // memory that the main thread takes from next.
    mallopt(M_ARENA_MAX, SingleArena);

    // Grow the heap's free top by HugeHeapBytes and give it back at once: the
    // range stays part of the heap (below the trim threshold), and later
    // allocations are carved from it.
    void* block = std::malloc(HugeHeapBytes);
    if (block == nullptr)
        return;
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (start + HugePageBytes - 1) / HugePageBytes * HugePageBytes;
    const std::uintptr_t last = (start + HugeHeapBytes) / HugePageBytes * HugePageBytes;
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE); // advice only: failure is harmless
    std::free(block);
}
