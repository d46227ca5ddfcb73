// Camera flight driven by scripted input: one frame per row, from the
// starting camera in an 800 x 600 window (anchor at the centre).
#include "scene/Camera.h"
#include "scene/Keys.h"
#include "support/Finite.h"
#include "support/ScriptedInput.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

// Checks the camera's state and matrices after frames of scripted mouse and key input. Small
// helpers rebuild direction, right vector, view and projection from angles, position and zoom, so
// the expected matrices do not come from the camera under test. A table covers single frames from
// the starting pose. The tests after it cover what one frame cannot show: warps and zoom adding up
// over frames, resized or minimised windows, and angles or zooms that could make a matrix
// non-finite.
constexpr float Tolerance = 1e-4f;

// The horizontal angle is measured from +y towards +x, the vertical one up from the ground plane
// towards +z, so (0, 0) looks along +y.
glm::vec3 directionOf(float h, float v)
{
    return glm::vec3(std::cos(v) * std::sin(h), std::cos(v) * std::cos(h), std::sin(v));
}

// Lies a quarter turn (1.57) from the horizontal angle and stays level whatever the vertical angle
// is. At h = 3.14 it is about (1, 0, 0).
glm::vec3 rightOf(float h) { return glm::vec3(std::sin(h - 1.57f), std::cos(h - 1.57f), 0.0f); }

// Up is derived from right and direction rather than fixed to +z. The two are perpendicular, so
// the cross product does not vanish even when looking straight up or down.
glm::mat4 viewOf(const glm::vec3& position, float h, float v)
{
    const glm::vec3 d = directionOf(h, v);
    return glm::lookAt(position, position + d, glm::cross(rightOf(h), d));
}

// Zoom scales a field of view of 60 degrees, and the last factor turns degrees into radians. Zoom
// 0.8 gives 48 degrees, so a smaller zoom magnifies.
glm::mat4 projectionOf(float zoom, float aspect)
{
    return glm::perspective(60.0f * zoom * 0.017453292f, aspect, 0.01f, 20.0f);
}

// Compares column by column, as glm stores matrices. EXPECT rather than ASSERT lets one run report
// all the entries that differ.
void expectMatrixNear(const glm::mat4& actual, const glm::mat4& expected, const std::string& what)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(actual[c][r], expected[c][r], Tolerance) << what << " [" << c << "][" << r << "]";
}

// Both angles are close to half a turn, so both cosines are about -1 and their product makes the
// start look along +y. Neither angle can be changed alone without turning the camera round.
const float H0 = 3.14f;  // starting horizontal angle
const float V0 = -3.14f; // starting vertical angle
const glm::vec3 P0(0.0f, -10.0f, 5.0f);
// About (0, 1, 0), with x and z near -0.0016 because 3.14 falls short of pi. Rows use D0 and R0
// instead of clean axes so that this remainder is not counted as an error.
const glm::vec3 D0 = directionOf(H0, V0);
const glm::vec3 R0 = rightOf(H0);

// One frame of input and the complete state expected after it. The expected values are absolute,
// not changes, so a row also states what must stay put.
struct FlightCase {
    std::string name;
    std::set<int> buttons;
    std::set<int> keys;
    double dx; // cursor offset from the anchor (400, 300), window pixels
    double dy; // positive is down
    double dt;
    float horizontal; // expected after the frame
    float vertical;
    glm::vec3 position;
    float zoom;
    // These two flags are never both true in a row. Both are false for zooming and arrow keys,
    // where cursor and anchor are left alone.
    bool warped;       // cursor put back to the anchor
    bool anchorMoves;  // anchor follows the cursor
};

// The table is a function-local static, built once on the first call, so references to its rows
// stay valid for the whole run.
const std::vector<FlightCase>& flightCases()
{
    const int Left = GLFW_MOUSE_BUTTON_LEFT;
    const int Middle = GLFW_MOUSE_BUTTON_MIDDLE;
    const int Right = GLFW_MOUSE_BUTTON_RIGHT;
    // Looking turns 1.5 rad per pixel and second: 10 px for 0.1 s gives 1.5 rad. The right button
    // flies at 50 units/s and uses only the sign of the offset, so 1 px and 200 px both give 5
    // units in 0.1 s. Arrows fly at 10 units/s. Zoom ignores dt: 0.01 per pixel, 0.001 per frame
    // of a key.
    static const std::vector<FlightCase> cases = {
        {"no input: the anchor follows the cursor", {}, {}, 12, -7, 0.1, H0, V0, P0, 1.0f, false, true},
        {"left button, 10 px up, 0.1 s: look up 1.5 rad", {Left}, {}, 0, -10, 0.1, H0, V0 + 1.5f, P0, 1.0f, true,
         false},
        {"left button, 20 px left, 0.05 s: turn left 1.5 rad", {Left}, {}, -20, 0, 0.05, H0 + 1.5f, V0, P0, 1.0f, true,
         false},
        {"left button, down and right", {Left}, {}, 4, 6, 0.1, H0 - 0.6f, V0 - 0.9f, P0, 1.0f, true, false},
        {"middle button, 20 px up: zoom in by 0.2", {Middle}, {}, 0, -20, 0.1, H0, V0, P0, 0.8f, false, false},
        {"middle button, 30 px down: zoom out by 0.3, any dt", {Middle}, {}, 0, 30, 0.7, H0, V0, P0, 1.3f, false,
         false},
        {"right button, 1 px up: forward 50 units/s", {Right}, {}, 0, -1, 0.1, H0, V0, P0 + D0 * 5.0f, 1.0f, true,
         false},
        {"right button, 200 px down: backward, size ignored", {Right}, {}, 0, 200, 0.1, H0, V0, P0 - D0 * 5.0f, 1.0f,
         true, false},
        {"right button, left of the anchor: to the right", {Right}, {}, -3, 0, 0.1, H0, V0, P0 + R0 * 5.0f, 1.0f, true,
         false},
        {"right button, up and right: forward and to the left", {Right}, {}, 8, -8, 0.02, H0, V0,
         P0 + D0 * 1.0f - R0 * 1.0f, 1.0f, true, false},
        {"right button at the anchor: no motion", {Right}, {}, 0, 0, 0.1, H0, V0, P0, 1.0f, true, false},
        {"up arrow, 0.5 s: forward 5 units", {}, {GLFW_KEY_UP}, 0, 0, 0.5, H0, V0, P0 + D0 * 5.0f, 1.0f, false, false},
        {"down arrow: backward", {}, {GLFW_KEY_DOWN}, 0, 0, 0.5, H0, V0, P0 - D0 * 5.0f, 1.0f, false, false},
        {"left arrow: to the left", {}, {GLFW_KEY_LEFT}, 0, 0, 0.5, H0, V0, P0 - R0 * 5.0f, 1.0f, false, false},
        {"right arrow: to the right", {}, {GLFW_KEY_RIGHT}, 0, 0, 0.5, H0, V0, P0 + R0 * 5.0f, 1.0f, false, false},
        {"up and down arrows: forward only", {}, {GLFW_KEY_UP, GLFW_KEY_DOWN}, 0, 0, 0.5, H0, V0, P0 + D0 * 5.0f, 1.0f,
         false, false},
        {"left and right arrows: left only", {}, {GLFW_KEY_LEFT, GLFW_KEY_RIGHT}, 0, 0, 0.5, H0, V0, P0 - R0 * 5.0f,
         1.0f, false, false},
        {"up arrow with the left button: only turns", {Left}, {GLFW_KEY_UP}, -10, 0, 0.1, H0 + 1.5f, V0, P0, 1.0f,
         true, false},
        {"left and middle buttons: looking wins", {Left, Middle}, {}, 0, -10, 0.1, H0, V0 + 1.5f, P0, 1.0f, true,
         false},
        {"key 1: zoom out 0.001 whatever dt", {}, {GLFW_KEY_1}, 5, 5, 3.0, H0, V0, P0, 1.001f, false, false},
        {"key 2: zoom in 0.001", {}, {GLFW_KEY_2}, 0, 0, 0.1, H0, V0, P0, 0.999f, false, false},
        {"key 1 with an arrow: the arrow wins", {}, {GLFW_KEY_1, GLFW_KEY_RIGHT}, 0, 0, 0.5, H0, V0, P0 + R0 * 5.0f,
         1.0f, false, false},
        {"Escape is not the camera's: anchor follows", {}, {GLFW_KEY_ESCAPE}, -30, 40, 0.1, H0, V0, P0, 1.0f, false,
         true},
    };
    return cases;
}

// The parameter is an index into flightCases(), and the row's name reaches a failure message
// through SCOPED_TRACE.
class CameraFlight : public testing::TestWithParam<std::size_t> {};

TEST_P(CameraFlight, OneFrameMovesAsExpected)
{
    const FlightCase& row = flightCases()[GetParam()];
    SCOPED_TRACE(row.name);
    ScriptedInput input;
    Camera camera(&input);
    // The row's offsets are counted from (400, 300), so with another starting anchor the remaining
    // checks would mean nothing; hence ASSERT.
    ASSERT_DOUBLE_EQ(camera.anchorX, 400.0);
    ASSERT_DOUBLE_EQ(camera.anchorY, 300.0);
    const glm::mat4 viewBefore = camera.view;
    const glm::mat4 projectionBefore = camera.projection;

    // Input is set only after construction, so the single update is the first to see it.
    input.buttons = row.buttons;
    input.keys = row.keys;
    input.cursorX = 400.0 + row.dx;
    input.cursorY = 300.0 + row.dy;
    camera.update(row.dt);

    EXPECT_NEAR(camera.horizontalAngle, row.horizontal, Tolerance);
    EXPECT_NEAR(camera.verticalAngle, row.vertical, Tolerance);
    EXPECT_NEAR(camera.position.x, row.position.x, Tolerance);
    EXPECT_NEAR(camera.position.y, row.position.y, Tolerance);
    EXPECT_NEAR(camera.position.z, row.position.z, Tolerance);
    EXPECT_NEAR(camera.zoom, row.zoom, 1e-6f);

    // Counts the warps as well as checking the cursor: in the row with the right button at the
    // anchor, the cursor's position alone could not show that a warp took place.
    EXPECT_EQ(input.cursorWarps, row.warped ? 1 : 0);
    if (row.warped) {
        EXPECT_DOUBLE_EQ(input.cursorX, 400.0);
        EXPECT_DOUBLE_EQ(input.cursorY, 300.0);
    }
    EXPECT_DOUBLE_EQ(camera.anchorX, row.anchorMoves ? 400.0 + row.dx : 400.0);
    EXPECT_DOUBLE_EQ(camera.anchorY, row.anchorMoves ? 300.0 + row.dy : 300.0);

    // The view always follows the state; the projection changes with the zoom only.
    expectMatrixNear(camera.view, viewOf(camera.position, camera.horizontalAngle, camera.verticalAngle), "view");
    // Exact comparison works because this is the literal from the table, not the camera's computed
    // zoom.
    if (row.zoom == 1.0f)
        expectMatrixNear(camera.projection, projectionBefore, "projection");
    else
        expectMatrixNear(camera.projection, projectionOf(row.zoom, 800.0f / 600.0f), "projection");
    // The check against viewOf uses the camera's own state; this one ties rows without motion to
    // the view from before the frame.
    if (row.horizontal == H0 && row.vertical == V0 && row.position == P0)
        expectMatrixNear(camera.view, viewBefore, "unchanged view");
}

// The range excludes its end, so a row added to the table becomes a test without a change here.
INSTANTIATE_TEST_SUITE_P(Rows, CameraFlight, testing::Range<std::size_t>(0, flightCases().size()));

TEST(Camera, StartsBehindTheOriginLookingNorthUpright)
{
    ScriptedInput input;
    Camera camera(&input);
    EXPECT_NEAR(camera.direction().y, 1.0f, 1e-5f);
    EXPECT_NEAR(camera.right().x, 1.0f, 1e-5f);
    // Right cross direction is the up vector. A z of +1 rules out an upside-down start, which the
    // two checks before it would let through.
    EXPECT_NEAR(glm::cross(camera.right(), camera.direction()).z, 1.0f, 1e-5f);
    expectMatrixNear(camera.view, viewOf(P0, H0, V0), "view");
    expectMatrixNear(camera.projection, projectionOf(1.0f, 800.0f / 600.0f), "projection");
    // The origin is in front of the camera and on screen.
    const glm::vec4 clip = camera.projection * camera.view * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    // A positive w means in front of the camera, and must hold before dividing by it. The origin
    // lies 10 ahead and 5 below, so y / w is about -5 / (10 * tan 30°) = -0.87, just inside the
    // lower edge.
    EXPECT_GT(clip.w, 0.0f);
    EXPECT_LT(std::abs(clip.x / clip.w), 1.0f);
    EXPECT_LT(std::abs(clip.y / clip.w), 1.0f);
}

TEST(Camera, HeldButtonKeepsTheAnchorAndWarpsEveryFrame)
{
    ScriptedInput input;
    Camera camera(&input);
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
    // Each frame sees only its own 2 px, since the warp puts the cursor back to 250: 3 * 1.5 * 0.1
    // * 2 = 0.9 rad. Without the warp the offsets would be 2, 4 and 6 px and the turn twice as
    // large.
    EXPECT_NEAR(camera.verticalAngle, V0 + 3 * 1.5f * 0.1f * 2.0f, Tolerance);
}

// The cursor rests 10 px above an anchor that does not move, so the same offset counts again in
// each frame: 5 * 0.01 * 10 takes the zoom from 1 to 0.5.
TEST(Camera, MiddleButtonZoomKeepsGrowingWithoutWarp)
{
    ScriptedInput input;
    Camera camera(&input);
    input.buttons = {GLFW_MOUSE_BUTTON_MIDDLE};
    input.cursorY = 290.0;
    for (int frame = 0; frame < 5; ++frame)
        camera.update(0.016);
    EXPECT_NEAR(camera.zoom, 0.5f, 1e-5f);
    EXPECT_EQ(input.cursorWarps, 0);
}

TEST(Camera, ResizePicksUpOnlyWithTheNextZoomChange)
{
    ScriptedInput input;
    Camera camera(&input);
    const glm::mat4 start = camera.projection;
    input.width = 1000;
    input.height = 500;
    // A frame without zoom input must keep the old 4:3 projection although the window is now 2:1.
    camera.update(0.1);
    expectMatrixNear(camera.projection, start, "before zooming");
    input.press(GLFW_KEY_1);
    camera.update(0.1);
    expectMatrixNear(camera.projection, projectionOf(1.001f, 2.0f), "after zooming");
}

TEST(Camera, MinimisedWindowKeepsTheLastGoodProjection)
{
    ScriptedInput input;
    Camera camera(&input);
    const glm::mat4 good = camera.projection;
    // Covers both sides zero, then height and width alone, as a zero height breaks the aspect
    // ratio by division and a zero width makes it 0.
    for (const auto& size : {std::pair<int, int>{0, 0}, {800, 0}, {0, 600}}) {
        input.width = size.first;
        input.height = size.second;
        // Both ways of zooming are tried at each size, because either one asks for a new
        // projection.
        input.keys = {GLFW_KEY_1};
        camera.update(0.1);
        input.keys.clear();
        input.buttons = {GLFW_MOUSE_BUTTON_MIDDLE};
        input.cursorY = 310.0;
        camera.update(0.1);
        input.buttons.clear();
        input.cursorY = 300.0;
        EXPECT_TRUE(allFinite(camera.projection)) << size.first << " x " << size.second;
        expectMatrixNear(camera.projection, good, "minimised");
    }
    // The zoom went on changing meanwhile; restoring the window applies it.
    input.width = 800;
    input.height = 600;
    // A zoom change is needed here, as the new size alone does not rebuild the projection. The
    // three rounds added 0.001 + 0.1 each, so this frame ends near zoom 1.304; the expectation
    // reads camera.zoom to follow that sum.
    input.keys = {GLFW_KEY_1};
    camera.update(0.1);
    expectMatrixNear(camera.projection, projectionOf(camera.zoom, 800.0f / 600.0f), "restored");
}

// Here there is no earlier good projection to keep, so the constructor itself has to come up with
// a finite one.
TEST(Camera, StartingMinimisedGivesAFiniteProjection)
{
    ScriptedInput input;
    input.width = 0;
    input.height = 0;
    Camera camera(&input);
    EXPECT_TRUE(allFinite(camera.projection));
    EXPECT_TRUE(allFinite(camera.view));
}

TEST(Camera, ZoomDrivenToZeroKeepsTheLastGoodProjection)
{
    ScriptedInput input;
    Camera camera(&input);
    const glm::mat4 good = camera.projection;
    input.buttons = {GLFW_MOUSE_BUTTON_MIDDLE};
    input.cursorY = 200.0; // 100 px up: zoom 1 - 0.01 * 100 = 0, a field of view of nothing
    camera.update(0.1);
    // The zoom value does reach zero; only the projection holds back, since a zero field of view
    // would mean dividing by tan(0).
    EXPECT_NEAR(camera.zoom, 0.0f, 1e-6f);
    EXPECT_TRUE(allFinite(camera.projection));
    expectMatrixNear(camera.projection, good, "zero zoom");
}

// 200 frames of 0.15 rad make 30 rad, nearly five turns, so the view passes close to straight up
// and straight down many times, where an up vector fixed to +z would line up with the direction.
TEST(Camera, AnyVerticalAngleGivesAFiniteView)
{
    ScriptedInput input;
    Camera camera(&input);
    input.buttons = {GLFW_MOUSE_BUTTON_LEFT};
    input.cursorY = 299.0;
    for (int frame = 0; frame < 200; ++frame) {
        camera.update(0.1); // +0.15 rad per frame, several turns
        ASSERT_TRUE(allFinite(camera.view)) << "frame " << frame;
        // The held button warped the cursor back to 300, so it must be moved up 1 px again or the
        // next frame would not turn.
        input.cursorY = 299.0;
    }
}

} // namespace
