/*
 * Drives the active tank from the keys by changing its model matrix, and works out where a shell
 * leaves the barrel. An update moves the tank, sets it on the ground, leaves tracks, turns it and
 * ends with the base class's update. The gun and turret are kept as members besides being
 * children, because muzzleMatrix needs their matrices.
 */
#include "game/Tank.h"

#include "game/Gun.h"
#include "game/Terrain.h"
#include "game/Turret.h"
#include "gfx/ShaderProgram.h"
#include "scene/ColorModes.h"
#include "scene/Input.h"
#include "scene/Keys.h"
#include "scene/Scene.h"
#include "scene/Units.h"
#include "scene/WheelTrack.h"

#include <glm/gtc/matrix_transform.hpp>

namespace {
constexpr int TankColorMode = ColorMode::Tank;
constexpr double TurnRate = 50.0;  // degrees per second
const glm::vec3 UpAxis(0.0f, 1.0f, 0.0f);
const glm::vec3 MuzzleOffset(-1.7f, 0.9f, 0.0f);
const glm::vec4 Origin(0.0f, 0.0f, 0.0f, 1.0f);
}

Tank::Tank(std::shared_ptr<Gun> gun, std::shared_ptr<Turret> turret, Scene* scene, const Mesh* mesh,
           ShaderProgram* program, const glm::mat4& model)
    : SceneObject(scene, mesh, program, model, TankColorMode)
    , gun(std::move(gun))
    , turret(std::move(turret))
{
    prepare(program);
    // The parameters of the same names are already moved from and empty, so this-> is needed to
    // reach the members.
    addChild(this->gun);
    addChild(this->turret);
}

Tank::~Tank()
{
    turret.reset();
    gun.reset();
}

glm::vec3 Tank::origin() const { return glm::vec3(model * Origin); }

void Tank::leaveTracks() const
{
    if (scene == nullptr || scene->wheelTrack == nullptr || scene->ground == nullptr)
        return;
    // One mark on each side along local z, at the ground's height there rather than the tank's
    // own.
    for (const float side : {TrackOffset, -TrackOffset}) {
        const glm::vec4 q = model * glm::vec4(0.0f, 0.0f, side, 1.0f);
        scene->wheelTrack->emit(glm::vec3(q.x, q.y, scene->ground->heightAt(q.x, q.y)));
    }
}

// Chaining tank, turret and gun carries the turret's turn and the gun's elevation into the shot;
// the offset is in the gun's own frame.
glm::mat4 Tank::muzzleMatrix() const { return glm::translate(model * turret->model * gun->model, MuzzleOffset); }

void Tank::update(double dt)
{
    if (!active)
        return;
    const Input& input = *scene->input;

    double drive = 0.0;
    bool driving = true;
    // W wins when both keys are held; forward is local -x, the way the barrel points.
    if (input.keyDown(GLFW_KEY_W))
        drive = -DriveSpeed * dt;
    else if (input.keyDown(GLFW_KEY_S))
        drive = DriveSpeed * dt;
    else
        driving = false;

    if (driving) {
        model = glm::translate(model, glm::vec3(static_cast<float>(drive), 0.0f, 0.0f));
        const glm::vec4 p = model * Origin;
        const float h = scene->ground->heightAt(p.x, p.y);
        // Lifts by the difference only: ground at 2.0 under a tank at 1.5 gives 0.5. Off the grid
        // h is +infinity, the height by which Match::aim knows a tank has left the ground.
        model = glm::translate(model, glm::vec3(0.0f, h - p.z, 0.0f));
        leaveTracks();
    }

    double turn = 0.0;
    if (input.keyDown(GLFW_KEY_A))
        turn = TurnRate * dt;
    else if (input.keyDown(GLFW_KEY_D))
        turn = -TurnRate * dt;
    // Turning about the tank's own origin leaves its position alone, so the height needs no second
    // correction.
    if (turn != 0.0)
        model = glm::rotate(model, static_cast<float>(turn) * DegreesToRadians, UpAxis);

    SceneObject::update(dt);
}

glm::vec3 Tank::tint() const { return healthColour(health, palette); }

void Tank::setExtraUniforms()
{
    const ShaderProgram& drawWith = drawingProgram();
    drawWith.uniformValues().set(drawWith.locations().uniformColor, tint());
}
