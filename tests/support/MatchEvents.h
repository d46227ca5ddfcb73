/*
 * Builds a MatchEvent in one expression; damageEvent goes through matchEvent and leaves the
 * position at the origin and underWater false.
 */
#pragma once
// Match events as a test writes them down.
#include "game/MatchEvent.h"

inline MatchEvent matchEvent(MatchEvent::Kind kind, unsigned tank, const glm::vec3& position = glm::vec3(0.0f),
                             double amount = 0.0, bool underWater = false)
{
    MatchEvent event;
    event.kind = kind;
    event.tank = tank;
    event.position = position;
    event.amount = amount;
    event.underWater = underWater;
    return event;
}

inline MatchEvent damageEvent(unsigned tank, double amount)
{
    return matchEvent(MatchEvent::Kind::Damage, tank, glm::vec3(0.0f), amount);
}
