/*
 * Takes each memory figure afresh on every call, with no state kept between calls: the resident
 * sizes are parsed from /proc text, the heap size comes from whichever allocator the build uses.
 */
#include "tools/support/ProcessMemory.h"

#include "tools/support/Sanitizers.h"

#include <fstream>
#include <sstream>
#include <string>

#include <malloc.h>
#include <unistd.h>

#ifdef BRIMVOLLEY_ASAN
// The sanitizer runtime's count of live heap bytes (gcc ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

std::size_t residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    std::size_t size = 0;
    std::size_t resident = 0;
    statm >> size >> resident;
    // statm counts pages, so 2560 resident pages of 4096 bytes give 10485760. If the read fails,
    // the count is 0 and so is the result.
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

std::size_t peakResidentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            // The six characters of "VmHWM:" are cut off; extraction skips the padding and stops
            // before the unit, so 2048 kB returns 2097152.
            std::istringstream fields(line.substr(6));
            std::size_t kilobytes = 0;
            fields >> kilobytes;
            return kilobytes * 1024;
        }
    }
    return 0;
}

std::size_t heldBytes()
{
#ifdef BRIMVOLLEY_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 heap = mallinfo2();
    // Large blocks that glibc maps separately are counted only in hblkhd, so both fields are
    // needed.
    return heap.uordblks + heap.hblkhd;
#endif
}

bool residentSizeFollowsHeap()
{
#ifdef BRIMVOLLEY_ASAN
    return false;
#else
    return true;
#endif
}
