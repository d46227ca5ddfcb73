// Whose keys the rules see in a network match.
#include "net/SeatInput.h"

#include "game/Match.h"
#include "tools/scripted/ScriptedInput.h"

#include <gtest/gtest.h>

#include <string>

// Runs a table of single-key situations through SeatInput. For each row a fresh window, match and
// remote key set are built, the row's key is held at the window, at the remote or at neither, and
// the seat is switched to the row's mode. The one check is whether keyDown reports that key as the
// table expects.
TEST(SeatInput, GameKeysComeFromTheSeatWhoseTurnItIs)
{
    struct Case {
        std::string name;
        SeatInput::Mode mode;
        unsigned turn;
        int key;
        bool windowHolds;
        bool remoteHolds;
        bool seen;
        bool running = true; // player 2 at the table
    };
    // Host rows come in pairs that differ in who holds a key or whose turn it is. With turn 1, W
    // at the window must stay unseen, yet the up arrow at the same window must be seen, so the
    // turn filters only game keys.
    const Case table[] = {
        {"local: the window", SeatInput::Mode::Local, 1, GLFW_KEY_W, true, false, true},
        {"host, player 1's turn: the window", SeatInput::Mode::Host, 0, GLFW_KEY_W, true, false, true},
        {"host, player 1's turn: not the remote", SeatInput::Mode::Host, 0, GLFW_KEY_SPACE, false, true, false},
        {"host, player 2's turn: the remote", SeatInput::Mode::Host, 1, GLFW_KEY_ENTER, false, true, true},
        {"host, player 2's turn: not the window", SeatInput::Mode::Host, 1, GLFW_KEY_W, true, false, false},
        {"host, player 2's turn: camera keys stay the window's", SeatInput::Mode::Host, 1, GLFW_KEY_UP, true, false,
         true},
        {"host: C stays", SeatInput::Mode::Host, 1, GLFW_KEY_C, true, false, true},
        {"host, player 2 away: not the window", SeatInput::Mode::Host, 0, GLFW_KEY_W, true, false, false, false},
        {"host, player 2 away: not the remote", SeatInput::Mode::Host, 1, GLFW_KEY_W, false, true, false, false},
        {"host, player 2 away: camera keys stay", SeatInput::Mode::Host, 0, GLFW_KEY_1, true, false, true, false},
        {"joining: C does nothing", SeatInput::Mode::Joining, 1, GLFW_KEY_C, true, false, false},
        {"joining: X does nothing", SeatInput::Mode::Joining, 0, GLFW_KEY_X, true, false, false},
        {"joining: M stays", SeatInput::Mode::Joining, 1, GLFW_KEY_M, true, false, true},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        ScriptedInput window;
        Match match(nullptr, nullptr, nullptr);
        match.current = c.turn;
        KeySet remote;
        if (c.windowHolds)
            window.press(c.key);
        if (c.remoteHolds)
            remote[c.key] = true;
        // Local mode needs no further call, so the seat stays as constructed. The host gets
        // addresses, of the row's running flag too, so match, remote and table must outlive the
        // seat.
        SeatInput seat(&window);
        if (c.mode == SeatInput::Mode::Host)
            seat.host(&match, &remote, &c.running);
        if (c.mode == SeatInput::Mode::Joining)
            seat.joining();
        EXPECT_EQ(seat.keyDown(c.key), c.seen);
    }
}
