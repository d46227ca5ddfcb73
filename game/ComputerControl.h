#pragma once
#include "game/ComputerPlayer.h"
#include "scene/Keys.h"

#include <cstdint>
#include <iostream>
#include <optional>
#include <vector>

class Match;
class TurnInput;
struct HeightField;

// Who plays each tank: a person at the keyboard or the computer.
//
// C hands player 2 in turn to the computer at each level and back to the
// person (person, easy, normal, hard, person, ...), X does the same for player
// 1; with both on the computer plays itself. The keys are read as held, like
// the function keys: the first of them found held (C first) acts, and every
// switch starts a KeyCooldown (as long as the function keys' cooldown) in
// which neither acts again.
// Each switch writes one line to `out`: "Player N: computer (LEVEL)" (LEVEL
// as levelName says) or "Player N: person".
//
// Each frame, before the match's update, every player the computer plays
// thinks (ComputerPlayer) and its keys go to the TurnInput, which gives them
// to the rules in that player's turns instead of the person's. A computer
// switched on in the middle of a turn plans that turn afresh; one that only
// changes level plays on and aims at the new level from its next aim.
class ComputerControl {
public:
    static constexpr int SecondPlayerKey = GLFW_KEY_C;
    static constexpr int FirstPlayerKey = GLFW_KEY_X;
    static constexpr double KeyCooldown = 0.5; // seconds between switches

    // One computer player per tank the match holds now; the match, the
    // heights (`water` may be null) and the input must outlive the control.
    // Every player gets `settings` (its own random stream comes from the
    // seed and its player number, see computerRandom); its skill is that of
    // the level each switch chooses.
    ComputerControl(const Match& match, const HeightField& ground, const HeightField* water, TurnInput& input,
                    std::ostream& out = std::cout,
                    const ComputerPlayer::Settings& settings = ComputerPlayer::Settings());

    // One frame of `dt` seconds: the switch keys, then the computer's thinking.
    void update(double dt);
    // Hands `player` (0 for player 1) to the computer at `level`, or to the
    // person without one, and writes the line; players without a tank are
    // ignored.
    void setComputer(unsigned player, std::optional<ComputerLevel> level);
    // The same; on is the normal level.
    void setComputer(unsigned player, bool plays);
    // As setComputer, without the line: the title menu seats the players of
    // the match it starts.
    void seat(unsigned player, std::optional<ComputerLevel> level);
    // A new match over the same tanks: every computer player forgets what it
    // saw and starts a fresh plan, seeded anew from the settings' seed (so a
    // seeded game repeats match by match); who plays and at which level stay.
    void newMatch();
    bool computerPlays(unsigned player) const;
    // The level `player` is played at; empty while a person plays it.
    std::optional<ComputerLevel> computerLevel(unsigned player) const;
    // The seed all its players were given.
    std::uint64_t seed() const { return givenSeed; }
    // The computer player of tank `player` (below the tank count).
    ComputerPlayer& computerPlayer(unsigned player) { return players.at(player); }

private:
    const Match& match;
    const HeightField& ground;
    const HeightField* water;
    TurnInput& input;
    std::ostream& out;
    ComputerPlayer::Settings settings;
    std::uint64_t givenSeed;
    std::vector<ComputerPlayer> players; // one per tank
    std::uint64_t matchesStarted = 0;    // matches planned for, the first included
    double keyCooldown = 0.0;            // seconds since the last switch, counted up to the cooldown
};
