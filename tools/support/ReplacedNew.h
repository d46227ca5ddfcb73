#pragma once
#include <cstddef>

// An executable that compiles ReplacedNew.cpp replaces every form of the
// global operator new and delete (plain, array, sized, nothrow) with the two
// functions below, which it defines itself. Never link it into a library:
// the replacement is for the whole process.

// Memory for `size` bytes (size 0 included); throws std::bad_alloc when there
// is none. The nothrow forms of new return null instead.
void* replacedNewAllocate(std::size_t size);
// Gives back what replacedNewAllocate returned; null is ignored.
void replacedNewRelease(void* memory) noexcept;
