/*
 * Replaces the global operator new and delete with malloc and free, recording the largest request
 * while measuring is on.
 */
#include "LargestAllocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> measuring{false};
std::atomic<std::size_t> largest{0};
}

LargestAllocation::LargestAllocation()
{
    largest = 0;
    measuring = true;
}

LargestAllocation::~LargestAllocation() { measuring = false; }

std::size_t LargestAllocation::bytes() const { return largest; }

void* operator new(std::size_t size)
{
    if (measuring && size > largest)
        largest = size;
    // malloc(0) may return null, which would pass for exhaustion here, so an empty request asks
    // for one byte.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept { std::free(p); }

void operator delete(void* p, std::size_t) noexcept { std::free(p); }
