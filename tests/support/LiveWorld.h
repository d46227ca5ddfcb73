#pragma once
// The game's real World, built from the repository's assets (tests run from
// tests/, so "../shader" and "../texture" resolve), driven frame by frame by
// the game's own Frame with a scripted keyboard, mouse and window.
// Needs the process's hidden GL context (GL tests only).
#include "app/Frame.h"
#include "app/World.h"
#include "tools/scripted/ScriptedInput.h"

#include <initializer_list>
#include <memory>

struct LiveWorld {
    // Builds the world and sets the global GL state the game sets after
    // start-up (depth test, alpha blending, 800 x 600 viewport, black clear
    // colour, filled polygons).
    LiveWorld();
    // Releases the world the way the game does at the end of the run.
    ~LiveWorld();
    LiveWorld(const LiveWorld&) = delete;
    LiveWorld& operator=(const LiveWorld&) = delete;

    // One turn of the game's loop with step `dt` (Frame::run): display
    // options, match and scene updates; with `draw`, also the clear, the
    // scene's render and the overlay. Every GL error raised in the frame is
    // taken; the first one (and the frame it came in) is kept in
    // firstGlError / firstGlErrorFrame.
    void frame(double dt, bool draw = true);
    // `count` frames of `dt` with exactly `keys` held.
    void frames(int count, double dt, std::initializer_list<int> keys = {}, bool draw = true);

    ScriptedInput input;
    World world;
    std::unique_ptr<Frame> body; // the loop body over `world`
    long frameCount = 0;
    unsigned firstGlError = 0;
    long firstGlErrorFrame = -1;
};
