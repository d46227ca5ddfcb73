#pragma once
#include "game/ComputerLevel.h"
#include "game/GameKeys.h"
#include "scene/ForwardingInput.h"

#include <vector>

class Match;

// The input seam between whoever sits at the window and the rules: the Input
// the world's Scene (and so the Match, the tanks and the camera) reads.
//
// Everything passes through from `window`, except the game keys (isGameKey)
// while the computer plays the player whose turn it is (the followed match's
// `current`): those then come from the keys the computer holds for that
// player, and the person's game keys are not seen at all. Keys a computer
// holds for a player whose turn it is not are never seen either. Without a
// followed match, or for players the computer does not play, this is the
// window itself. Changes nothing in the match.
class TurnInput : public ForwardingInput {
public:
    // `window` must outlive this input.
    explicit TurnInput(Input* window);

    // Whose turn it is comes from `match` from now on (null: nobody's, and
    // the computer plays nothing). The match must outlive this input.
    void follow(const Match* match);
    // Players are numbered from 0 like the match's tanks; any number is
    // accepted (players beyond the match's tanks never have a turn).
    void setComputer(unsigned player, bool plays);
    bool computerPlays(unsigned player) const;
    // The level the computer plays `player` at, for those who show it
    // (Normal until set); kept while the computer is switched off.
    void setComputerLevel(unsigned player, ComputerLevel level);
    ComputerLevel computerLevel(unsigned player) const;
    // True while the computer plays the current player's turn.
    bool computerTurn() const;
    // The game keys the computer holds for `player` from now on; keys that
    // are not game keys are ignored.
    void hold(unsigned player, const KeySet& keys);

    bool keyDown(int key) const override;

private:
    struct Seat {
        bool computer = false;
        ComputerLevel level = ComputerLevel::Normal;
        KeySet keys;
    };
    Seat& seat(unsigned player);

    const Match* match = nullptr;
    std::vector<Seat> seats; // grown on demand, one per player number used
};
