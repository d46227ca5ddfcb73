// This process's memory figures, as the soak test and the benchmark read them.
#include "tools/support/ProcessMemory.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr std::size_t MiB = 1024 * 1024;
constexpr std::size_t Block = 64 * MiB;
// The kernel counts resident pages per thread and settles the counts now and
// then: two readings of the same moment may differ by this much.
constexpr std::size_t CountingLag = 1 * MiB;

TEST(ProcessMemory, ABlockTouchedAndFreedShowsInEveryFigure)
{
    const std::size_t residentBefore = residentBytes();
    const std::size_t heldBefore = heldBytes();
    ASSERT_GT(residentBefore, 0u);

    auto block = std::make_unique<std::vector<unsigned char>>(Block, 1); // every page written
    const std::size_t residentWith = residentBytes();
    const std::size_t heldWith = heldBytes();
    EXPECT_EQ((*block)[Block / 2], 1);
    EXPECT_GE(heldWith, heldBefore + Block);
    if (residentSizeFollowsHeap()) {
        EXPECT_GE(residentWith + CountingLag, residentBefore + Block);
    }
    EXPECT_GE(peakResidentBytes() + CountingLag, residentWith) << "the peak is never below the present";

    block.reset();
    EXPECT_LE(heldBytes(), heldWith - Block);
    EXPECT_GE(peakResidentBytes() + CountingLag, residentWith) << "the peak stays after the block is gone";
    if (residentSizeFollowsHeap()) {
        EXPECT_LE(residentBytes(), residentWith - Block / 2) << "the block's pages went back";
    }
}

} // namespace
