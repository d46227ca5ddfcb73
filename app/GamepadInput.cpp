#include "app/GamepadInput.h"

#include "game/Match.h"

#include <algorithm>

GamepadInput::GamepadInput(Input* window, std::ostream& console)
    : ForwardingInput(window)
    , console(console)
{
}

void GamepadInput::follow(const Match* followed) { match = followed; }

void GamepadInput::connect(int id, const std::string& name)
{
    if (connected(id))
        return;
    const auto at = std::find_if(pads.begin(), pads.end(), [id](const Pad& pad) { return pad.id > id; });
    pads.insert(at, Pad{id, name, KeySet()});
    console << "Gamepad connected: " << name << std::endl;
}

void GamepadInput::disconnect(int id)
{
    const auto at = std::find_if(pads.begin(), pads.end(), [id](const Pad& pad) { return pad.id == id; });
    if (at == pads.end())
        return;
    console << "Gamepad disconnected: " << at->name << std::endl;
    pads.erase(at);
}

bool GamepadInput::connected(int id) const
{
    return std::any_of(pads.begin(), pads.end(), [id](const Pad& pad) { return pad.id == id; });
}

void GamepadInput::hold(int id, const KeySet& keys)
{
    for (Pad& pad : pads)
        if (pad.id == id)
            pad.keys = keys;
}

bool GamepadInput::playsTurn(std::size_t rank) const
{
    if (match == nullptr || match->gameOver || pads.size() < 2 || rank >= SeatedPads)
        return true;
    return match->current == rank;
}

bool GamepadInput::padHolds(int key) const
{
    if (key < 0 || key > GLFW_KEY_LAST)
        return false;
    for (const Pad& pad : pads)
        if (pad.keys[key])
            return true;
    return false;
}

bool GamepadInput::keyDown(int key) const
{
    if (window->keyDown(key))
        return true;
    if (key < 0 || key > GLFW_KEY_LAST)
        return false;
    const bool gameKey = isGameKey(key);
    for (std::size_t rank = 0; rank < pads.size(); ++rank)
        if (pads[rank].keys[key] && (!gameKey || playsTurn(rank)))
            return true;
    return false;
}
