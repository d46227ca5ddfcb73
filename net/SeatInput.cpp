/*
 * Decides at each key query whose keys are seen, from the mode last set by host(), joining() or
 * local() and from the match and running flag read through kept pointers.
 */
#include "net/SeatInput.h"

#include "game/Match.h"

namespace {
constexpr unsigned SecondPlayer = 1;
}

SeatInput::SeatInput(Input* window)
    : ForwardingInput(window)
{
}

void SeatInput::host(const Match* followed, const KeySet* keys, const bool* runs)
{
    mode = Mode::Host;
    match = followed;
    remote = keys;
    running = runs;
}

void SeatInput::joining() { mode = Mode::Joining; }

void SeatInput::local()
{
    mode = Mode::Local;
    match = nullptr;
    remote = nullptr;
    running = nullptr;
}

bool SeatInput::keyDown(int key) const
{
    switch (mode) {
    case Mode::Host:
        // A null `running` counts as standing, so the game keys stay unseen.
        if (isGameKey(key) && !(running != nullptr && *running))
            return false;
        // Without remote keys player 2 holds nothing; the window's are not used instead.
        if (isGameKey(key) && match != nullptr && match->current == SecondPlayer)
            return remote != nullptr && (*remote)[key];
        break;
    case Mode::Joining:
        if (key == GLFW_KEY_C || key == GLFW_KEY_X)
            return false;
        break;
    case Mode::Local:
        break;
    }
    return window->keyDown(key);
}
