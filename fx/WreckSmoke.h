#pragma once
#include "fx/ParticlePool.h"

#include <glm/vec3.hpp>

#include <random>
#include <vector>

// The smoke of destroyed tanks, without GL: a column of puffs that rises from
// each wreck for the rest of the match.
//
// `ignite` starts a column for tank `tank` over world `point` (the tank's
// origin); a tank that already smokes keeps its first column, and a point
// that is not finite (a tank that left the ground) starts none. `update`
// moves the puffs and lets each column give off one puff every PuffInterval
// seconds of the steps it is given, so the columns are steady at any frame
// rate. The pool holds the puffs of MaxWrecks columns.
class WreckSmoke {
public:
    static constexpr float PuffInterval = 0.12f; // seconds
    static constexpr float PuffSeconds = 3.2f;   // the life of a puff
    static constexpr unsigned MaxWrecks = 4;
    static constexpr unsigned Capacity = MaxWrecks * 28; // PuffSeconds / PuffInterval puffs a column, rounded up

    WreckSmoke();

    void ignite(unsigned tank, const glm::vec3& point);
    void update(double dt);

    unsigned columnCount() const { return static_cast<unsigned>(columns.size()); }
    const ParticlePool& particles() const { return pool; }

private:
    struct Column {
        unsigned tank = 0;
        glm::vec3 source{0.0f};
        float sincePuff = 0.0f; // seconds
    };

    ParticlePool pool;
    std::vector<Column> columns;
    std::minstd_rand random;
};
