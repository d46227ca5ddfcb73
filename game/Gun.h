#pragma once
#include "scene/SceneObject.h"

// The tank's gun. Elevates about its local z axis while its tank is active:
// I raises (-25 degrees per second per pass) while model * (1, 1, 1, 1) has
// y > 0.5, K lowers (+25 degrees per second per pass) while that y < 1.0.
// The limit is tested before each step. The world assembly lists the gun
// under its tank and under its turret, so an active tank's frame runs two
// passes.
class Gun : public SceneObject {
public:
    static constexpr float ElevationRate = 25.0f; // degrees per second per pass

    Gun(Scene* scene, const Mesh* mesh, ShaderProgram* program, const glm::mat4& model);
    void update(double dt) override;
};
