#include "game/Match.h"

#include "game/Bullet.h"
#include "game/ShellFlight.h"
#include "game/Tank.h"
#include "game/Terrain.h"
#include "scene/Input.h"
#include "scene/Keys.h"
#include "scene/Scene.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <stdexcept>

namespace {
constexpr double PassDelay = 1.0;        // seconds before Enter may end a turn
constexpr float BlastRadius = 1.0f;

// Whether the ground under the point lies below the water surface there;
// false where either height is unknown (off its grid, not a number).
bool groundUnderWater(const Scene& scene, const glm::vec3& point)
{
    if (scene.water == nullptr)
        return false;
    const float ground = scene.ground->heightAt(point.x, point.y);
    const float water = scene.water->heightAt(point.x, point.y);
    return std::isfinite(ground) && std::isfinite(water) && ground < water;
}
}

Match::Match(Scene* scene, const Mesh* shellMesh, ShaderProgram* shellProgram)
    : scene(scene)
    , shellMesh(shellMesh)
    , shellProgram(shellProgram)
{
}

Match::~Match()
{
    tanks.clear();
    shell.reset();
}

void Match::addTank(const std::shared_ptr<SceneObject>& object)
{
    std::shared_ptr<Tank> tank = std::dynamic_pointer_cast<Tank>(object);
    if (!tank)
        throw std::runtime_error("SceneObject is not a Tank");
    tanks.push_back(std::move(tank));
}

void Match::start()
{
    if (!tanks.empty())
        tanks.front()->active = true;
}

Bullet& Match::loadShell(const glm::mat4& muzzle)
{
    removeShell();
    shell = std::make_shared<Bullet>(muzzle, scene, shellMesh, shellProgram);
    return *shell;
}

void Match::launchShell()
{
    if (!shell || shell->launched)
        return;
    // The shell goes last in the scene, behind the water, and stays there
    // until it strikes. removeShell takes it out by this remembered
    // position, which stays right only because no entry in front of it is
    // removed while it flies: one shell flies at a time, and every other
    // entry is fixed by the world assembly. Being drawn after the water,
    // which is blended over what is drawn before it and writes depth, a
    // shell that dips under the surface is hidden there rather than seen
    // through the water.
    shellSlot = scene->objectCount();
    scene->add(shell);
    shell->launched = true;
}

void Match::removeShell()
{
    if (!shell)
        return;
    const bool inScene = shell->launched;
    shell.reset();
    if (inScene)
        scene->removeAt(shellSlot);
    shellSlot = 0;
}

void Match::report(MatchEvent::Kind kind, const glm::vec3& position, unsigned tank, double amount)
{
    MatchEvent event;
    event.kind = kind;
    event.position = position;
    event.tank = tank;
    event.amount = amount;
    events.push_back(event);
}

void Match::update(double dt)
{
    events.clear();
    if (tanks.empty() || gameOver)
        return;
    if (shell)
        shoot(dt);
    else
        aim(dt);
}

void Match::dropCharge()
{
    if (shell && !shell->launched && !gameOver)
        removeShell();
}

void Match::aim(double dt)
{
    Tank& tank = *tanks[current];
    const glm::vec3 p = tank.origin();
    const bool wasAlive = tank.health > 0.0;

    const float depth = p.z - scene->water->heightAt(p.x, p.y);
    // Not a number or -infinity (no water under the tank) count as above water.
    if (std::isfinite(depth) && depth <= 0.0f) {
        tank.health += depth * DrowningRate * dt;
        if (tank.health <= 0.0)
            timer = TurnSeconds;
    }
    if (std::isinf(p.z) && p.z > 0.0f) {
        tank.health = -1.0;
        timer = TurnSeconds;
    }
    if (wasAlive && !(tank.health > 0.0))
        report(MatchEvent::Kind::Destroyed, p, current);

    timer += dt;
    const Input& input = *scene->input;
    if ((timer > TurnSeconds || input.keyDown(GLFW_KEY_ENTER)) && timer > PassDelay)
        endTurn();

    if (input.keyDown(GLFW_KEY_SPACE)) {
        Tank& shooter = *tanks[current];
        shooter.active = false;
        loadShell(shooter.muzzleMatrix());
    }
}

void Match::endTurn()
{
    timer = 0.0;
    tanks[current]->active = false;

    unsigned alive = 0;
    for (const auto& tank : tanks)
        if (tank->health > 0.0)
            ++alive;
    const bool wasOver = gameOver;
    if (alive == 0) {
        gameOver = true;
        drawn = true;
        if (!wasOver)
            report(MatchEvent::Kind::Decided, tanks[current]->origin(), current);
        return;
    }
    const unsigned count = static_cast<unsigned>(tanks.size());
    unsigned next = current;
    do {
        next = (next + 1) % count;
    } while (!(tanks[next]->health > 0.0));
    current = next;
    if (alive == 1) {
        gameOver = true;
        if (!wasOver)
            report(MatchEvent::Kind::Decided, tanks[current]->origin(), current);
    } else {
        tanks[current]->active = true;
        report(MatchEvent::Kind::TurnPassed, tanks[current]->origin(), current);
    }
}

void Match::shoot(double dt)
{
    const Input& input = *scene->input;
    const bool fireHeld = input.keyDown(GLFW_KEY_SPACE);
    if (fireHeld && !shell->launched)
        shell->flight.power += dt;
    if (!fireHeld && !shell->launched) {
        launchShell();
        report(MatchEvent::Kind::Launch, glm::vec3(shell->position()), current);
    }
    if (!shell->launched)
        return;

    if (!shellStrikes(shell->flight, *scene->ground))
        return;

    const glm::vec3 blast(shell->position());
    report(MatchEvent::Kind::Strike, blast, current);
    events.back().underWater = groundUnderWater(*scene, blast);
    for (unsigned k = 0; k < tanks.size(); ++k) {
        Tank& tank = *tanks[k];
        const float dist = glm::length(tank.origin() - blast);
        if (dist < BlastRadius) {
            const bool wasAlive = tank.health > 0.0;
            tank.health -= 1.0f - dist;
            report(MatchEvent::Kind::Damage, tank.origin(), k, 1.0f - dist);
            if (wasAlive && !(tank.health > 0.0))
                report(MatchEvent::Kind::Destroyed, tank.origin(), k);
        }
    }
    timer = TurnSeconds;
    removeShell();
}
