/*
 * Reads `*running` afresh at each game key query, so a change counts at once.
 */
#include "net/StandingGate.h"

#include "game/GameKeys.h"

StandingGate::StandingGate(Input* rules, const bool* running)
    : ForwardingInput(rules)
    , running(running)
{
}

bool StandingGate::keyDown(int key) const
{
    if (isGameKey(key) && !*running)
        return false;
    return window->keyDown(key);
}
