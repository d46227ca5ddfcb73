#pragma once
#include "scene/SceneObject.h"

#include <glm/vec4.hpp>

// A fired shell: the shell mesh at one tenth of its size, starting at the
// muzzle and oriented like it, drawn with colour mode 1.
//
// Each update advances it 1 unit per second along the barrel (local -x) and
// pulls its height a tenth of the way towards the parabola
//   z(d) = start.z + tan(0.6) d - 9.81 d^2 / (2 (10 power cos 0.6)^2)
// of the horizontal distance d flown (world z-up). A shell launched with no
// power has no parabola; it stays where it is and `grounded()` turns true,
// so that the match brings it down at once instead of waiting forever.
class Bullet : public SceneObject {
public:
    Bullet(const glm::mat4& muzzle, Scene* scene, const Mesh* mesh, ShaderProgram* program);

    void update(double dt) override;

    // World position of the shell's centre.
    glm::vec4 position() const;
    // True once the shell was launched without power: it cannot fly.
    bool grounded() const { return launched && !(power > 0.0); }

    bool launched = false; // in the scene and flying
    double power = 0.0;    // seconds the fire key was held
    glm::vec4 start;       // world position at creation, w = 1
};
