/*
 * Runs the game's loop body on scripted input and remembers the first GL error with its frame;
 * frame 0 stands for the constructor.
 */
#include "support/LiveWorld.h"

#include "gfx/GlobalGlState.h"
#include "gfx/Gl.h"
#include "support/GlContext.h"

namespace {
constexpr int GameViewportWidth = 800;
constexpr int GameViewportHeight = 600;
}

LiveWorld::LiveWorld()
{
    // Errors left in the shared context by an earlier test must not be charged to this world.
    takeGlError();
    world.build(&input);
    body = std::make_unique<Frame>(world);
    setGlobalGlState(GameViewportWidth, GameViewportHeight);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    const unsigned error = takeGlError();
    if (error != 0) {
        firstGlError = error;
        firstGlErrorFrame = 0;
    }
}

LiveWorld::~LiveWorld()
{
    world.release();
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL); // F3 may have left wire frame on
}

void LiveWorld::frame(double dt, bool draw)
{
    ++frameCount;
    const unsigned reported = body->run(dt, draw); // the one code the frame's own check read
    input.titles.clear(); // the frame-time readout sets a title every frame
    const unsigned rest = takeGlError();
    // The frame's own check read its code before the queue was emptied here, so that code is the
    // earlier one.
    const unsigned error = reported != 0 ? reported : rest;
    if (error != 0 && firstGlError == 0) {
        firstGlError = error;
        firstGlErrorFrame = frameCount;
    }
}

void LiveWorld::frames(int count, double dt, std::initializer_list<int> keys, bool draw)
{
    // The keys stay held after the last frame, until input.keys is set again.
    input.keys = keys;
    for (int i = 0; i < count; ++i)
        frame(dt, draw);
}
