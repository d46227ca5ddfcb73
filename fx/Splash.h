#pragma once
#include "fx/ParticlePool.h"

#include <glm/vec3.hpp>

#include <random>

// The splash of a shell striking below the water surface, without GL: spray
// thrown up from the surface that falls back, and rings that widen on the
// water and fade.
//
// `splash` adds SplashSpray spray drops and SplashRings rings at `point`, a
// point on the water surface (world); the oldest particles give way when the
// pool is full. The drops fall under gravity; the rings lie flat on the
// surface and widen from about a tenth of a unit to RingWidth across over
// RingSeconds. The drops' directions come from a generator with a fixed seed.
class Splash {
public:
    static constexpr unsigned SplashSpray = 72;
    static constexpr unsigned SplashRings = 2;
    static constexpr unsigned Capacity = 2 * (SplashSpray + SplashRings);
    static constexpr float RingWidth = 2.6f;  // world units across, the widest ring at its end
    static constexpr float RingSeconds = 1.8f; // the widest ring's life

    Splash();

    void splash(const glm::vec3& point);
    void update(double dt) { pool.update(dt); }

    const ParticlePool& particles() const { return pool; }

private:
    ParticlePool pool;
    std::minstd_rand random;
};
