// The shot trail drawn for real in the shared hidden window: its dots appear
// where the path runs, in the player's colour, behind whatever is nearer,
// without writing depth, and the GL state it changes is put back.
#include "fx/ShotTrail.h"

#include "gfx/ShaderProgram.h"
#include "scene/Camera.h"
#include "scene/Scene.h"
#include "support/GlContext.h"
#include "support/MatchEvents.h"
#include "support/TestPaths.h"
#include "tools/scripted/ScriptedInput.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace {

constexpr int Width = 800;
constexpr int Height = 600;

// Pixels in the rectangle (GL rows from the bottom) that are not black.
int litPixels(int x, int y, int width, int height)
{
    std::vector<unsigned char> rgba(std::size_t(width) * std::size_t(height) * 4);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    int lit = 0;
    for (std::size_t k = 0; k < rgba.size(); k += 4)
        if (rgba[k] + rgba[k + 1] + rgba[k + 2] > 30)
            ++lit;
    return lit;
}

std::array<int, 3> brightest(int x, int y, int width, int height)
{
    std::vector<unsigned char> rgba(std::size_t(width) * std::size_t(height) * 4);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::array<int, 3> best{0, 0, 0};
    for (std::size_t k = 0; k < rgba.size(); k += 4)
        if (rgba[k] + rgba[k + 1] + rgba[k + 2] > best[0] + best[1] + best[2])
            best = {rgba[k], rgba[k + 1], rgba[k + 2]};
    return best;
}

// A camera 10 units south of the origin looking north (+y), z up: world x
// runs left to right across the middle row of the picture.
class ShotTrailDrawTest : public ::testing::Test {
protected:
    ShotTrailDrawTest()
        : program(sourceDir() + "/shader/trail.vert", sourceDir() + "/shader/trail.frag")
        , camera(std::make_shared<Camera>(&input))
    {
        scene.input = &input;
        scene.setCamera(camera);
        camera->view = glm::lookAt(glm::vec3(0.0f, -10.0f, 0.0f), glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f));
        camera->projection = glm::perspective(glm::radians(60.0f), 4.0f / 3.0f, 0.01f, 20.0f);
        takeGlError();
        glViewport(0, 0, Width, Height);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // Player `tank` fires from x = -4 to x = 4 along the middle of the view.
    static void shootAcross(ShotTrail& trail, unsigned tank)
    {
        const glm::vec3 from(-4.0f, 0.0f, 0.0f);
        trail.follow({matchEvent(MatchEvent::Kind::Launch, tank, from)}, &from);
        for (int k = 1; k < 80; ++k) {
            const glm::vec3 at(-4.0f + 0.1f * float(k), 0.0f, 0.0f);
            trail.follow({}, &at);
        }
        trail.follow({matchEvent(MatchEvent::Kind::Strike, tank, glm::vec3(4.0f, 0.0f, 0.0f))}, nullptr);
    }

    ScriptedInput input;
    Scene scene;
    ShaderProgram program;
    std::shared_ptr<Camera> camera;
};

TEST_F(ShotTrailDrawTest, DrawsDotsAlongThePathInThePlayersColour)
{
    ShotTrail trail(2, &scene, &program);
    trail.render();
    EXPECT_EQ(litPixels(0, 0, Width, Height), 0) << "no shot yet, nothing drawn";

    shootAcross(trail, 0);
    trail.render();
    EXPECT_EQ(takeGlError(), 0u);
    // The path crosses the middle row from about x = 140 to 660 (4 units at
    // 10 units away, 60 degrees high, 4:3).
    const int middleBand = litPixels(150, Height / 2 - 6, 500, 12);
    EXPECT_GT(middleBand, 150) << "dots along the path";
    EXPECT_EQ(litPixels(0, 0, Width, Height / 2 - 40), 0) << "nothing below it";
    EXPECT_EQ(litPixels(0, Height / 2 + 40, Width, Height / 2 - 40), 0) << "nothing above it";
    // Dots, not a line: along the middle row there are gaps.
    EXPECT_LT(litPixels(150, Height / 2, 500, 1), 400);
    // The first player's warm yellow: red and green strong, blue weak.
    const std::array<int, 3> dot = brightest(150, Height / 2 - 6, 500, 12);
    EXPECT_GT(dot[0], 120);
    EXPECT_GT(dot[1], 90);
    EXPECT_LT(dot[2], dot[1] / 2);

    // The second player's path in its own colour: blue over red.
    glClear(GL_COLOR_BUFFER_BIT);
    ShotTrail other(2, &scene, &program);
    shootAcross(other, 1);
    other.render();
    const std::array<int, 3> second = brightest(150, Height / 2 - 6, 500, 12);
    EXPECT_GT(second[2], second[0]);
}

TEST_F(ShotTrailDrawTest, HidesBehindNearerThingsAndWritesNoDepth)
{
    ShotTrail trail(1, &scene, &program);
    shootAcross(trail, 0);

    // Everything already drawn nearer than the trail: no dot passes.
    glClearDepth(0.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    trail.render();
    EXPECT_EQ(litPixels(0, 0, Width, Height), 0);

    // In front of a clear depth buffer it draws and leaves the depth alone.
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST); // the trail turns the test on itself
    glDepthMask(GL_TRUE);
    trail.render();
    EXPECT_GT(litPixels(150, Height / 2 - 6, 500, 12), 150);
    std::vector<float> depth(std::size_t(500) * 12);
    glReadPixels(150, Height / 2 - 6, 500, 12, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    for (const float d : depth)
        ASSERT_EQ(d, 1.0f);

    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_EQ(depthWrites, GL_TRUE) << "depth writes back on for the objects after it";
    EXPECT_FALSE(glIsEnabled(GL_PROGRAM_POINT_SIZE));
    EXPECT_FALSE(glIsEnabled(GL_BLEND)) << "blending off again, as it was";
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST)) << "the depth test as it was";
    EXPECT_EQ(takeGlError(), 0u);
}

TEST_F(ShotTrailDrawTest, ARingOfDotsMarksTheStrike)
{
    // Seen from straight above the strike: a ring around the middle, empty inside.
    camera->view = glm::lookAt(glm::vec3(0.0f, 0.0f, 3.0f), glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    ShotTrail trail(1, &scene, &program);
    const glm::vec3 launch(0.0f, 0.0f, -50.0f); // far below the view: only the ring shows
    trail.follow({matchEvent(MatchEvent::Kind::Launch, 0, launch)}, &launch);
    trail.follow({matchEvent(MatchEvent::Kind::Strike, 0, glm::vec3(0.0f))}, nullptr);
    trail.render();
    EXPECT_EQ(takeGlError(), 0u);
    // A radius of 0.3 three units away: about 0.3 / (3 tan 30) of the half
    // height, some 52 pixels.
    // Inside it only the path's last dot, the strike itself, in the middle.
    const int middle = litPixels(Width / 2 - 8, Height / 2 - 8, 16, 16);
    EXPECT_GT(middle, 0);
    EXPECT_EQ(litPixels(Width / 2 - 30, Height / 2 - 30, 60, 60), middle) << "the ring's inside stays empty";
    EXPECT_GT(litPixels(Width / 2 - 65, Height / 2 - 65, 130, 130), 100);
    EXPECT_EQ(litPixels(0, 0, Width / 2 - 75, Height), 0) << "nothing beyond it";
}

} // namespace
