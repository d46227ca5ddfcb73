/*
 * Lets computer players take seats in a match: it keeps one `ComputerPlayer` per tank and passes
 * what each decides to hold into `input`. Seats and levels live in `input`, while `players` holds
 * the planning, so `seat` has to change both together. `update` handles the seat keys before the
 * computers think, so a change takes effect in the same call.
 */
#include "game/ComputerControl.h"

#include "game/Match.h"
#include "game/TurnInput.h"

namespace {

// Person, easy, normal, hard, person, ...
std::optional<ComputerLevel> nextLevel(std::optional<ComputerLevel> level)
{
    if (!level)
        return ComputerLevel::Easy;
    switch (*level) {
    case ComputerLevel::Easy:
        return ComputerLevel::Normal;
    case ComputerLevel::Normal:
        return ComputerLevel::Hard;
    case ComputerLevel::Hard:
        break;
    }
    return std::nullopt;
}

} // namespace

ComputerControl::ComputerControl(const Match& match, const HeightField& ground, const HeightField* water,
                                 TurnInput& input, std::ostream& out, const ComputerPlayer::Settings& settings)
    : match(match)
    , ground(ground)
    , water(water)
    , input(input)
    , out(out)
    , settings(settings)
    , givenSeed(settings.seed)
{
    newMatch();
}

void ComputerControl::newMatch()
{
    // Rebuilt in tank order so that `players[k]` plays tank k; seats and levels carry over because
    // `input` holds them.
    players.clear();
    for (unsigned k = 0; k < match.tanks.size(); ++k) {
        ComputerPlayer::Settings own = settings;
        // With a given seed of 7 the first match uses 7 and the third 9.
        own.seed = givenSeed + matchesStarted; // each match a stream of its own, the player number apart
        players.emplace_back(k, own);
        if (const std::optional<ComputerLevel> level = computerLevel(k))
            players.back().setSkill(skillOf(*level));
    }
    ++matchesStarted;
}

bool ComputerControl::computerPlays(unsigned player) const { return input.computerPlays(player); }

std::optional<ComputerLevel> ComputerControl::computerLevel(unsigned player) const
{
    // `seat` leaves the stored level in place when a person takes over, so who plays has to be
    // asked first.
    if (!computerPlays(player))
        return std::nullopt;
    return input.computerLevel(player);
}

void ComputerControl::setComputer(unsigned player, std::optional<ComputerLevel> level)
{
    if (player >= players.size())
        return;
    seat(player, level);
    out << "Player " << player + 1;
    if (level)
        out << ": computer (" << levelName(*level) << ")" << std::endl;
    else
        out << ": person" << std::endl;
}

void ComputerControl::seat(unsigned player, std::optional<ComputerLevel> level)
{
    if (player >= players.size())
        return;
    if (level) {
        input.setComputerLevel(player, *level);
        players[player].setSkill(skillOf(*level));
    }
    // A hand-over between the person and the computer restarts the turn's
    // plan; a new level for a computer that plays on takes effect from its
    // next aim, and a shot it is charging goes on.
    if (computerPlays(player) != level.has_value()) {
        input.setComputer(player, level.has_value());
        players[player].restartTurn();
    }
}

void ComputerControl::setComputer(unsigned player, bool plays)
{
    // True means Normal even for a computer that was playing at another level.
    setComputer(player, plays ? std::optional(ComputerLevel::Normal) : std::nullopt);
}

void ComputerControl::update(double dt)
{
    if (keyCooldown < KeyCooldown)
        keyCooldown += dt;
    if (keyCooldown >= KeyCooldown) {
        // One change per cooldown: with both keys down the second player's is looked at first and
        // wins, and the wait starts again from zero. A key kept down therefore steps through the
        // levels, one each time KeyCooldown has passed.
        for (const auto& [key, player] : {std::pair{SecondPlayerKey, 1u}, std::pair{FirstPlayerKey, 0u}}) {
            if (input.keyDown(key)) {
                setComputer(player, nextLevel(computerLevel(player)));
                keyCooldown = 0.0;
                break;
            }
        }
    }
    for (ComputerPlayer& player : players)
        if (computerPlays(player.player()))
            input.hold(player.player(), player.think(match, ground, water, dt));
}
