#pragma once
#include "game/ShellFlight.h"
#include "scene/SceneObject.h"

#include <glm/vec4.hpp>

// A fired shell in the scene: the shell mesh drawn with colour mode 1 where
// its flight (ShellFlight) has taken it. `update` runs one step of the flight
// and draws the shell at the flight's matrix; the match charges the flight's
// power and applies its strike rule.
class Bullet : public SceneObject {
public:
    // `muzzle` as Tank::muzzleMatrix gives it.
    Bullet(const glm::mat4& muzzle, Scene* scene, const Mesh* mesh, ShaderProgram* program);

    void update(double dt) override;

    // World position of the shell's centre.
    glm::vec4 position() const { return flight.position(); }

    bool launched = false; // in the scene and flying
    ShellFlight flight;    // its `model` is the truth; the drawn `model` follows it each update
};
