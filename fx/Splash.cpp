#include "fx/Splash.h"

#include <cmath>

namespace {

constexpr float Pi = 3.14159265f;
constexpr float Gravity = 9.81f;
constexpr float RingLift = 0.01f; // over the surface, so the ring does not fight its depth

// Spray: white-blue drops, partly covering, thrown up and falling back.
const ParticleLook Spray{
    glm::vec4(0.85f, 0.92f, 1.0f, 0.85f), glm::vec4(0.3f, 0.35f, 0.4f, 0.3f), 0.16f, 0.3f, 1.1f, -Gravity, 0.4f,
    false};
// The rings: foam white fading out as they widen.
const ParticleLook WideRing{
    glm::vec4(0.92f, 0.96f, 1.0f, 0.9f), glm::vec4(0.0f), 0.15f, Splash::RingWidth, Splash::RingSeconds, 0.0f, 0.0f,
    true};
const ParticleLook NarrowRing{
    glm::vec4(0.92f, 0.96f, 1.0f, 0.9f), glm::vec4(0.0f), 0.1f, 0.55f * Splash::RingWidth, 0.75f * Splash::RingSeconds,
    0.0f, 0.0f, true};

constexpr float SprayUp = 4.2f;     // units per second upwards, at most
constexpr float SprayAcross = 0.9f; // units per second outwards, at most

} // namespace

Splash::Splash()
    : pool(Capacity)
{
}

void Splash::splash(const glm::vec3& point)
{
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (unsigned k = 0; k < SplashSpray; ++k) {
        const float heading = 2.0f * Pi * unit(random);
        const float out = SprayAcross * unit(random);
        const float up = SprayUp * (0.45f + 0.55f * unit(random));
        pool.emit(Spray, point, glm::vec3(std::cos(heading) * out, std::sin(heading) * out, up));
    }
    const glm::vec3 onSurface = point + glm::vec3(0.0f, 0.0f, RingLift);
    pool.emit(WideRing, onSurface, glm::vec3(0.0f));
    pool.emit(NarrowRing, onSurface, glm::vec3(0.0f));
}
