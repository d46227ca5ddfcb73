#pragma once
#include <cstddef>

// Bytes held right now through the global operator new and new[] of this
// process: the game's own allocations (and gtest's, and those of the C++
// parts of the GL driver's shader compiler), not the driver's C heap. The
// executable that links HeapCount.cpp (with support/ReplacedNew.cpp) replaces
// the global operator new and delete with counting ones that use malloc and
// free.
std::size_t newHeldBytes();
