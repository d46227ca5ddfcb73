#pragma once
#include <glm/mat4x4.hpp>

#include <cstdint>
#include <deque>

class Tank;

// The joining side's prediction of its own tank: the tank's own rules (drive,
// hull, turret, gun) run on this side's keys at once, on the terrain it has,
// and are reconciled with the host's state when a snapshot arrives.
//
// Each frame of this side's turn, step() runs one frame of the rules on the
// predicted pose with the keys held (numbered as the key message that carries
// them) and keeps the frame. reconcile() takes the host's pose after the
// host's rules applied key message `applied` for `seconds`: the prediction
// restarts from it and replays the kept frames the host has not applied yet
// (the rest of message `applied`'s time, then every later message's frames).
// What is shown (show()) is the prediction plus the difference the last
// reconciliation left against what was shown before, which fades out over
// BlendSeconds, by at most MaxBlendStep units a frame; it never snaps.
//
// Replaying leaves no track marks and changes nothing but the tank's three
// matrices; the tank is left inactive, as the joining side keeps its tanks.
class TankPrediction {
public:
    static constexpr double BlendSeconds = 0.1;
    static constexpr float MaxBlendStep = 0.04f; // world units a frame

    struct Pose {
        glm::mat4 hull{1.0f};
        glm::mat4 turret{1.0f};
        glm::mat4 gun{1.0f};
    };

    static Pose poseOf(const Tank& tank);

    // Starts predicting from `host` (the tank's pose as the host last sent it).
    void start(const Pose& host);
    // Forgets every frame: no prediction until start().
    void stop();
    bool running() const { return predicting; }

    // One frame of `dt` seconds with the game keys `keys` (bits as
    // gameKeyBits) held, carried by key message `number`; `moves` false for
    // a frame in which the rules leave the tank standing (it has fired).
    void step(Tank& tank, std::uint32_t number, std::uint16_t keys, double dt, bool moves = true);
    // The host's pose after key message `applied` acted for `seconds`;
    // `shown` is what the screen showed before this snapshot arrived.
    void reconcile(Tank& tank, const Pose& host, std::uint32_t applied, double seconds, const Pose& shown);
    // Puts the pose to show into `tank`, the correction faded by `dt`.
    void show(Tank& tank, double dt);

    const Pose& predicted() const { return pose; }
    // How far the shown hull stands from the predicted one (world units).
    float correction() const;
    // A correction is fading out (of the hull, turret or gun).
    bool fading() const { return blend < 1.0; }
    // How far the last show() moved the shown hull towards the prediction
    // (the correction's share of the frame's move; world units).
    float lastCorrectionStep() const { return lastStep; }

private:
    struct Frame {
        std::uint32_t number;
        std::uint16_t keys;
        double dt;
        bool moves;
    };

    // Runs the tank's rules for `dt` on `pose` with `keys` held; track marks
    // only with `leaveMarks`.
    void run(Tank& tank, std::uint16_t keys, double dt, bool leaveMarks);

    bool predicting = false;
    Pose pose;                // the prediction
    Pose from;                // what was shown when the last correction started
    Pose base;                // the prediction then
    double blend = 1.0;       // 0 to 1: how much of that correction has faded
    float lastStep = 0.0f;
    std::deque<Frame> frames; // kept until the host has applied them
    std::uint32_t trimmedNumber = 0; // the message whose done frames were let go,
    double trimmedSeconds = 0.0;     // and their seconds
};
