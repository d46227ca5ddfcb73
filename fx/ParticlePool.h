#pragma once
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <vector>

// How a particle looks and moves over its life. Colours are premultiplied by
// their coverage: the sprite pass blends with (1, 1 - alpha), so a colour with
// alpha 0 adds light (fire, spray glints) and one with alpha 1 hides what lies
// behind it (smoke).
struct ParticleLook {
    glm::vec4 startColor{1.0f};
    glm::vec4 endColor{0.0f};
    float startSize = 0.1f; // world units across, at birth
    float endSize = 0.1f;   // at the end of its life
    float life = 1.0f;      // seconds; must be > 0
    float lift = 0.0f;      // acceleration along world +z, units per second squared (negative: falls)
    float drag = 0.0f;      // per second: the velocity shrinks by exp(-drag dt)
    bool ring = false;      // lies flat on the horizontal plane as a ring; otherwise a soft disc facing the camera

    // This look with both sizes scaled by `size` and the colours' rgb by
    // `shade` (their alpha kept): a particle unlike its neighbours.
    ParticleLook varied(float size, float shade) const;
};

// One particle as it is drawn: centre (world) and size (world units across),
// premultiplied colour, and 1 for a flat ring, 0 for a disc facing the camera.
struct Sprite {
    glm::vec4 centreSize{0.0f};
    glm::vec4 color{0.0f};
    float ring = 0.0f;
};

// A fixed pool of short-lived particles, without GL.
//
// `emit` adds a particle at age 0; in a full pool it takes the place of the
// particle with the largest share of its life behind it (the oldest first).
// `update` ages every particle by dt, drops those whose age has reached their
// life, then moves the rest: velocity += lift dt along +z, velocity *=
// exp(-drag dt), position += velocity dt. `sprites` gives the live particles
// as they look now: size and colour go linearly from start to end with age /
// life. Steps that are not finite or not positive age and move nothing.
class ParticlePool {
public:
    explicit ParticlePool(unsigned capacity);

    void emit(const ParticleLook& look, const glm::vec3& position, const glm::vec3& velocity);
    void update(double dt);
    // Appends the live particles' sprites to `out`.
    void appendSprites(std::vector<Sprite>& out) const;

    unsigned capacity() const { return maxCount; }
    unsigned liveCount() const { return static_cast<unsigned>(particles.size()); }

    struct Particle {
        ParticleLook look;
        glm::vec3 position{0.0f};
        glm::vec3 velocity{0.0f};
        float age = 0.0f; // seconds
    };
    // The live particles, in no particular order.
    const std::vector<Particle>& live() const { return particles; }

private:
    unsigned maxCount;
    std::vector<Particle> particles;
};
