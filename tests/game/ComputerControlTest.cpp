// The switches that hand a player to the computer and back, and a computer
// taking over or handing back a turn in the middle of it.
#include "support/ComputerGame.h"

#include "game/ComputerControl.h"
#include "scene/Keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

struct SwitchCase {
    const char* name;
    std::vector<std::pair<int, int>> presses; // key, frames held (0: a frame with no key)
    std::string lines;
    bool first, second; // the computer plays player 1, player 2 at the end
};

TEST(ComputerControl, SwitchKeysActAtMostEveryHalfSecond)
{
    // Frames of 0.1 s; the switches, like the function keys, act from the
    // first half second on and then at most every half second.
    const SwitchCase cases[] = {
        {"C once", {{0, 5}, {GLFW_KEY_C, 1}}, "Player 2: computer (easy)\n", false, true},
        {"C in the first half second", {{GLFW_KEY_C, 4}}, "", false, false},
        {"C twice", {{0, 5}, {GLFW_KEY_C, 1}, {0, 5}, {GLFW_KEY_C, 1}},
         "Player 2: computer (easy)\nPlayer 2: computer (normal)\n", false, true},
        {"C held 2.1 s: round to the person and on",
         {{0, 5}, {GLFW_KEY_C, 21}},
         "Player 2: computer (easy)\nPlayer 2: computer (normal)\nPlayer 2: computer (hard)\nPlayer 2: person\n"
         "Player 2: computer (easy)\n",
         false, true},
        {"X once", {{0, 5}, {GLFW_KEY_X, 1}}, "Player 1: computer (easy)\n", true, false},
        {"X then C at once", {{0, 5}, {GLFW_KEY_X, 1}, {GLFW_KEY_C, 4}}, "Player 1: computer (easy)\n", true, false},
        {"X, then C later: the computer plays both", {{0, 5}, {GLFW_KEY_X, 1}, {0, 5}, {GLFW_KEY_C, 1}},
         "Player 1: computer (easy)\nPlayer 2: computer (easy)\n", true, true},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        ComputerGame g;
        g.addStartTanks();
        g.start({});
        for (const auto& [key, frames] : c.presses)
            for (int k = 0; k < frames; ++k)
                g.frame(0.1, key != 0 ? std::set<int>{key} : std::set<int>{});
        EXPECT_EQ(g.lines.str(), c.lines);
        EXPECT_EQ(g.control->computerPlays(0), c.first);
        EXPECT_EQ(g.control->computerPlays(1), c.second);
        EXPECT_EQ(g.input.computerPlays(0), c.first);
        EXPECT_EQ(g.input.computerPlays(1), c.second);
    }
}

TEST(ComputerControl, APersonTakesOverInTheMiddleOfATurn)
{
    // The computer plays player 1's first turn at the hard level; after two
    // seconds X hands it back, and the person's Enter passes the turn at once.
    ComputerGame g;
    g.addStartTanks();
    g.start({0}, ComputerPlayer::Settings{skillOf(ComputerLevel::Hard)}, ComputerLevel::Hard);
    for (int k = 0; k < 60; ++k)
        g.frame(1.0 / 30);
    EXPECT_TRUE(g.turnLengths.empty());
    g.frame(1.0 / 30, {GLFW_KEY_X});
    EXPECT_EQ(g.lines.str(), "Player 1: computer (hard)\nPlayer 1: person\n");
    g.frame(1.0 / 30, {GLFW_KEY_ENTER});
    ASSERT_EQ(g.turnLengths.size(), 1u);
    EXPECT_LT(g.turnLengths[0], 2.2);
    EXPECT_TRUE(g.shots.empty());

    // And back to the computer in the middle of player 1's next turn.
    g.frame(1.0 / 30, {GLFW_KEY_ENTER}); // player 2 (a person) passes...
    for (int k = 0; k < 40; ++k)
        g.frame(1.0 / 30, {GLFW_KEY_ENTER});
    ASSERT_EQ(g.turnLengths.size(), 2u);
    for (int k = 0; k < 30; ++k)
        g.frame(1.0 / 30);
    g.frame(1.0 / 30, {GLFW_KEY_X});
    for (double t = 0.0; t < 20.0 && g.shots.empty(); t += 1.0 / 30)
        g.frame(1.0 / 30);
    ASSERT_EQ(g.shots.size(), 1u);
    EXPECT_EQ(g.shots[0].shooter, 0u);
    EXPECT_LT(g.shots[0].fired, 10.0);
}

// A new level for a computer that plays on changes its next aim, not the
// shot it is charging: Space stays held through X, and its turn goes on.
TEST(ComputerControl, ANewLevelInTheMiddleOfAChargeKeepsTheCharge)
{
    ComputerGame g;
    g.addStartTanks();
    g.start({0}, ComputerPlayer::Settings{skillOf(ComputerLevel::Easy)}, ComputerLevel::Easy);
    for (double t = 0.0; t < 12.0 && !g.input.keyDown(GLFW_KEY_SPACE); t += 1.0 / 30)
        g.frame(1.0 / 30);
    ASSERT_TRUE(g.input.keyDown(GLFW_KEY_SPACE)) << "the computer charges";
    ASSERT_TRUE(g.shots.empty());
    g.frame(1.0 / 30, {GLFW_KEY_X});
    EXPECT_EQ(g.lines.str(), "Player 1: computer (easy)\nPlayer 1: computer (normal)\n");
    EXPECT_TRUE(g.input.keyDown(GLFW_KEY_SPACE)) << "still charging after the switch";
    EXPECT_EQ(g.control->computerLevel(0), ComputerLevel::Normal);
    for (double t = 0.0; t < 12.0 && g.shots.empty(); t += 1.0 / 30)
        g.frame(1.0 / 30);
    ASSERT_EQ(g.shots.size(), 1u);
    EXPECT_EQ(g.shots[0].shooter, 0u);
}

} // namespace
