// Brimvolley: two tanks, one keyboard, turns of artillery fire over a lake.
#include "app/CommandLine.h"
#include "app/Frame.h"
#include "app/GlfwInput.h"
#include "app/GlobalGlState.h"
#include "app/HeapTuning.h"
#include "app/MatchResult.h"
#include "app/Overlay.h"
#include "app/VictoryHold.h"
#include "app/WindowMode.h"
#include "app/World.h"
#include "fx/EffectLayer.h"
#include "game/Match.h"
#include "game/TurnInput.h"
#include "gfx/Gl.h"
#include "gfx/GlDriverPin.h"
#include "net/ClientSession.h"
#include "net/HostSession.h"
#include "net/NetLimits.h"
#include "net/SeatInput.h"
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
    std::unique_ptr<SeatInput> seat;
    std::unique_ptr<World> world;
    // A network match: this side hosts it or has joined it (at most one).
    std::unique_ptr<HostSession> host;
    std::unique_ptr<ClientSession> joined;

    try {
        const CommandLine commandLine =
            parseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
        if (commandLine.join) {
            joined = std::make_unique<ClientSession>(commandLine.join->address, commandLine.join->port, std::cout);
            joined->waitForWelcome(JoinSeconds);
        }
        if (glfwInit() == GLFW_FALSE)
            throw std::runtime_error("Error on glfwInit");
        window = openWindow(chooseWindowMode(commandLine.windowArguments));
        glfwMakeContextCurrent(window);
        pinGlDriver();
        if (glewInit() != GLEW_OK)
            throw std::runtime_error("Error on glewInit");
        if (!GLEW_VERSION_3_3)
            throw std::runtime_error("OpenGL 3.3 is not supported");

        input = std::make_unique<GlfwInput>(window);
        seat = std::make_unique<SeatInput>(input.get());
        world = std::make_unique<World>();
        world->build(seat.get());
        const FieldParts field{world->shotTrail.get(), &world->effects->effects, world->wheelTrack.get()};
        if (commandLine.host) {
            host = std::make_unique<HostSession>(*world->match, *commandLine.host, std::cout, std::cerr);
            seat->host(world->match.get(), &host->secondPlayerKeys(), host->matchRunsFlag());
            host->showField(field);
            host->showComputers(world->turnInput.get());
        }
        if (joined) {
            seat->joining();
            joined->showField(field);
        }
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
    Match& match = *world->match;
    std::string notice; // what the network match waits for, on the screen
    world->overlay->showNotice(&notice);
    if (host)
        frame.replaceMatchStep([&](double dt) { host->runRules(dt); });
    if (joined)
        frame.replaceMatchStep([&](double) { joined->applyTo(match); });
    // The joining side's turn line names the players the host's computer plays.
    TurnInput hostsComputers(input.get());
    if (joined) {
        hostsComputers.follow(&match);
        world->overlay->showComputerPlayers(&hostsComputers);
    }
    bool unfinished = false; // the network match ended without a result
    // The decided match stays on screen for a few seconds (the frames go on,
    // the rules stand still); Escape before that ends the game without a result.
    VictoryHold victory;
    double previousTime = 0.0;
    while (!glfwWindowShouldClose(window)) {
        const double now = glfwGetTime();
        const double frameStep = now - previousTime;
        previousTime = now;

        if (host) {
            host->service(frameStep);
            notice = host->notice();
        }
        if (joined) {
            joined->service();
            joined->sendKeys(*input, match);
        }
        for (unsigned player = 0; joined && player < match.tanks.size(); ++player)
            if (hostsComputers.computerPlays(player) != joined->computerPlays(player))
                hostsComputers.setComputer(player, joined->computerPlays(player));
        frame.run(frameStep);
        if (host)
            host->publish(frameStep);
        if (host && host->abandoned()) {
            unfinished = true;
            break;
        }
        if (joined && joined->hostLost() && !match.gameOver) {
            std::cout << "Connection to the host lost" << std::endl;
            unfinished = true;
            break;
        }

        glfwSwapBuffers(window);
        glfwPollEvents();
        const bool escape = glfwGetKey(window, GLFW_KEY_ESCAPE) == GLFW_PRESS;
        if (escape && !match.gameOver)
            break;
        const bool skip = escape || glfwGetKey(window, GLFW_KEY_ENTER) == GLFW_PRESS;
        if (!victory.goOn(frameStep, match.gameOver, skip))
            break;
    }

    if (match.gameOver && !unfinished)
        std::cout << matchResultLine(match) << std::endl;
    if (host)
        host->close();
    if (joined)
        joined->close();
    world.reset();
    input.reset();
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}
