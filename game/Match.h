#pragma once
#include "game/MatchEvent.h"

#include <glm/mat4x4.hpp>

#include <memory>
#include <vector>

class Bullet;
class Mesh;
class Scene;
class SceneObject;
class ShaderProgram;
class Tank;

// The rules: turns, firing with charge, strikes and damage, drowning, and
// the decision of the match. Not a scene object; updated once per frame
// before the scene's update pass.
//
// A turn: the active tank drives and aims; Space creates a shell at its
// muzzle (the tank stops reacting), holding Space charges the flight's
// `power` by the frame step, releasing it launches the shell into the scene.
// A launched shell strikes where it is once shellStrikes says so (more than
// 0.05 below the ground, off the grid, at a position that is not a number, or
// unable to fly): every tank within 1 unit loses 1 - distance health, the
// shell is removed and the turn ends next frame. A turn also ends after 60 s,
// on Enter once it is more than 1 s old, or when the current tank drowns (5
// health per second per unit of depth below the water) or leaves the ground
// grid. The next living tank then becomes active; at most one alive decides
// the match: one alive wins (`current`), none alive is a draw (`drawn`, with
// `current` left at the tank whose turn it was).
// What happened in an update is listed in `events` (see MatchEvent); the
// list only reports and changes no rule.
class Match {
public:
    static constexpr double TurnSeconds = 60.0;
    static constexpr double DrowningRate = 5.0; // health per second per unit of depth

    Match(Scene* scene, const Mesh* shellMesh, ShaderProgram* shellProgram);
    ~Match();
    Match(const Match&) = delete;
    Match& operator=(const Match&) = delete;

    // Throws std::runtime_error("SceneObject is not a Tank") for anything but a Tank.
    void addTank(const std::shared_ptr<SceneObject>& object);
    // Begins the first turn: the first tank added becomes active. Called once,
    // after the tanks are added and before the first update; does nothing
    // while no tank has been added.
    void start();
    // One frame of the rules, dt in seconds; runs before the scene's update
    // pass. Clears `events`, then fills it; does nothing else while no tank
    // has been added, nor once the match is decided: the decided match stands
    // as it was decided, whatever keys are held and wherever the tanks stand.
    void update(double dt);
    // Discards a shell being charged (not yet launched) without a launch, as
    // when the pad that held the fire key is unplugged: nothing is reported,
    // the tank stays unable to drive as firing left it, and the next press of
    // the fire key charges a new shell. Does nothing otherwise.
    void dropCharge();

    // The shell and its place in the scene. These three are the only code
    // that writes `shell` and `shellSlot` or adds the shell to the scene or
    // removes it; the rules use them, and so does whatever sets a match to a
    // state played elsewhere.
    //
    // A new shell at `muzzle` (a model matrix), charged with nothing and not
    // yet in the scene; a shell already there is removed first.
    Bullet& loadShell(const glm::mat4& muzzle);
    // Puts the loaded shell last in the scene (behind the water), remembers
    // its position in `shellSlot` and marks it launched. Does nothing without
    // a shell or once it is launched.
    void launchShell();
    // Takes a launched shell out of the scene, empties `shell` and sets
    // `shellSlot` to 0. Does nothing without a shell.
    void removeShell();

    Scene* scene = nullptr;
    double timer = 0.0;      // seconds since the turn began
    unsigned shellSlot = 0;  // position of the flying shell in the scene's objects
    unsigned current = 0;    // whose turn; the winner once gameOver (unless drawn)
    bool gameOver = false;
    bool drawn = false;      // decided with no tank alive; set together with gameOver
    const Mesh* shellMesh = nullptr;
    ShaderProgram* shellProgram = nullptr;
    std::shared_ptr<Bullet> shell; // being charged or flying
    std::vector<std::shared_ptr<Tank>> tanks;
    std::vector<MatchEvent> events; // what the last update did, in order

private:
    void aim(double dt);
    void shoot(double dt);
    void endTurn();
    void report(MatchEvent::Kind kind, const glm::vec3& position, unsigned tank, double amount = 0.0);
};
