#include "bench/StartupBench.h"

#include "app/AssemblyObserver.h"
#include "app/Frame.h"
#include "gfx/GlobalGlState.h"
#include "app/World.h"
#include "bench/BenchWindow.h"
#include "bench/Clock.h"
#include "bench/Report.h"
#include "gfx/Gl.h"
#include "tools/scripted/ScriptedInput.h"
#include "tools/support/ProcessMemory.h"

#include <GLFW/glfw3.h>

#include <exception>
#include <memory>
#include <string>
#include <utility>

namespace {

constexpr const char* AgainPrefix = "again.";

// One turn of the game's frame loop, presented and finished. The first
// frame's step is the time since glfwInit, as in the game.
void presentedFrame(GLFWwindow* window, Frame& frame)
{
    frame.run(glfwGetTime());
    glfwSwapBuffers(window);
    glFinish();
}

// Reports a part of start-up: its duration ("phase.<name>", finished with
// glFinish, since uploads count once the driver holds them) and the resident
// memory it added ("memory.<name>", bytes; negative when it freed more than
// it took).
class PhaseTimer : public AssemblyObserver {
public:
    // `prefix` goes in front of both keys' names.
    explicit PhaseTimer(std::string prefix = std::string())
        : prefix(std::move(prefix))
    {
    }

    void beforeStep(const char*) override
    {
        residentBefore = residentBytes();
        started = monotonicSeconds();
    }

    void afterStep(const char* name) override
    {
        glFinish();
        report("phase." + prefix + name, monotonicSeconds() - started);
        report("memory." + prefix + name, residentBytes() - residentBefore);
    }

    template <typename Part> void time(const char* name, Part part)
    {
        beforeStep(name);
        part();
        afterStep(name);
    }

private:
    std::string prefix;
    double residentBefore = 0.0;
    double started = 0.0;
};

// The world's own assembly steps, each timed through its observer, the whole
// assembly, and the first two frames, with `prefix` in front of every name.
void buildAndPresent(GLFWwindow* window, const std::string& prefix)
{
    ScriptedInput input(BenchWidth, BenchHeight);
    World world;
    PhaseTimer steps(prefix);
    PhaseTimer whole(prefix); // a timer of its own: the steps' timings nest in it
    whole.time("world-build", [&] { world.build(&input, &steps); });
    setGlobalGlState(BenchWidth, BenchHeight);
    Frame frame(world);
    whole.time("first-frame", [&] { presentedFrame(window, frame); });
    whole.time("second-frame", [&] { presentedFrame(window, frame); });
}

// The world built and shown twice in one process: the second time the driver
// has already started its compiler and compiled what it needs for uploads
// and mip-maps, so the difference is the driver's one-time work ("again.").
void phases(GLFWwindow* window)
{
    report("resident-before-world", residentBytes());
    buildAndPresent(window, "");
    report("resident-after-frames", residentBytes());
    buildAndPresent(window, AgainPrefix);
}

// Runs `body` in a bench window, reporting the moment the context is ready.
template <typename Body> int inWindow(bool loadGl, Body body)
{
    return runInBenchWindow(loadGl, [&](GLFWwindow* window) {
        report("context", monotonicSeconds());
        body(window);
        return 0;
    });
}

} // namespace

int runStartupGame()
{
    return inWindow(true, [](GLFWwindow* window) {
        ScriptedInput input(BenchWidth, BenchHeight);
        World world;
        world.build(&input);
        report("world", monotonicSeconds());
        setGlobalGlState(BenchWidth, BenchHeight);
        Frame frame(world);
        presentedFrame(window, frame);
        report("first-frame", monotonicSeconds());
    });
}

int runStartupBare()
{
    return inWindow(false, [](GLFWwindow* window) {
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glfwSwapBuffers(window);
        glFinish();
        report("first-frame", monotonicSeconds());
    });
}

int runStartupPhases()
{
    return inWindow(true, [](GLFWwindow* window) { phases(window); });
}
