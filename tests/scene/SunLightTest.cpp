// The sun's fixed light values and its world-to-shadow-map matrix (no GL).
#include "scene/Sun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct MapCase {
    std::string name;
    glm::vec3 world;
    glm::vec4 map; // (s, t, depth, w), or clip coordinates for the depth matrix
};

TEST(SunLight, DepthBiasMapsWorldIntoTheShadowMap)
{
    const std::vector<MapCase> cases = {
        {"origin", {0, 0, 0}, {0.5f, 0.5f, 0.9f, 1}},
        {"east and up", {5, 0, 2}, {0.75f, 0.5f, 0.86f, 1}},
        {"north", {0, 5, 0}, {0.5f, 0.75f, 0.9f, 1}},
        {"the shadow eye", {0, 0, 10}, {0.5f, 0.5f, 0.7f, 1}},
        {"top of the light box", {0, 0, 45}, {0.5f, 0.5f, 0.0f, 1}},
        {"bottom of the light box", {0, 0, -5}, {0.5f, 0.5f, 1.0f, 1}},
        {"south-west corner", {-10, -10, 1}, {0.0f, 0.0f, 0.88f, 1}},
        {"north-east corner", {10, 10, 1}, {1.0f, 1.0f, 0.88f, 1}},
        {"outside the map", {15, -12, 0}, {1.25f, -0.1f, 0.9f, 1}},
    };
    const glm::mat4 bias = Sun::depthBiasMVP();
    for (const MapCase& c : cases) {
        const glm::vec4 got = bias * glm::vec4(c.world, 1.0f);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(got[k], c.map[k], 0.005f) << c.name << " component " << k;
    }
}

// The depth pass's own matrix: the light box (20 units wide in x and y
// around the origin, from 45 above down to 5 below) fills clip space, its top
// at depth -1 and its bottom at +1.
TEST(SunLight, DepthMatrixFillsClipSpaceWithTheLightBox)
{
    const std::vector<MapCase> cases = {
        {"origin", {0, 0, 0}, {0.0f, 0.0f, 0.8f, 1}},
        {"east and up", {5, 0, 2}, {0.5f, 0.0f, 0.72f, 1}},
        {"top of the light box", {0, 0, 45}, {0.0f, 0.0f, -1.0f, 1}},
        {"bottom of the light box", {0, 0, -5}, {0.0f, 0.0f, 1.0f, 1}},
        {"south-west corner", {-10, -10, 1}, {-1.0f, -1.0f, 0.76f, 1}},
        {"north-east corner", {10, 10, 1}, {1.0f, 1.0f, 0.76f, 1}},
    };
    const glm::mat4 light = Sun::depthMVP();
    for (const MapCase& c : cases) {
        const glm::vec4 got = light * glm::vec4(c.world, 1.0f);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(got[k], c.map[k], 0.01f) << c.name << " component " << k;
    }
}

// The light looks (almost exactly) straight down through a box 20 units wide
// in x and y and 50 deep: a step along world x moves only s, by 1/20 a unit;
// along y only t; upwards only the depth, by -1/50 a unit. Wherever it starts.
TEST(SunLight, DepthBiasMovesEachShadowMapAxisWithOneWorldAxis)
{
    struct Step {
        const char* name;
        glm::vec3 world;
        glm::vec3 map; // change of (s, t, depth)
    };
    const Step steps[] = {
        {"east", {4, 0, 0}, {0.2f, 0, 0}},
        {"west", {-2, 0, 0}, {-0.1f, 0, 0}},
        {"north", {0, 3, 0}, {0, 0.15f, 0}},
        {"up", {0, 0, 5}, {0, 0, -0.1f}},
        {"down", {0, 0, -10}, {0, 0, 0.2f}},
        {"diagonally", {2, -4, 1}, {0.1f, -0.2f, -0.02f}},
    };
    const glm::vec3 starts[] = {{0, 0, 0}, {-7, 5, 3}, {6, -8, -2}};
    const glm::mat4 bias = Sun::depthBiasMVP();
    for (const glm::vec3& start : starts)
        for (const Step& step : steps) {
            const glm::vec4 from = bias * glm::vec4(start, 1.0f);
            const glm::vec4 to = bias * glm::vec4(start + step.world, 1.0f);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(to[k] - from[k], step.map[k], 1e-3f)
                    << step.name << " from (" << start.x << ", " << start.y << ", " << start.z << ") axis " << k;
            EXPECT_FLOAT_EQ(to.w, 1.0f) << "an orthographic light: no perspective divide";
        }
}

} // namespace
