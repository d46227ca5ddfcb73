// The input seam the computer plays through, and the switches that hand a
// player to the computer and back.
#include "ComputerGame.h"

#include "game/TurnInput.h"
#include "scene/Keys.h"
#include "support/KeySets.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SeamCase {
    const char* name;
    unsigned current;           // whose turn
    bool secondIsComputer;      // the computer plays player 2
    int key;
    bool personHolds;
    bool computerHolds;         // for player 2
    bool seen;
};

} // namespace

TEST(TurnInput, GameKeysComeFromWhoeverPlaysTheTurn)
{
    const SeamCase cases[] = {
        {"person's turn, person's key", 0, true, GLFW_KEY_W, true, false, true},
        {"person's turn, computer's key", 0, true, GLFW_KEY_W, false, true, false},
        {"computer's turn, person's key", 1, true, GLFW_KEY_W, true, false, false},
        {"computer's turn, person's Space", 1, true, GLFW_KEY_SPACE, true, false, false},
        {"computer's turn, person's Enter", 1, true, GLFW_KEY_ENTER, true, false, false},
        {"computer's turn, computer's key", 1, true, GLFW_KEY_J, false, true, true},
        {"computer's turn, both hold it", 1, true, GLFW_KEY_I, true, true, true},
        {"computer's turn, camera key", 1, true, GLFW_KEY_UP, true, false, true},
        {"computer's turn, zoom key", 1, true, GLFW_KEY_1, true, false, true},
        {"computer's turn, function key", 1, true, GLFW_KEY_F3, true, false, true},
        {"computer's turn, Escape", 1, true, GLFW_KEY_ESCAPE, true, false, true},
        {"computer's turn, its keys are game keys only", 1, true, GLFW_KEY_F2, false, true, false},
        {"switched off: the person again", 1, false, GLFW_KEY_D, true, true, true},
        {"switched off: not the computer's keys", 1, false, GLFW_KEY_D, false, true, false},
    };
    for (const SeamCase& c : cases) { // player 1 is a person throughout
        SCOPED_TRACE(c.name);
        GameWorld w;
        w.setGround(makeFlatTerrain(&w.scene, 10, 10, 0.5f));
        w.setWater(makeFlatTerrain(&w.scene, 10, 10, 0.0f));
        w.addTank({0.0f, 0.0f, 0.5f});
        w.addTank({0.3f, 0.0f, 0.5f});
        w.startMatch();
        w.match->current = c.current;
        TurnInput seam(&w.input);
        seam.follow(w.match.get());
        seam.setComputer(1, c.secondIsComputer);
        if (c.computerHolds)
            seam.hold(1, keysOf({c.key}));
        if (c.personHolds)
            w.input.press(c.key);
        EXPECT_EQ(seam.keyDown(c.key), c.seen);
    }
}

TEST(TurnInput, EverythingElsePassesThrough)
{
    ScriptedInput window(640, 480);
    window.buttons = {GLFW_MOUSE_BUTTON_LEFT};
    window.framebufferWidth = 1280;
    TurnInput seam(&window);
    seam.setComputer(0, true); // without a followed match nobody's turn is the computer's
    window.press(GLFW_KEY_W);
    EXPECT_TRUE(seam.keyDown(GLFW_KEY_W));
    EXPECT_FALSE(seam.computerTurn());
    EXPECT_TRUE(seam.mouseButtonDown(GLFW_MOUSE_BUTTON_LEFT));
    EXPECT_FALSE(seam.mouseButtonDown(GLFW_MOUSE_BUTTON_RIGHT));
    double x = 0.0, y = 0.0;
    seam.setCursorPos(12.0, 34.0);
    seam.cursorPos(x, y);
    EXPECT_EQ(x, 12.0);
    EXPECT_EQ(y, 34.0);
    EXPECT_EQ(window.cursorWarps, 1);
    int width = 0, height = 0;
    seam.windowSize(width, height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    seam.framebufferSize(width, height);
    EXPECT_EQ(width, 1280);
    seam.setTitle("Brimvolley 27.06.2014 Frametime: 16 ms");
    EXPECT_EQ(window.title, "Brimvolley 27.06.2014 Frametime: 16 ms");
}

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

TEST(TurnInput, SwitchingOffDropsTheComputersKeys)
{
    GameWorld w;
    w.setGround(makeFlatTerrain(&w.scene, 10, 10, 0.5f));
    w.setWater(makeFlatTerrain(&w.scene, 10, 10, 0.0f));
    w.addTank({0.0f, 0.0f, 0.5f});
    w.startMatch();
    TurnInput seam(&w.input);
    seam.follow(w.match.get());
    seam.setComputer(0, true);
    seam.hold(0, keysOf({GLFW_KEY_SPACE}));
    EXPECT_TRUE(seam.keyDown(GLFW_KEY_SPACE));
    seam.setComputer(0, false);
    seam.setComputer(0, true);
    EXPECT_FALSE(seam.keyDown(GLFW_KEY_SPACE)) << "a computer switched on again starts with no key held";
    seam.hold(0, keysOf({GLFW_KEY_SPACE}));
    seam.follow(nullptr);
    EXPECT_FALSE(seam.keyDown(GLFW_KEY_SPACE)) << "without a match the window answers";
}
