/*
 * Chooses, for each key query, between the real window and the keys stored in the current player's
 * seat.
 */
#include "game/TurnInput.h"

#include "game/Match.h"

TurnInput::TurnInput(Input* window)
    : ForwardingInput(window)
{
}

void TurnInput::follow(const Match* followed) { match = followed; }

// The reference is good only until a higher player number makes the vector grow.
TurnInput::Seat& TurnInput::seat(unsigned player)
{
    if (player >= seats.size())
        seats.resize(std::size_t(player) + 1);
    return seats[player];
}

void TurnInput::setComputer(unsigned player, bool plays)
{
    Seat& s = seat(player);
    s.computer = plays;
    // Keys held before a switch must not act after it, in either direction.
    s.keys.reset();
}

bool TurnInput::computerPlays(unsigned player) const { return player < seats.size() && seats[player].computer; }

void TurnInput::setComputerLevel(unsigned player, ComputerLevel level) { seat(player).level = level; }

ComputerLevel TurnInput::computerLevel(unsigned player) const
{
    return player < seats.size() ? seats[player].level : ComputerLevel::Normal;
}

bool TurnInput::computerTurn() const { return match != nullptr && computerPlays(match->current); }

void TurnInput::hold(unsigned player, const KeySet& keys)
{
    KeySet game;
    for (const int code : GameKeyCodes)
        game[code] = keys[code];
    seat(player).keys = game;
}

bool TurnInput::keyDown(int key) const
{
    if (!isGameKey(key) || !computerTurn())
        return window->keyDown(key);
    // Needs no range check: computerTurn has already found a seat for this player.
    return seats[match->current].keys[key];
}
