#pragma once
#include "game/ComputerPlayer.h"
#include "scene/Keys.h"

#include <iostream>
#include <vector>

class Match;
class TurnInput;
struct HeightField;

// Who plays each tank: a person at the keyboard or the computer.
//
// C switches the computer on and off for player 2, X for player 1; with both
// on the computer plays itself. The keys are read as held, like the function
// keys: the first of them found held (C first) acts, and every switch starts a
// DisplayOptions::KeyCooldown in which neither acts again. Each switch writes
// one line to `out`: "Player N: computer" or "Player N: person".
//
// Each frame, before the match's update, every player the computer plays
// thinks (ComputerPlayer) and its keys go to the TurnInput, which gives them
// to the rules in that player's turns instead of the person's. A computer
// switched on in the middle of a turn plans that turn afresh.
class ComputerControl {
public:
    static constexpr int SecondPlayerKey = GLFW_KEY_C;
    static constexpr int FirstPlayerKey = GLFW_KEY_X;

    // One computer player per tank the match holds now; the match, the
    // heights (`water` may be null) and the input must outlive the control.
    // `settings` for player k get the seed settings.seed + k.
    ComputerControl(const Match& match, const HeightField& ground, const HeightField* water, TurnInput& input,
                    std::ostream& out = std::cout,
                    const ComputerPlayer::Settings& settings = ComputerPlayer::Settings());

    // One frame of `dt` seconds: the switch keys, then the computer's thinking.
    void update(double dt);
    // Switches the computer on or off for `player` (0 for player 1) and
    // writes the line; players without a tank are ignored.
    void setComputer(unsigned player, bool plays);
    bool computerPlays(unsigned player) const;

private:
    const Match& match;
    const HeightField& ground;
    const HeightField* water;
    TurnInput& input;
    std::ostream& out;
    std::vector<ComputerPlayer> players; // one per tank
    double keyCooldown = 0.0;            // seconds since the last switch, counted up to the cooldown
};
