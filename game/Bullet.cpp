#include "game/Bullet.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace {
constexpr int BulletColorMode = 1;
constexpr float ShellScale = 0.1f;
constexpr double SpeedAlongBarrel = 10.0; // local units per second (1 world unit at scale 0.1)
constexpr double PowerToSpeed = 10.0;
constexpr float LaunchAngle = 0.6f; // radians
constexpr float Gravity = 9.81f;
const glm::vec4 Origin(0.0f, 0.0f, 0.0f, 1.0f);
}

Bullet::Bullet(const glm::mat4& muzzle, Scene* scene, const Mesh* mesh, ShaderProgram* program)
    : SceneObject(scene, mesh, program, glm::scale(muzzle, glm::vec3(ShellScale)), BulletColorMode)
    , start(model * Origin)
{
    prepare(program);
}

glm::vec4 Bullet::position() const { return model * Origin; }

double Bullet::flatRange(double power)
{
    const double v = power * PowerToSpeed;
    const double angle = LaunchAngle;
    return 2.0 * v * v * std::cos(angle) * std::sin(angle) / double(Gravity);
}

double Bullet::curveHeight(float d) const
{
    const double v = power * PowerToSpeed;
    const double angle = LaunchAngle;
    const double vc = v * std::cos(angle);
    return double(start.z) + std::tan(angle) * d - double(Gravity) * d * d / (2.0 * vc * vc);
}

void Bullet::update(double dt)
{
    if (!(power > 0.0))
        return; // no curve to follow; the match takes it down where it stands
    const glm::vec4 c = model * Origin;
    const float dx = c.x - start.x;
    const float dy = c.y - start.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    const glm::vec3 step(static_cast<float>(-SpeedAlongBarrel * dt), static_cast<float>(curveHeight(d) - c.z), 0.0f);
    if (std::isfinite(step.x) && std::isfinite(step.y))
        model = glm::translate(model, step);
    else
        offCurve = true;
}
