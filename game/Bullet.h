#pragma once
#include "scene/SceneObject.h"

#include <glm/vec4.hpp>

// A fired shell: the shell mesh at one tenth of its size, starting at the
// muzzle and oriented like it, drawn with colour mode 1.
//
// Each update advances it 1 unit per second along the barrel (local -x) and
// pulls its height a tenth of the way towards curveHeight(d) of the
// horizontal distance d flown (world z-up), moving along the barrel's up
// direction (local +y). A shell that cannot follow its curve (launched with
// no power, or a curve too steep to give a finite step) stays where it is and
// `grounded()` turns true, so that the match brings it down at once instead
// of waiting forever. Its matrix never takes a non-finite value from update.
class Bullet : public SceneObject {
public:
    Bullet(const glm::mat4& muzzle, Scene* scene, const Mesh* mesh, ShaderProgram* program);

    void update(double dt) override;

    // The target height at horizontal distance d from `start` (world units):
    //   start.z + tan(0.6) d - 9.81 d^2 / (2 (10 power cos 0.6)^2),
    // in double precision. Not finite without power.
    double curveHeight(float d) const;
    // Where the curve of a shell charged for `power` seconds comes back to its
    // start height: 2 v^2 cos 0.6 sin 0.6 / 9.81 with v = 10 power (world units).
    static double flatRange(double power);
    // World position of the shell's centre.
    glm::vec4 position() const;
    // True once the shell was launched but cannot fly: it strikes where it stands.
    bool grounded() const { return launched && (!(power > 0.0) || offCurve); }

    bool launched = false; // in the scene and flying
    double power = 0.0;    // seconds the fire key was held
    glm::vec4 start;       // world position at creation, w = 1

private:
    bool offCurve = false; // an update found no finite step towards the curve
};
