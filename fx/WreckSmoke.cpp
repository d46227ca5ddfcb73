#include "fx/WreckSmoke.h"

#include <cmath>

namespace {

constexpr float SourceHeight = 0.35f; // over the tank's origin: out of the hull
constexpr float Drift = 0.12f;        // sideways speed, units per second, at most
constexpr float RiseSpeed = 0.55f;    // units per second at the start
constexpr float SizeSpread = 0.3f;    // each puff's size is the look's, scaled by 1 +- this
constexpr float ShadeSpread = 0.5f;   // and its shade lighter or darker by up to this share

// Thick dark smoke that greys, spreads and thins out as it rises.
const ParticleLook Puff{glm::vec4(0.12f, 0.115f, 0.11f, 0.7f), glm::vec4(0.0f), 0.22f, 0.95f,
                        WreckSmoke::PuffSeconds, 0.05f, 0.25f, false};

} // namespace

WreckSmoke::WreckSmoke()
    : pool(Capacity)
{
}

void WreckSmoke::ignite(unsigned tank, const glm::vec3& point)
{
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z))
        return;
    for (const Column& c : columns)
        if (c.tank == tank)
            return;
    if (columns.size() >= MaxWrecks)
        return;
    // The first puff comes with the next update.
    columns.push_back(Column{tank, point + glm::vec3(0.0f, 0.0f, SourceHeight), PuffInterval});
}

void WreckSmoke::update(double dt)
{
    pool.update(dt);
    if (!(dt > 0.0) || !std::isfinite(dt))
        return;
    std::uniform_real_distribution<float> drift(-Drift, Drift);
    std::uniform_real_distribution<float> spread(-1.0f, 1.0f);
    for (Column& c : columns) {
        c.sincePuff += static_cast<float>(dt);
        // At most a pool's worth of puffs per step: a stalled frame does not flood it.
        for (unsigned n = 0; c.sincePuff >= PuffInterval && n < Capacity; ++n) {
            c.sincePuff -= PuffInterval;
            const ParticleLook look = Puff.varied(1.0f + SizeSpread * spread(random), 1.0f + ShadeSpread * spread(random));
            pool.emit(look, c.source, glm::vec3(drift(random), drift(random), RiseSpeed));
        }
        if (c.sincePuff >= PuffInterval)
            c.sincePuff = 0.0f;
    }
}
