/*
 * Turns the turret by key, scaling the rate by the frame time, before the base class update runs.
 */
#include "game/Turret.h"

#include "scene/Input.h"
#include "scene/Keys.h"
#include "scene/Units.h"
#include "scene/Scene.h"

#include <glm/gtc/matrix_transform.hpp>

namespace {
const glm::vec3 UpAxis(0.0f, 1.0f, 0.0f);
}

Turret::Turret(Scene* scene, const Mesh* mesh, ShaderProgram* program, const glm::mat4& model)
    : SceneObject(scene, mesh, program, model, 0)
{
    prepare(program);
}

void Turret::update(double dt)
{
    const Input& input = *scene->input;
    double angle = 0.0;
    if (input.keyDown(GLFW_KEY_J))
        angle = TurnRate * dt;
    else if (input.keyDown(GLFW_KEY_L))
        angle = -TurnRate * dt;
    // Multiplying on the right turns about the turret's own axis: J held for 0.1 s adds 5 degrees.
    if (angle != 0.0)
        model = glm::rotate(model, static_cast<float>(angle) * DegreesToRadians, UpAxis);
    SceneObject::update(dt);
}
