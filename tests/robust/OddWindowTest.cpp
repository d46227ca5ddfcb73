// Windows and clocks the game does not choose: a minimised window (window and
// framebuffer 0 x 0), resized and high-density windows, and frame steps of
// several seconds from a stalled machine. Afterwards the real World must
// still draw correctly: finite camera matrices, the viewport on the
// framebuffer, no GL error, a picture on screen.
#include "support/LiveWorld.h"
#include "Picture.h"

#include "game/Bullet.h"
#include "game/Gun.h"
#include "game/Match.h"
#include "game/Tank.h"
#include "game/Turret.h"
#include "scene/Camera.h"
#include "scene/Keys.h"
#include "scene/Scene.h"
#include "base/Finite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr double Dt = 1.0 / 60.0;
constexpr int Second = 60; // frames
constexpr int HiddenWidth = 800; // the hidden test window's real back buffer
constexpr int HiddenHeight = 600;
// Seen from the start position at any aspect ratio, the ground and the lake
// fill the bottom centre of the picture and the sky shows above them.
const Region GroundAhead{0.4, 0.0, 0.6, 0.08};
const Region SkyAhead{0.4, 0.55, 0.6, 0.75};
constexpr double MostlyDrawn = 0.9;
constexpr double SamePicture = 0.02;     // share of pixels allowed to differ (the HUD's clock)
constexpr int PixelTolerance = 8;
constexpr int MaxFlightFrames = 200 * Second;

struct Viewport {
    GLint x, y, width, height;
};

Viewport viewport()
{
    GLint v[4] = {-1, -1, -1, -1};
    glGetIntegerv(GL_VIEWPORT, v);
    return {v[0], v[1], v[2], v[3]};
}

void setWindow(ScriptedInput& input, int width, int height, int framebufferWidth, int framebufferHeight)
{
    input.width = width;
    input.height = height;
    input.framebufferWidth = framebufferWidth;
    input.framebufferHeight = framebufferHeight;
}

Picture visiblePicture(const ScriptedInput& input)
{
    return readPicture(input.framebufferWidth, input.framebufferHeight);
}

// Every matrix of a tank is finite, unless the rules sent it off the grid
// (its height is then +infinity).
void expectTankSound(const Tank& tank)
{
    if (std::isinf(tank.origin().z))
        return;
    EXPECT_TRUE(allFinite(tank.model));
    EXPECT_TRUE(allFinite(tank.turret->model));
    EXPECT_TRUE(allFinite(tank.gun->model));
    EXPECT_TRUE(allFinite(tank.muzzleMatrix()));
    EXPECT_TRUE(std::isfinite(tank.health));
}

class OddWindow : public testing::Test {
protected:
    void SetUp() override
    {
        w = std::make_unique<LiveWorld>();
        w->frames(Second / 4, Dt);
    }
    void TearDown() override { w.reset(); }

    // A drawn frame with nothing held, then the checks of a sound picture.
    void expectDrawingSound(const char* when)
    {
        SCOPED_TRACE(when);
        w->frames(2, Dt);
        const Camera& camera = *w->world.scene().getCamera();
        EXPECT_TRUE(allFinite(camera.view));
        EXPECT_TRUE(allFinite(camera.projection));
        const Viewport v = viewport();
        EXPECT_EQ(v.x, 0);
        EXPECT_EQ(v.y, 0);
        EXPECT_EQ(v.width, w->input.framebufferWidth);
        EXPECT_EQ(v.height, w->input.framebufferHeight);
        EXPECT_EQ(w->firstGlError, 0u) << "first GL error in frame " << w->firstGlErrorFrame;
        // Only a framebuffer that fits the hidden window is wholly on screen.
        if (w->input.framebufferWidth > 0 && w->input.framebufferHeight > 0
            && w->input.framebufferWidth <= HiddenWidth && w->input.framebufferHeight <= HiddenHeight) {
            const Picture picture = visiblePicture(w->input);
            EXPECT_GT(drawnShare(picture, GroundAhead), MostlyDrawn);
            EXPECT_GT(skyShare(picture, SkyAhead), MostlyDrawn);
        }
        expectTankSound(w->world.firstTank());
        expectTankSound(w->world.secondTank());
    }

    std::unique_ptr<LiveWorld> w;
};

} // namespace

TEST_F(OddWindow, AMinimisedWindowComesBackWithTheSamePicture)
{
    expectDrawingSound("before");
    const Picture before = visiblePicture(w->input);

    setWindow(w->input, 0, 0, 0, 0);
    w->frames(Second, Dt);
    w->frames(Second / 2, Dt, {GLFW_KEY_1}); // zoom changes rebuild the projection
    w->frames(Second / 2, Dt, {GLFW_KEY_2});
    expectDrawingSound("minimised");

    setWindow(w->input, HiddenWidth, HiddenHeight, HiddenWidth, HiddenHeight);
    expectDrawingSound("restored");
    EXPECT_LT(differingShare(before, visiblePicture(w->input), PixelTolerance), SamePicture);
}

TEST_F(OddWindow, ACameraFlownAndZoomedWhileMinimisedStaysFinite)
{
    setWindow(w->input, 0, 0, 0, 0);
    // A minimised window may report its cursor far outside (Windows parks it
    // at -32000): every mouse control then sees huge offsets.
    w->input.cursorX = -32000.0;
    w->input.cursorY = -32000.0;
    for (const int button : {GLFW_MOUSE_BUTTON_MIDDLE, GLFW_MOUSE_BUTTON_LEFT, GLFW_MOUSE_BUTTON_RIGHT}) {
        w->input.buttons = {button};
        for (int i = 0; i < Second / 2; ++i) {
            w->input.cursorX = (i % 2 == 0) ? -32000.0 : 32000.0;
            w->frame(Dt);
        }
    }
    w->input.buttons.clear();
    w->frames(Second / 2, Dt, {GLFW_KEY_UP, GLFW_KEY_2});
    expectDrawingSound("minimised");

    setWindow(w->input, HiddenWidth, HiddenHeight, HiddenWidth, HiddenHeight);
    w->input.cursorX = HiddenWidth / 2.0;
    w->input.cursorY = HiddenHeight / 2.0;
    w->frames(1, Dt, {GLFW_KEY_1}); // a zoom step in the restored window
    w->frames(1, Dt); // let the cursor anchor follow the cursor again
    const Camera& camera = *w->world.scene().getCamera();
    EXPECT_TRUE(allFinite(camera.view));
    EXPECT_TRUE(allFinite(camera.projection));
    EXPECT_EQ(w->firstGlError, 0u) << "first GL error in frame " << w->firstGlErrorFrame;
    const Viewport v = viewport();
    EXPECT_EQ(v.width, HiddenWidth);
    EXPECT_EQ(v.height, HiddenHeight);
}

TEST_F(OddWindow, TheViewportFollowsEveryFramebufferSize)
{
    struct Size {
        int width, height, framebufferWidth, framebufferHeight;
    };
    const Size sizes[] = {
        {640, 360, 640, 360},
        {400, 300, 800, 600}, // high density: two pixels per screen unit
        {800, 120, 800, 120}, // a letterbox
        {1, 1, 1, 1},
        {3000, 200, 3000, 200}, // wider than the hidden window's back buffer
        {HiddenWidth, HiddenHeight, HiddenWidth, HiddenHeight},
    };
    for (const Size& s : sizes) {
        SCOPED_TRACE(testing::Message() << "window " << s.width << " x " << s.height << ", framebuffer "
                                        << s.framebufferWidth << " x " << s.framebufferHeight);
        setWindow(w->input, s.width, s.height, s.framebufferWidth, s.framebufferHeight);
        // A zoom step in and out, in a window of the new size.
        w->frames(1, Dt, {GLFW_KEY_1});
        w->frames(1, Dt, {GLFW_KEY_2});
        const glm::mat4& projection = w->world.scene().getCamera()->projection;
        EXPECT_NEAR(projection[1][1] / projection[0][0], double(s.width) / s.height, 1e-3 * s.width / s.height);
        if (s.framebufferWidth > 1) {
            expectDrawingSound("resized");
        } else {
            w->frames(2, Dt);
            EXPECT_EQ(viewport().width, 1);
            EXPECT_EQ(viewport().height, 1);
            EXPECT_EQ(w->firstGlError, 0u);
        }
    }
}

TEST_F(OddWindow, FrameStepsOfAStalledMachineLeaveTheMatchGoing)
{
    Match& match = w->world.match();
    Tank& first = w->world.firstTank();

    w->frames(1, 5.0);
    expectDrawingSound("a 5 s stall");

    const float startX = first.origin().x;
    w->frames(1, 5.0, {GLFW_KEY_W}); // five seconds of driving in one step
    EXPECT_NEAR(first.origin().x, startX + 5.0f, 1e-3) << "the first tank faces +x";
    expectDrawingSound("a 5 s stall while driving");

    w->frames(1, 70.0); // longer than a turn
    EXPECT_EQ(match.current, 1u) << "the turn passed";
    expectDrawingSound("a 70 s stall");

    // A charge that spans a stall, then a stall while the shell flies.
    w->frames(1, Dt, {GLFW_KEY_SPACE});
    ASSERT_NE(match.shell, nullptr);
    w->frames(1, 5.0, {GLFW_KEY_SPACE});
    EXPECT_GE(match.shell->flight.power, 5.0);
    w->frames(Second, Dt);
    ASSERT_NE(match.shell, nullptr);
    EXPECT_TRUE(match.shell->launched);
    w->frames(1, 10.0);
    int flight = 0;
    while (match.shell != nullptr && flight++ < MaxFlightFrames)
        w->frame(Dt, flight % Second == 0);
    EXPECT_EQ(match.shell, nullptr) << "the shell came down";
    expectDrawingSound("after the shot");
}
