/*
 * Keeps a bounded list of moving particles and turns it into sprites for drawing. Emitting fills
 * the list, updating ages, removes and moves its entries, and appending sprites only reads them.
 */
#include "fx/ParticlePool.h"

#include <algorithm>
#include <cmath>

ParticleLook ParticleLook::varied(float size, float shade) const
{
    ParticleLook v = *this;
    v.startSize *= size;
    v.endSize *= size;
    v.startColor = glm::vec4(glm::vec3(startColor) * shade, startColor.a);
    v.endColor = glm::vec4(glm::vec3(endColor) * shade, endColor.a);
    return v;
}

ParticlePool::ParticlePool(unsigned capacity)
    : maxCount(capacity)
{
    // Room for the full pool up front, so later emits never reallocate.
    particles.reserve(capacity);
}

void ParticlePool::emit(const ParticleLook& look, const glm::vec3& position, const glm::vec3& velocity)
{
    if (maxCount == 0)
        return;
    const Particle born{look, position, velocity, 0.0f};
    if (particles.size() < maxCount) {
        particles.push_back(born);
        return;
    }
    // Compares shares of life, not seconds: 0.6 s of 0.8 s (0.75) is replaced before 1 s of 2 s
    // (0.5).
    const auto oldest = std::max_element(particles.begin(), particles.end(), [](const Particle& a, const Particle& b) {
        return a.age / a.look.life < b.age / b.look.life;
    });
    *oldest = born;
}

void ParticlePool::update(double dt)
{
    if (!(dt > 0.0) || !std::isfinite(dt))
        return;
    const float step = static_cast<float>(dt);
    for (Particle& p : particles)
        p.age += step;
    // Removal follows ageing, so after an update the survivors have age / life below 1 and
    // appendSprites never blends past the end look.
    particles.erase(std::remove_if(particles.begin(), particles.end(),
                                   [](const Particle& p) { return !(p.age < p.look.life); }),
                    particles.end());
    for (Particle& p : particles) {
        p.velocity.z += p.look.lift * step;
        // The exponential keeps drag stable for long steps: it shrinks the velocity without
        // reversing it.
        p.velocity *= std::exp(-p.look.drag * step);
        p.position += p.velocity * step;
    }
}

void ParticlePool::appendSprites(std::vector<Sprite>& out) const
{
    for (const Particle& p : particles) {
        const float t = p.age / p.look.life;
        const float size = p.look.startSize + (p.look.endSize - p.look.startSize) * t;
        Sprite s;
        s.centreSize = glm::vec4(p.position, size);
        s.color = p.look.startColor + (p.look.endColor - p.look.startColor) * t;
        s.ring = p.look.ring ? 1.0f : 0.0f;
        out.push_back(s);
    }
}
