/*
 * Detects a fresh key press and sums frame steps to time the hold.
 */
#include "app/VictoryHold.h"

bool VictoryHold::goOn(double dt, bool decided, bool skipKeyDown)
{
    const bool pressed = skipKeyDown && !skipWasDown;
    skipWasDown = skipKeyDown;
    if (!decided)
        return true;
    // The deciding frame's own step is not counted.
    if (started)
        seconds += dt;
    started = true;
    return !pressed && seconds < Seconds;
}
