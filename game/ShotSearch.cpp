/*
 * Finds a charge by trial flights: it climbs a table until one lands past the point, then halves
 * the bracket. All progress sits in members, so advance can stop after any flight and resume
 * later. Both stages fly through fliesPast, which also keeps the best shot.
 */
#include "game/ShotSearch.h"

#include "game/ShellFlight.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <limits>

ShotSearch::ShotSearch(const glm::mat4& muzzle, const glm::vec2& from, const glm::vec2& aim)
    : muzzle(muzzle)
    , from(from)
    , aim(aim)
    , direction(1.0f, 0.0f)
    , distance(glm::length(aim - from))
    , bestMiss(std::numeric_limits<float>::infinity())
{
    // Coinciding points keep the x axis, as dividing by zero would give no usable direction.
    if (distance > 0.0f)
        direction = (aim - from) / distance;
}

bool ShotSearch::fliesPast(double power, const HeightField& ground)
{
    const ShotResult shot = predictShot(muzzle, power, FlightStep, ground, FlightSeconds);
    ++flown;
    const glm::vec2 landing(shot.point);
    const float miss = glm::length(landing - aim);
    // A miss that is not a number compares false and is never kept; a tie keeps the earlier
    // flight.
    if (miss < bestMiss) {
        bestMiss = miss;
        bestPower = power;
        bestLanding = landing;
    }
    // A strike that is not a number counts as short.
    return glm::dot(landing - from, direction) >= distance;
}

bool ShotSearch::advance(int flights, const HeightField& ground)
{
    for (int n = 0; n < std::max(flights, 1) && !done(); ++n) {
        if (stage == Stage::Table) {
            const double power = shortPower + PowerStep;
            if (fliesPast(power, ground)) {
                pastPower = power;
                stage = Stage::Bisect;
            } else {
                shortPower = power;
                // The small margin absorbs rounding in the summed steps, so MaxPower itself is
                // still flown.
                if (power + PowerStep > MaxPower + 1e-9)
                    stage = Stage::Done; // even the strongest charge falls short
            }
        } else {
            // A bracket of 0.50 to 0.55 tries 0.525 first; ten halvings leave it about 0.00005
            // wide.
            const double middle = 0.5 * (shortPower + pastPower);
            (fliesPast(middle, ground) ? pastPower : shortPower) = middle;
            if (++bisected >= Bisections)
                stage = Stage::Done;
        }
    }
    return done();
}
