/*
 * Keeps one ComputerPlayer per tank and feeds the keys they choose into the TurnInput. Whether the
 * computer plays a tank is asked of the TurnInput, not kept here, so the switch and the thinking
 * agree.
 */
#include "app/ComputerControl.h"

#include "app/DisplayOptions.h"
#include "game/Match.h"
#include "game/TurnInput.h"

ComputerControl::ComputerControl(const Match& match, const HeightField& ground, const HeightField* water,
                                 TurnInput& input, std::ostream& out, const ComputerPlayer::Settings& settings)
    : match(match)
    , ground(ground)
    , water(water)
    , input(input)
    , out(out)
{
    for (unsigned k = 0; k < match.tanks.size(); ++k) {
        ComputerPlayer::Settings own = settings;
        // A seed of 7 gives the tanks 7, 8 and so on, so no two share one.
        own.seed = settings.seed + k;
        players.emplace_back(k, own);
    }
}

bool ComputerControl::computerPlays(unsigned player) const { return input.computerPlays(player); }

void ComputerControl::setComputer(unsigned player, bool plays)
{
    if (player >= players.size())
        return;
    input.setComputer(player, plays);
    players[player].restartTurn();
    out << "Player " << player + 1 << (plays ? ": computer" : ": person") << std::endl;
}

void ComputerControl::update(double dt)
{
    if (keyCooldown < DisplayOptions::KeyCooldown)
        keyCooldown += dt;
    if (keyCooldown >= DisplayOptions::KeyCooldown) {
        for (const auto& [key, player] : {std::pair{SecondPlayerKey, 1u}, std::pair{FirstPlayerKey, 0u}}) {
            if (input.keyDown(key)) {
                setComputer(player, !computerPlays(player));
                // Restarts even when setComputer ignored the player, as it does for C with a
                // single tank.
                keyCooldown = 0.0;
                break;
            }
        }
    }
    // Runs after the keys, so a computer switched on in this frame already thinks in it.
    for (ComputerPlayer& player : players)
        if (computerPlays(player.player()))
            input.hold(player.player(), player.think(match, ground, water, dt));
}
