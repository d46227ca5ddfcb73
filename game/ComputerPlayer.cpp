#include "game/ComputerPlayer.h"

#include "game/Bullet.h"
#include "game/Gun.h"
#include "game/HeightField.h"
#include "game/Match.h"
#include "game/MatchEvent.h"
#include "game/ShellFlight.h"
#include "game/Tank.h"
#include "game/Turret.h"
#include "scene/Units.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr float ElevationPerUnit = 2.5f; // degrees of gun elevation per unit of distance
constexpr float MinElevation = 3.0f;     // degrees
constexpr float MaxElevation = 20.0f;    // below the gun's stop at about 24 degrees
constexpr float PathStep = 0.05f;        // world units between the checked points of a drive
constexpr float StopShort = 0.2f;        // a drive ends this far before the first unsafe point
constexpr float LookAhead = 0.05f;       // beyond this frame's travel, checked while driving
constexpr float RescueSettle = 0.3f;     // dry ground wanted beyond the water's edge
constexpr float MinDrive = 0.3f;         // shorter drives are not worth it
constexpr float MinAlignment = 0.5f;     // cosine between the hull and the target below which driving barely helps

glm::vec2 flat(const glm::vec3& v) { return glm::vec2(v.x, v.y); }

float degrees(float radians) { return radians / DegreesToRadians; }

// Into (-180, 180].
float wrapDegrees(float angle)
{
    angle = std::fmod(angle, 360.0f);
    if (angle > 180.0f)
        angle -= 360.0f;
    else if (angle <= -180.0f)
        angle += 360.0f;
    return angle;
}

// The ground under q and EdgeMargin around it is part of the grid.
bool onGround(const HeightField& ground, const glm::vec2& q)
{
    constexpr float m = ComputerPlayer::EdgeMargin;
    for (const glm::vec2 offset : {glm::vec2(0.0f), glm::vec2(m, 0.0f), glm::vec2(-m, 0.0f), glm::vec2(0.0f, m),
                                   glm::vec2(0.0f, -m)})
        if (!std::isfinite(ground.heightAt(q.x + offset.x, q.y + offset.y)))
            return false;
    return true;
}

// A tank standing at q would be more than DryMargin above the water.
bool dry(const HeightField& ground, const HeightField* water, const glm::vec2& q)
{
    const float g = ground.heightAt(q.x, q.y);
    if (!std::isfinite(g))
        return false;
    if (water == nullptr)
        return true;
    const float w = water->heightAt(q.x, q.y);
    return !std::isfinite(w) || g > w + ComputerPlayer::DryMargin;
}

bool safe(const HeightField& ground, const HeightField* water, const glm::vec2& q)
{
    return onGround(ground, q) && dry(ground, water, q);
}

// Holds `more` while `error` is above `tolerance`, `less` while it is below
// minus `tolerance`; returns whether it holds either.
bool holdToward(float error, float tolerance, int more, int less, KeySet& keys)
{
    if (error > tolerance)
        keys.set(more);
    else if (error < -tolerance)
        keys.set(less);
    else
        return false;
    return true;
}

// The horizontal direction the hull drives in with W.
glm::vec2 forwardOf(const Tank& tank)
{
    const glm::vec2 f = flat(glm::vec3(tank.model * glm::vec4(-1.0f, 0.0f, 0.0f, 0.0f)));
    const float length = glm::length(f);
    return length > 0.0f ? f / length : glm::vec2(1.0f, 0.0f);
}

} // namespace

std::mt19937_64 computerRandom(std::uint64_t seed, unsigned player)
{
    constexpr std::uint64_t Low32 = 0xffffffffu;
    std::seed_seq sequence{std::uint32_t(seed & Low32), std::uint32_t(seed >> 32), std::uint32_t(player)};
    return std::mt19937_64(sequence);
}

ComputerPlayer::ComputerPlayer(unsigned player)
    : ComputerPlayer(player, Settings())
{
}

ComputerPlayer::ComputerPlayer(unsigned player, const Settings& settings)
    : seat(player)
    , settings(settings)
    , random(computerRandom(settings.seed, player))
{
}

void ComputerPlayer::restartTurn()
{
    turn = Turn();
    shot.flying = false;
    now = Phase::Waiting;
}

KeySet ComputerPlayer::think(const Match& match, const HeightField& ground, const HeightField* water, double dt)
{
    flightsNow = 0;
    KeySet keys;
    if (seat < match.tanks.size())
        readStrikes(match);
    if (match.gameOver || seat >= match.tanks.size() || match.current != seat) {
        restartTurn();
        return keys;
    }
    const Tank& tank = *match.tanks[seat];

    if (match.shell != nullptr) {
        const Bullet& shell = *match.shell;
        if (!shell.launched) {
            if (now == Phase::Charging && shell.flight.power + 0.5 * dt < turn.power) {
                keys.set(GLFW_KEY_SPACE);
                return keys;
            }
            // Released now: by this player at the charge it wanted, or a
            // charge a person began before the computer took over.
            if (now == Phase::Charging)
                release(shell.flight.power, ground);
            now = Phase::Flying;
            return keys;
        }
        now = Phase::Flying;
        return keys;
    }
    if (!tank.active) {
        // The shell struck (or the tank was lost); the turn passes next frame.
        now = Phase::Waiting;
        return keys;
    }

    const double timer = match.timer;
    if (!turn.begun || timer < lastTimer)
        beginTurn(match, tank, ground, water);
    lastTimer = timer;
    const bool late = timer >= GiveUpSeconds;

    // Out of the water first; the look round can wait.
    const bool rescue = turn.driveKey != 0 && turn.throughWater;
    if (now == Phase::Pausing && (timer >= ThinkSeconds || late || rescue)) {
        now = Phase::Driving;
        turn.driveBegan = timer;
    }
    if (now == Phase::Driving && !drive(match, tank, ground, water, dt, keys)) {
        chooseAim(tank);
        now = Phase::Aiming;
    }
    if (now == Phase::Aiming && (late || !aim(tank, dt, keys))) {
        keys.reset(); // the muzzle stays where the search starts from
        turn.search.emplace(tank.muzzleMatrix(), flat(tank.origin()), turn.aim);
        now = Phase::Searching;
    }
    if (now == Phase::Searching) {
        const int before = turn.search->flights();
        // Late, the search ends in this frame: spread over frames it would
        // take seconds more at a low frame rate, and the charge still follows.
        turn.search->advance(late ? std::numeric_limits<int>::max() : settings.flightsPerFrame, ground);
        flightsNow += turn.search->flights() - before;
        if (turn.search->done()) {
            if (turn.search->miss() > RepositionMiss && !turn.repositioned && !late
                && planReposition(tank, ground, water)) {
                turn.repositioned = true;
                turn.driveBegan = timer;
                turn.search.reset();
                now = Phase::Driving;
            } else {
                turn.power = turn.search->power();
                now = Phase::Holding;
            }
        }
    }
    if (now == Phase::Holding && timer + turn.power >= FireSeconds) {
        turn.muzzle = tank.muzzleMatrix(); // where the match creates the shell this frame
        keys.set(GLFW_KEY_SPACE);
        now = Phase::Charging;
    }
    return keys;
}

void ComputerPlayer::beginTurn(const Match& match, const Tank& tank, const HeightField& ground,
                               const HeightField* water)
{
    turn = Turn();
    turn.begun = true;
    now = Phase::Pausing;
    const glm::vec2 from = flat(tank.origin());

    float nearest = std::numeric_limits<float>::infinity();
    turn.target = from;
    for (unsigned k = 0; k < match.tanks.size(); ++k) {
        if (k == seat || !(match.tanks[k]->health > 0.0))
            continue;
        const glm::vec2 at = flat(match.tanks[k]->origin());
        const float d = glm::length(at - from);
        if (d < nearest) {
            nearest = d;
            turn.target = at;
        }
    }

    const bool threatened = struckNear && glm::length(strikeNear - from) < settings.skill.dodgeRadius;
    struckNear = false;
    if (!dry(ground, water, from)) {
        planRescue(tank, ground, water);
    } else if (threatened) {
        // Somebody has found the range: a move spoils their correction.
        const bool forward = glm::dot(forwardOf(tank), from - strikeNear) >= 0.0f;
        if (!planDrive(tank, forward, DodgeDistance, ground, water))
            planDrive(tank, !forward, DodgeDistance, ground, water);
    }
}

void ComputerPlayer::chooseAim(const Tank& tank)
{
    const glm::vec2 from = flat(tank.origin());
    const float distance = glm::length(turn.target - from);
    if (aimed && glm::length(turn.target - aimedTarget) <= SameSpot) {
        turn.aim = lastAim - settings.skill.correction * (lastStrike - turn.target) + jitter(settings.skill.jitter);
    } else {
        aimed = false;
        const glm::vec2 line = distance > 0.0f ? (turn.target - from) / distance : glm::vec2(1.0f, 0.0f);
        const glm::vec2 across(-line.y, line.x);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        const float share = unit(random);
        const float floor = ComputerSkill::RangeFloor;
        const float range = settings.skill.rangeError * std::copysign(floor + (1.0f - floor) * std::abs(share), share);
        const float sideways = distance * std::tan(settings.skill.directionError * DegreesToRadians * unit(random));
        turn.aim = turn.target + line * range + across * sideways - flightError;
    }
    turn.elevation = std::clamp(ElevationPerUnit * distance, MinElevation, MaxElevation);
}

glm::vec2 ComputerPlayer::jitter(float radius)
{
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float r = radius * std::sqrt(unit(random));
    const float angle = glm::two_pi<float>() * unit(random);
    return r * glm::vec2(std::cos(angle), std::sin(angle));
}

bool ComputerPlayer::planRescue(const Tank& tank, const HeightField& ground, const HeightField* water)
{
    const glm::vec2 from = flat(tank.origin());
    const glm::vec2 forward = forwardOf(tank);
    float best = std::numeric_limits<float>::infinity();
    for (const int key : {GLFW_KEY_W, GLFW_KEY_S}) {
        const glm::vec2 direction = key == GLFW_KEY_W ? forward : -forward;
        for (float s = PathStep; s <= RescueReach; s += PathStep) {
            if (!onGround(ground, from + direction * s))
                break;
            if (!safe(ground, water, from + direction * s))
                continue;
            bool settled = true;
            for (float t = s; t <= s + RescueSettle && settled; t += PathStep)
                settled = safe(ground, water, from + direction * t);
            if (settled && s + RescueSettle < best) {
                best = s + RescueSettle;
                turn.driveKey = key;
                turn.direction = direction;
            }
            break;
        }
    }
    if (turn.driveKey == 0)
        return false;
    turn.from = from;
    turn.length = best;
    turn.throughWater = true;
    return true;
}

bool ComputerPlayer::planReposition(const Tank& tank, const HeightField& ground, const HeightField* water)
{
    const glm::vec2 toTarget = turn.target - flat(tank.origin());
    const float distance = glm::length(toTarget);
    if (!(distance > 0.0f))
        return false;
    const float alignment = glm::dot(forwardOf(tank), toTarget / distance);
    if (std::abs(alignment) < MinAlignment)
        return false; // driving along the hull would hardly change the distance
    const bool closer = distance > ComfortRange;
    return planDrive(tank, closer == (alignment > 0.0f), RepositionDistance, ground, water);
}

bool ComputerPlayer::planDrive(const Tank& tank, bool forward, float wanted, const HeightField& ground,
                               const HeightField* water)
{
    const glm::vec2 from = flat(tank.origin());
    const glm::vec2 direction = forward ? forwardOf(tank) : -forwardOf(tank);
    float lastSafe = 0.0f;
    for (float s = PathStep; s <= wanted + StopShort; s += PathStep) {
        if (!safe(ground, water, from + direction * s))
            break;
        lastSafe = s;
    }
    const float length = std::min(lastSafe - StopShort, wanted);
    if (length < MinDrive)
        return false;
    turn.driveKey = forward ? GLFW_KEY_W : GLFW_KEY_S;
    turn.direction = direction;
    turn.from = from;
    turn.length = length;
    turn.throughWater = false;
    return true;
}

bool ComputerPlayer::drive(const Match& match, const Tank& tank, const HeightField& ground, const HeightField* water,
                           double dt, KeySet& keys)
{
    if (turn.driveKey == 0 || match.timer >= GiveUpSeconds || match.timer - turn.driveBegan >= MaxDriveSeconds)
        return false;
    const glm::vec2 at = flat(tank.origin());
    if (glm::dot(at - turn.from, turn.direction) >= turn.length)
        return false;
    const glm::vec2 next = at + turn.direction * (static_cast<float>(Tank::DriveSpeed * dt) + LookAhead);
    if (turn.throughWater ? !onGround(ground, next) : !safe(ground, water, next))
        return false;
    keys.set(turn.driveKey);
    return true;
}

bool ComputerPlayer::aim(const Tank& tank, double dt, KeySet& keys) const
{
    const glm::vec2 toAim = turn.aim - flat(tank.origin());
    const glm::vec2 barrel = -flat(glm::vec3(tank.muzzleMatrix()[0]));
    const float yawError = wrapDegrees(degrees(std::atan2(toAim.y, toAim.x)) - degrees(std::atan2(barrel.y, barrel.x)));
    // J turns the turret counter-clockwise seen from above. Within half a
    // frame's turn another frame would not bring it nearer.
    const bool turning = holdToward(yawError, static_cast<float>(0.5 * Turret::TurnRate * dt), GLFW_KEY_J, GLFW_KEY_L, keys);

    // I raises the gun, a turn by minus the elevation about its z axis; the
    // gun takes two steps a frame (it is listed under its tank and its turret).
    const glm::vec4 gunAxis = tank.gun->model[0];
    const float elevation = -degrees(std::atan2(gunAxis.y, gunAxis.x));
    const bool raising = holdToward(turn.elevation - elevation, static_cast<float>(Gun::ElevationRate * dt), GLFW_KEY_I,
                                    GLFW_KEY_K, keys);
    return turning || raising;
}

void ComputerPlayer::release(double power, const HeightField& ground)
{
    const ShotResult predicted =
        predictShot(turn.muzzle, power, ShotSearch::FlightStep, ground, ShotSearch::FlightSeconds);
    ++flightsNow;
    shot.flying = true;
    shot.predicted = flat(predicted.point);
    shot.aim = turn.aim;
    shot.target = turn.target;
}

void ComputerPlayer::readStrikes(const Match& match)
{
    for (const MatchEvent& event : match.events) {
        if (event.kind != MatchEvent::Kind::Strike)
            continue;
        const glm::vec2 at = flat(event.position);
        const bool known = std::isfinite(at.x) && std::isfinite(at.y); // a shell that lost its way teaches nothing
        if (event.tank == seat) {
            if (shot.flying && known)
                learn(at);
            shot.flying = false;
        } else if (known && glm::length(at - flat(match.tanks[seat]->origin())) < settings.skill.dodgeRadius) {
            struckNear = true;
            strikeNear = at;
        }
    }
}

void ComputerPlayer::learn(const glm::vec2& struck)
{
    auto limited = [](glm::vec2 v) {
        const float length = glm::length(v);
        if (!(length <= MaxCorrection))
            v = std::isfinite(length) ? v * (MaxCorrection / length) : glm::vec2(0.0f);
        return v;
    };
    flightError = limited(struck - shot.predicted);
    aimed = true;
    lastAim = shot.aim;
    aimedTarget = shot.target;
    lastStrike = shot.target + limited(struck - shot.target);
    shot.flying = false;
}
