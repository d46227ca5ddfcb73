#include "bench/FrameBench.h"

#include "app/DisplayOptions.h"
#include "app/GlobalGlState.h"
#include "app/Overlay.h"
#include "app/World.h"
#include "bench/BenchWindow.h"
#include "bench/Clock.h"
#include "bench/DrawGate.h"
#include "bench/Report.h"
#include "game/Bullet.h"
#include "game/Match.h"
#include "game/Tank.h"
#include "game/Terrain.h"
#include "gfx/Gl.h"
#include "gfx/ShaderProgram.h"
#include "scene/Camera.h"
#include "scene/Keys.h"
#include "scene/Scene.h"
#include "scene/Sun.h"
#include "scene/WheelTrack.h"
#include "support/ScriptedInput.h"

#include <GLFW/glfw3.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <exception>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr double FrameStep = 1.0 / 30.0; // the step the game sees at 30 frames per second
constexpr int WarmUpFrames = 30;         // shader variants are compiled by the first draws
constexpr int FillFrames = 160;          // a mark lives 150 frames at this step: the pool fills
constexpr int DriveLegFrames = 90;       // 3 s back (S), then 3 s forward (W), again and again
constexpr int ChargeFrames = 13;         // Space held for 12 frame steps: power 0.4
constexpr int MarksPerFrame = 8;         // more than expire per frame once the pool is full
constexpr float TrackHalfGauge = 0.35f;  // the hull's marks sit this far either side
constexpr float MarkSpacing = 1.0f / 30.0f; // one pair per frame at 1 unit per second
constexpr float LoopRadiusX = 3.0f;      // the marks' loop passes through both tanks' places
constexpr float LoopRadiusY = 2.0f;
constexpr float Pi = 3.14159265f;
constexpr int PictureFrames = 10;
constexpr int PerObjectShare = 5; // per-object frames: this fraction of the measured ones
const glm::vec3 TopViewEye(0.0f, 0.0f, 12.0f); // the whole map in view, inside the far plane
const glm::vec3 TopViewUp(0.0f, 1.0f, 0.0f);

struct Situation {
    const char* name;
    bool world;
    bool drive;
    bool fire;
    bool fillMarks;
};

const Situation Situations[] = {
    {"empty", false, false, false, false},      {"idle", true, false, false, false},
    {"driving", true, true, false, false},      {"shell", true, false, true, false},
    {"marks", true, false, false, true},        {"marks+shell", true, false, true, true},
};

const Situation* findSituation(const std::string& name)
{
    for (const Situation& s : Situations)
        if (name == s.name)
            return &s;
    return nullptr;
}

// Presses the keys of one situation frame by frame and keeps the track-mark
// pool topped up. Runs before each frame, outside the timed region.
class Script {
public:
    Script(const Situation& situation, World& world, ScriptedInput& input)
        : situation(situation)
        , world(world)
        , input(input)
    {
    }

    void beforeFrame()
    {
        if (situation.drive) {
            // The first tank faces the lake, 1.7 units ahead: it backs away
            // from it first and never drives past its starting place.
            const bool forward = (frame / DriveLegFrames) % 2 == 1;
            input.release(forward ? GLFW_KEY_S : GLFW_KEY_W);
            input.press(forward ? GLFW_KEY_W : GLFW_KEY_S);
        }
        if (situation.fire)
            fire();
        if (situation.fillMarks)
            for (int k = 0; k < MarksPerFrame / 2; ++k)
                emitPair();
        ++frame;
    }

    int shots = 0;

private:
    void fire()
    {
        if (chargeLeft > 0) {
            if (--chargeLeft == 0)
                input.release(GLFW_KEY_SPACE);
        } else if (!world.match->shell) {
            input.press(GLFW_KEY_SPACE);
            chargeLeft = ChargeFrames;
            ++shots;
        }
    }

    // Two marks, one under each track, at the next place along the loop.
    void emitPair()
    {
        const float circumference = 2.0f * Pi * std::sqrt(0.5f * (LoopRadiusX * LoopRadiusX +
                                                                   LoopRadiusY * LoopRadiusY));
        const float angle = 2.0f * Pi * travelled / circumference;
        travelled += MarkSpacing;
        const glm::vec2 centre(LoopRadiusX * std::cos(angle), LoopRadiusY * std::sin(angle));
        const glm::vec2 tangent = glm::normalize(glm::vec2(-LoopRadiusX * std::sin(angle),
                                                           LoopRadiusY * std::cos(angle)));
        const glm::vec2 side(-tangent.y, tangent.x);
        for (const float s : {TrackHalfGauge, -TrackHalfGauge}) {
            const glm::vec2 p = centre + s * side;
            world.wheelTrack->emit(glm::vec3(p.x, p.y, world.ground->heightAt(p.x, p.y)));
        }
    }

    const Situation& situation;
    World& world;
    ScriptedInput& input;
    int frame = 0;
    int chargeLeft = 0;
    float travelled = 0.0f;
};

struct FrameContext {
    GLFWwindow* window;
    World& world;
    std::string tag; // put in front of every report key: tells compared worlds apart
    int glErrors = 0;
};

void put(const FrameContext& c, const std::string& key, double value) { report(c.tag + key, value); }

void checkGlError(FrameContext& c)
{
    if (glGetError() != GL_NO_ERROR)
        ++c.glErrors;
}

void updateWorld(World& world)
{
    world.displayOptions->update(FrameStep);
    world.match->update(FrameStep);
    world.scene->update(FrameStep);
}

// One turn of the game's frame loop, as the game runs it.
void gameFrame(FrameContext& c)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    updateWorld(c.world);
    c.world.scene->render();
    if (c.world.overlay)
        c.world.overlay->draw();
    checkGlError(c);
    glfwSwapBuffers(c.window);
    glfwPollEvents();
}

// The same frame with a glFinish after each part, and the game's own render
// traversal timed once more with the draw gate closed.
void splitFrame(FrameContext& c)
{
    Scene& scene = *c.world.scene;
    const double t0 = monotonicSeconds();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFinish();
    const double t1 = monotonicSeconds();
    updateWorld(c.world);
    const double t2 = monotonicSeconds();

    setDrawGate(false);
    scene.render();
    setDrawGate(true);
    const double t3 = monotonicSeconds();

    scene.getObject(0)->render(); // the sun: the shadow pass
    const double t4 = monotonicSeconds();
    glFinish();
    const double t5 = monotonicSeconds();
    for (unsigned i = 1; i < scene.objectCount(); ++i)
        scene.getObject(i)->render();
    const double t6 = monotonicSeconds();
    glFinish();
    const double t7 = monotonicSeconds();
    if (c.world.overlay)
        c.world.overlay->draw();
    glFinish();
    const double t8 = monotonicSeconds();
    checkGlError(c);
    glfwSwapBuffers(c.window);
    glfwPollEvents();
    glFinish();
    const double t9 = monotonicSeconds();

    put(c, "clear", t1 - t0);
    put(c, "update", t2 - t1);
    put(c, "traversal", t3 - t2);
    put(c, "own", (t2 - t1) + (t3 - t2));
    put(c, "shadow", t5 - t3);
    put(c, "shadow.issue", t4 - t3);
    put(c, "lit", t7 - t5);
    put(c, "lit.issue", t6 - t5);
    put(c, "overlay", t8 - t7);
    put(c, "swap", t9 - t8);
    put(c, "split", (t9 - t0) - (t3 - t2));
}

std::string objectName(const World& world, const SceneObject* object)
{
    if (object == world.sun.get())
        return "sun";
    if (object == world.camera.get())
        return "camera";
    if (object == world.ground.get())
        return "ground";
    if (object == world.water.get())
        return "water";
    if (object == world.firstTank.get())
        return "first-tank";
    if (object == world.secondTank.get())
        return "second-tank";
    if (object == world.wheelTrack.get())
        return "track-marks";
    if (dynamic_cast<const Bullet*>(object) != nullptr)
        return "shell";
    return "other";
}

// The shadow pass as the sun runs it, finished after each of its steps: the
// map's clear, each top-level object's depth draw and the mip-map chain.
void depthPassPerObject(FrameContext& c)
{
    Scene& scene = *c.world.scene;
    Sun& sun = *c.world.sun;
    const GLuint program = sun.program->id();
    glUseProgram(program);
    glBindFramebuffer(GL_FRAMEBUFFER, sun.framebuffer());
    glUniformMatrix4fv(glGetUniformLocation(program, "depthMVP"), 1, GL_FALSE, glm::value_ptr(Sun::depthMVP()));
    glViewport(0, 0, Sun::ShadowMapSize, Sun::ShadowMapSize);
    double t = monotonicSeconds();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDrawBuffer(GL_NONE);
    glFinish();
    double now = monotonicSeconds();
    put(c, "depth.map-clear", now - t);
    for (unsigned i = 0; i < scene.objectCount(); ++i) {
        SceneObject* object = scene.getObject(i).get();
        t = monotonicSeconds();
        object->renderDepth(sun.program);
        glFinish();
        now = monotonicSeconds();
        put(c, "depth." + objectName(c.world, object), now - t);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    t = monotonicSeconds();
    glBindTexture(GL_TEXTURE_2D, sun.depthTexture());
    glGenerateMipmap(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    glFinish();
    now = monotonicSeconds();
    put(c, "depth.map-mipmaps", now - t);
    glViewport(0, 0, BenchWidth, BenchHeight);
}

void perObjectFrame(FrameContext& c)
{
    Scene& scene = *c.world.scene;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFinish();
    updateWorld(c.world);
    depthPassPerObject(c);
    for (unsigned i = 1; i < scene.objectCount(); ++i) {
        SceneObject* object = scene.getObject(i).get();
        const double t = monotonicSeconds();
        object->render();
        glFinish();
        put(c, "lit." + objectName(c.world, object), monotonicSeconds() - t);
    }
    checkGlError(c);
    if (c.world.overlay)
        c.world.overlay->draw();
    glfwSwapBuffers(c.window);
    glfwPollEvents();
    glFinish();
}

void reportDriver()
{
    reportText("info.renderer", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    reportText("info.version", reinterpret_cast<const char*>(glGetString(GL_VERSION)));
}

int runEmpty(int frames, GLFWwindow* window)
{
    setGlobalGlState(BenchWidth, BenchHeight);
    reportDriver();
    for (int i = 0; i < WarmUpFrames + frames; ++i) {
        const double cpu0 = processCpuSeconds();
        const double t0 = monotonicSeconds();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glfwSwapBuffers(window);
        glfwPollEvents();
        glFinish();
        if (i >= WarmUpFrames) {
            report("frame", monotonicSeconds() - t0);
            report("frame.cpu", processCpuSeconds() - cpu0);
        }
    }
    return 0;
}

// One world played by one script, reporting under its own tag.
struct Player {
    Player(const Situation& situation, GLFWwindow* window, const std::string& tag)
        : input(BenchWidth, BenchHeight)
    {
        world.build(&input);
        script = std::make_unique<Script>(situation, world, input);
        context = std::make_unique<FrameContext>(FrameContext{window, world, tag});
        if (world.scene->getObject(0).get() != world.scene->sun)
            throw std::runtime_error("the sun is not first in the scene");
    }

    void plainFrame()
    {
        script->beforeFrame();
        const double faults0 = minorPageFaults();
        const double cpu0 = processCpuSeconds();
        const double t0 = monotonicSeconds();
        gameFrame(*context);
        glFinish();
        put(*context, "frame", monotonicSeconds() - t0);
        put(*context, "frame.cpu", processCpuSeconds() - cpu0);
        put(*context, "frame.faults", minorPageFaults() - faults0);
        observe();
    }

    void measuredSplitFrame()
    {
        script->beforeFrame();
        splitFrame(*context);
        observe();
    }

    void measuredPerObjectFrame()
    {
        script->beforeFrame();
        perObjectFrame(*context);
    }

    void warmUpFrame()
    {
        script->beforeFrame();
        gameFrame(*context);
    }

    void observe()
    {
        ++observed;
        liveMarks += world.wheelTrack->liveCount;
        if (world.match->shell && world.match->shell->launched)
            ++shellFrames;
    }

    void reportChecks(int shotsBefore) const
    {
        put(*context, "check.live-marks", observed > 0 ? liveMarks / observed : 0.0);
        put(*context, "check.shell-share", observed > 0 ? double(shellFrames) / observed : 0.0);
        put(*context, "check.shots", script->shots - shotsBefore);
        put(*context, "check.health-1", world.firstTank->health);
        put(*context, "check.health-2", world.secondTank->health);
        put(*context, "check.game-over", world.match->gameOver ? 1.0 : 0.0);
        put(*context, "check.gl-errors", context->glErrors);
    }

    ScriptedInput input;
    World world;
    std::unique_ptr<Script> script;
    std::unique_ptr<FrameContext> context;
    double liveMarks = 0.0;
    int shellFrames = 0;
    int observed = 0;
};

// Plays every player's world in turn, frame by frame, so that the worlds
// share whatever else the machine is doing.
int playAll(const Situation& situation, int frames, bool perObject, std::vector<std::unique_ptr<Player>>& players)
{
    setGlobalGlState(BenchWidth, BenchHeight);
    reportDriver();
    const int warmUp = situation.fillMarks ? FillFrames : WarmUpFrames;
    for (int i = 0; i < warmUp; ++i)
        for (auto& p : players)
            p->warmUpFrame();
    glFinish();
    std::vector<int> shotsBefore;
    for (auto& p : players)
        shotsBefore.push_back(p->script->shots);
    for (int i = 0; i < frames; ++i)
        for (auto& p : players)
            p->plainFrame();
    for (int i = 0; i < frames; ++i)
        for (auto& p : players)
            p->measuredSplitFrame();
    if (perObject)
        for (int i = 0; i < frames / PerObjectShare; ++i)
            for (auto& p : players)
                p->measuredPerObjectFrame();
    for (std::size_t k = 0; k < players.size(); ++k)
        players[k]->reportChecks(shotsBefore[k]);
    return 0;
}

bool writePicture(const std::string& path)
{
    constexpr int Channels = 3;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(BenchWidth) * BenchHeight * Channels);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, BenchWidth, BenchHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    std::ofstream file(path, std::ios::binary);
    file << "P6\n" << BenchWidth << ' ' << BenchHeight << "\n255\n";
    const std::size_t row = static_cast<std::size_t>(BenchWidth) * Channels;
    for (int y = BenchHeight - 1; y >= 0; --y)
        file.write(reinterpret_cast<const char*>(&pixels[static_cast<std::size_t>(y) * row]),
                   static_cast<std::streamsize>(row));
    return static_cast<bool>(file);
}

} // namespace

int runPicture(const std::string& path, bool topView)
{
    return runInBenchWindow(true, [&](GLFWwindow* window) {
        ScriptedInput input(BenchWidth, BenchHeight);
        World world;
        world.build(&input);
        setGlobalGlState(BenchWidth, BenchHeight);
        if (topView) // the camera keeps its view until its keys or buttons move it
            world.camera->view = glm::lookAt(TopViewEye, glm::vec3(0.0f), TopViewUp);
        for (int i = 0; i < PictureFrames; ++i) {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            updateWorld(world);
            world.scene->render();
            if (world.overlay)
                world.overlay->draw();
            glFinish();
            if (i + 1 < PictureFrames) {
                glfwSwapBuffers(window);
                glfwPollEvents();
            }
        }
        return writePicture(path) ? 0 : 1;
    });
}

bool isSituation(const std::string& name) { return findSituation(name) != nullptr; }

int runFrameBench(const std::string& name, int frames, bool perObject)
{
    const Situation* situation = findSituation(name);
    if (situation == nullptr)
        return 2;
    return runInBenchWindow(true, [&](GLFWwindow* window) {
        if (!situation->world)
            return runEmpty(frames, window);
        std::vector<std::unique_ptr<Player>> players;
        players.push_back(std::make_unique<Player>(*situation, window, ""));
        return playAll(*situation, frames, perObject, players);
    });
}

int runFrameComparison(const std::string& name, int frames, const std::vector<std::string>& roots)
{
    const Situation* situation = findSituation(name);
    if (situation == nullptr || !situation->world || roots.empty())
        return 2;
    return runInBenchWindow(true, [&](GLFWwindow* window) {
        std::vector<std::unique_ptr<Player>> players;
        for (std::size_t k = 0; k < roots.size(); ++k) {
            if (chdir(roots[k].c_str()) != 0)
                throw std::runtime_error("cannot enter " + roots[k]);
            players.push_back(std::make_unique<Player>(*situation, window, std::to_string(k) + ":"));
        }
        return playAll(*situation, frames, true, players);
    });
}
