#include "LiveWorld.h"

#include "app/DisplayOptions.h"
#include "app/Overlay.h"
#include "game/Match.h"
#include "gfx/Gl.h"
#include "scene/Scene.h"
#include "support/GlContext.h"

#include <cmath>

namespace {
constexpr int GameViewportWidth = 800;
constexpr int GameViewportHeight = 600;
}

LiveWorld::LiveWorld()
{
    takeGlError();
    world.build(&input);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, GameViewportWidth, GameViewportHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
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
    if (error != 0 && firstGlError == 0) {
        firstGlError = error;
        firstGlErrorFrame = frameCount;
    }
}

void LiveWorld::frames(int count, double dt, std::initializer_list<int> keys, bool draw)
{
    input.keys = keys;
    for (int i = 0; i < count; ++i)
        frame(dt, draw);
}

bool finite(const glm::mat4& m)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r]))
                return false;
    return true;
}
