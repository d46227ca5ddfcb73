/*
 * Runs a two-tank match on the committed height and water maps, with simulated keys, and records
 * what happens for tests to check. Tanks are added first, then the match is started, then it is
 * stepped frame by frame. After each step the match's events become shots and turn lengths, and
 * the tanks' positions update the depth and off-grid records.
 */
#include "ComputerGame.h"

#include "support/CommittedMap.h"

#include "game/Bullet.h"
#include "game/MatchEvent.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace {
constexpr float StartX = 3.0f;
constexpr float FacingPlusX = 180.0f; // the first tank is turned round
}

// Measured in plan: a difference in height between strike and target does not count.
float ComputerGame::Shot::miss() const { return glm::length(glm::vec2(strike) - glm::vec2(target)); }

ComputerGame::ComputerGame()
{
    w.scene.input = &input;
    w.setGround(makeTerrain(&w.scene, loadCommittedMap("heightmap.bmp")));
    w.setWater(makeTerrain(&w.scene, loadCommittedMap("watermap.bmp")));
}

ComputerGame::~ComputerGame()
{
    // The rules were built with a pointer to the control, so they go first.
    w.rules.reset();
    control.reset();
}

void ComputerGame::dropControl()
{
    w.rules = std::make_unique<Frame>(w.scene, *w.match);
    control.reset();
}

std::shared_ptr<Tank> ComputerGame::addTankAt(float x, float y, float yawDegrees)
{
    return w.addTank({x, y, w.ground->heightAt(x, y)}, yawDegrees);
}

void ComputerGame::addStartTanks()
{
    // Yaw 0 faces -x, so the two tanks stand 6 apart, gun to gun.
    addTankAt(-StartX, 0.0f, FacingPlusX);
    addTankAt(StartX, 0.0f, 0.0f);
}

void ComputerGame::start(const std::vector<unsigned>& computerPlayers, const ComputerPlayer::Settings& settings)
{
    w.startMatch();
    input.follow(w.match.get());
    control = std::make_unique<ComputerControl>(*w.match, *w.ground, w.water.get(), input, lines, settings);
    w.rules = std::make_unique<Frame>(w.scene, *w.match, control.get());
    for (const unsigned player : computerPlayers)
        control->setComputer(player, true);
    // Sized from the tanks present now, so add them before starting. Starting at zero, a tank that
    // stays dry reads exactly 0.
    deepest.assign(w.tanks.size(), 0.0f);
}

void ComputerGame::frame(double dt, const std::set<int>& personKeys)
{
    Match& match = *w.match;
    // Read before the step, so a shot's power leaves out anything the launching frame itself adds.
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
            // Tank 0 targets 1 and tank 1 targets 0; the min keeps a larger index from wrapping
            // the unsigned subtraction.
            shot.target = match.tanks[1 - std::min(event.tank, 1u)]->origin();
            shots.push_back(shot);
        } else if (event.kind == MatchEvent::Kind::Strike && !shots.empty()) {
            // A strike belongs to the latest launch.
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
        // Where the water has no finite height, the depth is skipped.
        if (std::isfinite(depth))
            deepest[k] = std::max(deepest[k], depth);
    }
}

bool ComputerGame::playUntilDecided(double dt, double seconds, const std::set<int>& personKeys)
{
    // The limit counts from this call, not from the match's start.
    for (double t = 0.0; t < seconds && !w.match->gameOver; t += dt)
        frame(dt, personKeys);
    return w.match->gameOver;
}
