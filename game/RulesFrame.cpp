/*
 * Hands each step of a frame, with its dt unchanged, to the scene's probe under a name of its own.
 */
#include "game/RulesFrame.h"

#include "game/ComputerControl.h"
#include "game/Match.h"
#include "scene/RenderProbe.h"
#include "scene/Scene.h"

RulesFrame::RulesFrame(Scene& scene, Match& match, ComputerControl* computer)
    : scene(scene)
    , match(match)
    , computer(computer)
{
}

void RulesFrame::run(double dt)
{
    // Keys must be set before the match and the tanks read them; a tank the match activates can
    // then drive in this same frame.
    think(dt);
    playRules(dt);
    moveScene(dt);
}

void RulesFrame::think(double dt)
{
    if (computer != nullptr)
        probed(scene.probe, ComputerStep, nullptr, [&] { computer->update(dt); });
}

void RulesFrame::playRules(double dt)
{
    probed(scene.probe, MatchStep, nullptr, [&] {
        if (matchStep)
            matchStep(dt);
        else
            match.update(dt);
    });
}

void RulesFrame::moveScene(double dt)
{
    probed(scene.probe, SceneUpdateStep, nullptr, [&] { scene.update(dt); });
}
