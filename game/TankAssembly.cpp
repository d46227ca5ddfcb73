/*
 * Builds a tank from the inside out: gun, turret, then the hull that takes both, each part gaining
 * its spare meshes as children once it exists.
 */
#include "game/TankAssembly.h"

#include "game/Gun.h"
#include "game/Tank.h"
#include "game/Turret.h"
#include "scene/ColorModes.h"

namespace {

const Mesh* partMesh(const std::vector<const Mesh*>& meshes) { return meshes.empty() ? nullptr : meshes.front(); }

// One plain child of `part` for each mesh after the part's own.
void attachExtras(SceneObject& part, const std::vector<const Mesh*>& meshes, Scene* scene, ShaderProgram* program)
{
    // Starts at 1 because mesh 0 is already the part: three meshes give two children, an empty
    // list none.
    for (std::size_t k = 1; k < meshes.size(); ++k) {
        auto extra = std::make_shared<SceneObject>(scene, meshes[k], program, glm::mat4(1.0f), ColorMode::Plain);
        extra->prepare(program);
        part.addChild(extra);
    }
}

} // namespace

std::shared_ptr<Tank> assembleTank(Scene* scene, const TankModel& model, ShaderProgram* program,
                                   const glm::mat4& place)
{
    auto gun = std::make_shared<Gun>(scene, partMesh(model.gun), program, glm::mat4(1.0f));
    attachExtras(*gun, model.gun, scene, program);
    auto turret = std::make_shared<Turret>(scene, partMesh(model.turret), program, glm::mat4(1.0f));
    attachExtras(*turret, model.turret, scene, program);
    auto tank = std::make_shared<Tank>(gun, turret, scene, partMesh(model.hull), program, place);
    attachExtras(*tank, model.hull, scene, program);
    // Comes after the Tank constructor, which also takes the gun as a child: the later call
    // decides the parent.
    turret->addChild(gun);
    return tank;
}
