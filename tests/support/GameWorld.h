#pragma once
// A GL-free world for the game-rule tests: scripted keys, a Scene, a ground
// and a water Terrain built from synthetic height grids (no meshes, no
// programs), tanks assembled the way the world assembly assembles them, and
// the game's own rules steps (RulesFrame: the computer, the Match, then the
// Scene).
#include "game/RulesFrame.h"
#include "game/Gun.h"
#include "game/Match.h"
#include "game/Tank.h"
#include "game/Terrain.h"
#include "game/Turret.h"
#include "scene/Scene.h"
#include "tools/scripted/ScriptedInput.h"

#include <glm/vec3.hpp>

#include <functional>
#include <ostream>
#include <memory>
#include <optional>
#include <set>
#include <vector>

constexpr float GridScale = 0.1f;

// A Terrain without mesh or program; sample (c, r) gets height(c, r).
std::shared_ptr<Terrain> makeTerrain(Scene* scene, unsigned columns, unsigned rows,
                                     const std::function<float(unsigned c, unsigned r)>& height);
std::shared_ptr<Terrain> makeFlatTerrain(Scene* scene, unsigned columns, unsigned rows, float height);
// A Terrain over the same grid as `field` (e.g. a committed map).
std::shared_ptr<Terrain> makeTerrain(Scene* scene, const HeightField& field);

// A tank whose origin stands exactly at world `position`: its model matrix is
// translate(position) * rotate(90 degrees about x) (model +y to world +z), then
// turned by `yawDegrees` about its own up axis. At yaw 0 the gun points along
// world -x. Built like the world assembly: the Tank constructor adopts gun and
// turret, then the turret adopts the gun. Null meshes and programs.
std::shared_ptr<Tank> makeTank(Scene* scene, const glm::vec3& position, float yawDegrees = 0.0f);

// Yaw of the object's local +x axis in the world's horizontal plane, degrees
// counter-clockwise seen from above (the world is z-up).
double worldYawDegrees(const glm::mat4& world);

struct GameWorld {
    GameWorld();
    ~GameWorld();

    // Ground and water over the same square; replaces earlier ones.
    void setGround(std::shared_ptr<Terrain> terrain);
    void setWater(std::shared_ptr<Terrain> terrain);
    std::shared_ptr<Tank> addTank(const glm::vec3& position, float yawDegrees = 0.0f);
    // The Match over every tank added so far; the first tank is made active.
    void startMatch();
    // Runs `count` frames of `dt` seconds with exactly `keys` held.
    void frames(int count, double dt, const std::set<int>& keys = {});
    // The current tank's shot charged for exactly `power` seconds: the frame
    // that presses Space (of `dt`), then one held frame of `power`. The shell
    // is left charging; the next frame without Space launches it.
    void chargeShot(double power, double dt);
    // Frames of `dt` with no key held until the match reports a strike, for
    // at most `seconds`; the strike's position, empty without one.
    std::optional<glm::vec3> flyUntilStrike(double dt, double seconds = 60.0);

    ScriptedInput input;
    Scene scene;
    std::shared_ptr<Terrain> ground;
    std::shared_ptr<Terrain> water;
    std::vector<std::shared_ptr<Tank>> tanks;
    std::unique_ptr<Match> match;
    std::unique_ptr<RulesFrame> rules; // the loop body's rules steps, made by startMatch

    // Frame log, counted from 1: every change of `current` and the frame that
    // decided the match (0 while undecided).
    struct TurnChange {
        int frame;
        unsigned current;
        bool operator==(const TurnChange& o) const { return frame == o.frame && current == o.current; }
    };
    int frameCount = 0;
    std::vector<TurnChange> turnChanges;
    int decidedAtFrame = 0;
    // Where the flying shell stood after the last frame it was in the scene.
    bool shellSeen = false;
    glm::vec3 lastShellPosition{0.0f};
    int strikeFrame = 0; // the last frame in which a shell struck
};

inline std::ostream& operator<<(std::ostream& out, const GameWorld::TurnChange& change)
{
    return out << "{frame " << change.frame << ": tank " << change.current << "}";
}
