#pragma once
#include "scene/Keys.h"

#include <string>
#include <vector>

class Input;

// One line of the keys card: the keys as printed, what they do, and the key
// codes (GLFW_KEY_*) among them that play the match: the active tank's keys,
// the fire key and Enter. Pressing one of those puts the card away; keys that
// fly the camera (one may look around with the card still up), switch the
// display or show the card list no codes.
struct KeyLine {
    std::string keys;
    std::string action;
    std::vector<int> playCodes;
};

// What Escape does during a match: end the game (every command line without
// --menu) or open the pause menu (a match started from the title menu).
enum class EscapeKey { Quits, Pauses };

// The card's lines, top to bottom: every key of the game, once, the last one
// Escape's as `escape` says. A new control adds one entry to this list.
const std::vector<KeyLine>& keysCardLines(EscapeKey escape = EscapeKey::Quits);

// The compact card of the game's keys. It shows from the start of the match
// until the first frame in which a key of play (KeyLine::playCodes) is held,
// and from then on only in frames in which H is held. No GL.
class KeysCard {
public:
    static constexpr int ShowKey = GLFW_KEY_H;

    explicit KeysCard(std::vector<KeyLine> lines = keysCardLines());

    // One frame of keys, read after the window's events were polled.
    void update(const Input& input);
    // Up again as at the start of a match, with the same lines.
    void putUp() { putAway = false; }

    bool visible() const { return !putAway || showKeyHeld; }
    const std::vector<KeyLine>& lines() const { return cardLines; }

private:
    std::vector<KeyLine> cardLines;
    bool putAway = false;
    bool showKeyHeld = false;
};
