/*
 * Turns match events into effects, choosing from the water flag and the surface heights which
 * effect starts and at what height. `follow` starts them, `update` ages them and `appendSprites`
 * collects their particles; the scorch marks take no part in the last two.
 */
#include "fx/StrikeEffects.h"

#include "base/Finite.h"
#include "game/HeightField.h"

#include <cmath>

StrikeEffects::StrikeEffects(const HeightField& ground, const HeightField& water)
    : ground(ground)
    , water(water)
{
}

void StrikeEffects::follow(const std::vector<MatchEvent>& events)
{
    for (const MatchEvent& event : events) {
        if (event.kind == MatchEvent::Kind::Strike)
            strike(event);
        else if (event.kind == MatchEvent::Kind::Destroyed)
            wreckSmoke.ignite(event.tank, event.position);
    }
}

void StrikeEffects::strike(const MatchEvent& event)
{
    const glm::vec3 p = event.position;
    if (!allFinite(p))
        return;
    if (event.underWater) {
        const float surface = water.heightAt(p.x, p.y);
        if (std::isfinite(surface))
            splash.splash(glm::vec3(p.x, p.y, surface));
        // Returns even when no splash was made, so an underwater strike never bursts or marks the
        // ground.
        return;
    }
    const float height = ground.heightAt(p.x, p.y);
    if (!std::isfinite(height)) {
        blast.burst(p);
        return;
    }
    blast.burst(glm::vec3(p.x, p.y, height));
    scorches.add(p.x, p.y);
}

void StrikeEffects::update(double dt)
{
    blast.update(dt);
    splash.update(dt);
    wreckSmoke.update(dt);
}

void StrikeEffects::appendSprites(std::vector<Sprite>& out) const
{
    blast.particles().appendSprites(out);
    splash.particles().appendSprites(out);
    wreckSmoke.particles().appendSprites(out);
}
