/*
 * Keeps an atomic running total of heap bytes, adding each block's usable size on allocation and
 * subtracting it on release.
 */
#include "HeapCount.h"

#include "tools/support/ReplacedNew.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include <malloc.h>

namespace {

std::atomic<std::size_t> held{0};

} // namespace

void* replacedNewAllocate(std::size_t size)
{
    void* memory = std::malloc(size == 0 ? 1 : size);
    if (memory == nullptr)
        throw std::bad_alloc();
    held += malloc_usable_size(memory);
    return memory;
}

void replacedNewRelease(void* memory) noexcept
{
    if (memory == nullptr)
        return;
    // The size must be read while the block is still allocated.
    held -= malloc_usable_size(memory);
    std::free(memory);
}

std::size_t newHeldBytes() { return held; }

