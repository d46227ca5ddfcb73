#pragma once
#include "audio/Sound.h"

#include <glm/mat4x4.hpp>

#include <array>
#include <iosfwd>
#include <memory>

class Camera;
class Input;
class Match;
class SoundOutput;

// What the players hear. Each frame, after the match's and the scene's
// updates, it reads the match (its events, the active tank, the shell), the
// camera and the keys, and drives one voice per Sound through a SoundOutput:
//
// - The listener stands at the camera, facing along its direction, its up
//   being right x direction.
// - Loops fade in and out (see the table in GameSounds.cpp) and are started
//   and stopped only at the ends of a fade, never restarted while heard:
//   Engine at the active tank's origin, its level and pitch rising with the
//   tank's motion, measured from its matrix between frames (full at
//   1 unit/s or 50 degrees/s of hull turn); Servo at the turret while the
//   turret or the gun turns (full at 50 degrees/s); Charge at the shell while
//   it charges, its pitch rising with the power; Whistle at the flying shell,
//   higher while it climbs, lower while it falls, cut at the strike; Bubbles
//   at the water surface over the active tank while the water drains it (no
//   shell, not decided, origin below the surface).
// - Once per event: Report at the launch point; Blast at the strike point,
//   Splash instead when the strike is under water; Chime when the turn
//   passes and Fanfare when the match is decided, both at the listener.
//   Events at points that are not finite play at the listener.
// - M mutes and unmutes, confirmed on the console by one line, "Sound turned
//   off" or "Sound turned on". Like the function keys it is read as held and
//   acts at most every KeyCooldown seconds (the first time after KeyCooldown
//   seconds have passed).
// A step of 0 s measures no motion and moves no fade. All four references
// must outlive the object.
class GameSounds {
public:
    static constexpr double KeyCooldown = 0.5; // seconds between switches

    // Reads every sound from SoundFolder (throws readSoundFile's errors) and
    // plays through OpenAL; without an audio device it plays silently and
    // says so in one line on standard error. Confirms M on standard output.
    GameSounds(const Match& match, const Camera& camera, const Input& input);
    // Plays through `output`; confirms M on `console`.
    GameSounds(const Match& match, const Camera& camera, const Input& input, std::unique_ptr<SoundOutput> output,
               std::ostream& console);
    ~GameSounds();
    GameSounds(const GameSounds&) = delete;
    GameSounds& operator=(const GameSounds&) = delete;

    // One frame of `dt` seconds.
    void update(double dt);

    bool muted() const { return mutedNow; }
    // For the overlay's "Sound off" mark; valid as long as this object.
    const bool* mutedFlag() const { return &mutedNow; }
    // How loud the game is while not muted, 0 to 1 (1 at the start): low
    // behind the title menu, the player's volume in a match.
    void setVolume(float volume);
    // Mutes or unmutes without a console line (a kept setting).
    void setMuted(bool muted);
    // A new match on the same field: every loop stops at once and what was
    // measured of the last match's tanks and shell is forgotten.
    void newMatch();

private:
    struct Loop {
        float level = 0.0f; // 0 silent, 1 full
        bool playing = false;
    };
    // The active tank's matrices in the last frame.
    struct Pose {
        bool known = false;
        unsigned tank = 0;
        glm::mat4 hull{1.0f};
        glm::mat4 turret{1.0f};
        glm::mat4 gun{1.0f};
    };

    void readMuteKey(double dt);
    void placeListener();
    void playEvents();
    void playOnce(Sound sound, const glm::vec3& at);
    Pose currentPose() const;
    void measureTank(double dt);
    void driveLoops(double dt);
    // Moves the loop's level towards `target` and starts, updates or stops it.
    void drive(Sound sound, float target, const glm::vec3& at, float pitch, double dt);

    const Match& match;
    const Camera& camera;
    const Input& input;
    std::unique_ptr<SoundOutput> output;
    std::ostream& console;

    double keyCooldown = 0.0;
    bool mutedNow = false;
    std::array<Loop, SoundCount> loops{};
    Pose pose;
    float engineTarget = 0.0f;
    float servoTarget = 0.0f;
    bool shellFlying = false; // a launched shell was seen in the last frame
    float shellHeight = 0.0f; // its height then
    float whistlePitch = 1.0f;
};
