#pragma once
#include "scene/SceneObject.h"

// The tank's turret: J turns it by +50 degrees per second about its up axis
// (0, 1, 0), L by -50 (J wins when both are held). No limit.
class Turret : public SceneObject {
public:
    Turret(Scene* scene, const Mesh* mesh, ShaderProgram* program, const glm::mat4& model);
    void update(double dt) override;
};
