/*
 * Puts a ShellFlight into the scene, copying the flight's matrix into the drawn one at
 * construction and after each step.
 */
#include "game/Bullet.h"

#include "scene/ColorModes.h"

namespace {
constexpr int BulletColorMode = ColorMode::SelfLit;
}

Bullet::Bullet(const glm::mat4& muzzle, Scene* scene, const Mesh* mesh, ShaderProgram* program)
    : SceneObject(scene, mesh, program, glm::mat4(1.0f), BulletColorMode)
    , flight(muzzle)
{
    model = flight.model;
    prepare(program);
}

void Bullet::update(double dt)
{
    flight.advance(dt);
    model = flight.model;
}
