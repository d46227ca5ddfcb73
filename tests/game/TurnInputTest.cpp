// The input seam the computer plays through.
#include "support/GameWorld.h"

#include "game/TurnInput.h"
#include "scene/Keys.h"
#include "support/KeySets.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One key asked of the seam in one situation. Player indices count from 0, so current 1 means
// player 2.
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

// Each row starts from its own world and seam, so a key held in one row cannot leak into the next.
TEST(TurnInput, GameKeysComeFromWhoeverPlaysTheTurn)
{
    // Keys such as W, J or Space count only when whoever plays the turn holds them. Camera, zoom,
    // function and Escape keys are read from the window even on the computer's turn, and a
    // computer holding F2 is not heard.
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
        // Set after startMatch, so the row decides whose turn it is, whatever the start chose.
        w.match->current = c.current;
        TurnInput seam(&w.input);
        seam.follow(w.match.get());
        seam.setComputer(1, c.secondIsComputer);
        // Held after setComputer, because switching a player off drops its keys. In the
        // switched-off rows the keys therefore really are held for player 2, and D must still be
        // read from the person alone.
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
    // Different from the window's width of 640, so a seam that mixed up the two size queries would
    // be noticed.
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
    // The position read back could come from a copy inside the seam; the warp count shows that the
    // call reached the window.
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
    // Switched on again before asking: while it is off the window answers, and nobody presses
    // Space there, so the check would pass even if the old key had been kept.
    seam.setComputer(0, true);
    EXPECT_FALSE(seam.keyDown(GLFW_KEY_SPACE)) << "a computer switched on again starts with no key held";
    // Held once more, so that the seam has a key it could wrongly report after the match is taken
    // away.
    seam.hold(0, keysOf({GLFW_KEY_SPACE}));
    seam.follow(nullptr);
    EXPECT_FALSE(seam.keyDown(GLFW_KEY_SPACE)) << "without a match the window answers";
}
