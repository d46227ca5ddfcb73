#pragma once

// How long a decided match stays on screen before the program ends, and the
// keys that cut that short. The game loop asks it once per frame, after the
// frame was presented and the window's events were polled. No GL, no window.
//
// While the match is undecided the hold only remembers whether a skip key
// (Enter or Escape) is held. The frame whose update decided the match starts
// the hold at 0 s; every later frame adds its step. The hold is over once
// Seconds have gathered, or in the first frame of the hold in which a skip
// key is down that was up in the frame before: a key already held when the
// match was decided must be let go and pressed again.
class VictoryHold {
public:
    static constexpr double Seconds = 3.0;

    // One frame: `dt` its step in seconds, `decided` the match's state after
    // it, `skipKeyDown` Enter or Escape held. Returns true while the game
    // loop should go on (always while undecided), false once the hold is over.
    bool goOn(double dt, bool decided, bool skipKeyDown);

    bool holding() const { return started; }
    double elapsed() const { return seconds; } // since the deciding frame

private:
    bool started = false;
    bool skipWasDown = false;
    double seconds = 0.0;
};
