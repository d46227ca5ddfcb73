/*
 * Funnels the replaced forms of global new and delete into one allocate and release pair, so
 * memory from each of these news reaches the matching release function whichever delete the
 * compiler picks.
 */
#include "tools/support/ReplacedNew.h"

#include <new>

void* operator new(std::size_t size) { return replacedNewAllocate(size); }
void* operator new[](std::size_t size) { return replacedNewAllocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    // An exception leaving a noexcept function would end the process, so std::bad_alloc becomes
    // null here.
    try {
        return replacedNewAllocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
// Shares the catch above by calling the single-object nothrow form.
void* operator new[](std::size_t size, const std::nothrow_t& nothrow) noexcept { return operator new(size, nothrow); }
void operator delete(void* memory) noexcept { replacedNewRelease(memory); }
void operator delete[](void* memory) noexcept { replacedNewRelease(memory); }
void operator delete(void* memory, std::size_t) noexcept { replacedNewRelease(memory); }
void operator delete[](void* memory, std::size_t) noexcept { replacedNewRelease(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { replacedNewRelease(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { replacedNewRelease(memory); }
