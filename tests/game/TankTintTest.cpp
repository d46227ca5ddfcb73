// The tank's tint drawn through the game's lit shaders, read back from the
// window: green at full health, red once destroyed, on every part of it.
#include "support/RenderWorld.h"

#include "game/Tank.h"
#include "game/TankAssembly.h"
#include "gfx/Gl.h"
#include "scene/ColorModes.h"
#include "support/GlContext.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int NeutralMode = ColorMode::Plain;
const glm::vec3 Up(0, 0, 1);

void expectNoGlError(const char* after) { EXPECT_EQ(takeGlError(), static_cast<unsigned>(GL_NO_ERROR)) << after; }

} // namespace

TEST(LitRender, TankTintFollowsHealthDownToItsChildren)
{
    RenderWorld world;
    ShaderProgram* lit = &world.litProgram;
    const Mesh* hull = world.keepMesh(quadArrays({-1, -1, 0.5f}, {2, 0, 0}, {0, 2, 0}, Up));
    auto tank = assembleTank(&world.scene, TankModel{{}, {}, {hull}}, lit, glm::mat4(1.0f));
    // A part of the tank with its own mode 0 still draws with the hull's mode.
    auto part = std::make_shared<SceneObject>(&world.scene, hull, lit,
                                              glm::translate(glm::mat4(1.0f), glm::vec3(2.5f, 0, 0)), NeutralMode);
    part->prepare(lit);
    tank->addChild(part);
    world.scene.add(tank);

    struct Case {
        double health;
        bool green;
    };
    for (const Case c : {Case{1.0, true}, Case{0.0, false}, Case{-1.0, false}, Case{0.9, true}}) {
        tank->health = c.health;
        world.renderFrame();
        expectNoGlError("render");
        for (const glm::vec3& where : {glm::vec3(0, 0, 0.5f), glm::vec3(2.5f, 0, 0.5f)}) {
            const glm::vec3 rgb = world.colorAt(where);
            if (c.green)
                EXPECT_GT(rgb.g, 1.8f * rgb.r + 0.05f) << "health " << c.health << " at x " << where.x;
            else
                EXPECT_GT(rgb.r, 1.8f * rgb.g + 0.05f) << "health " << c.health << " at x " << where.x;
        }
    }
}
