#include "app/Frame.h"

#include "app/ComputerControl.h"
#include "app/DisplayOptions.h"
#include "app/Overlay.h"
#include "app/World.h"
#include "audio/GameSounds.h"
#include "fx/EffectLayer.h"
#include "game/Match.h"
#include "scene/RenderProbe.h"
#include "scene/Scene.h"

#include <iostream>

namespace {

// Reads one GL error code and reports it; later codes wait for later frames.
GLenum reportGlError()
{
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        std::cerr << "OpenGL Error: " << glewGetErrorString(error) << std::endl;
    return error;
}

} // namespace

Frame::Frame(World& world)
    : world(&world)
    , scene(*world.scene)
    , match(*world.match)
    , computer(world.computer.get())
{
}

Frame::Frame(Scene& scene, Match& match, ComputerControl* computer)
    : scene(scene)
    , match(match)
    , computer(computer)
{
}

template <typename Work> void Frame::step(const char* name, Work&& work)
{
    probed(scene.probe, name, nullptr, work);
}

GLenum Frame::run(double dt, bool draw)
{
    const bool gl = world != nullptr;
    const bool drawing = gl && draw;
    GLenum error = GL_NO_ERROR;
    // The steps in the order of the game loop; a new step is one line here.
    if (drawing)
        step(ClearStep, [] { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); });
    if (gl)
        step(DisplayOptionsStep, [&] { world->displayOptions->update(dt); });
    if (computer != nullptr)
        step(ComputerStep, [&] { computer->update(dt); });
    step(MatchStep, [&] { match.update(dt); });
    if (gl)
        step(EffectsStep, [&] { world->effects->follow(match.events); });
    step(SceneUpdateStep, [&] { scene.update(dt); });
    if (gl)
        step(SoundStep, [&] { world->sounds->update(dt); });
    if (drawing)
        step(SceneRenderStep, [&] { scene.render(); });
    if (drawing)
        step(OverlayStep, [&] { world->overlay->draw(); });
    if (gl)
        step(GlErrorStep, [&] { error = reportGlError(); });
    return error;
}
