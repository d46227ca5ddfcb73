#pragma once
#include "scene/SceneObject.h"

// The tank's turret: J turns it by +50 degrees per second about its up axis
// (0, 1, 0), L by -50 (J wins when both are held). No limit.
class Turret : public SceneObject {
public:
    static constexpr double TurnRate = 50.0; // degrees per second

    Turret(Scene* scene, const Mesh* mesh, ShaderProgram* program, const glm::mat4& model);
    void update(double dt) override;
};
