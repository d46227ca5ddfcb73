#pragma once
#include <cstddef>

// Tunes the C heap for a software OpenGL driver. Call once, first thing in
// main, before the window and the world are made.
//
// Two costs dominate a start-up and a busy frame under Mesa's llvmpipe on a
// small virtual machine, and both are page faults:
// - llvmpipe allocates and frees vertex buffers of several MiB for every
//   large draw (the shell's 240,000-vertex sphere: about 16 MiB per frame).
//   glibc serves large blocks with mmap (above 128 KiB at first; the limit
//   adapts to freed blocks, but never beyond 32 MiB) and hands them back to
//   the kernel on free, so every frame faults the same memory in again. Serving
//   blocks up to MmapThresholdBytes from the heap and keeping up to
//   TrimThresholdBytes of free heap lets those blocks be reused.
// - start-up fills tens of MiB for the first time (the sphere's arrays and
//   their copies in the driver, the shader compiler, the model importer's
//   16 MiB read buffer), one 4 KiB fault at a time. The heap is grown by
//   HugeHeapBytes once, and that range is marked for transparent huge pages
//   (2 MiB per fault) where the kernel offers them on request.
// - start-up builds a few things on helper threads; glibc would give each
//   thread a heap of its own, whose free memory the main thread never
//   reuses. All threads share one heap (SingleArena).
// Nothing is touched in advance: memory becomes resident only when used.
//
// Does nothing where the allocator refuses mallopt (sanitizer builds); no
// huge pages where the kernel has them switched off.
void tuneHeapForSoftwareGl();

constexpr int MmapThresholdBytes = 64 << 20;
constexpr int TrimThresholdBytes = 128 << 20;
constexpr int SingleArena = 1;
constexpr std::size_t HugeHeapBytes = std::size_t(60) << 20; // below the mmap threshold: taken from the heap
constexpr std::size_t HugePageBytes = std::size_t(2) << 20;
