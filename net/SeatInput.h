#pragma once
#include "game/GameKeys.h"
#include "scene/ForwardingInput.h"

class Match;

// The window's input as a network match seats it; pass it to the world as
// the window (the computer's TurnInput then sits over it).
//
// - Local (the default): the window, unchanged.
// - Host: while the match runs (`*running`), in player 2's turns (the
//   followed match's `current` is 1) the game keys are the remote player's
//   (`remote`), and the window's are not seen; in every other turn they are
//   the window's. While it stands (player 2 away), no game key is seen.
// - Joining: the computer's switch keys (C and X) are never seen, so they do
//   nothing there; the rules do not run on that side, so its game keys move
//   nothing (they only put the keys card away).
// Everything else passes through from the window.
class SeatInput : public ForwardingInput {
public:
    enum class Mode { Local, Host, Joining };

    // `window` must outlive this input.
    explicit SeatInput(Input* window);

    // All three must outlive this input.
    void host(const Match* followed, const KeySet* remote, const bool* running);
    void joining();
    // Back to the window, unchanged (a match left for the menu).
    void local();

    bool keyDown(int key) const override;

private:
    Mode mode = Mode::Local;
    const Match* match = nullptr;
    const KeySet* remote = nullptr;
    const bool* running = nullptr;
};
