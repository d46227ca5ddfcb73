/*
 * Presses function keys through a scripted input and checks what DisplayOptions prints, what it
 * does to GL state, and what it changes on the water, the wheel track and the window title. The
 * fixture builds a small scene with real GL objects; `hold` runs updates with keys down and
 * returns the printed text, and `rest` lets the cooldown pass in one keyless update. An accepted
 * key restarts the cooldown, so a press meant to act needs `rest`, or enough held time, before it.
 */
#include "app/DisplayOptions.h"

#include "game/Terrain.h"
#include "gfx/ShaderProgram.h"
#include "gfx/Texture.h"
#include "scene/Keys.h"
#include "scene/Scene.h"
#include "scene/Sun.h"
#include "scene/WheelTrack.h"
#include "support/GlContext.h"
#include "support/TestPaths.h"
#include "tools/scripted/ScriptedInput.h"
#include "tools/support/BmpWriter.h"
#include "tools/support/WriteFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The colour mode the fixture gives the water, expected again when F9 turns transparency back on;
// the next one is expected while it is off.
constexpr int WaterColorMode = 4;
constexpr int WaterOpaqueColorMode = 1;

// A 2 x 2 24-bit BMP, enough to make a Texture.
std::string writeTinyTexture(const std::string& dir)
{
    std::vector<unsigned char> bgr(2 * 2 * 3);
    for (std::size_t i = 0; i < bgr.size(); ++i)
        bgr[i] = static_cast<unsigned char>(i * 7);
    const std::string path = dir + "/tiny.bmp";
    writeFileBytes(path, encodeBgrBmp(2, 2, bgr));
    return path;
}

GLint textureParameter(GLuint texture, GLenum name)
{
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    glBindTexture(GL_TEXTURE_2D, 0);
    return value;
}

GLint polygonMode()
{
    // The query writes two values, front and back, so the array needs both places although one is
    // returned.
    GLint modes[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, modes);
    return modes[0];
}

class DisplayOptionsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The paths are relative, so the tests need a working directory that sits beside `shader`.
        shadowProgram = std::make_unique<ShaderProgram>("../shader/shadow.vert", "../shader/shadow.frag");
        particleProgram = std::make_unique<ShaderProgram>("../shader/particle.vert", "../shader/particle.frag");
        const std::string dir = makeTempDir("brimvolley-options-");
        textures.push_back(std::make_unique<Texture>(writeTinyTexture(dir)));
        textures.push_back(std::make_unique<Texture>(writeTinyTexture(dir)));

        scene.input = &input;
        sun = std::make_shared<Sun>(&scene, nullptr, shadowProgram.get(), glm::mat4(1.0f));
        water = std::make_shared<Terrain>(2, 2, 0.1f, std::vector<float>(4, 0.0f), &scene, nullptr, nullptr,
                                          WaterColorMode);
        wheelTrack = std::make_shared<WheelTrack>(8, &scene, nullptr, particleProgram.get(), glm::mat4(1.0f));
        scene.sun = sun.get();
        scene.water = water.get();
        scene.wheelTrack = wheelTrack.get();
        // Takes the addresses of the scene and the texture list, so it is made after both are
        // filled.
        options = std::make_unique<DisplayOptions>(&scene, "Brimvolley 27.06.2014", &textures);
    }

    void TearDown() override
    {
        // Polygon mode belongs to the GL context, not to the fixture, so a test that ends in wire
        // frame would hand it on to later drawing.
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        EXPECT_EQ(takeGlError(), 0u);
    }

    // Runs frames of `dt` with `keys` held and returns what was printed.
    std::string hold(std::initializer_list<int> keys, int frames, double dt)
    {
        for (int key : keys)
            input.press(key);
        // Capture covers the updates alone, and the keys stay down through all of them, so a long
        // hold can act more than once.
        testing::internal::CaptureStdout();
        for (int i = 0; i < frames; ++i)
            options->update(dt);
        const std::string out = testing::internal::GetCapturedStdout();
        input.releaseAll();
        return out;
    }

    // Lets the cooldown run out without any key.
    void rest() { options->update(DisplayOptions::KeyCooldown); }

    std::vector<GLuint> affectedTextures() const
    {
        return {sun->depthTexture(), textures[0]->id(), textures[1]->id()};
    }

    // Members are destroyed in reverse order: `options` goes first, while the objects it was given
    // pointers to still exist.
    ScriptedInput input;
    Scene scene;
    std::unique_ptr<ShaderProgram> shadowProgram;
    std::unique_ptr<ShaderProgram> particleProgram;
    std::vector<std::unique_ptr<Texture>> textures;
    std::shared_ptr<Sun> sun;
    std::shared_ptr<Terrain> water;
    std::shared_ptr<WheelTrack> wheelTrack;
    std::unique_ptr<DisplayOptions> options;
};

// The switches start out describing what the world really shows, so that the
// first press of each key turns the picture the way its line says: filled
// polygons, linear mip-mapped filtering on the shadow map and every texture,
// see-through water and the blending particle program; no key acts before
// the first cooldown runs out.
TEST_F(DisplayOptionsTest, StartsWithTheStateTheWorldSetsUp)
{
    EXPECT_EQ(options->wireframe, polygonMode() == GL_LINE);
    for (const GLuint texture : affectedTextures()) {
        EXPECT_EQ(textureParameter(texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR) << texture;
        EXPECT_EQ(textureParameter(texture, GL_TEXTURE_MAG_FILTER), GL_LINEAR) << texture;
    }
    EXPECT_FALSE(options->nearestFilter);
    EXPECT_EQ(options->mipmapMode, 2) << "linear, as the textures are made";
    EXPECT_TRUE(options->transparency);
    EXPECT_EQ(water->colorMode, WaterColorMode) << "the water starts see-through";
    ASSERT_NE(options->particleShader, nullptr);
    ASSERT_NE(options->particleNoAShader, nullptr);
    EXPECT_NE(options->particleShader->id(), options->particleNoAShader->id());
    EXPECT_EQ(hold({GLFW_KEY_F4}, 1, 0.0), "") << "a key waits for the first cooldown";
}

TEST_F(DisplayOptionsTest, KeysWaitForTheCooldownThenRepeatEveryHalfSecond)
{
    // 0.4 s of summed steps is not enough; the fifth 0.1 s step reaches 0.5.
    EXPECT_EQ(hold({GLFW_KEY_F3}, 4, 0.1), "");
    EXPECT_EQ(hold({GLFW_KEY_F3}, 1, 0.1), "Wire frame turned on\n");
    EXPECT_EQ(polygonMode(), GL_LINE);

    // Held for 1.2 s after the cooldown ran out: at the start, after 0.5 s and after 1.0 s.
    rest();
    // The first frame acts at once, then every fifth: frames 1, 6 and 11. Starting from wire frame
    // on, three turns end in filled polygons; frames 12 and 13 gather just 0.2 s.
    const std::string out = hold({GLFW_KEY_F3}, 13, 0.1);
    EXPECT_EQ(out, "Wire frame turned off\nWire frame turned on\nWire frame turned off\n");
    EXPECT_EQ(polygonMode(), GL_FILL);
}

TEST_F(DisplayOptionsTest, OnlyTheFirstHeldKeyActs)
{
    rest();
    // Both keys are down in one update; F1 is answered and F3 has no effect, as the unchanged wire
    // frame flag shows.
    EXPECT_EQ(hold({GLFW_KEY_F1, GLFW_KEY_F3}, 1, 0.01), "No help\n");
    EXPECT_FALSE(options->wireframe);
    // F6 and F7 print nothing but still restart the cooldown.
    rest();
    EXPECT_EQ(hold({GLFW_KEY_F6, GLFW_KEY_F8}, 1, 0.01), "");
    // F8 stays silent 0.01 s after the F6 press, which shows that F6 used up the cooldown; a
    // further full step makes F8 answer.
    EXPECT_EQ(hold({GLFW_KEY_F8}, 1, 0.01), "");
    EXPECT_EQ(hold({GLFW_KEY_F8}, 1, DisplayOptions::KeyCooldown), "Frustum culling is not implemented\n");
}

TEST_F(DisplayOptionsTest, MipmapModesCycleAndSetTheMinificationFilter)
{
    // Rows stand in cycle order. The starting mode is linear, so the first press wraps round to
    // off and the third returns to linear.
    const std::pair<const char*, GLint> expected[] = {
        {"MipMap is off\n", GL_LINEAR},
        {"MipMap quality is set to nearest\n", GL_NEAREST_MIPMAP_NEAREST},
        {"MipMap quality is set to linear\n", GL_LINEAR_MIPMAP_LINEAR},
    };
    for (const auto& [message, filter] : expected) {
        rest();
        EXPECT_EQ(hold({GLFW_KEY_F5}, 1, 0.01), message);
        for (GLuint texture : affectedTextures()) {
            EXPECT_EQ(textureParameter(texture, GL_TEXTURE_MIN_FILTER), filter);
            EXPECT_EQ(textureParameter(texture, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
        }
    }
}

TEST_F(DisplayOptionsTest, NearestFilteringThenMipmapsLeavesMagnificationNearest)
{
    rest();
    EXPECT_EQ(hold({GLFW_KEY_F4}, 1, 0.01), "Texture quality is set to nearest\n");
    for (GLuint texture : affectedTextures()) {
        EXPECT_EQ(textureParameter(texture, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
        EXPECT_EQ(textureParameter(texture, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    }
    rest();
    // Switching mipmaps off rewrites the minification filter to linear but leaves magnification as
    // F4 set it.
    EXPECT_EQ(hold({GLFW_KEY_F5}, 1, 0.01), "MipMap is off\n");
    for (GLuint texture : affectedTextures()) {
        EXPECT_EQ(textureParameter(texture, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
        EXPECT_EQ(textureParameter(texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    }
    rest();
    EXPECT_EQ(hold({GLFW_KEY_F4}, 1, 0.01), "Texture quality is set to linear\n");
    for (GLuint texture : affectedTextures())
        EXPECT_EQ(textureParameter(texture, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
}

TEST_F(DisplayOptionsTest, FrameTimeReadoutInTheTitleAndBack)
{
    rest();
    EXPECT_EQ(hold({GLFW_KEY_F2}, 1, 0.016), "Frame time turned on\n");
    EXPECT_EQ(input.title, "Brimvolley 27.06.2014 Frametime: 16 ms");
    // No key is down here: the title follows the step of each update while the readout is on.
    // 0.0123456789 s is 12.3456789 ms, shown with six significant digits.
    options->update(0.0123456789);
    EXPECT_EQ(input.title, "Brimvolley 27.06.2014 Frametime: 12.3457 ms");

    rest();
    EXPECT_EQ(hold({GLFW_KEY_F2}, 1, 0.016), "Frame time turned off\n");
    EXPECT_EQ(input.title, "Brimvolley 27.06.2014");
    // An unchanged count after another update shows that the title is left alone once the readout
    // is off, not set again to the same text.
    const std::size_t titlesSet = input.titles.size();
    options->update(0.02);
    EXPECT_EQ(input.titles.size(), titlesSet);
}

TEST_F(DisplayOptionsTest, TransparencySwitchesTheMarksProgramAndTheWater)
{
    rest();
    EXPECT_EQ(hold({GLFW_KEY_F9}, 1, 0.01), "Transparency turned off\n");
    EXPECT_EQ(wheelTrack->program, options->particleNoAShader.get());
    EXPECT_EQ(water->colorMode, WaterOpaqueColorMode);

    rest();
    EXPECT_EQ(hold({GLFW_KEY_F9}, 1, 0.01), "Transparency turned on\n");
    EXPECT_EQ(wheelTrack->program, options->particleShader.get());
    // Turning transparency back on brings in the program DisplayOptions holds, not the one the
    // fixture gave the track.
    EXPECT_NE(wheelTrack->program, particleProgram.get());
    EXPECT_EQ(water->colorMode, WaterColorMode);
}

} // namespace
