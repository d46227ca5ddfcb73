/*
 * Merges the keys held on connected pads with those of the wrapped window. A pad is connected,
 * gets its key set replaced through hold, and is later disconnected; keyDown asks the window
 * first, then the pads, and lets a turn key through only from a pad that playsTurn accepts. Seats
 * outlive pads: connect searches the identities kept in the seat list, while disconnect erases the
 * pad alone and may drop the charge its fire key was holding.
 */
#include "app/GamepadInput.h"

#include "game/Bullet.h"
#include "game/Match.h"
#include "scene/Scene.h"

#include <algorithm>
#include <utility>

GamepadInput::GamepadInput(Input* window, std::ostream& console)
    : ForwardingInput(window)
    , console(console)
{
}

void GamepadInput::follow(Match* followed) { match = followed; }

void GamepadInput::dropChargesWith(std::function<void()> drop) { dropCharge = std::move(drop); }

bool GamepadInput::seatTaken(int seat) const
{
    return std::any_of(pads.begin(), pads.end(), [seat](const Pad& pad) { return pad.seat == seat; });
}

void GamepadInput::connect(int id, const std::string& name, const std::string& guid)
{
    if (connected(id))
        return;
    int seat = -1;
    // Its own seat first (the first free one of its kind), then one never
    // had, then one whose pad is away.
    for (std::size_t k = 0; k < seats.size() && seat < 0; ++k)
        if (seats[k].guid == guid && seats[k].name == name && !seatTaken(int(k)))
            seat = int(k);
    if (seat < 0 && seats.size() < SeatedPads) {
        seat = int(seats.size());
        seats.push_back(Identity{guid, name});
    }
    // With seats X and Y both vacant, a new pad Z takes seat 0 and overwrites X's identity. If Y
    // then returns to seat 1, a returning X matches nothing and gets -1.
    for (std::size_t k = 0; k < seats.size() && seat < 0; ++k) {
        if (!seatTaken(int(k))) {
            seat = int(k);
            seats[k] = Identity{guid, name};
        }
    }
    // Inserting before the first larger id keeps the list sorted by id.
    const auto at = std::find_if(pads.begin(), pads.end(), [id](const Pad& pad) { return pad.id > id; });
    pads.insert(at, Pad{id, name, seat, KeySet()});
    console << "Gamepad connected: " << name << std::endl;
}

bool GamepadInput::matchSeesFire() const
{
    // Asks the outermost input, since layers around this one may change what the match reads;
    // without a scene input it falls back to this object.
    const Input* seen = match != nullptr && match->scene != nullptr && match->scene->input != nullptr
        ? match->scene->input
        : this;
    return seen->keyDown(GLFW_KEY_SPACE);
}

void GamepadInput::disconnect(int id)
{
    const auto at = std::find_if(pads.begin(), pads.end(), [id](const Pad& pad) { return pad.id == id; });
    if (at == pads.end())
        return;
    const bool charging = match != nullptr && match->shell && !match->shell->launched;
    // Must be read before the erase. Testing the pad's own key too keeps the charge alive when a
    // pad that held no fire key goes away.
    const bool fireBefore = charging && at->keys[GLFW_KEY_SPACE] && matchSeesFire();
    console << "Gamepad disconnected: " << at->name << std::endl;
    pads.erase(at);
    // If the keyboard or another pad still holds Space for the match, the charge simply goes on.
    if (!fireBefore || matchSeesFire())
        return;
    if (dropCharge)
        dropCharge();
    else
        match->dropCharge();
}

bool GamepadInput::connected(int id) const
{
    return std::any_of(pads.begin(), pads.end(), [id](const Pad& pad) { return pad.id == id; });
}

int GamepadInput::seatOf(int id) const
{
    for (const Pad& pad : pads)
        if (pad.id == id)
            return pad.seat;
    return -1;
}

void GamepadInput::hold(int id, const KeySet& keys)
{
    for (Pad& pad : pads)
        if (pad.id == id)
            pad.keys = keys;
}

void GamepadInput::unmapped(int id, const std::string& name, const std::string& guid)
{
    const auto named = std::find(unmappedNamed.begin(), unmappedNamed.end(), id);
    if (name.empty()) {
        if (named != unmappedNamed.end())
            unmappedNamed.erase(named);
        return;
    }
    if (named != unmappedNamed.end())
        return;
    unmappedNamed.push_back(id);
    console << "Joystick without a gamepad mapping: " << name << " (" << guid << ")" << std::endl;
}

bool GamepadInput::playsTurn(const Pad& pad) const
{
    // The seat list does not shrink, so once two pads have been seated, unplugging one does not
    // give its turns to the other.
    if (match == nullptr || match->gameOver || pad.seat < 0 || seats.size() < SeatedPads)
        return true;
    return match->current == unsigned(pad.seat);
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
    // KeySet is indexed by key, so an out-of-range code must stop here.
    if (key < 0 || key > GLFW_KEY_LAST)
        return false;
    const bool gameKey = isGameKey(key);
    for (const Pad& pad : pads)
        if (pad.keys[key] && (!gameKey || playsTurn(pad)))
            return true;
    return false;
}
