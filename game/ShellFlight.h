#pragma once
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

struct HeightField;

// The flight of one shell, without GL: the state a Bullet carries through the
// scene and the step it takes each frame, so that a prediction flies exactly
// the path a fired shell flies.
//
// The shell starts at the muzzle, oriented like it and scaled to one tenth
// (`model` is the matrix the shell is drawn with). A step of dt seconds
// advances it 1 world unit per second along the barrel (local -x) and moves it
// along the barrel's up direction (local +y) by the share 1 - 0.9^(60 dt) of
// its height error curveHeight(d) - z, where d is the horizontal distance
// flown (world z-up): a tenth of the error per step at 60 steps per second,
// and nearly the same path at any other step size.
//
// A shell that cannot follow its curve (no power, or a curve too steep to
// give a finite step) stays where it is and `canFly()` turns false; `model`
// never takes a non-finite value from `advance`.
class ShellFlight {
public:
    // `muzzle` is where the shell leaves the barrel, oriented like the gun
    // (Tank::muzzleMatrix). No power yet.
    explicit ShellFlight(const glm::mat4& muzzle);

    // One frame step of dt seconds (dt >= 0).
    void advance(double dt);
    // The target height at horizontal distance d from `start` (world units):
    // a parabola launched from `start` at 0.6 radians with the speed
    // 10 * power, under a gravity of 9.81. Not finite without power.
    double curveHeight(float d) const;
    // World position of the shell's centre (w = 1).
    glm::vec4 position() const;
    // False once the shell has been found unable to follow its curve, and
    // while it has no power.
    bool canFly() const { return power > 0.0 && !offCurve; }

    glm::mat4 model;       // world matrix: the muzzle scaled to one tenth
    glm::vec4 start;       // world position at the muzzle, w = 1
    double power = 0.0;    // seconds the fire key was held

private:
    bool offCurve = false; // an advance found no finite step towards the curve
};

// The strike rule of a flying shell: it strikes where it stands when it is
// more than 0.05 below `ground`, off the ground's grid (+infinity there), at
// a position that is not a number, or unable to fly.
bool shellStrikes(const ShellFlight& flight, const HeightField& ground);

// Where a predicted shot ends.
struct ShotResult {
    glm::vec3 point{0.0f}; // world position where it struck (or stood at the time limit)
    double seconds = 0.0;  // flight time until then: the number of steps times the step
    bool struck = false;   // the strike rule fired within the time limit
};

// Flies a shell launched from `muzzle` (what Tank::muzzleMatrix returns),
// charged for `power` seconds, over `ground` in steps of `step` seconds, in
// the order of the game's frames: the strike rule first (the launch frame
// tests the muzzle itself), then one step, until the rule fires or more than
// `maxSeconds` would have passed. Runs at most maxSeconds / step + 1 steps;
// a step that is not positive and finite flies nothing (not struck).
ShotResult predictShot(const glm::mat4& muzzle, double power, double step, const HeightField& ground,
                       double maxSeconds);
