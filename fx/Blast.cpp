#include "fx/Blast.h"

#include <cmath>

namespace {

constexpr float Pi = 3.14159265f;

// Fire: orange-white glow, added to what is behind it, burning out to a dull red.
const ParticleLook Fire{
    glm::vec4(1.0f, 0.78f, 0.35f, 0.05f), glm::vec4(0.35f, 0.06f, 0.0f, 0.0f), 0.24f, 0.7f, 0.55f, 0.6f, 2.5f, false};
// Smoke: dark grey, covering, rising and spreading while it thins out.
const ParticleLook Smoke{
    glm::vec4(0.2f, 0.19f, 0.17f, 0.8f), glm::vec4(0.0f), 0.25f, 1.1f, 2.2f, 0.9f, 1.6f, false};

constexpr float FireSpeed = 3.2f;  // units per second, at most
constexpr float SmokeSpeed = 1.1f;
constexpr float SmokeRise = 0.15f; // smoke starts a little above the ground
constexpr float SizeSpread = 0.35f; // each particle's size is its look's, scaled by 1 +- this
constexpr float ShadeSpread = 0.4f; // and its smoke lighter or darker by up to this share

} // namespace

Blast::Blast()
    : pool(Capacity)
{
}

void Blast::burst(const glm::vec3& point)
{
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // A direction in the upper half of the sphere, leaning outwards, at a random share of `speed`.
    auto throwOut = [&](float speed) {
        const float heading = 2.0f * Pi * unit(random);
        const float climb = 0.25f + 0.75f * unit(random); // sine of the elevation
        const float across = std::sqrt(1.0f - climb * climb);
        const float s = speed * (0.35f + 0.65f * unit(random));
        return glm::vec3(std::cos(heading) * across * s, std::sin(heading) * across * s, climb * s);
    };
    auto spread = [&](float share) { return 1.0f + share * (2.0f * unit(random) - 1.0f); };
    for (unsigned k = 0; k < BurstFire; ++k)
        pool.emit(Fire.varied(spread(SizeSpread), 1.0f), point, throwOut(FireSpeed));
    for (unsigned k = 0; k < BurstSmoke; ++k)
        pool.emit(Smoke.varied(spread(SizeSpread), spread(ShadeSpread)), point + glm::vec3(0.0f, 0.0f, SmokeRise),
                  throwOut(SmokeSpeed));
    flashPoint = point + glm::vec3(0.0f, 0.0f, FlashHeight);
    flashAge = 0.0f;
}

void Blast::update(double dt)
{
    pool.update(dt);
    if (dt > 0.0 && std::isfinite(dt) && flashAge < FlashSeconds)
        flashAge = std::fmin(flashAge + static_cast<float>(dt), FlashSeconds);
}

glm::vec4 Blast::light() const
{
    const float left = 1.0f - flashAge / FlashSeconds;
    return glm::vec4(flashPoint, FlashStrength * left * left);
}
