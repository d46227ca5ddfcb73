#pragma once
#include "game/MatchEvent.h"

#include <vector>

// The damage figures over the tanks: each Damage event of the match shows its
// amount over its tank for ShowSeconds. No GL.
class DamageNumbers {
public:
    static constexpr double ShowSeconds = 1.5;

    struct Figure {
        unsigned tank = 0;  // index in the match
        double amount = 0.0; // health lost, as the event reported it
        double age = 0.0;    // seconds shown so far
    };

    // One frame, read after the match's update: ages every figure by `dt`
    // seconds and drops those shown for ShowSeconds or longer, then adds one
    // figure at age 0 per Damage event of `events`, in their order. A tank
    // shows one figure: a new one replaces the one it had.
    void follow(const std::vector<MatchEvent>& events, double dt);

    const std::vector<Figure>& figures() const { return shown; }

private:
    std::vector<Figure> shown;
};
