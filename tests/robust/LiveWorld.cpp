/*
 * Runs the game world frame by frame on scripted input and remembers the first GL error.
 * Construction builds the world and sets the GL state; each frame then updates, optionally draws,
 * and checks for an error.
 */
#include "LiveWorld.h"

#include "app/DisplayOptions.h"
#include "app/GlobalGlState.h"
#include "app/Overlay.h"
#include "game/Match.h"
#include "gfx/Gl.h"
#include "scene/Scene.h"
#include "support/GlContext.h"

namespace {
constexpr int GameViewportWidth = 800;
constexpr int GameViewportHeight = 600;
}

LiveWorld::LiveWorld()
{
    // The result is dropped, so an error pending from earlier work is not blamed on this world.
    takeGlError();
    world.build(&input);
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
    if (draw)
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    world.displayOptions->update(dt);
    world.match->update(dt);
    world.scene->update(dt);
    if (draw) {
        world.scene->render();
        world.overlay->draw();
    }
    input.titles.clear(); // the frame-time readout sets a title every frame
    const unsigned error = takeGlError();
    // Later errors never overwrite the first. Frames count from 1, leaving 0 for an error during
    // construction.
    if (error != 0 && firstGlError == 0) {
        firstGlError = error;
        firstGlErrorFrame = frameCount;
    }
}

void LiveWorld::frames(int count, double dt, std::initializer_list<int> keys, bool draw)
{
    // The keys stay held after the last frame, until something replaces them.
    input.keys = keys;
    for (int i = 0; i < count; ++i)
        frame(dt, draw);
}
