#pragma once
#include <glm/mat4x4.hpp>

#include <memory>
#include <vector>

class Mesh;
class Scene;
class ShaderProgram;
class Tank;

// The meshes of one tank model, part by part. The first mesh of a part is the
// part itself (null, or an empty list, draws nothing: rules tests need no
// meshes); every further mesh becomes a plain child of that part, drawn with
// the part's tint. The meshes are owned elsewhere and outlive the tank.
struct TankModel {
    std::vector<const Mesh*> gun;
    std::vector<const Mesh*> turret;
    std::vector<const Mesh*> hull;
};

// A tank as the game assembles it: the hull at `place` (model to world), the
// turret on the hull, the gun on the hull and mounted on the turret as well.
//
// The gun's second parent: the Tank constructor lists the gun among the
// hull's children; mounting it on the turret makes the turret its parent, so
// it is drawn at hull * turret * gun and turns with the turret (the muzzle,
// where shells start, is computed that way too). It stays listed under the
// hull as well: a visit of the tank reaches it twice, so it is drawn twice
// per pass in the same place and, while its tank is active, updated twice per
// frame: the elevation keys move it at twice the rate of one Gun update.
//
// Every part and extra mesh is drawn with `program` (null: not drawn).
std::shared_ptr<Tank> assembleTank(Scene* scene, const TankModel& model, ShaderProgram* program,
                                   const glm::mat4& place);
