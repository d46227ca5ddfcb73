#include "game/Gun.h"

#include "scene/Input.h"
#include "scene/Keys.h"
#include "scene/Units.h"
#include "scene/Scene.h"

#include <glm/gtc/matrix_transform.hpp>

namespace {
// Limits on y of the gun's point (1, 1, 1) under its model matrix: a pure rotation to elevation e
// gives cos e - sin e, so 1.0 is level and 0.5 about 24 degrees.
constexpr float RaiseLimit = 0.5f;
constexpr float LowerLimit = 1.0f;
const glm::vec3 ElevationAxis(0.0f, 0.0f, 1.0f);
}

Gun::Gun(Scene* scene, const Mesh* mesh, ShaderProgram* program, const glm::mat4& model)
    : SceneObject(scene, mesh, program, model, 0)
{
    prepare(program);
}

void Gun::update(double dt)
{
    const Input& input = *scene->input;
    const float step = static_cast<float>(ElevationRate * dt) * DegreesToRadians;
    if (input.keyDown(GLFW_KEY_I)) {
        const glm::vec4 r = model * glm::vec4(1.0f);
        // Tested before turning, so the last step can pass the stop by less than its own angle.
        if (r.y > RaiseLimit)
            model = glm::rotate(model, -step, ElevationAxis);
    } else if (input.keyDown(GLFW_KEY_K)) {
        const glm::vec4 r = model * glm::vec4(1.0f);
        if (r.y < LowerLimit)
            model = glm::rotate(model, step, ElevationAxis);
    }
    SceneObject::update(dt);
}
