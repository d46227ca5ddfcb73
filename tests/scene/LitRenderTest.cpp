// The lit pass through the game's lit shaders (generic.vert, generic.frag), read back from the window.
#include "support/RenderWorld.h"

#include "gfx/Gl.h"
#include "gfx/Texture.h"
#include "scene/ColorModes.h"
#include "support/GlContext.h"
#include "support/TestPaths.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int NeutralMode = ColorMode::Plain;
constexpr int ShellMode = ColorMode::SelfLit;
constexpr int TankMode = ColorMode::Tank;
constexpr int GroundMode = ColorMode::Ground;
constexpr int WaterMode = ColorMode::Water;

const glm::vec3 Up(0, 0, 1);

void expectNoGlError(const char* after) { EXPECT_EQ(takeGlError(), static_cast<unsigned>(GL_NO_ERROR)) << after; }

// A frame of `world`, read back from the 800 x 600 window as RGB bytes.
std::vector<unsigned char> renderedPicture(RenderWorld& world)
{
    world.renderFrame();
    std::vector<unsigned char> rgb(std::size_t(800) * 600 * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 800, 600, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return rgb;
}

TEST(LitProgram, AcceptsEveryInputTheGameSends)
{
    RenderWorld world;
    const GLuint litId = world.litProgram.id();
    for (const char* name : {"position", "normal", "uv"})
        EXPECT_GE(glGetAttribLocation(litId, name), 0) << name;
    // Every uniform the lit pass sets is read, but "MV", which this lighting
    // has no use for (setting a uniform the program lacks is a no-op).
    for (const char* name : {"M", "V", "MVP", "depthBiasMVP", "lightColor", "lightPower", "lightPosition",
                             "colorTexture", "shadowMap", "colorMode", "uniformColor"})
        EXPECT_GE(glGetUniformLocation(litId, name), 0) << name;
    const GLuint shadow = world.shadowProgram.id();
    EXPECT_GE(glGetAttribLocation(shadow, "position"), 0);
    EXPECT_GE(glGetUniformLocation(shadow, "depthMVP"), 0);
    EXPECT_GE(glGetUniformLocation(shadow, "M"), 0);
    expectNoGlError("lookups");
}

// The sun's light (a white point light of power 45 at (0, 0, 5)) reaches
// the program each lit draw really uses, the variants included, and lights
// the ground most straight under it.
TEST(LitRender, TheSunsLightReachesTheProgramEachDrawUses)
{
    RenderWorld world;
    world.add(quadArrays({-4, -4, 0}, {8, 0, 0}, {0, 8, 0}, Up), GroundMode);
    world.renderFrame();
    const ShaderProgram& used = world.scene.litProgram(world.litProgram, GroundMode);
    EXPECT_EQ(&used, &world.calmPlainProgram) << "nothing struck, no colour texture";
    const auto uniform = [&](const char* name) {
        glm::vec4 value(-1.0f);
        glGetUniformfv(used.id(), glGetUniformLocation(used.id(), name), &value[0]);
        return value;
    };
    EXPECT_EQ(uniform("lightColor"), glm::vec4(1, 1, 1, 1));
    EXPECT_EQ(uniform("lightPower"), glm::vec4(45, 45, 45, 1));
    EXPECT_EQ(glm::vec3(uniform("lightPosition")), glm::vec3(0, 0, 5));
    EXPECT_GT(luminance(world.colorAt({0, 0, 0})), luminance(world.colorAt({3, 3, 0})) + 0.05f)
        << "brightest under the light";
    expectNoGlError("light");
}

TEST(LitRender, SideFacingTheLightIsBrighter)
{
    RenderWorld world;
    // Two walls with the same normal towards the camera (-y); the light at
    // (0, 0, 5) stands in front of the far one and behind the near one, at
    // the same distance from both.
    world.add(quadArrays({-1, 2, 0}, {2, 0, 0}, {0, 0, 1.2f}, {0, -1, 0}), NeutralMode);
    world.add(quadArrays({-1, -2, 0}, {2, 0, 0}, {0, 0, 1.2f}, {0, -1, 0}), NeutralMode);
    world.renderFrame();
    expectNoGlError("render");
    const float lit = luminance(world.colorAt({0, 2, 0.6f}));
    const float away = luminance(world.colorAt({0, -2, 0.6f}));
    EXPECT_GT(away, 0.02f) << "the side facing away still gets ambient light";
    EXPECT_GT(lit, 1.5f * away);
}

TEST(LitRender, RaisedQuadCastsAShadowWhereItStands)
{
    RenderWorld world;
    world.add(quadArrays({-4, -4, 0}, {8, 0, 0}, {0, 8, 0}, Up), NeutralMode);
    world.add(quadArrays({-0.6f, -0.6f, 1.5f}, {1.2f, 0, 0}, {0, 1.2f, 0}, Up), NeutralMode);
    world.renderFrame();
    expectNoGlError("render with the raised quad");
    const float shadowed = luminance(world.colorAt({0, 0, 0}));
    const float nearEdgeInside = luminance(world.colorAt({0.5f, 0, 0}));
    const float nearEdgeOutside = luminance(world.colorAt({0.7f, 0, 0}));
    const float outside = luminance(world.colorAt({0, 1.5f, 0}));
    const float roof = luminance(world.colorAt({0, 0, 1.5f}));

    world.scene.removeAt(world.scene.objectCount() - 1);
    world.renderFrame();
    const float unshadowed = luminance(world.colorAt({0, 0, 0}));

    EXPECT_LT(shadowed, 0.6f * unshadowed);
    EXPECT_LT(shadowed, 0.8f * outside);
    EXPECT_LT(nearEdgeInside, 0.8f * nearEdgeOutside) << "the shadow sits under its caster, not beside it";
    EXPECT_GT(roof, 1.3f * shadowed) << "the caster's own top is lit";
}

TEST(LitRender, LowCasterShadowReachesTheGroundBelowIt)
{
    RenderWorld world;
    world.add(quadArrays({-4, -4, 0}, {8, 0, 0}, {0, 8, 0}, Up), NeutralMode);
    // A plate a quarter unit up; the camera sees a strip of ground under its near edge.
    world.add(quadArrays({1.0f, -1.0f, 0.25f}, {2, 0, 0}, {0, 2, 0}, Up), NeutralMode);
    world.renderFrame();
    expectNoGlError("render");
    const glm::vec3 underEdge(2.0f, -0.95f, 0.0f);
    ASSERT_LT(world.pixelOf(underEdge).y + 3, world.pixelOf({2.0f, -1.0f, 0.25f}).y)
        << "the ground point shows below the plate's edge";
    const float under = luminance(world.colorAt(underEdge));
    const float before = luminance(world.colorAt({2.0f, -1.3f, 0.0f}));
    EXPECT_LT(under, 0.8f * before) << "a bias larger than the gap would light the ground under the plate";
}

TEST(LitRender, LitGroundIsFreeOfShadowAcne)
{
    RenderWorld world;
    // A gently tilted ground, the case where an unbiased lookup speckles.
    world.add(quadArrays({-4, -4, 0}, {8, 0, 0.8f}, {0, 8, 0.4f}, glm::normalize(glm::vec3(-0.1f, -0.05f, 1.0f))),
              NeutralMode);
    world.renderFrame();
    expectNoGlError("render");
    const glm::ivec2 centre = world.pixelOf({1.5f, -1.0f, 0.375f});
    constexpr int Side = 24;
    unsigned char rgb[Side * Side * 3] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(centre.x - Side / 2, centre.y - Side / 2, Side, Side, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    // Neighbouring pixels of a smoothly lit surface differ by a level or two.
    int worstStep = 0;
    for (int y = 0; y < Side; ++y)
        for (int x = 1; x < Side; ++x)
            for (int c = 0; c < 3; ++c) {
                const int a = rgb[(y * Side + x) * 3 + c];
                const int b = rgb[(y * Side + x - 1) * 3 + c];
                worstStep = std::max(worstStep, std::abs(a - b));
            }
    EXPECT_LE(worstStep, 4);
    EXPECT_GT(rgb[0], 20) << "the patch is lit";
}

class TexturedLitRender : public testing::Test {
protected:
    void SetUp() override
    {
        folder = makeTempDir("brimvolley_render_");
        const std::string path = folder + "/two.bmp";
        // Left texel red, right texel blue.
        writeRowBitmap(path, {glm::u8vec3(230, 30, 20), glm::u8vec3(20, 40, 230)});
        texture = std::make_unique<Texture>(path);
    }
    void TearDown() override
    {
        texture.reset();
        std::filesystem::remove_all(folder);
    }
    std::string folder;
    std::unique_ptr<Texture> texture;
};

TEST_F(TexturedLitRender, ShellShowsItsTexture)
{
    RenderWorld world;
    world.add(quadArrays({-2, -1, 0.5f}, {4, 0, 0}, {0, 2, 0}, Up), ShellMode, texture.get());
    world.renderFrame();
    expectNoGlError("render");
    const glm::vec3 left = world.colorAt({-1.0f, 0, 0.5f});
    const glm::vec3 right = world.colorAt({1.0f, 0, 0.5f});
    EXPECT_GT(left.r, 0.6f);
    EXPECT_LT(left.b, 0.3f);
    EXPECT_GT(right.b, 0.6f);
    EXPECT_LT(right.r, 0.3f);
}

TEST_F(TexturedLitRender, WaterIsTexturedAndSeeThrough)
{
    RenderWorld world;
    world.add(quadArrays({-2, -1, 0.3f}, {4, 0, 0}, {0, 2, 0}, Up), WaterMode, texture.get());
    world.renderFrame();
    const glm::vec3 overBlack = world.colorAt({-1.0f, 0, 0.3f});
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    world.renderFrame();
    const glm::vec3 overWhite = world.colorAt({-1.0f, 0, 0.3f});
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    expectNoGlError("render");
    EXPECT_GT(overBlack.r, 1.5f * overBlack.b) << "the red texel shows";
    for (int c = 0; c < 3; ++c)
        EXPECT_GT(overWhite[c] - overBlack[c], 0.05f) << "what lies behind shows through, channel " << c;
    EXPECT_LT(overWhite.b, 0.95f) << "but the water is there";
}

TEST_F(TexturedLitRender, MaterialsThatDoNotReadTheColourTextureDrawWithoutItsLookupAndLookTheSame)
{
    RenderWorld world;
    const ShaderProgram& lit = world.litProgram;
    struct Case {
        int mode;
        const ShaderProgram* calm;   // what draws it while nothing is struck
        const ShaderProgram* struck; // and while a strike shows
    };
    const Case cases[] = {
        {NeutralMode, &world.calmPlainProgram, &world.plainProgram},
        {ShellMode, &world.calmProgram, &lit},
        {TankMode, &world.calmPlainProgram, &world.plainProgram},
        {GroundMode, &world.calmPlainProgram, &world.plainProgram},
        {WaterMode, &world.calmProgram, &lit},
    };
    for (const Case& c : cases)
        EXPECT_EQ(&world.scene.litProgram(lit, c.mode), c.calm) << "mode " << c.mode;
    world.scene.strikeLight.flash = glm::vec4(0.0f, 0.0f, 1.0f, 2.0f);
    for (const Case& c : cases)
        EXPECT_EQ(&world.scene.litProgram(lit, c.mode), c.struck) << "mode " << c.mode << ", a flash";
    EXPECT_EQ(world.plainProgram.locations().colorTexture, -1) << "the lookup is left out";
    EXPECT_EQ(world.calmPlainProgram.locations().colorTexture, -1);
    EXPECT_EQ(world.calmPlainProgram.locations().strikeFlash, -1);

    // Every material on a textured quad, with the flash and without: the
    // same picture as the lit program (and its calm variant) draw.
    for (int k = 0; k < 5; ++k)
        world.add(quadArrays({-2.4f + 1.0f * float(k), -1, 0.2f}, {0.9f, 0, 0}, {0, 2, 0}, Up), cases[k].mode,
                  texture.get());
    const auto picture = [&] { return renderedPicture(world); };
    for (const float flash : {2.0f, 0.0f}) {
        world.scene.strikeLight.flash.w = flash;
        world.scene.setPlainVariants(&world.plainProgram, &world.calmPlainProgram);
        const std::vector<unsigned char> withVariants = picture();
        world.scene.setCalmVariant(&lit, &world.calmProgram); // forgets the plain variants
        EXPECT_EQ(&world.scene.litProgram(lit, GroundMode), flash > 0.0f ? &lit : &world.calmProgram);
        EXPECT_TRUE(picture() == withVariants) << "flash " << flash;
    }
    expectNoGlError("render");
}

// Every material but the water writes alpha 1, so the scene draws those with
// blending off: the same picture as with blending on, and the blending state
// is what it was before the frame.
TEST_F(TexturedLitRender, OpaqueMaterialsDrawWithoutBlendingAndLookTheSame)
{
    RenderWorld world;
    const ShaderProgram& lit = world.litProgram;
    const int modes[] = {NeutralMode, ShellMode, TankMode, GroundMode, WaterMode};
    for (const int mode : modes) {
        EXPECT_EQ(world.scene.drawsOpaque(lit, mode), mode != WaterMode) << "mode " << mode;
        world.add(quadArrays({-2.4f + 1.0f * float(mode), -1, 0.2f}, {0.9f, 0, 0}, {0, 2, 0}, Up), mode,
                  texture.get());
    }
    // A neutral quad over the water and one under a tank's: overlaps show
    // whether the blend of each draw is right.
    world.add(quadArrays({-0.6f, -0.5f, 0.3f}, {2.0f, 0, 0}, {0, 1, 0}, Up), NeutralMode);
    world.add(quadArrays({1.2f, -0.5f, 0.25f}, {1.5f, 0, 0}, {0, 1, 0}, Up), WaterMode, texture.get());
    EXPECT_FALSE(world.scene.drawsOpaque(world.calmProgram, GroundMode)) << "only draws made for the lit program";
    const auto picture = [&] { return renderedPicture(world); };
    for (const float flash : {0.0f, 2.0f}) {
        world.scene.strikeLight.flash = glm::vec4(0.0f, 0.0f, 1.0f, flash);
        world.litPrograms.attachTo(world.scene);
        const std::vector<unsigned char> opaque = picture();
        EXPECT_TRUE(glIsEnabled(GL_BLEND)) << "blending is back on after the frame";
        glDisable(GL_BLEND);
        world.renderFrame();
        EXPECT_FALSE(glIsEnabled(GL_BLEND)) << "and stays off when it was off";
        glEnable(GL_BLEND);

        world.scene.setCalmVariant(&lit, nullptr); // the lit program alone, every draw blended
        ASSERT_FALSE(world.scene.drawsOpaque(lit, GroundMode));
        const std::vector<unsigned char> blended = picture();
        EXPECT_TRUE(opaque == blended) << "flash " << flash;
        EXPECT_NE(std::count(opaque.begin(), opaque.end(), 0), std::ptrdiff_t(opaque.size())) << "something shows";
    }
    expectNoGlError("render");
}

TEST(LitRender, UnknownModesDrawTheNeutralMaterial)
{
    RenderWorld world;
    auto quad = world.add(quadArrays({-2, -2, 0}, {4, 0, 0}, {0, 4, 0}, Up), NeutralMode);
    const glm::vec3 where(0.5f, -0.5f, 0);
    world.renderFrame();
    const glm::vec3 neutral = world.colorAt(where);
    for (const int mode : {5, -1, 1000}) {
        quad->colorMode = mode;
        world.renderFrame();
        const glm::vec3 got = world.colorAt(where);
        EXPECT_EQ(got, neutral) << "mode " << mode;
    }
    quad->colorMode = GroundMode;
    world.renderFrame();
    EXPECT_NE(world.colorAt(where), neutral) << "the ground has a material of its own";
    expectNoGlError("render");
}

} // namespace
