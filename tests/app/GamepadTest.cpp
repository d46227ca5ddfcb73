// Gamepads without devices: a pad's sticks and buttons as the keys it
// holds, the pads' seats in the hot seat, unplugging, and the pads' keys
// reaching the rules through the same seam as the keyboard's.
#include "app/GamepadInput.h"
#include "app/GamepadKeys.h"
#include "game/Bullet.h"
#include "game/Match.h"
#include "game/TurnInput.h"
#include "support/GameWorld.h"
#include "support/KeySets.h"
#include "support/MatchScript.h"
#include "tools/scripted/ScriptedInput.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <utility>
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

// The real rules on the flat map, the first tank at (-3, 0) facing the
// second at (3, 0), player 1 to play, and the pads following the match:
// what the unplugging tests play on.
struct PadDuel {
    PadDuel()
    {
        flatMap(world, 0.5f, 0.4f);
        world.addTank({-3.0f, 0.0f, 0.5f}, 180.0f);
        world.addTank({3.0f, 0.0f, 0.5f});
        world.startMatch();
        pads.follow(world.match.get());
    }

    GameWorld world;
    std::ostringstream console;
    GamepadInput pads{&world.input, console};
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
        {"second plugged in (the lower id), its turn", {3, 0}, 0, GLFW_KEY_ENTER, 1, true, true},
        {"second plugged in (the lower id), the other's turn", {3, 0}, 0, GLFW_KEY_ENTER, 0, true, false},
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
    // The pad left keeps player 2's seat: player 1's tank is not handed to it.
    EXPECT_FALSE(rig.seam.keyDown(GLFW_KEY_W));
    rig.match.current = 1;
    EXPECT_TRUE(rig.seam.keyDown(GLFW_KEY_W));
    rig.match.current = 0;

    rig.pads.hold(0, keysOf({GLFW_KEY_SPACE})); // a pad that is gone holds nothing
    EXPECT_FALSE(rig.seam.keyDown(GLFW_KEY_SPACE));
    rig.pads.disconnect(0); // nor says anything again

    rig.pads.connect(0, "Pad One"); // plugged in again: holds nothing until it is read
    EXPECT_FALSE(rig.seam.keyDown(GLFW_KEY_SPACE));
    EXPECT_EQ(rig.pads.seatOf(0), 0) << "back in its own seat";
    EXPECT_FALSE(rig.seam.keyDown(GLFW_KEY_W)); // Pad Two still plays player 2's turns only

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

TEST(GamepadInput, PadsKeepTheirSeatsByIdentityNotByRank)
{
    // A script of plugs: "+ID KIND" plugs a pad of KIND (its GUID and name)
    // in as joystick ID, "-ID" unplugs joystick ID. Then each listed
    // joystick's seat (0 player 1, 1 player 2, -1 none).
    struct Plug {
        char op;
        int id;
        const char* kind = "";
    };
    struct Case {
        const char* name;
        std::initializer_list<Plug> plugs;
        std::initializer_list<std::pair<int, int>> seats; // joystick id, seat
    };
    const Case cases[] = {
        {"in the order plugged in, not by id", {{'+', 3, "a"}, {'+', 0, "b"}}, {{3, 0}, {0, 1}}},
        {"player 1's pad unplugged: player 2 keeps its seat", {{'+', 0, "a"}, {'+', 1, "b"}, {'-', 0}}, {{1, 1}}},
        {"back under another id, into its old seat",
         {{'+', 0, "a"}, {'+', 1, "b"}, {'-', 0}, {'-', 1}, {'+', 0, "b"}, {'+', 1, "a"}}, {{0, 1}, {1, 0}}},
        {"two of a kind: the one back takes the free seat of its kind",
         {{'+', 0, "x"}, {'+', 1, "x"}, {'-', 0}, {'+', 2, "x"}}, {{1, 1}, {2, 0}}},
        {"two of a kind, both back: in the order of their seats",
         {{'+', 0, "x"}, {'+', 1, "x"}, {'-', 1}, {'-', 0}, {'+', 4, "x"}, {'+', 2, "x"}}, {{4, 0}, {2, 1}}},
        {"a third pad has no seat", {{'+', 0, "a"}, {'+', 1, "b"}, {'+', 2, "c"}}, {{2, -1}}},
        {"a new pad takes the seat of one away; that one, back, has none",
         {{'+', 0, "a"}, {'+', 1, "b"}, {'-', 0}, {'+', 2, "c"}, {'+', 0, "a"}}, {{2, 0}, {1, 1}, {0, -1}}},
        {"a seat never had goes to a new pad before one that is away",
         {{'+', 0, "a"}, {'-', 0}, {'+', 1, "b"}, {'+', 0, "a"}}, {{1, 1}, {0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PadRig rig;
        for (const Plug& p : c.plugs) {
            if (p.op == '+')
                rig.pads.connect(p.id, std::string("Pad ") + p.kind, std::string("guid-") + p.kind);
            else
                rig.pads.disconnect(p.id);
        }
        for (const auto& [id, seat] : c.seats)
            EXPECT_EQ(rig.pads.seatOf(id), seat) << "joystick " << id;
    }
}

TEST(GamepadInput, AJoystickWithoutMappingIsNamedOnceWhileItStays)
{
    PadRig rig;
    for (int frame = 0; frame < 3; ++frame)
        rig.pads.unmapped(2, "Odd Stick", "0300abcd");
    rig.pads.unmapped(2, {}, {}); // unplugged
    rig.pads.unmapped(2, "Odd Stick", "0300abcd");
    EXPECT_EQ(rig.console.str(), "Joystick without a gamepad mapping: Odd Stick (0300abcd)\n"
                                 "Joystick without a gamepad mapping: Odd Stick (0300abcd)\n");
}

TEST(GamepadInput, AnUnpluggedPadsChargeIsDroppedNotFired)
{
    // The real rules on the flat map: pad 0 charges in player 1's turn and is
    // unplugged while it holds fire.
    struct Case {
        const char* name;
        bool keyboardHoldsFire; // the keyboard holds fire as well
        bool secondPadUnplugged; // the pad unplugged is player 2's, not the charging one
        bool launched;
    };
    for (const Case& c : {Case{"the pad alone charged: dropped", false, false, false},
                          Case{"the keyboard charges on: launched at its release", true, false, true},
                          Case{"another seat's pad unplugged: the charge goes on", false, true, true}}) {
        SCOPED_TRACE(c.name);
        PadDuel duel;
        GameWorld& world = duel.world;
        GamepadInput& pads = duel.pads;
        TurnInput seam(&pads);
        world.scene.input = &seam;
        seam.follow(world.match.get());
        pads.connect(0, "Pad One", "guid-a");
        pads.connect(1, "Pad Two", "guid-b");

        pads.hold(0, keysOf({GLFW_KEY_SPACE}));
        const std::set<int> keyboard = c.keyboardHoldsFire ? std::set<int>{GLFW_KEY_SPACE} : std::set<int>{};
        world.frames(10, 0.02, keyboard);
        ASSERT_TRUE(world.match->shell && !world.match->shell->launched) << "charging";
        pads.disconnect(c.secondPadUnplugged ? 1 : 0);
        int launches = 0;
        for (int frame = 0; frame < 10; ++frame) {
            world.frames(1, 0.02, frame < 5 ? keyboard : std::set<int>{});
            if (frame == 5 && c.secondPadUnplugged)
                pads.hold(0, KeySet()); // the charging pad lets go
            for (const MatchEvent& e : world.match->events)
                launches += e.kind == MatchEvent::Kind::Launch ? 1 : 0;
        }
        EXPECT_EQ(launches, c.launched ? 1 : 0);
        EXPECT_EQ(world.match->current, 0u) << "still player 1's turn";
        if (!c.launched) {
            EXPECT_FALSE(world.match->shell) << "the charging shell is gone";
            world.frames(5, 0.02, {GLFW_KEY_SPACE}); // the keyboard may fire anew
            world.frames(1, 0.02);
            ASSERT_TRUE(world.match->shell);
            EXPECT_TRUE(world.match->shell->launched);
        }
    }
}

TEST(GamepadInput, ADroppedChargeGoesWhereDropChargesWithSays)
{
    // On the joining side of a network match the shell is the host's: the
    // drop is handed on, and the match here keeps what the host last sent.
    PadDuel duel;
    GameWorld& world = duel.world;
    GamepadInput& pads = duel.pads;
    world.scene.input = &pads;
    int sent = 0;
    pads.dropChargesWith([&sent] { ++sent; });
    pads.connect(0, "Pad One", "guid-a");
    pads.connect(1, "Pad Two", "guid-b");
    pads.hold(0, keysOf({GLFW_KEY_SPACE}));
    world.frames(5, 0.02);
    ASSERT_TRUE(world.match->shell && !world.match->shell->launched);

    pads.disconnect(1);
    EXPECT_EQ(sent, 0) << "the other seat's pad held no fire";
    pads.disconnect(0);
    EXPECT_EQ(sent, 1);
    EXPECT_TRUE(world.match->shell) << "handed on, not dropped here";

    // Back to the followed match's own drop.
    pads.dropChargesWith({});
    pads.connect(0, "Pad One", "guid-a");
    pads.hold(0, keysOf({GLFW_KEY_SPACE}));
    world.frames(1, 0.02);
    pads.disconnect(0);
    EXPECT_EQ(sent, 1);
    EXPECT_FALSE(world.match->shell);
}
