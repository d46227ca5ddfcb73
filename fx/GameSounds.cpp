/*
 * Turns the state of a match into sound, frame by frame. One-shot sounds come straight from the
 * match's event list, while the continuous ones are loops whose loudness chases a target between 0
 * and 1. The targets for tank motion come from comparing the active tank's matrices with those
 * kept from the frame before; the shell and water targets are simply on or off. Every loop then
 * passes through one routine that fades it, starts it when it becomes audible and stops it at
 * silence. The stored pose, targets and shell height carry over between frames, so they must be
 * reset when a new match replaces the tanks.
 */
#include "fx/GameSounds.h"

#include "audio/AlSoundOutput.h"
#include "audio/SoundOutput.h"
#include "base/Finite.h"
#include "game/Bullet.h"
#include "game/Gun.h"
#include "game/Match.h"
#include "game/Tank.h"
#include "game/Terrain.h"
#include "game/Turret.h"
#include "scene/Camera.h"
#include "scene/Input.h"
#include "scene/Keys.h"
#include "scene/Scene.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace {

// Loudness at full level and, for loops, the seconds a fade from silence to
// full (attack) and back (release) takes; 0 jumps at once.
struct VoiceShape {
    // For loops this is multiplied by the current fade level, so it is the ceiling and not a
    // constant loudness.
    float gain;
    double attack;
    double release;
};

// Indexed by the numeric value of Sound, so the rows must stay in the order of that enum. The two
// times matter only for sounds that go through drive; Report, Blast, Splash, Chime and Fanfare
// never do.
constexpr VoiceShape Shapes[SoundCount] = {
    /* Engine  */ {0.8f, 0.25, 0.6},
    /* Servo   */ {0.45f, 0.08, 0.15},
    /* Charge  */ {0.5f, 0.05, 0.08},
    /* Report  */ {1.0f, 0.0, 0.0},
    /* Whistle */ {0.5f, 0.15, 0.0},
    /* Blast   */ {1.0f, 0.0, 0.0},
    /* Splash  */ {1.0f, 0.0, 0.0},
    /* Bubbles */ {0.7f, 0.3, 0.5},
    /* Chime   */ {0.5f, 0.0, 0.0},
    /* Fanfare */ {0.6f, 0.0, 0.0},
};

constexpr double EngineFullSpeed = 1.0; // world units per second: the engine at full level
constexpr double EngineFullTurn = 50.0; // degrees per second of hull turn: full level too
constexpr float EngineLowPitch = 0.7f;  // at the first movement
constexpr float EngineHighPitch = 1.3f; // at full level
constexpr double ServoFullTurn = 50.0;  // degrees per second of turret or gun
constexpr float ServoLowPitch = 0.85f;
constexpr float ServoHighPitch = 1.15f;
constexpr float ChargeStartPitch = 0.75f;    // at no power
constexpr float ChargePitchPerSecond = 0.5f; // of power held
// Caps the charge pitch at 0.75 + 0.5 * 3 = 2.25.
constexpr double ChargeTopPower = 3.0;       // the pitch stops rising here
constexpr float WhistlePitchPerSpeed = 0.5f; // per world unit per second of climb
constexpr float WhistlePitchSwing = 0.35f;   // at most this far from 1 either way

// A point, with w = 1, so that multiplying by a matrix yields its translation.
const glm::vec4 Origin(0.0f, 0.0f, 0.0f, 1.0f);

// Angle between two directions in degrees; 0 when either is zero or not finite.
double degreesBetween(const glm::vec3& a, const glm::vec3& b)
{
    // Both arguments scale with the product of the two lengths, so the vectors need not be
    // normalised, and small angles between two frames keep their precision, which an arc cosine
    // would lose.
    const double angle = std::atan2(double(glm::length(glm::cross(a, b))), double(glm::dot(a, b)));
    return std::isfinite(angle) ? glm::degrees(angle) : 0.0;
}

// A motion measured against its full value, into [0, 1]; not finite gives 0.
float level(double measured, double full)
{
    const double fraction = measured / full;
    // For example 25 degrees per second against 50 gives 0.5, and 80 against 50 is cut to 1 below.
    if (!std::isfinite(fraction) || !(fraction > 0.0))
        return 0.0f;
    return static_cast<float>(std::min(fraction, 1.0));
}

} // namespace

GameSounds::GameSounds(const Match& match, const Camera& camera, const Input& input)
    : GameSounds(match, camera, input, AlSoundOutput::open(SoundFolder, std::cerr), std::cout)
{
}

GameSounds::GameSounds(const Match& match, const Camera& camera, const Input& input,
                       std::unique_ptr<SoundOutput> output, std::ostream& console)
    : match(match)
    , camera(camera)
    , input(input)
    , output(std::move(output))
    , console(console)
{
    // One-shots keep the gain and pitch set here, since playOnce and playEvents set neither; drive
    // overwrites them for loops. The this-> is needed because the parameter of the same name has
    // already been moved from.
    for (std::size_t k = 0; k < SoundCount; ++k) {
        const Sound sound = static_cast<Sound>(k);
        this->output->setGain(sound, Shapes[k].gain);
        this->output->setPitch(sound, 1.0f);
    }
    // Gives the first update a baseline to measure motion against.
    pose = currentPose();
}

GameSounds::~GameSounds() = default;

void GameSounds::setVolume(float volume) { output->setVolume(volume); }

void GameSounds::setMuted(bool muted)
{
    // Kept here as well as in the output, so that the next press of M switches from the right
    // state.
    mutedNow = muted;
    output->setMuted(mutedNow);
}

// The mute state and the key's cooldown survive. Clearing the pose makes the next measurement only
// record a baseline, and clearing shellFlying keeps a new shell's climb from being measured
// against the old shell's height.
void GameSounds::newMatch()
{
    for (std::size_t k = 0; k < loops.size(); ++k)
        if (loops[k].playing)
            output->stop(static_cast<Sound>(k));
    loops = {};
    pose = Pose();
    engineTarget = servoTarget = 0.0f;
    shellFlying = false;
    whistlePitch = 1.0f;
}

// measureTank has to come before driveLoops, which reads the targets it sets. With a step of 0 it
// is skipped, as it divides by dt, and the last targets stand.
void GameSounds::update(double dt)
{
    readMuteKey(dt);
    placeListener();
    playEvents();
    if (dt > 0.0)
        measureTank(dt);
    driveLoops(dt);
}

void GameSounds::readMuteKey(double dt)
{
    // Time adds up only until the limit is reached. With frames of 0.2 s a held key acts on the
    // third one, at 0.6 s, and then waits again from 0.
    if (keyCooldown < KeyCooldown)
        keyCooldown += dt;
    if (keyCooldown < KeyCooldown || !input.keyDown(GLFW_KEY_M))
        return;
    keyCooldown = 0.0;
    mutedNow = !mutedNow;
    output->setMuted(mutedNow);
    console << (mutedNow ? "Sound turned off" : "Sound turned on") << std::endl;
}

void GameSounds::placeListener()
{
    const glm::vec3 forward = camera.direction();
    // The cross product of right and forward points up: with right along x and forward along y it
    // gives +z.
    output->setListener(camera.position, forward, glm::cross(camera.right(), forward));
}

void GameSounds::playOnce(Sound sound, const glm::vec3& at)
{
    // The place is set before play, so the sound starts where it belongs.
    if (allFinite(at))
        output->setPosition(sound, at);
    else
        output->placeAtListener(sound);
    output->play(sound, false);
}

// The events are only read, not removed, so calling this twice on the same list plays them twice.
void GameSounds::playEvents()
{
    for (const MatchEvent& event : match.events) {
        switch (event.kind) {
        case MatchEvent::Kind::Launch:
            playOnce(Sound::Report, event.position);
            break;
        case MatchEvent::Kind::Strike:
            playOnce(event.underWater ? Sound::Splash : Sound::Blast, event.position);
            break;
        case MatchEvent::Kind::TurnPassed:
            output->placeAtListener(Sound::Chime);
            output->play(Sound::Chime, false);
            break;
        case MatchEvent::Kind::Decided:
            output->placeAtListener(Sound::Fanfare);
            output->play(Sound::Fanfare, false);
            break;
        case MatchEvent::Kind::Damage:
        case MatchEvent::Kind::Destroyed:
            break; // heard in the strike's blast
        }
    }
}

GameSounds::Pose GameSounds::currentPose() const
{
    Pose now;
    // The emptiness test guards the index below; the returned pose then stays unknown and
    // measureTank treats it as no motion.
    if (match.tanks.empty())
        return now;
    const Tank& tank = *match.tanks[match.current];
    now.known = true;
    now.tank = match.current;
    now.hull = tank.worldMatrix();
    // This matrix is relative to the hull (driveLoops multiplies the two), so a hull that turns
    // with a still turret does not sound the servo.
    now.turret = tank.turret->model;
    now.gun = tank.gun->model;
    return now;
}

void GameSounds::measureTank(double dt)
{
    engineTarget = 0.0f;
    servoTarget = 0.0f;
    const Pose now = currentPose();
    // When the turn passes, the two poses belong to different tanks, and the distance between them
    // would otherwise count as a burst of speed.
    if (now.known && pose.known && pose.tank == now.tank) {
        // Column 3 of a matrix holds the translation; column 0, used for the turns, is where its x
        // axis points.
        const double moved = glm::length(glm::vec3(now.hull[3]) - glm::vec3(pose.hull[3]));
        const double hullTurn = degreesBetween(glm::vec3(pose.hull[0]), glm::vec3(now.hull[0]));
        const double turretTurn = degreesBetween(glm::vec3(pose.turret[0]), glm::vec3(now.turret[0]));
        const double gunTurn = degreesBetween(glm::vec3(pose.gun[0]), glm::vec3(now.gun[0]));
        // The stronger of driving and turning wins, they do not add up. Moving 0.01 units in 0.02
        // s gives 0.5, turning 0.8 degrees in that time gives 0.8, so the target is 0.8.
        engineTarget = std::max(level(moved / dt, EngineFullSpeed), level(hullTurn / dt, EngineFullTurn));
        servoTarget = level(std::max(turretTurn, gunTurn) / dt, ServoFullTurn);
    }
    // Stored even when nothing was compared, so the frame after a change of tank can measure
    // again.
    pose = now;
}

void GameSounds::driveLoops(double dt)
{
    const Bullet* shell = match.shell.get();
    const Tank* tank = match.tanks.empty() ? nullptr : match.tanks[match.current].get();

    glm::vec3 hull(0.0f);
    glm::vec3 turret(0.0f);
    if (tank != nullptr) {
        const glm::mat4 world = tank->worldMatrix();
        hull = glm::vec3(world * Origin);
        turret = glm::vec3(world * tank->turret->model * Origin);
    }
    // The pitch follows the faded level, not the target, so it glides along with the loudness. It
    // is read before drive moves the level, one step behind: a level of 0.5 gives pitch 1.0.
    drive(Sound::Engine, engineTarget, hull,
          glm::mix(EngineLowPitch, EngineHighPitch, loops[soundIndex(Sound::Engine)].level), dt);
    drive(Sound::Servo, servoTarget, turret,
          glm::mix(ServoLowPitch, ServoHighPitch, loops[soundIndex(Sound::Servo)].level), dt);

    const bool charging = shell != nullptr && !shell->launched;
    const glm::vec3 shellAt = shell != nullptr ? glm::vec3(shell->position()) : glm::vec3(0.0f);
    const float power = charging ? static_cast<float>(std::min(shell->flight.power, ChargeTopPower)) : 0.0f;
    drive(Sound::Charge, charging ? 1.0f : 0.0f, shellAt, ChargeStartPitch + ChargePitchPerSecond * power, dt);

    const bool flying = shell != nullptr && shell->launched;
    // A climb rate needs two frames in flight. In the first one, and while dt is 0, the pitch
    // keeps its value.
    if (flying && shellFlying && dt > 0.0) {
        const float climb = static_cast<float>((shellAt.z - shellHeight) / dt);
        // A climb of 0.4 units per second gives 1.2; a fall of 2 would give 0 but is held at 0.65.
        if (std::isfinite(climb))
            whistlePitch = 1.0f + std::clamp(climb * WhistlePitchPerSpeed, -WhistlePitchSwing, WhistlePitchSwing);
    } else if (!flying) {
        whistlePitch = 1.0f;
    }
    shellFlying = flying;
    shellHeight = shellAt.z;
    // The whistle's release time of 0 makes drive silence and stop it in the first timed step
    // after the flight.
    drive(Sound::Whistle, flying ? 1.0f : 0.0f, shellAt, whistlePitch, dt);

    // The match drains the active tank only while it aims.
    bool sinking = false;
    glm::vec3 surface(0.0f);
    const Terrain* water = match.scene != nullptr ? match.scene->water : nullptr;
    if (tank != nullptr && water != nullptr && shell == nullptr && !match.gameOver) {
        const glm::vec3 p = tank->origin();
        const float waterHeight = water->heightAt(p.x, p.y);
        const float depth = p.z - waterHeight;
        // Negative depth means the tank's origin is below the surface; a height that is not finite
        // counts as dry.
        sinking = std::isfinite(depth) && depth < 0.0f;
        surface = glm::vec3(p.x, p.y, waterHeight);
    }
    drive(Sound::Bubbles, sinking ? 1.0f : 0.0f, surface, 1.0f, dt);
}

void GameSounds::drive(Sound sound, float target, const glm::vec3& at, float pitch, double dt)
{
    const VoiceShape& shape = Shapes[soundIndex(sound)];
    Loop& loop = loops[soundIndex(sound)];
    if (dt > 0.0) {
        // The direction of the change picks the time. The engine rising with dt = 0.05 and an
        // attack of 0.25 moves 0.2 per frame, so it is full after five; a time of 0 gives a step
        // of 1, the whole range at once.
        const double seconds = target > loop.level ? shape.attack : shape.release;
        const float step = seconds > 0.0 ? static_cast<float>(dt / seconds) : 1.0f;
        // The min and max stop the level exactly at the target instead of swinging past it.
        loop.level = target > loop.level ? std::min(target, loop.level + step) : std::max(target, loop.level - step);
    }
    if (!(loop.level > 0.0f)) {
        if (loop.playing)
            output->stop(sound);
        loop.playing = false;
        return;
    }
    // Gain, pitch and place are set before a first play, so a loop enters at its faded loudness. A
    // place that is not finite leaves the previous one in force.
    output->setGain(sound, shape.gain * loop.level);
    output->setPitch(sound, pitch);
    if (allFinite(at))
        output->setPosition(sound, at);
    if (!loop.playing)
        output->play(sound, true);
    loop.playing = true;
}
