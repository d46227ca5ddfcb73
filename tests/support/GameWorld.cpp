/*
 * Sets up terrains, tanks and a match without graphics resources and steps them frame by frame for
 * tests. Ground, water and tanks are put in place first, startMatch then registers them with the
 * scene and the match, and frames drives the rules with a chosen set of held keys. While stepping
 * it notes turn changes, the deciding frame, the latest strike and the last shell position, which
 * tests can read afterwards.
 */
#include "support/GameWorld.h"

#include "game/Bullet.h"
#include "game/MatchEvent.h"
#include "game/TankAssembly.h"
#include "scene/Keys.h"
#include "scene/Units.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace {
const glm::vec3 XAxis(1.0f, 0.0f, 0.0f);
const glm::vec3 YAxis(0.0f, 1.0f, 0.0f);
constexpr float QuarterTurnDegrees = 90.0f;
constexpr double RadiansToDegrees = 57.29577951308232;
}

std::shared_ptr<Terrain> makeTerrain(Scene* scene, unsigned columns, unsigned rows,
                                     const std::function<float(unsigned c, unsigned r)>& height)
{
    std::vector<float> heights(std::size_t(columns) * rows);
    for (unsigned r = 0; r < rows; ++r)
        for (unsigned c = 0; c < columns; ++c)
            heights[std::size_t(r) * columns + c] = height(c, r);
    return std::make_shared<Terrain>(columns, rows, GridScale, heights, scene, nullptr, nullptr, 0);
}

std::shared_ptr<Terrain> makeFlatTerrain(Scene* scene, unsigned columns, unsigned rows, float height)
{
    return makeTerrain(scene, columns, rows, [height](unsigned, unsigned) { return height; });
}

std::shared_ptr<Terrain> makeTerrain(Scene* scene, const HeightField& field)
{
    return std::make_shared<Terrain>(field.columns, field.rows, field.scale, field.heights, scene, nullptr, nullptr, 0);
}

std::shared_ptr<Tank> makeTank(Scene* scene, const glm::vec3& position, float yawDegrees)
{
    // The last rotation acts on the model first: it yaws about its own y axis, and the quarter
    // turn about x then stands that axis up along world z.
    glm::mat4 placement = glm::translate(glm::mat4(1.0f), position);
    placement = glm::rotate(placement, QuarterTurnDegrees * DegreesToRadians, XAxis);
    if (yawDegrees != 0.0f)
        placement = glm::rotate(placement, yawDegrees * DegreesToRadians, YAxis);
    return assembleTank(scene, TankModel(), nullptr, placement);
}

double worldYawDegrees(const glm::mat4& world)
{
    // Takes the heading of the model's x axis on the ground plane, from -180 to 180. A tank made
    // with yaw 90 has that axis along world +y and reads back as 90.
    return std::atan2(double(world[0].y), double(world[0].x)) * RadiansToDegrees;
}

GameWorld::GameWorld() { scene.input = &input; }

GameWorld::~GameWorld()
{
    // The rules frame was built on the match, so it must go before it.
    rules.reset();
    match.reset();
}

void GameWorld::setGround(std::shared_ptr<Terrain> terrain)
{
    ground = std::move(terrain);
    // The scene gets a bare pointer, while the member keeps the terrain alive.
    scene.ground = ground.get();
}

void GameWorld::setWater(std::shared_ptr<Terrain> terrain)
{
    water = std::move(terrain);
    scene.water = water.get();
}

std::shared_ptr<Tank> GameWorld::addTank(const glm::vec3& position, float yawDegrees)
{
    tanks.push_back(makeTank(&scene, position, yawDegrees));
    return tanks.back();
}

void GameWorld::startMatch()
{
    // The list order of the world: ground, tanks, water; shells go behind.
    scene.add(ground);
    for (const auto& tank : tanks)
        scene.add(tank);
    scene.add(water);
    match = std::make_unique<Match>(&scene, nullptr, nullptr);
    for (const auto& tank : tanks)
        match->addTank(tank);
    match->start();
    rules = std::make_unique<RulesFrame>(scene, *match);
}

void GameWorld::frames(int count, double dt, const std::set<int>& keys)
{
    // The set replaces the previous one and stays held for all `count` frames, and after them
    // until the next call.
    input.keys = keys;
    for (int i = 0; i < count; ++i) {
        ++frameCount;
        // Turn and shell are sampled before the step, because a change shows only by comparing
        // both sides of it.
        const unsigned before = match->current;
        const bool hadShell = match->shell != nullptr; // shells only go away by striking
        rules->run(dt);
        if (match->current != before)
            turnChanges.push_back({frameCount, match->current});
        // Zero means undecided, so later frames do not overwrite the first deciding one.
        if (match->gameOver && decidedAtFrame == 0)
            decidedAtFrame = frameCount;
        if (hadShell && !match->shell)
            strikeFrame = frameCount;
        if (match->shell && match->shell->launched) {
            shellSeen = true;
            lastShellPosition = glm::vec3(match->shell->position());
        }
    }
}

void GameWorld::chargeShot(double power, double dt)
{
    // Space is held for a frame of `dt`, then for a single frame whose step is `power` seconds. It
    // is still down on return; a later frames call without it releases it.
    frames(1, dt, {GLFW_KEY_SPACE});
    frames(1, power, {GLFW_KEY_SPACE});
}

std::optional<glm::vec3> GameWorld::flyUntilStrike(double dt, double seconds)
{
    for (double t = 0.0; t < seconds; t += dt) {
        // Stepping one frame at a time lets the events be searched after each, so the first strike
        // is the one returned.
        frames(1, dt);
        for (const MatchEvent& e : match->events)
            if (e.kind == MatchEvent::Kind::Strike)
                return e.position;
    }
    return std::nullopt;
}
