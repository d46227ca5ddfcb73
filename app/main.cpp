// Brimvolley: two tanks, one keyboard, turns of artillery fire over a lake.
#include "app/CommandLine.h"
#include "game/ComputerControl.h"
#include "app/Frame.h"
#include "app/GamepadInput.h"
#include "app/GlfwGamepads.h"
#include "app/GlfwInput.h"
#include "gfx/GlobalGlState.h"
#include "app/HeapTuning.h"
#include "app/MatchResult.h"
#include "app/NetworkMatch.h"
#include "app/Usage.h"
#include "app/VictoryHold.h"
#include "app/WindowMode.h"
#include "app/World.h"
#include "game/Match.h"
#include "gfx/Gl.h"
#include "gfx/GlDriverPin.h"
#include "scene/Keys.h"

#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int WindowWidth = 800;
constexpr int WindowHeight = 600;
constexpr int InitFailed = -1;

GLFWwindow* openWindow(const WindowMode& mode)
{
    GLFWmonitor* monitor = nullptr;
    if (mode.kind != WindowMode::Kind::Windowed) {
        monitor = glfwGetPrimaryMonitor();
        const GLFWvidmode* video = monitor != nullptr ? glfwGetVideoMode(monitor) : nullptr;
        const int rate = mode.kind == WindowMode::Kind::FullScreenAuto && video != nullptr ? video->refreshRate
                                                                                           : FullScreenRefreshRate;
        glfwWindowHint(GLFW_REFRESH_RATE, rate);
    }
    GLFWwindow* window = glfwCreateWindow(WindowWidth, WindowHeight, WindowTitle, monitor, nullptr);
    if (window == nullptr)
        throw std::runtime_error("Error on glfwCreateWindow");
    return window;
}

} // namespace

int main(int argc, char** argv)
{
    tuneHeapForSoftwareGl();
    GLFWwindow* window = nullptr;
    std::unique_ptr<GlfwInput> input;
    std::unique_ptr<GamepadInput> gamepads; // the window's keys and the pads': what the world reads
    std::unique_ptr<World> world;
    std::unique_ptr<NetworkMatch> network;

    try {
        const CommandLine commandLine =
            parseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
        if (commandLine.help || commandLine.version) {
            std::cout << (commandLine.help ? helpText() : versionLine() + "\n") << std::flush;
            return 0;
        }
        network = std::make_unique<NetworkMatch>(commandLine);
        if (glfwInit() == GLFW_FALSE)
            throw std::runtime_error("Error on glfwInit");
        window = openWindow(chooseWindowMode(commandLine.windowArguments));
        glfwMakeContextCurrent(window);
        pinGlDriver();
        if (glewInit() != GLEW_OK)
            throw std::runtime_error("Error on glewInit");
        if (!GLEW_VERSION_3_3)
            throw std::runtime_error("OpenGL 3.3 is not supported");

        loadGamepadMappings();
        addPlayerGamepadMappings(userGamepadMappingsPath());
        input = std::make_unique<GlfwInput>(window);
        gamepads = std::make_unique<GamepadInput>(input.get());
        world = std::make_unique<World>();
        if (commandLine.seed)
            world->seedComputer(*commandLine.seed);
        world->build(network->seat(gamepads.get()), network->assembly());
        // A clock-seeded match can be replayed with --seed=N.
        if (!commandLine.seed)
            std::cerr << "Computer seed: " << world->computer().seed() << std::endl;
        network->host(commandLine, *world);
        gamepads->follow(&world->match());
        pollGamepads(*gamepads);
    } catch (const std::exception& error) {
        std::cout << "Error on init: " << error.what() << std::endl;
        world.reset();
        glfwTerminate();
        return InitFailed;
    } catch (...) {
        std::cout << "Error on init: Unknown exception received" << std::endl;
        world.reset();
        glfwTerminate();
        return InitFailed;
    }

    setGlobalGlState(WindowWidth, WindowHeight);

    Frame frame(*world);
    network->attach(*world, frame);
    const Match& match = world->match();
    bool unfinished = false; // a network match ended without a result
    // The decided match stays on screen for a few seconds (the frames go on,
    // the rules stand still); Escape before that ends the game without a result.
    VictoryHold victory;
    double previousTime = 0.0;
    while (!glfwWindowShouldClose(window)) {
        const double now = glfwGetTime();
        const double frameStep = now - previousTime;
        previousTime = now;

        network->beforeFrame(frameStep, *gamepads, match);
        frame.run(frameStep);
        if (!network->afterFrame(frameStep, match)) {
            unfinished = true;
            break;
        }

        glfwSwapBuffers(window);
        glfwPollEvents();
        pollGamepads(*gamepads);
        const bool escape = glfwGetKey(window, GLFW_KEY_ESCAPE) == GLFW_PRESS;
        if (escape && !match.gameOver)
            break;
        const bool skip = escape || gamepads->keyDown(GLFW_KEY_ENTER);
        if (!victory.goOn(frameStep, match.gameOver, skip))
            break;
    }

    if (match.gameOver && !unfinished)
        std::cout << matchResultLine(match) << std::endl;
    network->close();
    world.reset();
    gamepads.reset();
    input.reset();
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}
