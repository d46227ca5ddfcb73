// The overlay draws into the framebuffer and leaves the GL state as it found it.
#include "app/Overlay.h"

#include "app/HudModel.h"
#include "game/Gun.h"
#include "game/Match.h"
#include "game/Tank.h"
#include "game/Turret.h"
#include "gfx/ShaderProgram.h"
#include "scene/Camera.h"
#include "scene/Scene.h"
#include "support/GlContext.h"
#include "support/ScriptedInput.h"
#include "support/TestPaths.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <stdexcept>

namespace {

constexpr int Width = 800;
constexpr int Height = 600;

// Top-left coordinates (as the overlay lays out, at scale 1) of points
// inside the corner bars, 10 pixels from their left ends: the bars start
// right of a 36-pixel label column at the 14-pixel margin, rows are 26 apart
// and the bars 14 high, starting 2 below the row's top.
const glm::ivec2 FirstBarInside(50 + 10, 14 + 2 + 7);
const glm::ivec2 SecondBarInside(50 + 10, 14 + 26 + 2 + 7);
const glm::ivec2 FirstBarMiddle(50 + 80, 14 + 2 + 7);

std::array<unsigned char, 4> pixelAt(glm::ivec2 topLeft)
{
    std::array<unsigned char, 4> rgba{};
    glReadPixels(topLeft.x, Height - 1 - topLeft.y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

// Count of pixels in a top-left-based rectangle that are not black.
int litPixels(glm::ivec2 topLeft, glm::ivec2 size)
{
    std::vector<unsigned char> rgba(std::size_t(size.x) * std::size_t(size.y) * 4);
    glReadPixels(topLeft.x, Height - topLeft.y - size.y, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    int lit = 0;
    for (std::size_t k = 0; k < rgba.size(); k += 4)
        if (rgba[k] + rgba[k + 1] + rgba[k + 2] > 0)
            ++lit;
    return lit;
}

HudModel twoTanks(double firstHealth, double secondHealth)
{
    HudModel hud;
    hud.width = Width;
    hud.height = Height;
    hud.turnText = "Player 1";
    hud.tanks.resize(2);
    hud.tanks[0].label = "P1";
    hud.tanks[0].health = healthBar(firstHealth);
    hud.tanks[1].label = "P2";
    hud.tanks[1].health = healthBar(secondHealth);
    return hud;
}

void clearToBlack()
{
    glViewport(0, 0, Width, Height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

class OverlayDrawTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { overlay = new Overlay(nullptr, nullptr); }
    static void TearDownTestSuite()
    {
        delete overlay;
        overlay = nullptr;
    }
    void SetUp() override
    {
        takeGlError();
        clearToBlack();
    }

    static Overlay* overlay; // built from the default files: tests run from tests/
};

Overlay* OverlayDrawTest::overlay = nullptr;

TEST_F(OverlayDrawTest, DrawsTheCornerBarsInTheTanksColours)
{
    overlay->draw(twoTanks(1.0, 0.25));
    EXPECT_EQ(takeGlError(), 0u);
    EXPECT_GT(overlay->vertexCount(), 0u);

    const auto first = pixelAt(FirstBarInside);
    EXPECT_LT(first[0], 10);
    EXPECT_GT(first[1], 245);
    const auto second = pixelAt(SecondBarInside);
    EXPECT_NEAR(second[0], 191, 3);
    EXPECT_NEAR(second[1], 64, 3);
    EXPECT_LT(second[2], 10);
    // The labels left of the bars are drawn too.
    EXPECT_GT(litPixels(glm::ivec2(14, 14), glm::ivec2(30, 20)), 20);
}

TEST_F(OverlayDrawTest, AnEmptyBarLeavesItsInsideDark)
{
    overlay->draw(twoTanks(0.0, -1.0));
    // Only the grey of the bar's background: no red or green fill.
    for (const glm::ivec2 at : {FirstBarInside, SecondBarInside}) {
        const auto rgba = pixelAt(at);
        EXPECT_GT(rgba[0], 5);
        EXPECT_LT(rgba[0], 60);
        EXPECT_EQ(rgba[0], rgba[1]);
        EXPECT_EQ(rgba[1], rgba[2]);
    }
}

TEST_F(OverlayDrawTest, RestoresTheStateItChanges)
{
    ShaderProgram other(sourceDir() + "/shader/overlay.vert", sourceDir() + "/shader/overlay.frag");
    glUseProgram(other.id());
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glViewport(10, 20, 300, 200);
    glActiveTexture(GL_TEXTURE1);

    overlay->draw(twoTanks(1.0, 1.0));
    EXPECT_EQ(takeGlError(), 0u);

    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(GLuint(program), other.id());
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLint source = 0;
    GLint dest = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    glGetIntegerv(GL_BLEND_DST_RGB, &dest);
    EXPECT_EQ(source, GL_ONE);
    EXPECT_EQ(dest, GL_ZERO);
    GLint mode[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, mode);
    EXPECT_EQ(mode[0], GL_LINE);
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 10);
    EXPECT_EQ(viewport[1], 20);
    EXPECT_EQ(viewport[2], 300);
    EXPECT_EQ(viewport[3], 200);
    GLint unit = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    EXPECT_EQ(unit, GL_TEXTURE1);

    glUseProgram(0);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

TEST_F(OverlayDrawTest, FillsOverTheWholeFramebufferEvenInWireFrameAndSmallViewport)
{
    // A line-mode draw would leave the bar's inside black; a leftover
    // viewport would put the bar elsewhere; a depth test would hide it
    // behind the cleared-to-near depth.
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glViewport(0, 0, 100, 100);
    glEnable(GL_DEPTH_TEST);
    glClearDepth(0.0);
    glClear(GL_DEPTH_BUFFER_BIT);

    overlay->draw(twoTanks(1.0, 1.0));
    const auto first = pixelAt(FirstBarInside);
    EXPECT_GT(first[1], 245);

    glClearDepth(1.0);
    glDisable(GL_DEPTH_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

TEST_F(OverlayDrawTest, ScalesWithTheFramebufferHeight)
{
    // Laid out for a framebuffer half as high, everything is half the size
    // and half as far from the corner (GL rows count from the bottom).
    HudModel hud = twoTanks(1.0, 1.0);
    overlay->draw(hud);
    const std::size_t vertices = overlay->vertexCount();
    clearToBlack();
    hud.width = Width / 2;
    hud.height = Height / 2;
    overlay->draw(hud);
    EXPECT_EQ(overlay->vertexCount(), vertices);

    const glm::ivec2 halved = FirstBarInside / 2;
    std::array<unsigned char, 4> rgba{};
    glReadPixels(halved.x, hud.height - 1 - halved.y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    EXPECT_GT(rgba[1], 245);
    EXPECT_LT(rgba[0], 10);
    glReadPixels(FirstBarMiddle.x, hud.height - 1 - FirstBarMiddle.y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    EXPECT_EQ(rgba[0] + rgba[1] + rgba[2], 0) << "full-size bar place, past the half-size bar";
}

TEST_F(OverlayDrawTest, DrawsTheMatchSeenThroughTheCamera)
{
    ScriptedInput input;
    Scene scene;
    scene.input = &input;
    auto camera = std::make_shared<Camera>(&input);
    scene.setCamera(camera);
    Match match(&scene, nullptr, nullptr);
    for (const float x : {-3.0f, 3.0f}) {
        auto gun = std::make_shared<Gun>(&scene, nullptr, nullptr, glm::mat4(1.0f));
        auto turret = std::make_shared<Turret>(&scene, nullptr, nullptr, glm::mat4(1.0f));
        match.addTank(std::make_shared<Tank>(gun, turret, &scene, nullptr, nullptr,
                                             glm::translate(glm::mat4(1.0f), glm::vec3(x, 0.0f, 0.0f))));
    }
    Overlay bound(&scene, &match);
    bound.draw();
    EXPECT_EQ(takeGlError(), 0u);
    EXPECT_GT(pixelAt(FirstBarInside)[1], 245);

    // The camera starts 10 behind the origin looking along +y: both tanks
    // are ahead, left and right of the middle, each with its bar over it.
    glm::vec2 left;
    ASSERT_TRUE(projectToPixel(glm::vec3(-3.0f, 0.0f, MarkerLift), camera->view, camera->projection, Width, Height,
                               left));
    EXPECT_GT(litPixels(glm::ivec2(left) - glm::ivec2(20, 3), glm::ivec2(40, 6)), 100);

    // Moved away, the overlay is empty and draws nothing.
    Overlay moved(std::move(bound));
    clearToBlack();
    bound.draw();
    EXPECT_EQ(bound.vertexCount(), 0u);
    EXPECT_EQ(litPixels(glm::ivec2(0, 0), glm::ivec2(Width, 100)), 0);
    moved.draw();
    EXPECT_GT(moved.vertexCount(), 0u);
    EXPECT_EQ(takeGlError(), 0u);
}

// The bottom-left corner, where the "Sound off" mark stands; nothing else
// is drawn there.
const glm::ivec2 SoundOffCorner(0, Height - 60);
const glm::ivec2 SoundOffCornerSize(160, 60);

TEST_F(OverlayDrawTest, MarksMutedSoundInTheBottomLeftCorner)
{
    HudModel hud = twoTanks(1.0, 1.0);
    overlay->draw(hud);
    const std::size_t withoutMark = overlay->vertexCount();
    EXPECT_EQ(litPixels(SoundOffCorner, SoundOffCornerSize), 0);

    clearToBlack();
    hud.soundOff = true;
    overlay->draw(hud);
    EXPECT_EQ(takeGlError(), 0u);
    EXPECT_EQ(overlay->vertexCount(), withoutMark + 8 * 6) << "one quad per letter of \"Sound off\"";
    EXPECT_GT(litPixels(SoundOffCorner, SoundOffCornerSize), 50);
    EXPECT_EQ(litPixels(glm::ivec2(0, 0), glm::ivec2(Width, 14)), 0) << "small, and only in its corner";
}

TEST_F(OverlayDrawTest, FollowsTheMutedFlagItWasGiven)
{
    ScriptedInput input;
    Scene scene;
    scene.input = &input;
    scene.setCamera(std::make_shared<Camera>(&input));
    Match match(&scene, nullptr, nullptr);
    auto gun = std::make_shared<Gun>(&scene, nullptr, nullptr, glm::mat4(1.0f));
    auto turret = std::make_shared<Turret>(&scene, nullptr, nullptr, glm::mat4(1.0f));
    match.addTank(std::make_shared<Tank>(gun, turret, &scene, nullptr, nullptr, glm::mat4(1.0f)));
    Overlay bound(&scene, &match);

    bool muted = true;
    bound.draw();
    EXPECT_EQ(litPixels(SoundOffCorner, SoundOffCornerSize), 0) << "no flag given: no mark";

    bound.showSoundOff(&muted);
    clearToBlack();
    bound.draw();
    EXPECT_GT(litPixels(SoundOffCorner, SoundOffCornerSize), 50);

    muted = false;
    clearToBlack();
    bound.draw();
    EXPECT_EQ(litPixels(SoundOffCorner, SoundOffCornerSize), 0);

    muted = true;
    Overlay moved(std::move(bound));
    clearToBlack();
    moved.draw();
    EXPECT_GT(litPixels(SoundOffCorner, SoundOffCornerSize), 50) << "the flag moves with the overlay";
    EXPECT_EQ(takeGlError(), 0u);
}

TEST(OverlayFiles, AMissingOrBrokenFontEndsConstruction)
{
    OverlayFiles missing;
    missing.font = sourceDir() + "/texture/fonts/NoSuchFont.ttf";
    try {
        Overlay overlay(nullptr, nullptr, missing);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Could not open file");
    }

    OverlayFiles broken;
    broken.font = sourceDir() + "/shader/overlay.frag";
    try {
        Overlay overlay(nullptr, nullptr, broken);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Font file is not a usable TrueType font");
    }
    EXPECT_EQ(takeGlError(), 0u);
}

} // namespace
