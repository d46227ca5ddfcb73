// The sky's rays: which world direction each point of the screen looks
// along, for cameras placed and turned in known ways. No GL context.
#include "fx/Sky.h"

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float Fov = 60.0f; // degrees, vertical
constexpr float Aspect = 4.0f / 3.0f;
const glm::vec3 Up(0.0f, 0.0f, 1.0f);

float degrees(float radians) { return radians * 57.2957795f; }
float elevation(const glm::vec3& d) { return degrees(std::asin(d.z)); }
float heading(const glm::vec3& d) { return degrees(std::atan2(d.x, d.y)); } // from +y towards +x

// A camera at `eye` looking along `heading` (degrees from +y towards +x),
// `pitch` degrees above the horizontal.
glm::mat4 rays(const glm::vec3& eye, float headingDegrees, float pitchDegrees)
{
    const float h = glm::radians(headingDegrees);
    const float p = glm::radians(pitchDegrees);
    const glm::vec3 forward(std::sin(h) * std::cos(p), std::cos(h) * std::cos(p), std::sin(p));
    const glm::mat4 view = glm::lookAt(eye, eye + forward, Up);
    const glm::mat4 projection = glm::perspective(glm::radians(Fov), Aspect, 0.01f, 20.0f);
    return Sky::rayMatrix(view, projection);
}

TEST(SkyRays, TheScreensMiddleLooksWhereTheCameraLooks)
{
    struct Case {
        float heading;
        float pitch;
    };
    const Case cases[] = {{0, 0}, {0, 40}, {90, -20}, {-135, 10}, {30, 75}};
    for (const Case& c : cases) {
        const glm::vec3 d = Sky::rayThrough(rays(glm::vec3(0, -10, 5), c.heading, c.pitch), 0.0f, 0.0f);
        EXPECT_NEAR(glm::length(d), 1.0f, 1e-5f);
        EXPECT_NEAR(elevation(d), c.pitch, 0.05f) << c.heading << ", " << c.pitch;
        EXPECT_NEAR(heading(d), c.heading, 0.05f) << c.heading << ", " << c.pitch;
    }
}

TEST(SkyRays, TheEdgesLookHalfTheFieldOfViewAway)
{
    const glm::mat4 level = rays(glm::vec3(0.0f), 0.0f, 0.0f);
    EXPECT_NEAR(elevation(Sky::rayThrough(level, 0.0f, 1.0f)), Fov / 2, 0.05f) << "top";
    EXPECT_NEAR(elevation(Sky::rayThrough(level, 0.0f, -1.0f)), -Fov / 2, 0.05f) << "bottom";
    // Sideways the half-width is wider by the aspect ratio (in tangents).
    const float side = degrees(std::atan(std::tan(glm::radians(Fov / 2)) * Aspect));
    EXPECT_NEAR(heading(Sky::rayThrough(level, 1.0f, 0.0f)), side, 0.05f) << "right";
    EXPECT_NEAR(heading(Sky::rayThrough(level, -1.0f, 0.0f)), -side, 0.05f) << "left";

    // Pitched up by 40 degrees, the top of the screen looks 70 degrees up.
    const glm::mat4 raised = rays(glm::vec3(0.0f), 0.0f, 40.0f);
    EXPECT_NEAR(elevation(Sky::rayThrough(raised, 0.0f, 1.0f)), 70.0f, 0.05f);
    EXPECT_NEAR(elevation(Sky::rayThrough(raised, 0.0f, -1.0f)), 10.0f, 0.05f);
}

TEST(SkyRays, WhereTheCameraStandsDoesNotMatter)
{
    const glm::mat4 a = rays(glm::vec3(0.0f), 25.0f, 15.0f);
    const glm::mat4 b = rays(glm::vec3(7.0f, -3.0f, 40.0f), 25.0f, 15.0f);
    for (const glm::vec2 p : {glm::vec2(0, 0), glm::vec2(1, 1), glm::vec2(-1, 0.5f), glm::vec2(0.3f, -1)}) {
        const glm::vec3 da = Sky::rayThrough(a, p.x, p.y);
        const glm::vec3 db = Sky::rayThrough(b, p.x, p.y);
        EXPECT_NEAR(glm::length(da - db), 0.0f, 1e-5f) << p.x << ", " << p.y;
    }
}

} // namespace
