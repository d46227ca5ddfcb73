#pragma once
#include <cstddef>

// This process's memory figures, for the tests and the benchmark. Each
// reading opens a /proc file or asks the allocator: cheap, but not for a
// loop that runs every frame. A figure that cannot be read is 0.

// Resident set size of this process now, in bytes (/proc/self/statm).
std::size_t residentBytes();
// The largest resident set size this process has had (VmHWM), in bytes.
std::size_t peakResidentBytes();
// Bytes the program (the GL driver included) holds on the heap right now:
// the sanitizer allocator's own count in AddressSanitizer builds (freed
// memory waiting in its quarantine is not counted), else glibc's count of
// allocated bytes (mallinfo2).
std::size_t heldBytes();
// False in AddressSanitizer builds: there the resident set also holds up to
// 256 MiB of freed memory in the sanitizer's quarantine, and shadow memory.
bool residentSizeFollowsHeap();
