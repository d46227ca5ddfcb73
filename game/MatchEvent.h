#pragma once
#include <glm/vec3.hpp>

// One thing that happened during a Match::update, as plain values, for those
// who show or sound the match (they read Match::events after the update).
//
// Per kind, in the order a frame reports them:
// - Launch: the fire key was released; `position` is the shell's world
//   position as it enters the scene, `tank` the firing tank.
// - Strike: the shell came down; `position` is where it stood (world; may be
//   not a number, for a shell that lost its way), `underWater` whether the
//   ground there lies below the water surface, `tank` the firing tank.
// - Damage: a tank within the blast lost `amount` health (1 - distance) to
//   that strike; `position` is its origin, `tank` its index. Drowning is not
//   reported as damage.
// - Destroyed: a tank's health fell to 0 or below in this update (blast,
//   drowning or leaving the ground); `position` is its origin, `tank` its index.
// - TurnPassed: the turn went to tank `tank` and the match goes on.
// - Decided: the match is over, reported once, by the update that ends it
//   (the rules may run on afterwards); `tank` is `current` (the survivor, or
//   the tank whose turn it was when no tank survived).
// Fields a kind does not name keep their defaults.
struct MatchEvent {
    enum class Kind { Launch, Strike, Damage, Destroyed, TurnPassed, Decided };

    Kind kind = Kind::Launch;
    glm::vec3 position{0.0f};
    bool underWater = false;
    unsigned tank = 0;
    double amount = 0.0;
};
