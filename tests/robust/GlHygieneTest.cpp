// At the end of the run every GL object the game made is gone: the real
// World is built, played for a while (track marks, a shot from charge to
// strike, F9 swapping the track marks' program and back, wire frame and the
// texture filters), released, and then no buffer, texture, vertex array,
// framebuffer, program or shader made on the way is still alive. No frame
// raises a GL error or asks GL for a uniform or attribute location by name
// (programs look them up once, when they are linked).
#include "GlObjects.h"
#include "support/LiveWorld.h"

#include "app/DisplayOptions.h"
#include "game/Bullet.h"
#include "game/Match.h"
#include "game/Terrain.h"
#include "gfx/Mesh.h"
#include "gfx/ShaderProgram.h"
#include "scene/Keys.h"
#include "scene/Scene.h"
#include "scene/Sun.h"
#include "scene/WheelTrack.h"
#include "support/GlContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <sstream>
#include <map>
#include <string>

namespace {

constexpr double Dt = 1.0 / 20.0;
constexpr int Second = 20;              // frames
constexpr int Cooldown = Second * 3 / 4; // more than the function keys' 0.5 s
constexpr GLuint ProbeMargin = 65536; // names probed above the highest handed out
constexpr int MaxFlightFrames = 30 * Second;

std::string describe(const GlNameSets& sets)
{
    std::ostringstream out;
    for (const auto& [kind, names] : sets) {
        out << kind << ":";
        for (const GLuint name : names)
            out << " " << name;
        out << "\n";
    }
    return out.str();
}

GlNameSets aliveNow(GLuint highestSeen)
{
    glUseProgram(0); // a current program is only flagged for deletion
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return aliveGlNames(std::max(highestSeen, nextGlName()) + ProbeMargin);
}

bool holds(const GlNameSets& sets, const char* kind, GLuint name)
{
    const auto found = sets.find(kind);
    return found != sets.end() && found->second.count(name) != 0;
}

// While it lives, GLEW's entry points for location look-ups by name and for
// new vertex arrays are replaced by ones that count (and then call the
// driver's own).
class GlCallCount {
public:
    GlCallCount()
    {
        realUniform = __glewGetUniformLocation;
        realAttribute = __glewGetAttribLocation;
        realGenArrays = __glewGenVertexArrays;
        __glewGetUniformLocation = [](GLuint program, const GLchar* name) {
            ++lookedUp[name];
            return realUniform(program, name);
        };
        __glewGetAttribLocation = [](GLuint program, const GLchar* name) {
            ++lookedUp[name];
            return realAttribute(program, name);
        };
        __glewGenVertexArrays = [](GLsizei count, GLuint* arrays) {
            vertexArraysMade += count;
            realGenArrays(count, arrays);
        };
        lookedUp.clear();
        vertexArraysMade = 0;
    }
    ~GlCallCount()
    {
        __glewGetUniformLocation = realUniform;
        __glewGetAttribLocation = realAttribute;
        __glewGenVertexArrays = realGenArrays;
    }
    GlCallCount(const GlCallCount&) = delete;
    GlCallCount& operator=(const GlCallCount&) = delete;

    // How often each name was asked for; the vertex arrays generated.
    static inline std::map<std::string, int> lookedUp;
    static inline int vertexArraysMade = 0;

private:
    static inline PFNGLGETUNIFORMLOCATIONPROC realUniform = nullptr;
    static inline PFNGLGETATTRIBLOCATIONPROC realAttribute = nullptr;
    static inline PFNGLGENVERTEXARRAYSPROC realGenArrays = nullptr;
};

std::string describe(const std::map<std::string, int>& counts)
{
    std::ostringstream out;
    for (const auto& [name, count] : counts)
        out << name << " x " << count << "\n";
    return out.str();
}

} // namespace

// The probe itself: objects of every kind the game makes are seen while they
// live and not once they are deleted.
TEST(GlHygiene, TheProbeSeesObjectsOfEveryKindUntilTheyAreDeleted)
{
    const GlNameSets before = aliveNow(0);
    GLuint buffer = 0, texture = 0, vertexArray = 0, framebuffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glBindVertexArray(0);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const GLuint program = glCreateProgram();
    const GLuint shader = glCreateShader(GL_FRAGMENT_SHADER);

    const GlNameSets leaked = newGlNames(before, aliveNow(0));
    EXPECT_TRUE(holds(leaked, "buffer", buffer)) << describe(leaked);
    EXPECT_TRUE(holds(leaked, "texture", texture)) << describe(leaked);
    EXPECT_TRUE(holds(leaked, "vertex array", vertexArray)) << describe(leaked);
    EXPECT_TRUE(holds(leaked, "framebuffer", framebuffer)) << describe(leaked);
    EXPECT_TRUE(holds(leaked, "program", program)) << describe(leaked);
    EXPECT_TRUE(holds(leaked, "shader", shader)) << describe(leaked);

    glDeleteBuffers(1, &buffer);
    glDeleteTextures(1, &texture);
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteProgram(program);
    glDeleteShader(shader);
    EXPECT_EQ(describe(newGlNames(before, aliveNow(0))), "");
    EXPECT_EQ(takeGlError(), 0u);
}

TEST(GlHygiene, APlayedWorldLeavesNoGlObjectBehind)
{
    const GlNameSets before = aliveNow(0);
    GLuint highestSeen = 0;
    {
        LiveWorld w;
        World& world = w.world;
        DisplayOptions& options = world.displayOptions();
        const unsigned sceneSize = world.scene().objectCount();

        // The probe sees the world's own objects while it lives.
        const GlNameSets during = newGlNames(before, aliveNow(0));
        EXPECT_TRUE(holds(during, "framebuffer", world.sun().framebuffer()));
        EXPECT_TRUE(holds(during, "texture", world.sun().depthTexture()));
        EXPECT_TRUE(holds(during, "program", world.litProgram().id()));
        EXPECT_TRUE(holds(during, "buffer", world.ground().mesh->indexBuffer()));
        EXPECT_TRUE(holds(during, "vertex array", world.wheelTrack().vertexArray()));

        // From here on no frame may ask GL for a location by name.
        const GlCallCount calls;
        w.frames(Cooldown, Dt);
        // Transparency off: the track marks get the other program and a new
        // vertex array; the old one must go.
        w.frames(1, Dt, {GLFW_KEY_F9});
        EXPECT_FALSE(options.transparency);
        EXPECT_EQ(world.wheelTrack().program, options.particleNoAShader.get());
        const int arraysBeforeDriving = GlCallCount::vertexArraysMade;
        w.frames(Cooldown, Dt, {GLFW_KEY_W});
        EXPECT_GT(world.wheelTrack().liveCount, 0u) << "driving leaves track marks";
        EXPECT_EQ(GlCallCount::vertexArraysMade, arraysBeforeDriving)
            << "frames that make no object make no vertex array";
        w.frames(1, Dt, {GLFW_KEY_F9});
        EXPECT_TRUE(options.transparency);
        EXPECT_EQ(world.wheelTrack().program, options.particleShader.get());
        w.frames(Cooldown, Dt, {GLFW_KEY_W, GLFW_KEY_A});
        for (const int key : {GLFW_KEY_F3, GLFW_KEY_F3, GLFW_KEY_F4, GLFW_KEY_F5, GLFW_KEY_F4, GLFW_KEY_F5,
                              GLFW_KEY_F5}) {
            w.frames(1, Dt, {key});
            w.frames(Cooldown, Dt);
        }
        EXPECT_FALSE(options.wireframe);

        // A shot: charge for half a second, release, fly until it strikes.
        w.frames(Second / 2, Dt, {GLFW_KEY_SPACE});
        ASSERT_NE(world.match().shell, nullptr);
        w.frames(1, Dt);
        EXPECT_EQ(world.scene().objectCount(), sceneSize + 1) << "the shell flies in the scene";
        int flight = 0;
        while (world.match().shell != nullptr && flight++ < MaxFlightFrames)
            w.frame(Dt);
        EXPECT_EQ(world.match().shell, nullptr) << "the shell struck";
        EXPECT_EQ(world.scene().objectCount(), sceneSize);
        w.frames(Second, Dt);

        EXPECT_EQ(w.firstGlError, 0u) << "first GL error in frame " << w.firstGlErrorFrame;
        EXPECT_EQ(describe(GlCallCount::lookedUp), "") << "locations asked for by name while playing";
        highestSeen = nextGlName();
    }
    const GlNameSets leaked = newGlNames(before, aliveNow(highestSeen));
    EXPECT_EQ(describe(leaked), "") << "GL objects still alive after the world was released";
    EXPECT_EQ(takeGlError(), 0u);
}

