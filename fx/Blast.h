#pragma once
#include "fx/ParticlePool.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <random>

// The burst of a shell striking dry ground, without GL: fire and smoke
// particles thrown up from the point of impact, and a flash that lights the
// ground around it for a fraction of a second.
//
// `burst` adds BurstFire fire particles (short-lived, bright, additive,
// growing) and BurstSmoke smoke particles (slower, rising, dark, growing and
// fading) at `point`, and restarts the flash there; the oldest particles give
// way when the pool is full. `update` ages both. `light` is the flash as the
// lit pass reads it: FlashHeight above the point (world) in xyz, so that it
// lights the ground around the point, and its strength in w, from
// FlashStrength at the burst falling to 0 at FlashSeconds and 0 after that
// (and before any burst). The particles' directions come from a generator
// with a fixed seed: the same strikes give the same burst.
class Blast {
public:
    static constexpr unsigned BurstFire = 56;
    static constexpr unsigned BurstSmoke = 40;
    static constexpr unsigned Capacity = 2 * (BurstFire + BurstSmoke); // two bursts at once
    static constexpr float FlashSeconds = 0.35f;
    static constexpr float FlashStrength = 8.0f;
    static constexpr float FlashHeight = 0.6f; // world units

    Blast();

    // `point` is where the shell struck, on the ground's surface (world).
    void burst(const glm::vec3& point);
    void update(double dt);
    glm::vec4 light() const;

    const ParticlePool& particles() const { return pool; }

private:
    ParticlePool pool;
    std::minstd_rand random;
    glm::vec3 flashPoint{0.0f};
    float flashAge = FlashSeconds; // over until the first burst
};
