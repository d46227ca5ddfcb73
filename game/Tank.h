#pragma once
#include "game/HealthPalette.h"
#include "scene/SceneObject.h"

#include <memory>

class Gun;
class Turret;

// A tank's hull: drives, turns, follows the ground, leaves track marks and
// carries the tank's health. Only reacts to keys while `active`.
//
// Model frame: +y up (the world assembly turns it to world +z), the gun
// points along local -x, local +-z are the hull's sides. W drives forward
// (local -x) and S backward at 1 unit per second (W wins); A turns by +50
// degrees per second about local y and D by -50 (A wins). Each driving frame
// seats the origin on the ground (along local y, no tilt; +infinity off the
// grid) and emits two marks at local z = +0.35 and -0.35.
// Tinted (1 - health, health, 0) through "uniformColor", children included.
class Tank : public SceneObject {
public:
    static constexpr double DriveSpeed = 1.0; // units per second
    static constexpr float TrackOffset = 0.35f; // local z of the two track marks, either side

    Tank(std::shared_ptr<Gun> gun, std::shared_ptr<Turret> turret, Scene* scene, const Mesh* mesh,
         ShaderProgram* program, const glm::mat4& model);
    ~Tank() override;

    void update(double dt) override;
    void setExtraUniforms() override;

    // Emits the two track marks where the hull stands now, on the ground
    // under local z = +-TrackOffset; nothing without the scene's wheel track
    // or ground. A driving frame calls it; so does a network match's joining
    // side for a tank the host moved.
    void leaveTracks() const;
    // translate(hull.model * turret.model * gun.model, (-1.7, 0.9, 0)): where a
    // shell leaves the barrel, oriented like the gun.
    glm::mat4 muzzleMatrix() const;
    // The world position of the hull's origin.
    glm::vec3 origin() const;
    // The colour the whole tank is tinted with: healthColour(health, palette),
    // unclamped (a wreck below 0 health goes beyond red).
    glm::vec3 tint() const;

    double health = 1.0; // alive while > 0
    bool active = false; // true only while its player drives and aims
    HealthPalette palette = HealthPalette::GreenRed; // its tint's and health bar's colours
    std::shared_ptr<Gun> gun;
    std::shared_ptr<Turret> turret;
};
