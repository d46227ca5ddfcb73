/*
 * Plays a match on the committed maps with the computer at the controls and records what happens.
 * Tanks are added first, then start creates the match, the control and the rules frame that runs
 * both, and each frame call advances the GameWorld by one step. After the step, frame turns the
 * match's events into shots and turn lengths and measures how deep the tanks stand in the water.
 */
#include "support/ComputerGame.h"

#include "support/CommittedMap.h"

#include "game/Bullet.h"
#include "game/MatchEvent.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace {
constexpr float StartX = 3.0f;
constexpr float FacingPlusX = 180.0f; // the first tank is turned round

// Read once per test process: many games are played on them.
const HeightField& committedGround()
{
    static const HeightField field = loadCommittedMap("heightmap.bmp");
    return field;
}

const HeightField& committedWater()
{
    static const HeightField field = loadCommittedMap("watermap.bmp");
    return field;
}
} // namespace

const MapPosition MapPositions[9] = {
    {"start, player 2", {3.0f, 0.0f}, 0.0f, {-3.0f, 0.0f}, true, 1.0 / 60},
    {"start, player 1", {-3.0f, 0.0f}, 180.0f, {3.0f, 0.0f}, false, 1.0 / 30},
    {"start, slow frames", {3.0f, 0.0f}, 0.0f, {-3.0f, 0.0f}, true, 1.0 / 12},
    {"start, player 2 again", {3.0f, 0.0f}, 0.0f, {-3.0f, 0.0f}, true, 1.0 / 30},
    {"across the lake", {-5.0f, 3.0f}, 90.0f, {4.0f, -2.0f}, false, 1.0 / 30},
    {"corner to corner", {5.0f, -4.0f}, 0.0f, {-6.0f, 4.0f}, false, 1.0 / 60},
    {"turret turned half round", {-6.0f, -4.0f}, 0.0f, {-1.0f, 4.0f}, false, 1.0 / 20},
    {"near", {2.0f, 3.0f}, 180.0f, {4.5f, 3.0f}, false, 1.0 / 30},
    {"the whole field", {-6.0f, 3.0f}, 270.0f, {6.0f, -3.0f}, true, 1.0 / 30},
};

// Converting to vec2 drops the height: a strike at (1, 2, 5) against a target at (4, 6, 0) misses
// by 5.
float ComputerGame::Shot::miss() const { return glm::length(glm::vec2(strike) - glm::vec2(target)); }

ComputerGame::ComputerGame()
{
    // Replaces the plain keyboard that GameWorld's constructor installed; the TurnInput wraps that
    // same keyboard, so keys passed to w.frames still go through it.
    w.scene.input = &input;
    w.setGround(makeTerrain(&w.scene, committedGround()));
    w.setWater(makeTerrain(&w.scene, committedWater()));
}

ComputerGame::~ComputerGame()
{
    // The rules frame was handed a pointer to the control, so it goes first; by default the
    // control would be destroyed before w and its rules.
    w.rules.reset();
    control.reset();
}

void ComputerGame::dropControl()
{
    // Swapping the rules frame before freeing the control leaves no frame pointing at a dead one.
    // The match must have been started.
    w.rules = std::make_unique<RulesFrame>(w.scene, *w.match);
    control.reset();
}

std::shared_ptr<Tank> ComputerGame::addTankAt(float x, float y, float yawDegrees)
{
    return w.addTank({x, y, w.ground->heightAt(x, y)}, yawDegrees);
}

std::shared_ptr<Tank> ComputerGame::addTanksAt(const MapPosition& p)
{
    // The order of adding decides the player number, so the target goes in first when the shooter
    // is player 2.
    if (p.shooterIsSecond)
        addTankAt(p.target.x, p.target.y, 0.0f);
    auto shooter = addTankAt(p.shooter.x, p.shooter.y, p.yaw);
    if (!p.shooterIsSecond)
        addTankAt(p.target.x, p.target.y, 0.0f);
    return shooter;
}

void ComputerGame::addStartTanks()
{
    addTankAt(-StartX, 0.0f, FacingPlusX);
    addTankAt(StartX, 0.0f, 0.0f);
}

void ComputerGame::start(const std::vector<unsigned>& computerPlayers, const ComputerPlayer::Settings& settings,
                         ComputerLevel level)
{
    // All tanks must be in place by now: startMatch hands them to the match, and deepest gets one
    // slot for each.
    w.startMatch();
    input.follow(w.match.get());
    control = std::make_unique<ComputerControl>(*w.match, *w.ground, w.water.get(), input, lines, settings);
    // Takes the place of the rules frame startMatch made, which knows nothing of the control.
    w.rules = std::make_unique<RulesFrame>(w.scene, *w.match, control.get());
    for (const unsigned player : computerPlayers) {
        control->setComputer(player, level);
        control->computerPlayer(player).setSkill(settings.skill);
    }
    deepest.assign(w.tanks.size(), 0.0f);
}

void ComputerGame::frame(double dt, const std::set<int>& personKeys)
{
    Match& match = *w.match;
    // Read before the step, since the launch happens during it and the log wants the power charged
    // up to then.
    const double charge = match.shell != nullptr ? match.shell->flight.power : 0.0;

    w.frames(1, dt, personKeys);
    gameTime += dt;
    turnTime += dt;

    for (const MatchEvent& event : match.events) {
        if (event.kind == MatchEvent::Kind::Launch) {
            Shot shot;
            shot.shooter = event.tank;
            shot.fired = turnTime;
            shot.power = charge;
            // Picks the other of two tanks: 0 gives 1, and 1 gives 0.
            shot.target = match.tanks[1 - std::min(event.tank, 1u)]->origin();
            shots.push_back(shot);
        } else if (event.kind == MatchEvent::Kind::Strike && !shots.empty()) {
            shots.back().struck = true;
            shots.back().strike = event.position;
        } else if (event.kind == MatchEvent::Kind::TurnPassed || event.kind == MatchEvent::Kind::Decided) {
            turnLengths.push_back(turnTime);
            turnTime = 0.0;
        }
    }
    for (std::size_t k = 0; k < w.tanks.size(); ++k) {
        const glm::vec3 p = w.tanks[k]->origin();
        if (!std::isfinite(p.z))
            leftGrid = true;
        const float depth = w.water->heightAt(p.x, p.y) - p.z;
        // A depth that is not finite is skipped so it cannot spoil the maximum; a tank above the
        // water has a negative depth and leaves the 0 alone.
        if (std::isfinite(depth))
            deepest[k] = std::max(deepest[k], depth);
    }
}

bool ComputerGame::playUntilDecided(double dt, double seconds, const std::set<int>& personKeys)
{
    // Time is checked before each frame, so the last may overshoot: steps of 0.5 with a limit of
    // 1.2 play three frames, 1.5 seconds.
    for (double t = 0.0; t < seconds && !w.match->gameOver; t += dt)
        frame(dt, personKeys);
    return w.match->gameOver;
}
