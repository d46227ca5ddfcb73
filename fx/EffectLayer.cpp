/*
 * Turns match events into particles, a fading flash and scorch marks. Particles are gathered and
 * drawn in render, while the flash and scorch map reach the lit pass through the scene's
 * strikeLight, which follow, update and clear write. Without a scene the effects still age, but
 * nothing is drawn.
 */
#include "fx/EffectLayer.h"

#include "game/HeightField.h"
#include "gfx/ShaderProgram.h"
#include "scene/Camera.h"
#include "scene/Scene.h"

#include <cmath>

namespace {

constexpr unsigned SpriteCapacity = Blast::Capacity + Splash::Capacity + WreckSmoke::Capacity;

unsigned texelsAcross(float length)
{
    // A length of 10 gives 160 + 1 = 161 texels; zero or less gives 1.
    return static_cast<unsigned>(std::ceil(std::fmax(length, 0.0f) * EffectLayer::ScorchTexelsPerUnit)) + 1u;
}

} // namespace

GroundArea EffectLayer::areaOf(const HeightField& field)
{
    // Sample (c, r) stands at ((c - columns / 2) scale, (r - rows / 2) scale).
    GroundArea area;
    // 4 columns at scale 0.5 start at -1 and end at 0.5, so the width is 3 gaps, 1.5.
    area.minX = -0.5f * static_cast<float>(field.columns) * field.scale;
    area.minY = -0.5f * static_cast<float>(field.rows) * field.scale;
    area.width = static_cast<float>(field.columns > 0 ? field.columns - 1 : 0) * field.scale;
    area.depth = static_cast<float>(field.rows > 0 ? field.rows - 1 : 0) * field.scale;
    return area;
}

EffectLayer::EffectLayer(Scene* scene, const HeightField& ground, const HeightField& water, const EffectFiles& files)
    : SceneObject(scene, nullptr, nullptr, glm::mat4(1.0f), 0)
    , effects(ground, water)
    , ownProgram(std::make_unique<ShaderProgram>(files.vertexShader, files.fragmentShader))
    , batch(SpriteCapacity, *ownProgram)
    , scorchMap(areaOf(ground), texelsAcross(areaOf(ground).width), texelsAcross(areaOf(ground).depth))
{
    program = ownProgram.get();
    sprites.reserve(SpriteCapacity);
    if (scene != nullptr) {
        const GroundArea& a = scorchMap.area();
        // z and w hold the reciprocals of the sides, or 0 for a side without length, which avoids
        // dividing by zero.
        scene->strikeLight.scorchArea = glm::vec4(a.minX, a.minY, a.width > 0.0f ? 1.0f / a.width : 0.0f,
                                                  a.depth > 0.0f ? 1.0f / a.depth : 0.0f);
    }
}

EffectLayer::~EffectLayer()
{
    // Runs before the members are destroyed, so the scene keeps no id from a dead scorchMap.
    if (scene != nullptr)
        scene->strikeLight = StrikeLight();
}

void EffectLayer::follow(const std::vector<MatchEvent>& events)
{
    effects.follow(events);
    scorchMap.refresh(effects.scorches);
    if (scene != nullptr && !effects.scorches.marks().empty())
        scene->strikeLight.scorchMap = scorchMap.id();
}

void EffectLayer::clear()
{
    // A fresh Blast also restarts its random generator, so the burst directions repeat from the
    // beginning.
    effects.blast = Blast();
    effects.splash = Splash();
    effects.wreckSmoke = WreckSmoke();
    effects.scorches.clear();
    scorchMap.refresh(effects.scorches);
    if (scene != nullptr) {
        scene->strikeLight.flash = glm::vec4(0.0f);
        scene->strikeLight.scorchMap = 0;
    }
}

void EffectLayer::update(double dt)
{
    effects.update(dt);
    if (scene != nullptr)
        scene->strikeLight.flash = effects.blast.light();
}

void EffectLayer::render()
{
    if (scene == nullptr || scene->getCamera() == nullptr)
        return;
    // Emptying the vector keeps its reserved capacity for the next frame.
    sprites.clear();
    effects.appendSprites(sprites);
    const Camera& camera = *scene->getCamera();
    batch.draw(sprites, camera.view, camera.projection);
}

void EffectLayer::renderDepth(ShaderProgram*) {}

void EffectLayer::prepare(ShaderProgram*) {}
