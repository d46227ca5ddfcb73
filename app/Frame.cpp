#include "app/Frame.h"

#include "app/DamageNumbers.h"
#include "app/DisplayOptions.h"
#include "app/KeysCard.h"
#include "app/Overlay.h"
#include "app/World.h"
#include "fx/EffectLayer.h"
#include "fx/GameSounds.h"
#include "fx/ShotTrail.h"
#include "game/Bullet.h"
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

// The trails, the damage figures and the keys card follow what the match's
// last update reported, where its shell flies, and the keys.
void followMatch(World& world, const Match& match, const Input& input, double dt)
{
    const Bullet* shell = match.shell.get();
    const glm::vec3 shellAt = shell != nullptr ? glm::vec3(shell->position()) : glm::vec3(0.0f);
    world.shotTrail().follow(match.events, shell != nullptr && shell->launched ? &shellAt : nullptr);
    world.damageNumbers().follow(match.events, dt);
    world.keysCard().update(input);
}

} // namespace

Frame::Frame(World& world)
    : world(&world)
    , scene(world.scene())
    , match(world.match())
    , rules(scene, match, &world.computer())
{
}

Frame::Frame(Scene& scene, Match& match, ComputerControl* computer)
    : scene(scene)
    , match(match)
    , rules(scene, match, computer)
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
        step(DisplayOptionsStep, [&] { world->displayOptions().update(dt); });
    rules.think(dt);
    rules.playRules(dt);
    if (gl)
        step(EffectsStep, [&] { world->effects().follow(match.events); });
    if (gl)
        step(FeedbackStep, [&] { followMatch(*world, match, *scene.input, dt); });
    rules.moveScene(dt);
    if (gl)
        step(SoundStep, [&] { world->sounds().update(dt); });
    if (drawing)
        step(SceneRenderStep, [&] { scene.render(); });
    if (drawing)
        step(OverlayStep, [&] { world->overlay().draw(); });
    if (gl)
        step(GlErrorStep, [&] { error = reportGlError(); });
    return error;
}
