// Camera flight driven by scripted input, checked by what a viewer would see:
// where the eye is and looks, how wide the view is, whether a square stays
// square on screen, and that the same input does the same at any frame rate.
#include "scene/Camera.h"
#include "scene/Keys.h"
#include "base/Finite.h"
#include "tools/scripted/ScriptedInput.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr float Tolerance = 1e-4f;
// right() is 1.57 rad (not quite pi/2) from the view direction: the eye's x
// axis is right() within this.
constexpr float RightTolerance = 2e-3f;

void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

void expectMatrixNear(const glm::mat4& actual, const glm::mat4& expected, const std::string& what)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(actual[c][r], expected[c][r], Tolerance) << what << " [" << c << "][" << r << "]";
}

// The view puts the eye at the camera's position, looking along direction()
// with right() to its right.
void expectViewFollowsTheCamera(const Camera& camera)
{
    const auto eye = [&](const glm::vec4& p) { return glm::vec3(camera.view * p); };
    expectNear(eye(glm::vec4(camera.position, 1.0f)), glm::vec3(0.0f), Tolerance, "the eye");
    expectNear(eye(glm::vec4(camera.position + camera.direction(), 1.0f)), glm::vec3(0.0f, 0.0f, -1.0f), Tolerance,
               "one unit ahead");
    expectNear(eye(glm::vec4(camera.right(), 0.0f)), glm::vec3(1.0f, 0.0f, 0.0f), RightTolerance, "to the right");
}

// Where a point of eye space lands, in normalized device coordinates.
glm::vec2 ndcOf(const glm::mat4& projection, const glm::vec3& eyePoint)
{
    const glm::vec4 clip = projection * glm::vec4(eyePoint, 1.0f);
    return glm::vec2(clip) / clip.w;
}

// The vertical field of view is 60 * zoom degrees: a point 30 * zoom degrees
// above the line of sight lands on the picture's top edge.
void expectFieldOfView(const glm::mat4& projection, float zoom)
{
    const float rise = std::tan(glm::radians(30.0f * zoom));
    EXPECT_NEAR(ndcOf(projection, glm::vec3(0.0f, 2.0f * rise, -2.0f)).y, 1.0f, 1e-4f) << "zoom " << zoom;
}

// A small square straight ahead covers as many pixels across as up and down
// in a framebuffer of width x height pixels: 1 when nothing is stretched.
float squareShape(const glm::mat4& projection, int width, int height)
{
    const float across = ndcOf(projection, glm::vec3(0.1f, 0.0f, -1.0f)).x * 0.5f * float(width);
    const float up = ndcOf(projection, glm::vec3(0.0f, 0.1f, -1.0f)).y * 0.5f * float(height);
    return across / up;
}

struct FlightCase {
    std::string name;
    std::set<int> buttons;
    std::set<int> keys;
    double dx; // cursor offset from the anchor (400, 300), window pixels
    double dy; // positive is down
    double dt;
    float turn;      // horizontal angle gained, radians
    float raise;     // vertical angle gained
    float forward;   // units flown along the view direction
    float rightward; // units flown along right()
    float zoom;      // zoom gained
    bool warped;     // cursor put back to the anchor
    bool anchorMoves; // anchor follows the cursor
};

// The mouse turns the view 0.025 rad per pixel it moves and zooms 0.01 per
// pixel; drag flight is 50 units per second, the arrows 10, keys 1 and 2 zoom
// 0.06 per second.
const std::vector<FlightCase>& flightCases()
{
    const int Left = GLFW_MOUSE_BUTTON_LEFT;
    const int Middle = GLFW_MOUSE_BUTTON_MIDDLE;
    const int Right = GLFW_MOUSE_BUTTON_RIGHT;
    static const std::vector<FlightCase> cases = {
        {"no input: the anchor follows the cursor", {}, {}, 12, -7, 0.1, 0, 0, 0, 0, 0, false, true},
        {"left button, 10 px up: raise 0.25 rad", {Left}, {}, 0, -10, 0.1, 0, 0.25f, 0, 0, 0, true, false},
        {"left button, 20 px left, any dt: turn 0.5 rad", {Left}, {}, -20, 0, 0.7, 0.5f, 0, 0, 0, 0, true, false},
        {"left button, down and right", {Left}, {}, 4, 6, 0.1, -0.1f, -0.15f, 0, 0, 0, true, false},
        {"middle button, 20 px up: zoom in by 0.2", {Middle}, {}, 0, -20, 0.1, 0, 0, 0, 0, -0.2f, false, true},
        {"middle button, 30 px down, any dt: zoom out by 0.3", {Middle}, {}, 0, 30, 0.7, 0, 0, 0, 0, 0.3f, false,
         true},
        {"right button, 1 px up: forward 50 units/s", {Right}, {}, 0, -1, 0.1, 0, 0, 5.0f, 0, 0, true, false},
        {"right button, 200 px down: backward, size ignored", {Right}, {}, 0, 200, 0.1, 0, 0, -5.0f, 0, 0, true,
         false},
        {"right button, left of the anchor: to the right", {Right}, {}, -3, 0, 0.1, 0, 0, 0, 5.0f, 0, true, false},
        {"right button, up and right: forward and to the left", {Right}, {}, 8, -8, 0.02, 0, 0, 1.0f, -1.0f, 0, true,
         false},
        {"right button at the anchor: no motion", {Right}, {}, 0, 0, 0.1, 0, 0, 0, 0, 0, true, false},
        {"up arrow, 0.5 s: forward 5 units", {}, {GLFW_KEY_UP}, 0, 0, 0.5, 0, 0, 5.0f, 0, 0, false, false},
        {"down arrow: backward", {}, {GLFW_KEY_DOWN}, 0, 0, 0.5, 0, 0, -5.0f, 0, 0, false, false},
        {"left arrow: to the left", {}, {GLFW_KEY_LEFT}, 0, 0, 0.5, 0, 0, 0, -5.0f, 0, false, false},
        {"right arrow: to the right", {}, {GLFW_KEY_RIGHT}, 0, 0, 0.5, 0, 0, 0, 5.0f, 0, false, false},
        {"up and down arrows: forward only", {}, {GLFW_KEY_UP, GLFW_KEY_DOWN}, 0, 0, 0.5, 0, 0, 5.0f, 0, 0, false,
         false},
        {"left and right arrows: left only", {}, {GLFW_KEY_LEFT, GLFW_KEY_RIGHT}, 0, 0, 0.5, 0, 0, 0, -5.0f, 0, false,
         false},
        {"up arrow with the left button: only turns", {Left}, {GLFW_KEY_UP}, -10, 0, 0.1, 0.25f, 0, 0, 0, 0, true,
         false},
        {"left and middle buttons: looking wins", {Left, Middle}, {}, 0, -10, 0.1, 0, 0.25f, 0, 0, 0, true, false},
        {"key 1, 0.5 s: zoom out by 0.03", {}, {GLFW_KEY_1}, 5, 5, 0.5, 0, 0, 0, 0, 0.03f, false, false},
        {"key 2, 0.1 s: zoom in by 0.006", {}, {GLFW_KEY_2}, 0, 0, 0.1, 0, 0, 0, 0, -0.006f, false, false},
        {"key 1 with an arrow: the arrow wins", {}, {GLFW_KEY_1, GLFW_KEY_RIGHT}, 0, 0, 0.5, 0, 0, 0, 5.0f, 0, false,
         false},
        {"Escape is not the camera's: anchor follows", {}, {GLFW_KEY_ESCAPE}, -30, 40, 0.1, 0, 0, 0, 0, 0, false,
         true},
    };
    return cases;
}

class CameraFlight : public testing::TestWithParam<std::size_t> {};

TEST_P(CameraFlight, OneFrameMovesAsExpected)
{
    const FlightCase& row = flightCases()[GetParam()];
    SCOPED_TRACE(row.name);
    ScriptedInput input;
    Camera camera(&input);
    ASSERT_DOUBLE_EQ(camera.anchorX, 400.0);
    ASSERT_DOUBLE_EQ(camera.anchorY, 300.0);
    const float h0 = camera.horizontalAngle;
    const float v0 = camera.verticalAngle;
    const glm::vec3 p0 = camera.position;
    const glm::vec3 ahead = camera.direction();
    const glm::vec3 aside = camera.right();
    const glm::mat4 viewBefore = camera.view;
    const glm::mat4 projectionBefore = camera.projection;

    input.buttons = row.buttons;
    input.keys = row.keys;
    input.cursorX = 400.0 + row.dx;
    input.cursorY = 300.0 + row.dy;
    camera.update(row.dt);

    EXPECT_NEAR(camera.horizontalAngle - h0, row.turn, Tolerance);
    EXPECT_NEAR(camera.verticalAngle - v0, row.raise, Tolerance);
    expectNear(camera.position, p0 + row.forward * ahead + row.rightward * aside, Tolerance, "position");
    EXPECT_NEAR(camera.zoom, 1.0f + row.zoom, 1e-6f);

    EXPECT_EQ(input.cursorWarps, row.warped ? 1 : 0);
    if (row.warped) {
        EXPECT_DOUBLE_EQ(input.cursorX, 400.0);
        EXPECT_DOUBLE_EQ(input.cursorY, 300.0);
    }
    EXPECT_DOUBLE_EQ(camera.anchorX, row.anchorMoves ? 400.0 + row.dx : 400.0);
    EXPECT_DOUBLE_EQ(camera.anchorY, row.anchorMoves ? 300.0 + row.dy : 300.0);

    expectViewFollowsTheCamera(camera);
    expectFieldOfView(camera.projection, camera.zoom);
    EXPECT_NEAR(squareShape(camera.projection, 800, 600), 1.0f, 1e-4f);
    if (row.zoom == 0.0f)
        expectMatrixNear(camera.projection, projectionBefore, "projection");
    if (row.turn == 0.0f && row.raise == 0.0f && row.forward == 0.0f && row.rightward == 0.0f)
        expectMatrixNear(camera.view, viewBefore, "unchanged view");
}

INSTANTIATE_TEST_SUITE_P(Rows, CameraFlight, testing::Range<std::size_t>(0, flightCases().size()));

TEST(Camera, StartsBehindTheOriginLookingNorthUpright)
{
    ScriptedInput input;
    Camera camera(&input);
    expectNear(camera.position, glm::vec3(0.0f, -10.0f, 5.0f), 0.0f, "position");
    expectNear(camera.direction(), glm::vec3(0.0f, 1.0f, 0.0f), 2e-3f, "looks along +y");
    expectNear(camera.right(), glm::vec3(1.0f, 0.0f, 0.0f), 2e-3f, "right is +x");
    // World up is the eye's up.
    expectNear(glm::vec3(camera.view * glm::vec4(0.0f, 0.0f, 1.0f, 0.0f)), glm::vec3(0.0f, 1.0f, 0.0f), 4e-3f, "up");
    expectViewFollowsTheCamera(camera);
    expectFieldOfView(camera.projection, 1.0f);
    EXPECT_NEAR(squareShape(camera.projection, 800, 600), 1.0f, 1e-4f);
    // The origin is in front of the camera and on screen.
    const glm::vec4 clip = camera.projection * camera.view * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_GT(clip.w, 0.0f);
    EXPECT_LT(std::abs(clip.x / clip.w), 1.0f);
    EXPECT_LT(std::abs(clip.y / clip.w), 1.0f);
}

TEST(Camera, HeldButtonKeepsTheAnchorAndWarpsEveryFrame)
{
    ScriptedInput input;
    Camera camera(&input);
    const float v0 = camera.verticalAngle;
    input.cursorX = 450.0;
    input.cursorY = 250.0;
    camera.update(0.01); // no button: the anchor moves to (450, 250)
    input.buttons = {GLFW_MOUSE_BUTTON_LEFT};
    for (int frame = 0; frame < 3; ++frame) {
        input.cursorY -= 2.0; // the mouse moves 2 px up each frame
        camera.update(0.1);
    }
    EXPECT_EQ(input.cursorWarps, 3);
    EXPECT_DOUBLE_EQ(input.cursorY, 250.0);
    EXPECT_NEAR(camera.verticalAngle - v0, 0.15f, Tolerance) << "6 px in all";
}

// The same motion of the mouse or the same time a key is held does the same
// at 20, 60 or 144 frames per second.
TEST(Camera, TheSameInputDoesTheSameAtAnyFrameRate)
{
    struct Control {
        const char* name;
        int button; // -1: none
        int key;    // -1: none
        double dx;  // cursor motion over the second, pixels
        double dy;
        float turn; // gained over the second
        float zoom;
        float forward;
    };
    const Control controls[] = {
        {"looking: 120 px left", GLFW_MOUSE_BUTTON_LEFT, -1, -120.0, 0.0, 3.0f, 0.0f, 0.0f},
        {"zooming: 40 px up", GLFW_MOUSE_BUTTON_MIDDLE, -1, 0.0, -40.0, 0.0f, -0.4f, 0.0f},
        {"key 1 held", -1, GLFW_KEY_1, 0.0, 0.0, 0.0f, 0.06f, 0.0f},
        {"key 2 held", -1, GLFW_KEY_2, 0.0, 0.0, 0.0f, -0.06f, 0.0f},
        {"up arrow held", -1, GLFW_KEY_UP, 0.0, 0.0, 0.0f, 0.0f, 10.0f},
    };
    for (const Control& control : controls) {
        for (const int rate : {20, 60, 144}) {
            SCOPED_TRACE(testing::Message() << control.name << " at " << rate << " frames per second");
            ScriptedInput input;
            Camera camera(&input);
            const float h0 = camera.horizontalAngle;
            const glm::vec3 p0 = camera.position;
            const glm::vec3 ahead = camera.direction();
            if (control.button >= 0)
                input.buttons = {control.button};
            if (control.key >= 0)
                input.keys = {control.key};
            const double dt = 1.0 / rate;
            for (int frame = 0; frame < rate; ++frame) {
                // The mouse moves evenly from wherever the cursor is (the
                // camera may have warped it back).
                input.cursorX += control.dx / rate;
                input.cursorY += control.dy / rate;
                camera.update(dt);
            }
            // Then half a second with the mouse held still.
            for (int frame = 0; frame < rate / 2 && control.button >= 0; ++frame)
                camera.update(dt);
            EXPECT_NEAR(camera.horizontalAngle - h0, control.turn, 5e-4f);
            EXPECT_NEAR(camera.zoom, 1.0f + control.zoom, 1e-4f);
            expectNear(camera.position, p0 + control.forward * ahead, 1e-3f, "position");
            expectFieldOfView(camera.projection, camera.zoom);
        }
    }
}

// The picture is never stretched: whenever the framebuffer's shape changes,
// the next frame's projection takes it, with the field of view kept.
TEST(Camera, ProjectionFollowsTheFramebufferShape)
{
    struct Size {
        int width, height, framebufferWidth, framebufferHeight;
    };
    const Size sizes[] = {
        {1200, 600, 1200, 600}, // a wide window
        {600, 600, 600, 600},
        {500, 900, 500, 900}, // a tall one
        {600, 300, 1200, 600}, // two pixels per screen unit
        {800, 600, 1000, 400}, // framebuffer and window of different shapes: the framebuffer counts
        {800, 600, 800, 600},
    };
    ScriptedInput input;
    Camera camera(&input);
    for (const Size& s : sizes) {
        SCOPED_TRACE(testing::Message() << "window " << s.width << " x " << s.height << ", framebuffer "
                                        << s.framebufferWidth << " x " << s.framebufferHeight);
        input.width = s.width;
        input.height = s.height;
        input.framebufferWidth = s.framebufferWidth;
        input.framebufferHeight = s.framebufferHeight;
        camera.update(0.02); // no input at all
        EXPECT_NEAR(squareShape(camera.projection, s.framebufferWidth, s.framebufferHeight), 1.0f, 1e-4f);
        expectFieldOfView(camera.projection, 1.0f);
    }
}

TEST(Camera, MinimisedWindowKeepsTheLastGoodProjection)
{
    ScriptedInput input;
    Camera camera(&input);
    const glm::mat4 good = camera.projection;
    for (const auto& size : {std::pair<int, int>{0, 0}, {800, 0}, {0, 600}}) {
        input.framebufferWidth = size.first;
        input.framebufferHeight = size.second;
        input.keys = {GLFW_KEY_1};
        camera.update(0.1);
        input.keys.clear();
        input.buttons = {GLFW_MOUSE_BUTTON_MIDDLE};
        input.cursorY += 10.0;
        camera.update(0.1);
        input.buttons.clear();
        camera.update(0.1);
        EXPECT_TRUE(allFinite(camera.projection)) << size.first << " x " << size.second;
        expectMatrixNear(camera.projection, good, "minimised");
    }
    // The zoom went on changing meanwhile; the restored window shows it at once.
    EXPECT_NEAR(camera.zoom, 1.0f + 3 * (0.006f + 0.1f), 1e-5f);
    input.framebufferWidth = 800;
    input.framebufferHeight = 600;
    camera.update(0.1);
    expectFieldOfView(camera.projection, camera.zoom);
    EXPECT_NEAR(squareShape(camera.projection, 800, 600), 1.0f, 1e-4f);
}

TEST(Camera, StartingMinimisedGivesAFiniteProjection)
{
    ScriptedInput input;
    input.width = 0;
    input.height = 0;
    input.framebufferWidth = 0;
    input.framebufferHeight = 0;
    Camera camera(&input);
    EXPECT_TRUE(allFinite(camera.projection));
    EXPECT_TRUE(allFinite(camera.view));
    // Once the window has a size, the projection fits it.
    input.framebufferWidth = 1200;
    input.framebufferHeight = 600;
    camera.update(0.02);
    EXPECT_NEAR(squareShape(camera.projection, 1200, 600), 1.0f, 1e-4f);
}

TEST(Camera, ZoomDrivenToZeroKeepsTheLastGoodProjection)
{
    ScriptedInput input;
    Camera camera(&input);
    const glm::mat4 good = camera.projection;
    input.buttons = {GLFW_MOUSE_BUTTON_MIDDLE};
    input.cursorY = 200.0; // 100 px up: zoom 1 - 0.01 * 100 = 0, a field of view of nothing
    camera.update(0.1);
    EXPECT_NEAR(camera.zoom, 0.0f, 1e-6f);
    EXPECT_TRUE(allFinite(camera.projection));
    expectMatrixNear(camera.projection, good, "zero zoom");
}

TEST(Camera, AnyVerticalAngleGivesAFiniteView)
{
    ScriptedInput input;
    Camera camera(&input);
    input.buttons = {GLFW_MOUSE_BUTTON_LEFT};
    input.cursorY = 294.0;
    for (int frame = 0; frame < 200; ++frame) {
        camera.update(0.1); // +0.15 rad per frame, several turns
        ASSERT_TRUE(allFinite(camera.view)) << "frame " << frame;
        input.cursorY = 294.0;
    }
}

} // namespace
