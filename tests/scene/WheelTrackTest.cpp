// Track marks: the pool rules, the tanks that emit into it, and the particle
// shaders drawing the marks. Needs the shared hidden GL window.
#include "support/GameWorld.h"

#include "gfx/Mesh.h"
#include "gfx/ShaderProgram.h"
#include "scene/Camera.h"
#include "scene/Keys.h"
#include "scene/WheelTrack.h"
#include "support/GlContext.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr float Inf = std::numeric_limits<float>::infinity();
// Size of the viewport in the drawing test; the projection takes its aspect ratio from the same
// two numbers, so the squares are not stretched.
constexpr int Width = 800;
constexpr int Height = 600;

// The two programs share a vertex shader and differ in the fragment shader: one fades a mark with
// its life, the other draws it opaque. They are built once for the suite, while the scene is new
// for each test. Tracks are locals of the test bodies, so they are gone before the scene they
// point to.
class WheelTrackTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        faded = std::make_unique<ShaderProgram>("../shader/particle.vert", "../shader/particle.frag");
        opaque = std::make_unique<ShaderProgram>("../shader/particle.vert", "../shader/particleNoA.frag");
    }
    static void TearDownTestSuite()
    {
        // GL puts off deleting a program that is in use, so none is left current before the two
        // are released. Resetting them here also keeps them from living on until static
        // destruction.
        glUseProgram(0);
        faded.reset();
        opaque.reset();
    }
    // Takes out an error left pending by earlier code, so that the check in TearDown is about this
    // test's own calls.
    void SetUp() override { takeGlError(); }
    void TearDown() override { EXPECT_EQ(takeGlError(), 0u) << "GL error"; }

    std::unique_ptr<WheelTrack> makeTrack(unsigned capacity)
    {
        // The capacity is the fixed number of slots in the pool. With a null mesh the track
        // supplies its own, which the attribute test later reads through track->mesh.
        return std::make_unique<WheelTrack>(capacity, &scene, nullptr, faded.get(), glm::mat4(1.0f));
    }

    static std::unique_ptr<ShaderProgram> faded;
    static std::unique_ptr<ShaderProgram> opaque;
    Scene scene;
};

std::unique_ptr<ShaderProgram> WheelTrackTest::faded;
std::unique_ptr<ShaderProgram> WheelTrackTest::opaque;

// The x of every slot that holds a mark (life > 0).
std::multiset<float> liveXs(const WheelTrack& track)
{
    // A multiset ignores the order of the slots, which update sorts by height, yet still counts
    // two marks with the same x as two.
    std::multiset<float> xs;
    for (const Particle& p : track.slots)
        if (p.life > 0.0f)
            xs.insert(p.x);
    return xs;
}

} // namespace

TEST_F(WheelTrackTest, RateLimitKeepsEverySecondFrameAtTenMilliseconds)
{
    auto track = makeTrack(100);
    for (int frame = 1; frame <= 10; ++frame) {
        track->emit({float(frame), 0.0f, 0.5f});
        track->update(0.01);
    }
    // The marks of a frame that is skipped are dropped, not held over: mark 1 does not turn up
    // beside mark 2. With steps of 0.02, as in the tests below, marks are taken on the next
    // update.
    EXPECT_EQ(liveXs(*track), (std::multiset<float>{2.0f, 4.0f, 6.0f, 8.0f, 10.0f}));
    EXPECT_EQ(track->liveCount, 4u) << "the mark placed this frame is counted from the next one";
}

TEST_F(WheelTrackTest, MarkExpiresTwoHundredFiftyUpdatesAfterItWasPlaced)
{
    auto track = makeTrack(10);
    track->emit({0.0f, 0.0f, 0.5f});
    // This update places the mark with full life and does not fade it. Each later one takes 0.02 /
    // 5 = 0.004 off, so 249 updates leave about 0.004 and the 250th uses up the rest.
    track->update(0.02);
    EXPECT_EQ(track->liveCount, 0u);
    for (int update = 1; update < 250; ++update) {
        track->update(0.02);
        ASSERT_EQ(track->liveCount, 1u) << "update " << update;
    }
    // The life must match exactly, because the fourth component of an instance is a copy of the
    // slot's life after fading.
    EXPECT_EQ(track->instances[0], glm::vec4(0.0f, 0.0f, 0.5f, track->slots[0].life));
    track->update(0.02);
    EXPECT_EQ(track->liveCount, 0u);
    // Looked up by its height and not by index, because update sorts the pool and the expired slot
    // need not stay where the mark was.
    const auto expired = std::find_if(track->slots.begin(), track->slots.end(),
                                      [](const Particle& p) { return p.z == std::numeric_limits<float>::lowest(); });
    EXPECT_NE(expired, track->slots.end()) << "the expired slot sinks to the lowest height";
}

TEST_F(WheelTrackTest, FullPoolTakesNewMarksOnlyAsOldOnesExpireNewestFirst)
{
    auto track = makeTrack(4);
    for (int i = 1; i <= 4; ++i)
        track->emit({float(i), 0.0f, 0.5f});
    // Places the four marks and fills the pool. The 249 updates in the loop bring them to the edge
    // of expiry without freeing a slot.
    track->update(0.02);
    for (int update = 1; update < 250; ++update) {
        track->emit({100.0f + float(update), 0.0f, 0.5f}); // no free slot: dropped
        track->update(0.02);
    }
    EXPECT_EQ(liveXs(*track), (std::multiset<float>{1.0f, 2.0f, 3.0f, 4.0f}));
    EXPECT_EQ(track->liveCount, 4u);

    // All four expire now; five new marks compete for their slots.
    for (int i = 11; i <= 15; ++i)
        track->emit({float(i), 0.0f, 0.5f});
    // Expiry comes before placing within one update, so the freed slots can be used at once. The
    // newest marks are served first: 15, 14, 13 and 12 get the four slots and 11 is lost.
    track->update(0.02);
    EXPECT_EQ(liveXs(*track), (std::multiset<float>{12.0f, 13.0f, 14.0f, 15.0f}));
    for (const Particle& p : track->slots)
        EXPECT_EQ(p.life, 1.0f);
}

TEST_F(WheelTrackTest, InstancesHoldFiniteMarksByDecreasingHeight)
{
    auto track = makeTrack(16);
    // Deliberately unsorted. x is set to ten times the height, so that a mark can be recognised
    // after sorting and a mix-up of coordinates between marks would show.
    const float heights[] = {0.3f, 0.9f, 0.1f, 0.7f, 0.5f};
    for (float z : heights)
        track->emit({z * 10.0f, 1.0f, z});
    // Off the ground: never drawn, whatever their place in the pool.
    track->emit({0.5f, 0.5f, Inf});
    track->emit({std::nanf(""), 0.0f, 0.4f});
    track->emit({0.2f, -Inf, 0.6f});
    track->emit({0.1f, 0.1f, std::nanf("")});
    // The first update places all nine marks, as 16 slots are enough. The second fades them once,
    // to 1 - 0.004 = 0.996, and counts the five finite ones as instances.
    track->update(0.02);
    track->update(0.02);

    ASSERT_EQ(track->liveCount, 5u);
    const float sorted[] = {0.9f, 0.7f, 0.5f, 0.3f, 0.1f};
    for (unsigned j = 0; j < track->liveCount; ++j) {
        const glm::vec4& m = track->instances[j];
        EXPECT_EQ(m.z, sorted[j]);
        EXPECT_EQ(m.x, sorted[j] * 10.0f) << "each instance is one mark's (x, y, z, life)";
        EXPECT_EQ(m.y, 1.0f);
        EXPECT_NEAR(m.w, 1.0f - 0.02f / 5.0f, 1e-6);
    }
}

// The pool's order after an update is the one the height rule gives when
// the whole pool is sorted by it: finite marks by decreasing height, then the
// marks that are not finite, equal heights (level ground, expired slots at the
// lowest height, free slots) and all. The sort works on precomputed keys; the
// reference here sorts the slots themselves by the rule.
TEST_F(WheelTrackTest, PoolOrderFollowsTheHeightRuleTiesIncluded)
{
    const float lowest = std::numeric_limits<float>::lowest();
    const float nan = std::nanf("");
    // (z, life) per slot; x numbers the slots so that ties can be told apart.
    const std::pair<float, float> table[] = {
        {0.5f, 1.0f},   {0.2f, 1.0f}, {0.5f, 0.0f},  {Inf, 1.0f},  {lowest, 0.0f}, {0.5f, 1.0f}, {0.7f, 0.6f},
        {nan, 1.0f},    {0.2f, 0.3f}, {lowest, 0.0f}, {0.0f, 0.0f}, {-Inf, 1.0f},  {0.5f, 0.8f}, {0.2f, 1.0f},
        {0.0f, 0.0f},   {0.7f, 1.0f}, {lowest, 0.0f}, {0.5f, 0.1f}, {0.0f, 0.0f},  {nan, 0.0f},  {0.2f, 0.9f},
        {-0.25f, 1.0f}, {0.5f, 1.0f}, {0.0f, 0.0f},   {0.7f, 0.2f}, {Inf, 0.5f},   {0.5f, 1.0f}, {lowest, 0.0f},
        {0.2f, 1.0f},   {0.0f, 0.0f}, {0.5f, 0.4f},   {0.5f, 1.0f}, {-0.25f, 0.7f}, {0.2f, 0.5f}, {0.5f, 1.0f},
    };
    constexpr std::size_t Slots = sizeof table / sizeof table[0];
    constexpr double Step = 0.02; // fades a life by 0.004: every life above stays on its side of 0
    auto track = makeTrack(Slots);
    std::vector<Particle> expected;
    for (std::size_t k = 0; k < Slots; ++k) {
        const auto [z, life] = table[k];
        // Written straight into the pool, past emit and its rules, so that dead slots and values
        // that are not finite can stand at chosen places.
        track->slots[k] = Particle{float(k), 1.0f, z, life};
        // The reference fades as update does: a live slot loses 0.004, for example 0.6 becomes
        // 0.596, and a slot with no life left keeps its value.
        expected.push_back(Particle{float(k), 1.0f, z, life > 0.0f ? life - float(Step / 5.0) : life});
    }
    track->update(Step);

    // Asks only whether the four values are finite. Life may be 0, so free and expired slots are
    // sorted by height together with the live marks.
    const auto drawn = [](const Particle& p) {
        return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(p.life);
    };
    // std::sort promises no order among equals, but the same algorithm given the same start order
    // and the same comparison results arranges them alike. Ties therefore match only while the
    // track sorts the slots from this starting order by an equivalent rule; a stable sort could
    // arrange them differently.
    std::sort(expected.begin(), expected.end(), [&](const Particle& a, const Particle& b) {
        // Finite slots go first, and two that are not finite count as equal. Without this step a
        // NaN height would compare as equal to every height, which is not a valid ordering for
        // std::sort.
        if (drawn(a) != drawn(b))
            return drawn(a);
        return drawn(a) && a.z > b.z;
    });
    ASSERT_EQ(track->slots.size(), expected.size());
    for (std::size_t k = 0; k < Slots; ++k) {
        EXPECT_EQ(track->slots[k].x, expected[k].x) << "slot " << k;
        // NaN is unequal even to itself, so being NaN is compared first and the height only where
        // there is a number.
        EXPECT_EQ(std::isnan(track->slots[k].z), std::isnan(expected[k].z)) << "slot " << k;
        if (!std::isnan(expected[k].z)) {
            EXPECT_EQ(track->slots[k].z, expected[k].z) << "slot " << k;
        }
    }
}

TEST_F(WheelTrackTest, RefusesAnOutsideMesh)
{
    const std::vector<float> corners = {-0.1f, -0.1f, 0.0f, 0.1f, -0.1f, 0.0f, -0.1f, 0.1f, 0.0f, 0.1f, 0.1f, 0.0f};
    Mesh mesh(corners, {}, {}, {}, nullptr);
    // Caught by hand and not with EXPECT_THROW, because the message is checked as well as the
    // type.
    try {
        WheelTrack track(10, &scene, &mesh, faded.get(), glm::mat4(1.0f));
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Remove internal model, before using external in wheeltrack");
    }
}

TEST_F(WheelTrackTest, SwitchingProgramsKeepsTheMarksAndRebuildsBothAttributes)
{
    auto track = makeTrack(8);
    track->emit({1.0f, 2.0f, 0.5f});
    track->emit({3.0f, 4.0f, 0.6f});
    track->update(0.02);
    track->update(0.02);
    // Copies, not references, so that anything prepare changes in the track shows up in the
    // comparison. Two updates came first because a mark enters the instances one update after it
    // is placed.
    const std::vector<Particle> slots = track->slots;
    const std::vector<glm::vec4> instances = track->instances;
    const unsigned liveCount = track->liveCount;

    track->prepare(opaque.get());

    EXPECT_EQ(track->program, opaque.get());
    EXPECT_EQ(track->liveCount, liveCount);
    EXPECT_EQ(track->instances, instances);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        EXPECT_EQ(track->slots[i].x, slots[i].x);
        EXPECT_EQ(track->slots[i].life, slots[i].life);
    }
    ASSERT_TRUE(glIsVertexArray(track->vertexArray()));
    // Attribute state belongs to the bound vertex array, so the queries below would otherwise read
    // another one's state.
    glBindVertexArray(track->vertexArray());
    struct Attribute {
        const char* name;
        GLuint buffer;
        GLint size;
    };
    // A corner of the mark's square has three floats; the per-mark data has four, (x, y, z, life).
    const Attribute attributes[] = {{"position", track->mesh->positionBuffer(), 3},
                                    {"particle", track->instanceBuffer(), 4}};
    for (const Attribute& a : attributes) {
        SCOPED_TRACE(a.name);
        // Asked of the new program, since the same attribute may have another location there. That
        // is why a change of program has to rebuild the vertex array.
        const GLint location = glGetAttribLocation(opaque->id(), a.name);
        // Stops here on -1, which would turn into a huge index in the conversions to GLuint below.
        ASSERT_GE(location, 0) << "the shader uses the attribute";
        GLint enabled = 0, buffer = 0, size = 0;
        glGetVertexAttribiv(GLuint(location), GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        glGetVertexAttribiv(GLuint(location), GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
        glGetVertexAttribiv(GLuint(location), GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
        EXPECT_EQ(enabled, GL_TRUE);
        EXPECT_EQ(GLuint(buffer), a.buffer);
        EXPECT_EQ(size, a.size);
    }
    glBindVertexArray(0);
}

// Tanks emit through the scene's emitter: two marks under the tracks per
// driving frame, none while only turning, and marks off the ground that the
// emitter never draws.
TEST_F(WheelTrackTest, DrivingTankLeavesTwoMarksPerFrameAtGroundHeight)
{
    GameWorld world;
    // The ground slopes along both axes, so the height under a mark generally differs from the
    // height at the tank's origin. On level ground the height check below could not tell the two
    // apart.
    world.setGround(makeTerrain(&world.scene, 100, 60, [](unsigned c, unsigned r) {
        return 0.3f + 0.02f * float(c) + 0.01f * float(r);
    }));
    auto track = std::make_unique<WheelTrack>(1000, &world.scene, nullptr, faded.get(), glm::mat4(1.0f));
    // The scene gets a plain pointer and the local track stays the owner.
    world.scene.wheelTrack = track.get();
    auto tank = world.addTank({1.0f, 0.3f, world.ground->heightAt(1.0f, 0.3f)}, 30.0f);
    tank->active = true;

    struct Row {
        const char* name;
        std::set<int> keys;
        std::size_t marks;
    };
    const Row rows[] = {{"W", {GLFW_KEY_W}, 2}, {"S", {GLFW_KEY_S}, 2}, {"W and A", {GLFW_KEY_W, GLFW_KEY_A}, 2},
                        {"A only", {GLFW_KEY_A}, 0}, {"D only", {GLFW_KEY_D}, 0}, {"turret and gun", {GLFW_KEY_J, GLFW_KEY_I}, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        world.input.keys = row.keys;
        // The track itself is not updated in this test, so nothing else empties the pending list.
        // Clearing it makes the count belong to this row alone.
        track->pending.clear();
        const glm::vec3 before = tank->origin();
        tank->update(0.02);
        ASSERT_EQ(track->pending.size(), row.marks);
        if (row.marks == 0)
            continue;
        // One mark under each track: +0.35 and then -0.35 along the hull's
        // local z, level with the origin (turning does not move the origin).
        const glm::vec3 o = tank->origin();
        const Particle& a = track->pending[0];
        const Particle& b = track->pending[1];
        // From one mark to the other in the ground plane: 0.35 + 0.35 = 0.7 long, with the tank's
        // origin in the middle.
        const glm::vec2 across = glm::vec2(a.x, a.y) - glm::vec2(b.x, b.y);
        EXPECT_NEAR(glm::length(across), 0.7f, 1e-5);
        EXPECT_NEAR((a.x + b.x) / 2.0f, o.x, 1e-5);
        EXPECT_NEAR((a.y + b.y) / 2.0f, o.y, 1e-5);
        EXPECT_NEAR(glm::dot(across, glm::vec2(o - before)), 0.0f, 1e-6) << "square to this frame's travel";
        // With A held the hull also turns within this frame, so its final side axis need not be
        // the one the marks were placed along. The distance, midpoint and travel checks above
        // still apply.
        if (row.keys.count(GLFW_KEY_A) == 0) {
            const glm::vec3 side = glm::vec3(tank->model[2]); // local +z
            EXPECT_NEAR(a.x - o.x, 0.35f * side.x, 1e-5);
            EXPECT_NEAR(a.y - o.y, 0.35f * side.y, 1e-5);
        }
        for (const Particle* p : {&a, &b}) {
            EXPECT_EQ(p->z, world.ground->heightAt(p->x, p->y)) << "at ground height under the mark";
            EXPECT_EQ(p->life, 1.0f);
        }
    }
}

TEST_F(WheelTrackTest, MarksOfATankDrivenOffTheGroundAreNeverDrawn)
{
    GameWorld world;
    world.setGround(makeFlatTerrain(&world.scene, 8, 20, 0.5f)); // x from -0.4 to 0.3, y from -1 to 0.9
    auto track = std::make_unique<WheelTrack>(16, &world.scene, nullptr, faded.get(), glm::mat4(1.0f));
    world.scene.wheelTrack = track.get();
    // Each step moves the tank 0.05 towards negative x: -0.33, -0.38, -0.43, -0.48. The ground
    // ends at -0.4, so the last two frames are off it and leave 2 * 2 = 4 marks without a finite
    // position.
    auto tank = world.addTank({-0.28f, 0.0f, 0.5f});
    tank->active = true;
    world.input.keys = {GLFW_KEY_W};
    for (int frame = 0; frame < 4; ++frame) { // x -0.33 and -0.38 on the ground, then off it
        tank->update(0.05);
        track->update(0.05);
    }
    EXPECT_FALSE(std::isfinite(tank->origin().z));
    unsigned offGround = 0;
    // Marks off the ground still take up slots and have life; they are kept out of the instances,
    // not out of the pool.
    for (const Particle& p : track->slots)
        if (p.life > 0.0f && !(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)))
            ++offGround;
    EXPECT_EQ(offGround, 4u) << "two frames of marks off the ground";
    // Without at least one instance the loop below would pass without checking anything.
    EXPECT_GT(track->liveCount, 0u);
    for (unsigned j = 0; j < track->liveCount; ++j) {
        const glm::vec4& m = track->instances[j];
        EXPECT_TRUE(std::isfinite(m.x) && std::isfinite(m.y) && std::isfinite(m.z) && std::isfinite(m.w));
    }
}

namespace {

// Reads one pixel of the back buffer as 0-255 RGB.
glm::ivec3 pixelAt(const glm::vec2& p)
{
    unsigned char rgba[4] = {0, 0, 0, 0};
    // The frame is not swapped, so it is still in the back buffer. Window coordinates from
    // glm::project and glReadPixels both count from the lower left, so y needs no flip.
    glReadBuffer(GL_BACK);
    glReadPixels(int(p.x), int(p.y), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return glm::ivec3(rgba[0], rgba[1], rgba[2]);
}

// Sum of the three channels, from 0 for black to 765 for white.
int brightness(const glm::ivec3& c) { return c.r + c.g + c.b; }

} // namespace

// Two marks, one fresh and one half faded, drawn by the real particle
// programs over a cleared frame, seen from straight above.
TEST_F(WheelTrackTest, DrawsDarkSquaresWhoseOpacityFollowsLife)
{
    ScriptedInput input;
    auto camera = std::make_shared<Camera>(&input);
    // The camera stands 3 above the origin with world y pointing up on the screen, so x = -0.5
    // appears left of the centre and x = 0.5 right of it.
    camera->view = glm::lookAt(glm::vec3(0.0f, 0.0f, 3.0f), glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    camera->projection = glm::perspective(60.0f * 0.017453292f, float(Width) / float(Height), 0.01f, 20.0f);
    scene.setCamera(camera);

    auto track = makeTrack(10);
    const glm::vec3 older(0.5f, 0.0f, 0.0f);
    const glm::vec3 fresh(-0.5f, 0.0f, 0.0f);
    track->emit(older);
    // The first update places the mark and the other 125 fade it by 0.004 each, to about 0.5. The
    // two updates after the fresh mark bring the older one to about 0.492 and the fresh one to
    // 0.996.
    for (int i = 0; i < 126; ++i)
        track->update(0.02); // life about 0.5
    track->emit(fresh);
    track->update(0.02);
    track->update(0.02);
    ASSERT_EQ(track->liveCount, 2u);

    const glm::vec4 viewport(0.0f, 0.0f, float(Width), float(Height));
    auto onScreen = [&](const glm::vec3& p) { return glm::vec2(glm::project(p, camera->view, camera->projection, viewport)); };

    glViewport(0, 0, Width, Height);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    struct Frame {
        glm::ivec3 fresh, older, between;
    };
    // Draws the same marks over a plain grey and samples both marks and the point midway between
    // them. The marks do not change between calls, so a difference between two frames comes from
    // the background or the program.
    auto draw = [&](float background) {
        glClearColor(background, background, background, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        track->render();
        return Frame{pixelAt(onScreen(fresh)), pixelAt(onScreen(older)), pixelAt(onScreen({0.0f, 0.0f, 0.0f}))};
    };

    const Frame light = draw(0.8f);
    // A second grey separates blended from opaque: a pixel that lets the ground through changes
    // with it, an opaque one does not.
    const Frame dark = draw(0.6f);
    const int background = brightness(light.between);
    // 0.8 of 255 is 204 per channel, so the untouched ground sums to 612.
    EXPECT_NEAR(background, 3 * 204, 3) << "nothing drawn between the marks";
    EXPECT_LT(brightness(light.fresh), background - 150) << "a fresh mark is dark";
    EXPECT_LT(brightness(light.older), background - 30) << "a faded mark still shows";
    EXPECT_LT(brightness(light.fresh), brightness(light.older)) << "the older mark is fainter";
    EXPECT_NE(light.fresh, dark.fresh) << "slightly transparent: the ground shows through";

    // Swaps only the program; the pool keeps the same two marks for the opaque frames.
    track->prepare(opaque.get());
    const Frame opaqueLight = draw(0.8f);
    const Frame opaqueDark = draw(0.6f);
    EXPECT_LT(brightness(opaqueLight.fresh), background - 150);
    EXPECT_EQ(opaqueLight.fresh, opaqueDark.fresh) << "opaque: the background does not show";
    EXPECT_EQ(opaqueLight.older, opaqueDark.older);
    // Blending mixes some of the light ground into the fresh mark, so the opaque version must come
    // out darker.
    EXPECT_LT(brightness(opaqueLight.fresh), brightness(light.fresh));

    // The GL context is shared with other tests, so both switches are turned off again.
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
}
