#pragma once
#include "game/GameKeys.h"
#include "scene/ForwardingInput.h"

#include <iostream>
#include <string>
#include <vector>

class Match;

// The window's input with the gamepads' keys added to its own (GamepadKeys.h
// says which keys a pad holds). The game hands this to the world in place of
// the bare window, so everything that reads keys behind it, TurnInput and the
// computer players included, takes a pad's keys for keyboard keys.
//
// Pads are known by GLFW joystick id and ranked by it. The keys that play a
// turn (isGameKey) count from the pads that play the followed match's
// current player: with one pad, that pad plays every turn; with two or more,
// the first plays player 1's turns (`current` 0), the second player 2's,
// and any further pad every turn. Without a followed match, and once it is
// decided (B or Start may then cut the victory hold short), every pad plays.
// The other keys (camera, keys card) count from every pad, whoever's turn it
// is. No GLFW call: GlfwGamepads feeds it.
class GamepadInput : public ForwardingInput {
public:
    static constexpr unsigned SeatedPads = 2; // pads bound to one player each

    // `window` must outlive this input; the connection lines go to `console`.
    explicit GamepadInput(Input* window, std::ostream& console = std::cout);

    // Whose turn it is comes from `match` from now on (null: nobody's). The
    // match must outlive this input.
    void follow(const Match* match);

    // Prints "Gamepad connected: NAME"; the pad holds nothing until its first
    // update. An id already connected is left as it is.
    void connect(int id, const std::string& name);
    // Prints "Gamepad disconnected: NAME" and forgets the pad: every key it
    // held is released at once. An id not connected is ignored.
    void disconnect(int id);
    bool connected(int id) const;
    // The keys pad `id` holds from now on (ignored unless it is connected).
    void hold(int id, const KeySet& keys);

    bool keyDown(int key) const override;
    // Whether any connected pad holds `key`, whoever's turn it is (the
    // menus read the pads apart from the keyboard).
    bool padHolds(int key) const;

private:
    struct Pad {
        int id;
        std::string name;
        KeySet keys;
    };
    bool playsTurn(std::size_t rank) const;

    std::ostream& console;
    const Match* match = nullptr;
    std::vector<Pad> pads; // by id, ascending
};
