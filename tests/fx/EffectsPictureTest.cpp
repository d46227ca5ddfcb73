// The sky and the strike effects on screen, drawn with the game's shaders in
// the shared hidden window: where the sky shows, what a strike leaves on the
// ground, how the flash comes and goes, and that every pass leaves the GL
// state as it found it.
#include "support/RenderWorld.h"

#include "fx/EffectLayer.h"
#include "fx/Sky.h"
#include "game/HeightField.h"
#include "gfx/Gl.h"
#include "scene/ColorModes.h"
#include "support/GlContext.h"
#include "support/MatchEvents.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {

constexpr int Width = 800;
constexpr int Height = 600;
// The two colour modes tell ground from other things: scorch marks must show on surfaces of the
// first and not on those of the second.
constexpr int GroundMode = 3;
constexpr int NeutralMode = 0;
constexpr double Frame = 1.0 / 30.0;
const glm::vec3 Up(0, 0, 1);

// Three bytes per pixel, with the bottom row of the picture first, so pixel (x, y) starts at 3 *
// (y * Width + x).
std::vector<std::uint8_t> readColors()
{
    std::vector<std::uint8_t> rgb(std::size_t(Width) * Height * 3);
    // Rows are packed without padding, as the buffer's size assumes. At 800 pixels a row is 2400
    // bytes and would fit the default alignment of 4 as well, but another width might not.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, Width, Height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

// One float per pixel in the same order as readColors, so index p means the same pixel in both. A
// value of 1.0 is the far end of the depth range, where nothing was drawn.
std::vector<float> readDepths()
{
    std::vector<float> depth(std::size_t(Width) * Height);
    glReadPixels(0, 0, Width, Height, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    return depth;
}

MatchEvent strikeAt(const glm::vec3& point, bool underWater = false)
{
    return matchEvent(MatchEvent::Kind::Strike, 0, point, 0.0, underWater);
}

// The largest difference of any channel between the two colours, in levels of 255.
int levelsApart(const glm::vec3& a, const glm::vec3& b)
{
    const glm::vec3 d = glm::abs(a - b) * 255.0f;
    return static_cast<int>(std::lround(std::max({d.r, d.g, d.b})));
}

// A few GL states that the passes around the sky and the sprites rely on.
struct PassState {
    GLint depthFunction = 0;
    GLboolean depthWrites = GL_FALSE;
    GLboolean depthTest = GL_FALSE;
    GLboolean blend = GL_FALSE;
    // The query can return two values, for front and back faces, so there must be room for both.
    // The comparison below uses the first one.
    GLint polygonMode[2] = {0, 0};
    GLint blendSource = 0;
    GLint blendDest = 0;
    GLint program = 0;
    GLint vertexArray = 0;
    GLint arrayBuffer = 0;

    static PassState read()
    {
        PassState s;
        glGetIntegerv(GL_DEPTH_FUNC, &s.depthFunction);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &s.depthWrites);
        s.depthTest = glIsEnabled(GL_DEPTH_TEST);
        s.blend = glIsEnabled(GL_BLEND);
        glGetIntegerv(GL_POLYGON_MODE, s.polygonMode);
        glGetIntegerv(GL_BLEND_SRC_RGB, &s.blendSource);
        glGetIntegerv(GL_BLEND_DST_RGB, &s.blendDest);
        glGetIntegerv(GL_CURRENT_PROGRAM, &s.program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &s.vertexArray);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &s.arrayBuffer);
        return s;
    }
    bool operator==(const PassState& o) const
    {
        return depthFunction == o.depthFunction && depthWrites == o.depthWrites && depthTest == o.depthTest &&
               blend == o.blend && polygonMode[0] == o.polygonMode[0] && blendSource == o.blendSource &&
               blendDest == o.blendDest && program == o.program && vertexArray == o.vertexArray &&
               arrayBuffer == o.arrayBuffer;
    }
};

class EffectsPicture : public testing::Test {
protected:
    // The GL context is shared between tests. Taking a leftover error here keeps TearDown from
    // blaming this test for it.
    void SetUp() override { takeGlError(); }
    void TearDown() override
    {
        // One test switches to wire frame. Resetting it here and not in the test makes sure that
        // an early end can't leave the next test drawing lines.
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        EXPECT_EQ(takeGlError(), 0u) << "GL error";
    }

    // The camera at `eye` looking at `target`.
    void look(const glm::vec3& eye, const glm::vec3& target) { world.camera->view = glm::lookAt(eye, target, Up); }

    RenderWorld world;
};

TEST_F(EffectsPicture, TheSkyFillsOnlyWhatTheWorldLeftEmpty)
{
    // A ground patch seen from above its edge: ground in the lower part of
    // the picture, nothing above it.
    world.add(quadArrays({-4, -4, 0}, {8, 0, 0}, {0, 8, 0}, Up), GroundMode);
    look(glm::vec3(0, -7, 1.5f), glm::vec3(0, 0, 0.5f));
    world.renderFrame();
    const std::vector<std::uint8_t> without = readColors();
    // Taken before the sky is added, so that these depths tell which pixels belong to the world
    // and which were left empty.
    const std::vector<float> depth = readDepths();

    world.scene.add(std::make_shared<Sky>(&world.scene));
    world.renderFrame();
    const std::vector<std::uint8_t> with = readColors();
    const std::vector<float> depthWith = readDepths();

    std::size_t drawn = 0, empty = 0, changed = 0, notSky = 0;
    for (std::size_t p = 0; p < depth.size(); ++p) {
        const std::uint8_t* a = &without[3 * p];
        const std::uint8_t* b = &with[3 * p];
        // A depth below 1.0 means that the ground was drawn here, and its colour must not change
        // by even one level. The remaining pixels must have turned to sky.
        if (depth[p] < 1.0f) {
            ++drawn;
            if (a[0] != b[0] || a[1] != b[1] || a[2] != b[2])
                ++changed;
        } else {
            ++empty;
            // Sky: lit and blue above red, unlike the black it replaces.
            if (!(b[2] > 100 && b[2] > b[0]))
                ++notSky;
        }
    }
    // Both parts must cover more than 96000 of the 480000 pixels. Otherwise the two zero counts
    // below could pass with hardly a pixel examined.
    EXPECT_GT(drawn, depth.size() / 5) << "the ground shows";
    EXPECT_GT(empty, depth.size() / 5) << "and room above it";
    EXPECT_EQ(changed, 0u) << "not one pixel of the world changed";
    EXPECT_EQ(notSky, 0u) << "every empty pixel is sky";
    EXPECT_EQ(depthWith, depth) << "the sky writes no depth";
}

TEST_F(EffectsPicture, TheSkyDeepensFromTheHorizonUpAndFollowsThePitch)
{
    world.scene.add(std::make_shared<Sky>(&world.scene));
    // The column in the middle of the picture, from the bottom up.
    auto column = [&] {
        // Renders with the camera as it is at the time of the call, so look() has to come first.
        // Index 0 is the bottom row and index 599 the top.
        world.renderFrame();
        const std::vector<std::uint8_t> rgb = readColors();
        std::vector<glm::ivec3> c;
        for (int y = 0; y < Height; ++y) {
            const std::uint8_t* p = &rgb[3 * (std::size_t(y) * Width + Width / 2)];
            c.emplace_back(p[0], p[1], p[2]);
        }
        return c;
    };
    look(glm::vec3(0, 0, 1), glm::vec3(0, 1, 1)); // level: the horizon across the middle
    const std::vector<glm::ivec3> level = column();
    // Starts at row 302 and compares it with 301, so both rows are above the horizon at row 300.
    // The blue check allows one level for rounding to 8 bits.
    for (int y = Height / 2 + 2; y < Height; ++y) {
        EXPECT_LE(level[y].r, level[y - 1].r) << "red only falls going up, row " << y;
        EXPECT_GE(level[y].b - level[y].r, level[y - 1].b - level[y - 1].r - 1) << "blue gains, row " << y;
    }
    const glm::ivec3 horizon = level[Height / 2 + 1];
    const glm::ivec3 top = level[Height - 1];
    EXPECT_GT(horizon.r, 150) << "a pale horizon";
    EXPECT_LT(top.r, horizon.r - 60) << "a deeper blue 22 degrees up";
    EXPECT_LT(level[0].r, horizon.r) << "below the horizon, beyond the world, a darker haze";

    look(glm::vec3(0, 0, 1), glm::vec3(0, 1, 2)); // 45 degrees up
    const std::vector<glm::ivec3> raised = column();
    // The middle of the raised view looks 45 degrees up, higher than the top row of the level
    // view, so it must be deeper in colour still.
    EXPECT_LT(raised[Height / 2].r, top.r) << "the middle of a raised view is bluer than the top of a level one";
    EXPECT_LT(raised[Height - 1].r, raised[Height / 2].r);
    EXPECT_GT(raised[0].r, raised[Height / 2].r) << "its bottom, 22 degrees up, is paler";
}

TEST_F(EffectsPicture, TheSkyIsFilledInWireFrameAndLeavesTheStateAsItFoundIt)
{
    // Kept out of the scene and drawn by a direct call, so the state can be read immediately
    // before and after the sky's own pass.
    Sky sky(&world.scene);
    look(glm::vec3(0, 0, 1), glm::vec3(0, 1, 2));
    // Line mode is a setting that the sky has to override and then put back. If it kept the mode,
    // just the edges of its geometry would be coloured and the count of black pixels would show
    // it.
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glDepthFunc(GL_LESS);
    world.renderFrame(); // the sun's pass and the camera, nothing else
    const PassState before = PassState::read();
    sky.render();
    EXPECT_TRUE(PassState::read() == before);
    const std::vector<std::uint8_t> rgb = readColors();
    std::size_t black = 0;
    for (std::size_t p = 0; p < rgb.size() / 3; ++p)
        if (rgb[3 * p] == 0 && rgb[3 * p + 1] == 0 && rgb[3 * p + 2] == 0)
            ++black;
    EXPECT_EQ(black, 0u) << "the whole picture is sky, not a wire triangle";
}

class StrikePicture : public EffectsPicture {
protected:
    // The base set-up must run first, so that old GL errors are gone before anything is created.
    // The ground patch is then the first object this fixture adds, and objects added by a test
    // come after it.
    void SetUp() override
    {
        EffectsPicture::SetUp();
        world.add(quadArrays({-4, -4, 0}, {8, 0, 0}, {0, 8, 0}, Up), GroundMode);
        effects = std::make_shared<EffectLayer>(&world.scene, ground, water);
    }

    // Renders a frame and reads the colour where `point` lands.
    glm::vec3 colorAfterFrame(const glm::vec3& point)
    {
        // The frame must be drawn before the colour is read. A plain world.colorAt() after this
        // call reads another point of the same picture without drawing again.
        world.renderFrame();
        return world.colorAt(point);
    }

    // Moves the effects on in whole frames without drawing, rounding up: 0.15 s takes 5 steps,
    // about 0.167 s. The scene shows the change after the next rendered frame.
    void age(double seconds)
    {
        for (double t = 0.0; t < seconds; t += Frame)
            effects->update(Frame);
    }

    HeightField ground = HeightField::level(0.0f, 4.0f);
    HeightField water = HeightField::level(-1.0f, 4.0f); // below the ground everywhere
    // Declared last, so this pointer is released before the height fields and before the base
    // class's world, whose scene was handed to the layer.
    std::shared_ptr<EffectLayer> effects;
};

TEST_F(StrikePicture, AStrikeLeavesAScorchMarkWhereItStruckAndNowhereElse)
{
    const glm::vec3 struck(1.0f, 0.5f, 0.0f);
    const glm::vec3 beside(-1.0f, 0.5f, 0.0f);
    const glm::vec3 clean = colorAfterFrame(struck);
    const glm::vec3 besideBefore = world.colorAt(beside);

    // The strike point lies 0.08 below the surface, yet the mark must appear on the ground above
    // it.
    effects->follow({strikeAt(struck - glm::vec3(0, 0, 0.08f))});
    age(4.0); // the burst and the flash are over
    const glm::vec3 scorched = colorAfterFrame(struck);
    EXPECT_LT(luminance(scorched), 0.35f * luminance(clean)) << "charred where it struck";
    // One level of difference is allowed for rounding. The point is two units away, well outside
    // the mark.
    EXPECT_LE(levelsApart(world.colorAt(beside), besideBefore), 1) << "two units away the ground is untouched";
    EXPECT_LT(luminance(world.colorAt(struck + glm::vec3(0.45f, 0, 0))), luminance(clean))
        << "the mark reaches some way from the centre";

    age(60.0);
    EXPECT_LE(levelsApart(colorAfterFrame(struck), scorched), 1) << "and stays";

    // Only the ground is scorched: a plain object over the mark is not.
    auto plate = world.add(quadArrays({0.5f, 0.0f, 0.3f}, {1, 0, 0}, {0, 1, 0}, Up), NeutralMode);
    const glm::vec3 onPlate = colorAfterFrame(struck + glm::vec3(0, 0, 0.3f));
    world.scene.removeAt(world.scene.objectCount() - 1);
    // This test never adds the layer to the scene, so resetting the fixture's pointer destroys it
    // together with its mark. The plate is then drawn again in the same place and must look as it
    // did over the mark.
    effects.reset(); // no effects: no scorch map
    world.scene.add(plate);
    EXPECT_LE(levelsApart(colorAfterFrame(struck + glm::vec3(0, 0, 0.3f)), onPlate), 1);
}

TEST_F(StrikePicture, UntilSomethingIsStruckTheSceneDrawsWithoutTheStrikeTermsAndLooksTheSame)
{
    const ShaderProgram& lit = world.litProgram;
    const ShaderProgram& calm = world.calmProgram;
    // A material that reads the colour texture, so that only the strike terms decide.
    auto drawsWith = [&] { return &world.scene.litProgram(lit, ColorMode::Water); };
    // The scene returns a reference to one of the programs it knows, so comparing addresses tells
    // which one was picked.
    EXPECT_EQ(drawsWith(), &calm) << "nothing struck yet";
    EXPECT_EQ(&world.scene.litProgram(calm, ColorMode::Water), &calm);
    // GL gives -1 as the location of a uniform that the linked program doesn't use, so this shows
    // that the strike code was really left out of the variant.
    EXPECT_EQ(world.calmProgram.locations().scorchMap, -1) << "the variant reads no scorch map";
    EXPECT_EQ(world.calmProgram.locations().strikeFlash, -1);

    // The ground and a plain plate over it: the same picture either way.
    world.add(quadArrays({0.5f, 0.0f, 0.3f}, {1, 0, 0}, {0, 1, 0}, Up), NeutralMode);
    world.renderFrame();
    const std::vector<std::uint8_t> calmPicture = readColors();
    // With no calm variant registered the scene falls back to the lit program. The same view can
    // then be drawn by both programs and compared byte for byte.
    world.scene.setCalmVariant(&lit, nullptr);
    EXPECT_EQ(drawsWith(), &lit);
    world.renderFrame();
    EXPECT_TRUE(readColors() == calmPicture) << "the strike terms add nothing before a strike";
    world.scene.setCalmVariant(&lit, &calm);

    // The flash, then the mark it leaves: the lit program itself from the strike on.
    effects->follow({strikeAt(glm::vec3(1.0f, 0.5f, 0.0f))});
    EXPECT_EQ(drawsWith(), &lit) << "a mark";
    age(4.0);
    EXPECT_EQ(drawsWith(), &lit) << "the flash is over, the mark stays";
    effects.reset();
    EXPECT_EQ(drawsWith(), &calm) << "without the effects nothing is struck";

    // A flash alone (no mark) lights every surface: the lit program itself while it lasts.
    world.scene.strikeLight.flash = glm::vec4(0.0f, 0.0f, 1.0f, 2.0f);
    EXPECT_EQ(drawsWith(), &lit);
    world.scene.strikeLight.flash.w = 0.0f;
    EXPECT_EQ(drawsWith(), &calm);
}

TEST_F(EffectsPicture, AVariantThatTakesItsAttributesElsewhereIsNotUsed)
{
    // A shader that compiles and links but takes position at location 3 and normal at location 5.
    // Vertex arrays set up for the lit program's locations would feed it the wrong data.
    const std::string path = testing::TempDir() + "brimvolley-moved-attributes.vert";
    std::ofstream(path) << "#version 330 core\n"
                           "layout(location = 3) in vec3 position;\n"
                           "layout(location = 5) in vec3 normal;\n"
                           "uniform mat4 MVP;\n"
                           "out vec4 normalU;\nout vec4 toLightV;\n"
                           "void main() { gl_Position = MVP * vec4(position, 1.0); normalU = vec4(normal, 0.0);"
                           " toLightV = vec4(0.0); }\n";
    const ShaderProgram moved(path, "../shader/generic.frag", "#define STRIKE_LIGHT 0\n");
    // Without this difference the checks below would prove nothing, because the variant would be a
    // usable one.
    ASSERT_NE(moved.locations().position, world.litProgram.locations().position);
    world.scene.setCalmVariant(&world.litProgram, &moved);
    EXPECT_EQ(&world.scene.litProgram(world.litProgram, ColorMode::Water), &world.litProgram);
    world.scene.setCalmVariant(&world.litProgram, &world.calmProgram);
    // Now the calm variant fits and the plain ones don't. The scene must pass over the plain ones
    // and still choose calm, not go all the way back to the lit program.
    world.scene.setPlainVariants(&moved, &moved);
    EXPECT_EQ(&world.scene.litProgram(world.litProgram, ColorMode::Ground), &world.calmProgram);
    std::remove(path.c_str());
}

TEST_F(StrikePicture, TheFlashLightsTheGroundForAFractionOfASecond)
{
    const glm::vec3 struck(0.0f, 0.5f, 0.0f);
    const glm::vec3 near = struck + glm::vec3(1.0f, 0.0f, 0.0f); // beyond the scorch mark
    const glm::vec3 before = colorAfterFrame(near);

    effects->follow({strikeAt(struck)});
    // A single step of 1/30 s, so the flash is looked at while it is still bright.
    age(Frame);
    const glm::vec3 flashed = colorAfterFrame(near);
    EXPECT_GT(luminance(flashed), luminance(before) + 0.15f) << "lit by the flash";
    // Red must gain more than blue; a white flash would raise the two about equally on a neutral
    // surface.
    EXPECT_GT(flashed.r - before.r, flashed.b - before.b) << "a warm light";

    age(0.5);
    EXPECT_LE(levelsApart(colorAfterFrame(near), before), 1) << "gone after half a second";
}

TEST_F(StrikePicture, TheBurstShowsOverTheStrikeBehindWhatStandsBeforeIt)
{
    // The state compared below holds the current program: one program before and after the strike.
    world.scene.setCalmVariant(&world.litProgram, nullptr);
    // In the scene the layer also draws its sprites. It goes in before the wall, and the removal
    // near the end of the test counts on that order.
    world.scene.add(effects);
    const glm::vec3 struck(1.5f, 0.5f, 0.0f);
    // A wall between the camera (0, -6, 8) and a second strike at (-1.5, 1.5).
    world.add(quadArrays({-2.5f, -0.5f, 0.0f}, {2, 0, 0}, {0, 0, 3}, {0, -1, 0}), NeutralMode);
    const glm::vec3 above(1.5f, 0.5f, 0.4f);
    const glm::vec3 onWall(-1.5f, -0.5f, 1.0f);
    world.renderFrame();
    const glm::vec3 aboveBefore = world.colorAt(above);
    const glm::vec3 wallBefore = world.colorAt(onWall);

    effects->follow({strikeAt(struck), strikeAt(glm::vec3(-1.5f, 1.5f, 0.0f))});
    age(0.15);
    // Read after a frame without sprites and compared after a frame with them, so a setting that
    // the sprites' pass leaves changed shows up as a difference.
    const PassState state = PassState::read();
    world.renderFrame();
    EXPECT_TRUE(PassState::read() == state) << "the sprites' pass restores what it changed";
    EXPECT_GT(levelsApart(world.colorAt(above), aboveBefore), 40) << "fire and smoke over the strike";
    EXPECT_LE(levelsApart(world.colorAt(onWall), wallBefore), 1) << "the wall hides the burst behind it";

    age(4.0);
    world.renderFrame();
    const std::vector<std::uint8_t> after = readColors();
    // Second from the end is the effects layer, since the wall was added after it. The fixture's
    // pointer keeps the layer alive, so the scorch mark is in both pictures and what the
    // comparison tests is the layer's own drawing.
    world.scene.removeAt(world.scene.objectCount() - 2); // the effects, before the wall
    world.renderFrame();
    EXPECT_TRUE(readColors() == after) << "the burst is over: the effects draw nothing";
}

TEST_F(StrikePicture, ASplashRingsTheWaterAndLeavesNoMark)
{
    // Puts the water 0.2 above the ground, which lies at 0, so a strike at ground level is under
    // water.
    water = HeightField::level(0.2f, 4.0f);
    world.scene.add(effects);
    const glm::vec3 struck(0.0f, 0.5f, 0.0f);
    const glm::vec3 centre = colorAfterFrame(struck);
    // Eight points about 45 degrees apart (0.785 radians) on a circle at the water's height. It
    // reads the current picture, so a frame must have been rendered first.
    auto ringColors = [&](float radius) {
        std::vector<glm::vec3> c;
        for (int k = 0; k < 8; ++k) {
            const float a = 0.785f * float(k);
            c.push_back(world.colorAt(struck + glm::vec3(radius * std::cos(a), radius * std::sin(a), 0.2f)));
        }
        return c;
    };
    world.renderFrame();
    const std::vector<glm::vec3> ringBefore = ringColors(0.55f);

    effects->follow({strikeAt(struck + glm::vec3(0, 0, -0.1f), true)});
    age(0.9); // the spray has fallen back; the wide ring is about 1.3 across
    world.renderFrame();
    const std::vector<glm::vec3> ringNow = ringColors(0.55f);
    int brighter = 0;
    for (std::size_t k = 0; k < ringNow.size(); ++k)
        if (luminance(ringNow[k]) > luminance(ringBefore[k]) + 0.05f)
            ++brighter;
    // Six of the eight points must be brighter, which leaves room for gaps in the foam but not for
    // a splash on one side.
    EXPECT_GE(brighter, 6) << "foam all round the point";

    age(4.0);
    EXPECT_LE(levelsApart(colorAfterFrame(struck), centre), 1) << "no scorch under the water";
    // The list of marks is checked as well as the picture, so a mark too faint to see would still
    // fail the test.
    EXPECT_TRUE(effects->effects.scorches.marks().empty());
}

} // namespace
