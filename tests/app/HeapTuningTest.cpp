// The heap tuning's contract: a block of tens of MiB, like the driver's
// per-draw buffers, freed and asked for again, is served from memory the
// process already has, so the later rounds take (almost) no page faults.
// Left alone, glibc maps such a block afresh every time (above 32 MiB it
// never moves it to the heap by itself).
#include "app/HeapTuning.h"
#include "tools/support/Sanitizers.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdlib>
#include <thread>

namespace {

constexpr std::size_t DrawBufferBytes = std::size_t(40) << 20; // below MmapThresholdBytes
constexpr std::size_t PageBytes = 4096;

long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Faults taken while one block is allocated, filled and freed.
long faultsForOneRound()
{
    const long before = minorFaults();
    // Written through a volatile pointer: the compiler may not drop the
    // allocation as unused.
    auto* block = static_cast<volatile unsigned char*>(std::malloc(DrawBufferBytes));
    if (block == nullptr)
        return -1;
    for (std::size_t at = 0; at < DrawBufferBytes; at += PageBytes)
        block[at] = 0x5a;
    std::free(const_cast<unsigned char*>(block));
    return minorFaults() - before;
}

static_assert(DrawBufferBytes < std::size_t(MmapThresholdBytes), "the block must be one the tuning keeps");

} // namespace

TEST(HeapTuning, ALargeBlockFreedAndTakenAgainCostsNoNewPages)
{
#ifdef BRIMVOLLEY_ASAN
    GTEST_SKIP() << "the sanitizer's allocator ignores mallopt";
#endif
    tuneHeapForSoftwareGl();
    const long first = faultsForOneRound();
    ASSERT_GE(first, 0);
    const long second = faultsForOneRound();
    const long third = faultsForOneRound();
    // Untuned, every round maps the block afresh: one fault per 4 KiB page.
    const long everyPage = long(DrawBufferBytes / PageBytes);
    EXPECT_LT(second, everyPage / 20) << "first round " << first;
    EXPECT_LT(third, everyPage / 20) << "first round " << first;
}

// A block made on a helper thread and freed by the main thread is memory the
// main thread's next block of that size reuses: one heap for all threads.
TEST(HeapTuning, ABlockFromAHelperThreadIsReusedByTheMainThread)
{
#ifdef BRIMVOLLEY_ASAN
    GTEST_SKIP() << "the sanitizer's allocator ignores mallopt";
#endif
    tuneHeapForSoftwareGl();
    constexpr std::size_t HandedOverBytes = std::size_t(8) << 20;
    volatile unsigned char* handedOver = nullptr;
    std::thread helper([&] {
        auto* block = static_cast<volatile unsigned char*>(std::malloc(HandedOverBytes));
        if (block != nullptr)
            for (std::size_t at = 0; at < HandedOverBytes; at += PageBytes)
                block[at] = 0x5a;
        handedOver = block;
    });
    helper.join();
    ASSERT_NE(handedOver, nullptr);
    std::free(const_cast<unsigned char*>(handedOver));
    // With a heap per thread the block would go back to the helper's heap
    // and this one would come from elsewhere: the two would not overlap.
    auto* again = static_cast<unsigned char*>(std::malloc(HandedOverBytes));
    ASSERT_NE(again, nullptr);
    const auto* first = const_cast<unsigned char*>(handedOver);
    EXPECT_TRUE(again < first + HandedOverBytes && first < again + HandedOverBytes)
        << static_cast<const void*>(first) << " then " << static_cast<void*>(again);
    std::free(again);
}
