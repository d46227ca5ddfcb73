#include "game/ShellFlight.h"

#include "game/HeightField.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace {
constexpr float ShellScale = 0.1f;
constexpr double SpeedAlongBarrel = 1.0; // world units per second
constexpr double PowerToSpeed = 10.0;
constexpr float LaunchAngle = 0.6f; // radians
constexpr float Gravity = 9.81f;
// The share of the height error left after one step of 1/60 s; a step of dt
// leaves HeightErrorKept^(60 dt), so that steps compound like 60 Hz frames.
constexpr double HeightErrorKept = 0.9;
constexpr double ReferenceRate = 60.0; // steps per second
constexpr float StrikeDepth = -0.05f;  // below the ground by more than this
const glm::vec4 Origin(0.0f, 0.0f, 0.0f, 1.0f);
}

ShellFlight::ShellFlight(const glm::mat4& muzzle)
    : model(glm::scale(muzzle, glm::vec3(ShellScale)))
    , start(model * Origin)
{
}

glm::vec4 ShellFlight::position() const { return model * Origin; }

double ShellFlight::curveHeight(float d) const
{
    const double v = power * PowerToSpeed;
    const double angle = LaunchAngle;
    const double vc = v * std::cos(angle);
    return double(start.z) + std::tan(angle) * d - double(Gravity) * d * d / (2.0 * vc * vc);
}

void ShellFlight::advance(double dt)
{
    if (!canFly())
        return; // no curve to follow; the strike rule takes it down where it stands
    const glm::vec4 c = position();
    const float dx = c.x - start.x;
    const float dy = c.y - start.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    const double share = 1.0 - std::pow(HeightErrorKept, ReferenceRate * dt);
    // The model matrix is scaled to one tenth: local steps are ten times the world ones.
    const glm::vec3 step(static_cast<float>(-SpeedAlongBarrel * dt / ShellScale),
                         static_cast<float>(share * (curveHeight(d) - c.z) / ShellScale), 0.0f);
    if (std::isfinite(step.x) && std::isfinite(step.y))
        model = glm::translate(model, step);
    else
        offCurve = true;
}

bool shellStrikes(const ShellFlight& flight, const HeightField& ground)
{
    // Keeps flying only while provably no deeper than StrikeDepth: off the
    // grid (+infinity ground) and positions that are not numbers strike.
    const glm::vec4 b = flight.position();
    const float above = b.z - ground.heightAt(b.x, b.y);
    return !flight.canFly() || !(above >= StrikeDepth);
}

ShotResult predictShot(const glm::mat4& muzzle, double power, double step, const HeightField& ground,
                       double maxSeconds)
{
    ShellFlight flight(muzzle);
    flight.power = power;
    ShotResult result;
    result.point = glm::vec3(flight.position());
    if (!(step > 0.0) || !std::isfinite(step))
        return result;
    for (long steps = 0;; ++steps) {
        const double seconds = double(steps) * step;
        if (!(seconds <= maxSeconds))
            break;
        result.point = glm::vec3(flight.position());
        result.seconds = seconds;
        if (shellStrikes(flight, ground)) {
            result.struck = true;
            break;
        }
        flight.advance(step);
    }
    return result;
}
