#pragma once
#include "fx/Blast.h"
#include "fx/ParticlePool.h"
#include "fx/ScorchPool.h"
#include "fx/Splash.h"
#include "fx/WreckSmoke.h"
#include "game/MatchEvent.h"

#include <vector>

struct HeightField;

// What the players see of the match's events, without GL: each effect is an
// object of its own, started by the events the match reports, never by its
// rules.
//
// `follow` takes the events of one Match::update, in order:
// - a Strike whose ground lies below the water surface splashes on the water
//   surface above the point (nothing when the water has no height there);
// - any other Strike over the ground's grid bursts on the ground's surface
//   under the point and leaves a scorch mark there;
// - a Strike off the grid bursts where the shell was and leaves no mark;
//   a Strike at a point that is not finite shows nothing;
// - Destroyed starts the smoke column of that tank over its position;
// - every other kind shows nothing here.
// `update` ages every effect by dt (seconds); `appendSprites` lists the
// particles of the blast, the splash and the smoke.
class StrikeEffects {
public:
    static constexpr unsigned ScorchCapacity = 24;

    // Both height fields must outlive the effects.
    StrikeEffects(const HeightField& ground, const HeightField& water);

    void follow(const std::vector<MatchEvent>& events);
    void update(double dt);
    void appendSprites(std::vector<Sprite>& out) const;

    Blast blast;
    Splash splash;
    WreckSmoke wreckSmoke;
    ScorchPool scorches{ScorchCapacity};

private:
    void strike(const MatchEvent& event);

    const HeightField& ground;
    const HeightField& water;
};
