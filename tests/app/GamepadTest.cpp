// Gamepads without devices: a pad's sticks and buttons as the keys it
// holds, the pads' seats in the hot seat, unplugging, and the pads' keys
// reaching the rules through the same seam as the keyboard's.
#include "app/GamepadInput.h"
#include "app/GamepadKeys.h"
#include "game/Match.h"
#include "game/TurnInput.h"
#include "support/KeySets.h"
#include "tools/scripted/ScriptedInput.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>

namespace {

// A pad at rest: sticks centred, triggers released (GLFW reads them as -1).
GLFWgamepadstate restingPad()
{
    GLFWgamepadstate pad{};
    pad.axes[GLFW_GAMEPAD_AXIS_LEFT_TRIGGER] = -1.0f;
    pad.axes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER] = -1.0f;
    return pad;
}

struct AxisValue {
    int axis;
    float value;
};

struct PadCase {
    const char* name;
    std::initializer_list<AxisValue> axes;
    std::initializer_list<int> buttons;
    std::initializer_list<int> keys;
};

} // namespace

TEST(GamepadKeys, SticksAndButtonsHoldTheKeysOfTheSameMeaning)
{
    const PadCase cases[] = {
        {"at rest", {}, {}, {}},
        {"left stick forward", {{GLFW_GAMEPAD_AXIS_LEFT_Y, -1.0f}}, {}, {GLFW_KEY_W}},
        {"left stick back", {{GLFW_GAMEPAD_AXIS_LEFT_Y, 0.6f}}, {}, {GLFW_KEY_S}},
        {"left stick left", {{GLFW_GAMEPAD_AXIS_LEFT_X, -0.9f}}, {}, {GLFW_KEY_A}},
        {"left stick right", {{GLFW_GAMEPAD_AXIS_LEFT_X, 1.0f}}, {}, {GLFW_KEY_D}},
        {"left stick diagonal", {{GLFW_GAMEPAD_AXIS_LEFT_X, 0.7f}, {GLFW_GAMEPAD_AXIS_LEFT_Y, -0.7f}}, {},
         {GLFW_KEY_W, GLFW_KEY_D}},
        {"right stick left", {{GLFW_GAMEPAD_AXIS_RIGHT_X, -1.0f}}, {}, {GLFW_KEY_J}},
        {"right stick right", {{GLFW_GAMEPAD_AXIS_RIGHT_X, 0.5f}}, {}, {GLFW_KEY_L}},
        {"right stick up", {{GLFW_GAMEPAD_AXIS_RIGHT_Y, -0.5f}}, {}, {GLFW_KEY_I}},
        {"right stick down", {{GLFW_GAMEPAD_AXIS_RIGHT_Y, 1.0f}}, {}, {GLFW_KEY_K}},
        {"at the dead zone", {{GLFW_GAMEPAD_AXIS_LEFT_Y, -0.25f}, {GLFW_GAMEPAD_AXIS_RIGHT_X, 0.25f}}, {}, {}},
        {"just past the dead zone", {{GLFW_GAMEPAD_AXIS_LEFT_Y, -0.26f}, {GLFW_GAMEPAD_AXIS_RIGHT_X, 0.26f}}, {},
         {GLFW_KEY_W, GLFW_KEY_L}},
        {"drift inside the dead zone", {{GLFW_GAMEPAD_AXIS_LEFT_X, 0.2f}, {GLFW_GAMEPAD_AXIS_RIGHT_Y, -0.24f}}, {}, {}},
        {"A", {}, {GLFW_GAMEPAD_BUTTON_A}, {GLFW_KEY_SPACE}},
        {"right trigger pressed", {{GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER, 1.0f}}, {}, {GLFW_KEY_SPACE}},
        {"right trigger a quarter in", {{GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER, -0.5f}}, {}, {}},
        {"right trigger past a quarter", {{GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER, -0.4f}}, {}, {GLFW_KEY_SPACE}},
        {"left trigger", {{GLFW_GAMEPAD_AXIS_LEFT_TRIGGER, 1.0f}}, {}, {}},
        {"B", {}, {GLFW_GAMEPAD_BUTTON_B}, {GLFW_KEY_ENTER}},
        {"Start", {}, {GLFW_GAMEPAD_BUTTON_START}, {GLFW_KEY_ENTER}},
        {"Back", {}, {GLFW_GAMEPAD_BUTTON_BACK}, {GLFW_KEY_H}},
        {"D-pad",
         {},
         {GLFW_GAMEPAD_BUTTON_DPAD_UP, GLFW_GAMEPAD_BUTTON_DPAD_DOWN, GLFW_GAMEPAD_BUTTON_DPAD_LEFT,
          GLFW_GAMEPAD_BUTTON_DPAD_RIGHT},
         {GLFW_KEY_UP, GLFW_KEY_DOWN, GLFW_KEY_LEFT, GLFW_KEY_RIGHT}},
        {"buttons without a meaning",
         {},
         {GLFW_GAMEPAD_BUTTON_X, GLFW_GAMEPAD_BUTTON_Y, GLFW_GAMEPAD_BUTTON_LEFT_BUMPER,
          GLFW_GAMEPAD_BUTTON_RIGHT_BUMPER, GLFW_GAMEPAD_BUTTON_GUIDE, GLFW_GAMEPAD_BUTTON_LEFT_THUMB,
          GLFW_GAMEPAD_BUTTON_RIGHT_THUMB},
         {}},
        {"everything at once",
         {{GLFW_GAMEPAD_AXIS_LEFT_Y, 1.0f}, {GLFW_GAMEPAD_AXIS_RIGHT_X, -1.0f}},
         {GLFW_GAMEPAD_BUTTON_A, GLFW_GAMEPAD_BUTTON_START},
         {GLFW_KEY_S, GLFW_KEY_J, GLFW_KEY_SPACE, GLFW_KEY_ENTER}},
    };
    for (const PadCase& c : cases) {
        SCOPED_TRACE(c.name);
        GLFWgamepadstate pad = restingPad();
        for (const AxisValue& a : c.axes)
            pad.axes[a.axis] = a.value;
        for (const int button : c.buttons)
            pad.buttons[button] = GLFW_PRESS;
        EXPECT_EQ(gamepadKeys(pad), keysOf(c.keys));
    }
}

namespace {

// The game's input stack without a window: the keyboard, the pads over it,
// the turn seam over them, following a match whose turn the test sets.
struct PadRig {
    ScriptedInput keyboard;
    std::ostringstream console;
    GamepadInput pads{&keyboard, console};
    Match match{nullptr, nullptr, nullptr};
    TurnInput seam{&pads};

    PadRig()
    {
        pads.follow(&match);
        seam.follow(&match);
    }
};

struct SeatCase {
    const char* name;
    std::initializer_list<int> padIds; // connected, in the order they were plugged in
    int holder;                        // the pad that holds the key
    int key;
    unsigned current;                  // whose turn
    bool followed;                     // a match is followed
    bool seen;
    bool decided = false;              // the match is decided: every pad may end the hold
};

} // namespace

TEST(GamepadInput, PadsPlayTheTurnsOfTheirSeats)
{
    const SeatCase cases[] = {
        {"one pad, player 1's turn", {0}, 0, GLFW_KEY_W, 0, true, true},
        {"one pad, player 2's turn", {0}, 0, GLFW_KEY_W, 1, true, true},
        {"first of two, its turn", {0, 3}, 0, GLFW_KEY_SPACE, 0, true, true},
        {"first of two, the other's turn", {0, 3}, 0, GLFW_KEY_SPACE, 1, true, false},
        {"second of two, its turn", {3, 0}, 3, GLFW_KEY_ENTER, 1, true, true},
        {"second of two, the other's turn", {3, 0}, 3, GLFW_KEY_ENTER, 0, true, false},
        {"second of two, camera key in the other's turn", {0, 3}, 3, GLFW_KEY_UP, 0, true, true},
        {"second of two, keys card in the other's turn", {0, 3}, 3, GLFW_KEY_H, 0, true, true},
        {"third of three, player 1's turn", {0, 1, 2}, 2, GLFW_KEY_L, 0, true, true},
        {"third of three, player 2's turn", {0, 1, 2}, 2, GLFW_KEY_L, 1, true, true},
        {"two pads, no match followed", {0, 1}, 1, GLFW_KEY_W, 0, false, true},
        {"second of two, Enter once the match is decided", {0, 3}, 3, GLFW_KEY_ENTER, 0, true, true, true},
    };
    for (const SeatCase& c : cases) {
        SCOPED_TRACE(c.name);
        PadRig rig;
        for (const int id : c.padIds)
            rig.pads.connect(id, "pad " + std::to_string(id));
        rig.pads.hold(c.holder, keysOf({c.key}));
        rig.match.current = c.current;
        rig.match.gameOver = c.decided;
        if (!c.followed)
            rig.pads.follow(nullptr);
        EXPECT_EQ(rig.pads.keyDown(c.key), c.seen);
        EXPECT_EQ(rig.seam.keyDown(c.key), c.seen);
    }
}

TEST(GamepadInput, KeyboardStillPlaysBesideThePads)
{
    PadRig rig;
    rig.pads.connect(0, "pad");
    rig.pads.connect(1, "other pad");
    rig.keyboard.press(GLFW_KEY_D);
    rig.match.current = 1;
    EXPECT_TRUE(rig.seam.keyDown(GLFW_KEY_D));
    EXPECT_FALSE(rig.seam.keyDown(GLFW_KEY_A));
    EXPECT_FALSE(rig.pads.keyDown(-1));
    EXPECT_FALSE(rig.pads.keyDown(GLFW_KEY_LAST + 1));
}

TEST(GamepadInput, UnpluggingReleasesEveryKeyThePadHeld)
{
    PadRig rig;
    rig.pads.connect(0, "Pad One");
    rig.pads.connect(1, "Pad Two");
    rig.pads.connect(1, "Pad Two again"); // already there: no second line
    rig.pads.hold(0, keysOf({GLFW_KEY_SPACE, GLFW_KEY_UP}));
    rig.pads.hold(1, keysOf({GLFW_KEY_W}));
    ASSERT_TRUE(rig.seam.keyDown(GLFW_KEY_SPACE)); // charging in player 1's turn

    rig.pads.disconnect(0);
    EXPECT_FALSE(rig.pads.connected(0));
    EXPECT_FALSE(rig.seam.keyDown(GLFW_KEY_SPACE));
    EXPECT_FALSE(rig.seam.keyDown(GLFW_KEY_UP));
    // The pad left now plays every turn, player 1's too.
    EXPECT_TRUE(rig.seam.keyDown(GLFW_KEY_W));

    rig.pads.hold(0, keysOf({GLFW_KEY_SPACE})); // a pad that is gone holds nothing
    EXPECT_FALSE(rig.seam.keyDown(GLFW_KEY_SPACE));
    rig.pads.disconnect(0); // nor says anything again

    rig.pads.connect(0, "Pad One"); // plugged in again: holds nothing until it is read
    EXPECT_FALSE(rig.seam.keyDown(GLFW_KEY_SPACE));
    EXPECT_FALSE(rig.seam.keyDown(GLFW_KEY_W)); // seated again: Pad Two plays player 2's turns

    EXPECT_EQ(rig.console.str(), "Gamepad connected: Pad One\n"
                                 "Gamepad connected: Pad Two\n"
                                 "Gamepad disconnected: Pad One\n"
                                 "Gamepad connected: Pad One\n");
}

TEST(GamepadInput, TheComputersTurnsIgnoreThePadLikeTheKeyboard)
{
    PadRig rig;
    rig.pads.connect(0, "pad");
    rig.pads.hold(0, keysOf({GLFW_KEY_W, GLFW_KEY_LEFT}));
    rig.seam.setComputer(1, true);
    rig.seam.hold(1, keysOf({GLFW_KEY_J}));

    EXPECT_TRUE(rig.seam.keyDown(GLFW_KEY_W)); // the person's turn
    rig.match.current = 1;
    EXPECT_FALSE(rig.seam.keyDown(GLFW_KEY_W));   // the computer's turn: its keys only
    EXPECT_TRUE(rig.seam.keyDown(GLFW_KEY_J));
    EXPECT_TRUE(rig.seam.keyDown(GLFW_KEY_LEFT)); // the camera still flies
}
