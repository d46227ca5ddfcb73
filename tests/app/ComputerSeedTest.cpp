// The seed the game's world gives its computer players: the clock's, new for
// every build, unless one is given; a given one reaches every player.
#include "game/ComputerControl.h"
#include "app/World.h"
#include "game/Match.h"
#include "tools/scripted/ScriptedInput.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

const bool NullAudioDriver = setenv("ALSOFT_DRIVERS", "null", 1) == 0;

struct Seeds {
    std::uint64_t control;
    std::uint64_t first;
    std::uint64_t second;
};

// Builds the world (with `given` through seedComputer, if any) and reads the
// seeds its computer players got.
Seeds seedsOfABuild(std::optional<std::uint64_t> given)
{
    ScriptedInput input;
    World world;
    if (given)
        world.seedComputer(*given);
    world.build(&input);
    ComputerControl& computer = world.computer();
    EXPECT_EQ(world.match().tanks.size(), 2u);
    const Seeds seeds{computer.seed(), computer.computerPlayer(0).seed(), computer.computerPlayer(1).seed()};
    world.release();
    return seeds;
}

} // namespace

// One seed for every match made player 2 win ten matches of eleven.
TEST(ComputerSeed, EveryBuildWithoutAGivenSeedDrawsANewOne)
{
    ASSERT_TRUE(NullAudioDriver);
    const Seeds one = seedsOfABuild(std::nullopt);
    const Seeds two = seedsOfABuild(std::nullopt);
    EXPECT_NE(one.control, two.control) << "the computers are seeded with a constant";
    for (const Seeds& s : {one, two}) {
        EXPECT_EQ(s.first, s.control);
        EXPECT_EQ(s.second, s.control);
    }
}

TEST(ComputerSeed, AGivenSeedReachesBothPlayers)
{
    ASSERT_TRUE(NullAudioDriver);
    for (const std::uint64_t given : {std::uint64_t(0), std::uint64_t(1234567), UINT64_MAX}) {
        SCOPED_TRACE(given);
        const Seeds s = seedsOfABuild(given);
        EXPECT_EQ(s.control, given);
        EXPECT_EQ(s.first, given);
        EXPECT_EQ(s.second, given);
    }
}
