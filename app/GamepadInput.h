#pragma once
#include "game/GameKeys.h"
#include "scene/ForwardingInput.h"

#include <functional>
#include <iostream>
#include <string>
#include <vector>

class Match;

// The window's input with the gamepads' keys added to its own (GamepadKeys.h
// says which keys a pad holds). The game hands this to the world in place of
// the bare window, so everything that reads keys behind it, TurnInput and the
// computer players included, takes a pad's keys for keyboard keys.
//
// Pads are known by their identity: GLFW's GUID and name, and among pads of
// one kind, the order they took their seats. The first pad plugged in takes
// player 1's seat, the second player 2's; a seat stays its pad's while the
// pad is unplugged, and the pad takes it back when it returns (a pad of the
// same kind takes the first seat of that kind that is free). A new pad finds
// a seat no pad ever had, else a seat whose pad is away; failing both, it
// has none. The keys that play a turn (isGameKey) count from the pads that
// play the followed match's current player: a seated pad plays its seat's
// turns once the other seat has had a pad, and every turn before; a pad
// without a seat plays every turn. Without a followed match, and once it is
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
    void follow(Match* match);
    // What dropping a charge does from now on, in place of the followed
    // match's Match::dropCharge: on the joining side of a network match the
    // shell is the host's, and the drop is sent there. Empty: the followed
    // match's again.
    void dropChargesWith(std::function<void()> drop);

    // Prints "Gamepad connected: NAME" and seats the pad (see above); the pad
    // holds nothing until its first update. An id already connected is left
    // as it is. `guid` is GLFW's joystick GUID (empty: unknown).
    void connect(int id, const std::string& name, const std::string& guid = "");
    // Prints "Gamepad disconnected: NAME" and forgets the pad (its seat stays
    // its own): every key it held is released at once. When that ends the
    // fire key the followed match sees while a shell is being charged, the
    // charge is dropped, not fired (Match::dropCharge, or as
    // dropChargesWith says). An id not connected is ignored.
    void disconnect(int id);
    bool connected(int id) const;
    // The seat (0: player 1, 1: player 2) of connected pad `id`; -1 when it
    // has none or is not connected.
    int seatOf(int id) const;
    // The keys pad `id` holds from now on (ignored unless it is connected).
    void hold(int id, const KeySet& keys);
    // Joystick `id` is plugged in without a gamepad mapping (GLFW cannot read
    // it as a pad): prints "Joystick without a gamepad mapping: NAME (GUID)"
    // once until it goes away; an empty `name` says it is gone.
    void unmapped(int id, const std::string& name, const std::string& guid);

    bool keyDown(int key) const override;
    // Whether any connected pad holds `key`, whoever's turn it is (the
    // menus read the pads apart from the keyboard).
    bool padHolds(int key) const;

private:
    struct Pad {
        int id;
        std::string name;
        int seat; // -1: none
        KeySet keys;
    };
    struct Identity {
        std::string guid;
        std::string name;
    };
    bool playsTurn(const Pad& pad) const;
    bool seatTaken(int seat) const;
    // The fire key as the followed match reads it (through the whole input stack).
    bool matchSeesFire() const;

    std::ostream& console;
    Match* match = nullptr;
    std::function<void()> dropCharge;       // empty: match->dropCharge()
    std::vector<Pad> pads;                   // connected, by id
    std::vector<Identity> seats;             // the pad each seat belongs to, plugged in or not
    std::vector<int> unmappedNamed;          // joysticks without a mapping already named
};
