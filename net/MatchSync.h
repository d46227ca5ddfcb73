#pragma once
#include "net/Message.h"
#include "game/GameKeys.h"

#include <cstdint>

class Input;
class Match;

// Keeps a Match and the messages' MatchState (net/Message.h) in step: the
// state read from a Match, the changes between two states, a state written
// into a Match, the checksum both sides compare, and the game keys as bits.

// The state of `match` (which holds 1 to MaxTanks tanks) in the messages'
// ranges: a hull matrix that is not finite becomes `offGround` with a zero
// matrix, and any other value beyond its range is clamped (not a number: 0),
// so that what the host sends always passes decodeMessage.
MatchState captureMatch(const Match& match);

// `now` with the tank parts that equal those of `before` left out (all
// present when the tank counts differ).
MatchState changesSince(const MatchState& now, const MatchState& before);

// Sets `match` to `state` as the host's rules left it: each tank's matrices
// and health that the state holds (tanks stay inactive: the rules do not run on this side, and a
// hull `offGround` stands at +infinity height with an unknown place), whose
// turn, the timer and the result, and the shell, which is loaded, launched
// and removed through the Match's own shell calls as the host's comes and
// goes (so the match needs its scene). A tank whose hull moved leaves two track marks
// where it now stands, as a driving tank does. Returns false, and changes
// nothing, when the tank counts differ.
bool applyMatch(const MatchState& state, Match& match);

// A hash of what both sides must agree on, from a whole state (captureMatch):
// every tank's matrices (place and angles) and health, whose turn, the timer and the result. Equal states give
// equal checksums on any machine.
std::uint64_t matchChecksum(const MatchState& state);

// The game keys held in `input`, one bit per GameKeyCodes entry, and back.
std::uint16_t gameKeyBits(const Input& input);
KeySet gameKeysOf(std::uint16_t bits);
