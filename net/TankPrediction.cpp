#include "net/TankPrediction.h"

#include "game/GameKeys.h"
#include "game/Gun.h"
#include "game/Tank.h"
#include "game/Turret.h"
#include "scene/ForwardingInput.h"
#include "scene/Scene.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// The game keys of one kept frame; everything else from the scene's input.
class KeptKeys : public ForwardingInput {
public:
    KeptKeys(Input* window, std::uint16_t bits)
        : ForwardingInput(window)
        , bits(bits)
    {
    }

    bool keyDown(int key) const override
    {
        for (std::size_t k = 0; k < std::size(GameKeyCodes); ++k)
            if (GameKeyCodes[k] == key)
                return ((bits >> k) & 1u) != 0;
        return window->keyDown(key);
    }

private:
    std::uint16_t bits;
};

// `from` shown over `now` with the share `left` (1: all of it, 0: none) of
// the difference between `from` and `base` still on it: positions move
// straight, rotations turn the shortest way.
glm::mat4 faded(const glm::mat4& now, const glm::mat4& from, const glm::mat4& base, float left)
{
    if (from == base)
        return now; // nothing to fade: the prediction as it is, to the bit
    const glm::quat offset = glm::quat_cast(glm::mat3(from)) * glm::inverse(glm::quat_cast(glm::mat3(base)));
    const glm::quat turn = glm::slerp(glm::quat(1.0f, 0.0f, 0.0f, 0.0f), offset, left);
    glm::mat4 shown = glm::mat4_cast(turn * glm::quat_cast(glm::mat3(now)));
    shown[3] = now[3] + (from[3] - base[3]) * left;
    return shown;
}

// What the eye cannot tell apart: every entry within this of the other's.
constexpr float Unseen = 1.0e-4f;

bool alike(const glm::mat4& a, const glm::mat4& b)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!(std::fabs(a[c][r] - b[c][r]) <= Unseen))
                return false;
    return true;
}

} // namespace

TankPrediction::Pose TankPrediction::poseOf(const Tank& tank)
{
    return Pose{tank.model, tank.turret->model, tank.gun->model};
}

void TankPrediction::start(const Pose& host)
{
    predicting = true;
    pose = host;
    from = base = host;
    blend = 1.0;
    frames.clear();
    trimmedNumber = 0;
    trimmedSeconds = 0.0;
}

void TankPrediction::stop()
{
    predicting = false;
    frames.clear();
    blend = 1.0;
}

void TankPrediction::run(Tank& tank, std::uint16_t keys, double dt, bool leaveMarks)
{
    Scene* scene = tank.scene;
    if (scene == nullptr || scene->input == nullptr || dt <= 0.0)
        return;
    KeptKeys held(scene->input, keys);
    Input* const input = scene->input;
    WheelTrack* const marks = scene->wheelTrack;
    scene->input = &held;
    if (!leaveMarks)
        scene->wheelTrack = nullptr;
    tank.model = pose.hull;
    tank.turret->model = pose.turret;
    tank.gun->model = pose.gun;
    tank.active = true;
    tank.update(dt);
    tank.active = false;
    pose = poseOf(tank);
    scene->input = input;
    scene->wheelTrack = marks;
}

void TankPrediction::step(Tank& tank, std::uint32_t number, std::uint16_t keys, double dt, bool moves)
{
    if (!predicting)
        return;
    frames.push_back(Frame{number, keys, dt, moves});
    if (moves)
        run(tank, keys, dt, true); // its marks where this side sees it drive
}

void TankPrediction::reconcile(Tank& tank, const Pose& host, std::uint32_t applied, double seconds,
                               const Pose& shown)
{
    if (!predicting)
        return;
    while (!frames.empty() && frames.front().number < applied)
        frames.pop_front();
    if (trimmedNumber != applied) {
        trimmedNumber = applied;
        trimmedSeconds = 0.0;
    }
    // The host has run message `applied` for `seconds`: the frames of it
    // wholly done there are not needed again;
    double done = seconds - trimmedSeconds;
    while (!frames.empty() && frames.front().number == applied && frames.front().dt <= done) {
        done -= frames.front().dt;
        trimmedSeconds += frames.front().dt;
        frames.pop_front();
    }
    // replay the rest of its time, then the later messages' frames.
    pose = host;
    for (const Frame& frame : frames) {
        double dt = frame.dt;
        if (frame.number == applied) {
            const double skipped = std::min(std::max(done, 0.0), dt);
            done -= skipped;
            dt -= skipped;
        }
        if (frame.moves)
            run(tank, frame.keys, dt, false);
    }
    // What was shown stays shown; the difference fades from here (a
    // difference too small to see is let go at once).
    base = pose;
    from.hull = alike(shown.hull, pose.hull) ? pose.hull : shown.hull;
    from.turret = alike(shown.turret, pose.turret) ? pose.turret : shown.turret;
    from.gun = alike(shown.gun, pose.gun) ? pose.gun : shown.gun;
    blend = 0.0;
}

float TankPrediction::correction() const
{
    return blend >= 1.0 ? 0.0f : glm::length(glm::vec3(from.hull[3] - base.hull[3])) * float(1.0 - blend);
}

void TankPrediction::show(Tank& tank, double dt)
{
    if (!predicting)
        return;
    const float before = correction();
    if (blend < 1.0) {
        const float gap = glm::length(glm::vec3(from.hull[3] - base.hull[3]));
        double fade = dt / BlendSeconds;
        if (gap * fade > MaxBlendStep)
            fade = MaxBlendStep / gap;
        blend = std::min(1.0, blend + fade);
    }
    lastStep = before - correction();
    if (blend >= 1.0) {
        tank.model = pose.hull;
        tank.turret->model = pose.turret;
        tank.gun->model = pose.gun;
        return;
    }
    const float left = float(1.0 - blend);
    tank.model = faded(pose.hull, from.hull, base.hull, left);
    tank.turret->model = faded(pose.turret, from.turret, base.turret, left);
    tank.gun->model = faded(pose.gun, from.gun, base.gun, left);
}
