// Brimvolley: two tanks, one keyboard, turns of artillery fire over a lake.
#include "app/CommandLine.h"
#include "game/ComputerControl.h"
#include "app/Frame.h"
#include "app/FrameClock.h"
#include "app/GamepadInput.h"
#include "app/GlfwGamepads.h"
#include "app/GlfwInput.h"
#include "gfx/GlobalGlState.h"
#include "app/HeapTuning.h"
#include "app/KeyGate.h"
#include "app/MatchResult.h"
#include "app/MenuFlow.h"
#include "app/MenuInput.h"
#include "app/NetworkMatch.h"
#include "app/Settings.h"
#include "app/Usage.h"
#include "app/VictoryHold.h"
#include "app/WindowMode.h"
#include "app/World.h"
#include "game/Match.h"
#include "gfx/Gl.h"
#include "gfx/GlDriverPin.h"
#include "scene/Keys.h"

#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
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

// The menu's Window setting, applied to the open window at once.
void switchFullScreen(GLFWwindow* window, bool fullScreen)
{
    GLFWmonitor* monitor = fullScreen ? glfwGetPrimaryMonitor() : nullptr;
    glfwSetWindowMonitor(window, monitor, 0, 0, WindowWidth, WindowHeight,
                         monitor != nullptr ? FullScreenRefreshRate : GLFW_DONT_CARE);
}

// The addresses the join screen's search asks instead of every interface's
// broadcast address: BRIMVOLLEY_DISCOVERY_TARGETS, comma-separated (tests
// keep their queries on 127.255.255.255 this way).
std::vector<std::string> discoveryTargets()
{
    std::vector<std::string> targets;
    const char* list = std::getenv("BRIMVOLLEY_DISCOVERY_TARGETS");
    std::istringstream in(list != nullptr ? list : "");
    for (std::string target; std::getline(in, target, ',');)
        if (!target.empty())
            targets.push_back(target);
    return targets;
}

// Every command line without --menu: one match, its result line, the end.
void playOneMatch(GLFWwindow* window, World& world, Frame& frame, NetworkMatch& network, GamepadInput& gamepads)
{
    network.attach(world, frame);
    const Match& match = world.match();
    bool unfinished = false; // a network match ended without a result
    // The decided match stays on screen for a few seconds (the frames go on,
    // the rules stand still); Escape before that ends the game without a result.
    VictoryHold victory;
    FrameClock clock; // from here: the start-up is no frame's step
    clock.start(glfwGetTime());
    while (!glfwWindowShouldClose(window)) {
        const double frameStep = clock.step(glfwGetTime());

        network.beforeFrame(frameStep, gamepads, match);
        frame.run(frameStep);
        if (!network.afterFrame(frameStep, match)) {
            unfinished = true;
            break;
        }

        glfwSwapBuffers(window);
        glfwPollEvents();
        pollGamepads(gamepads);
        const bool escape = glfwGetKey(window, GLFW_KEY_ESCAPE) == GLFW_PRESS;
        if (escape && !match.gameOver)
            break;
        const bool skip = escape || gamepads.keyDown(GLFW_KEY_ENTER);
        if (!victory.goOn(frameStep, match.gameOver, skip))
            break;
    }

    if (match.gameOver && !unfinished)
        std::cout << matchResultLine(match) << std::endl;
}

// The game started with --menu: the title menu and every match after it, in
// the one world, until Quit, Escape's way out or a closed window.
void playFromMenu(GLFWwindow* window, World& world, Frame& frame, NetworkMatch& network, GamepadInput& gamepads,
                  KeyGate& gate, const Settings& settings, const SettingsFile& file)
{
    MenuInput menuInput(window);
    const auto save = [&file](const Settings& changed) { file.save(changed, std::cerr); };
    MenuFlow flow(world, frame, network, gate, gamepads, settings, std::cout,
                  file.path().empty() ? std::function<void(const Settings&)>() : save,
                  [window](bool fullScreen) { switchFullScreen(window, fullScreen); }, discoveryTargets());
    FrameClock clock;
    flow.takeRebuilt();
    clock.start(glfwGetTime());
    while (!glfwWindowShouldClose(window) && !flow.quit()) {
        const double frameStep = flow.beforeFrame(clock.step(glfwGetTime()));
        frame.run(frameStep);
        glfwSwapBuffers(window);
        glfwPollEvents();
        pollGamepads(gamepads);
        menuInput.setTyping(flow.typing());
        flow.afterFrame(frameStep, menuInput.take(gamepads), menuInput.cursorMoved());
        if (flow.takeRebuilt())
            clock.start(glfwGetTime());
    }
    flow.finish();
}

} // namespace

int main(int argc, char** argv)
{
    tuneHeapForSoftwareGl();
    GLFWwindow* window = nullptr;
    std::unique_ptr<GlfwInput> input;
    std::unique_ptr<GamepadInput> gamepads; // the window's keys and the pads': what the world reads
    std::unique_ptr<KeyGate> gate; // the menu's: none of the window's keys reach the world behind a menu
    std::unique_ptr<World> world;
    std::unique_ptr<NetworkMatch> network;
    std::optional<SettingsFile> settingsFile;
    Settings settings;
    bool menu = false;

    try {
        const CommandLine commandLine =
            parseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
        if (commandLine.help || commandLine.version) {
            std::cout << (commandLine.help ? helpText() : versionLine() + "\n") << std::flush;
            return 0;
        }
        menu = commandLine.menu;
        if (menu) { // only the menu reads and keeps settings
            settingsFile.emplace(SettingsFile::defaultPath());
            if (!settingsFile->path().empty())
                settings = settingsFile->load(std::cerr);
        }
        network = std::make_unique<NetworkMatch>(commandLine);
        if (glfwInit() == GLFW_FALSE)
            throw std::runtime_error("Error on glfwInit");
        WindowMode windowMode = chooseWindowMode(commandLine.windowArguments);
        if (menu && commandLine.windowArguments.empty() && !settings.fullScreen)
            windowMode.kind = WindowMode::Kind::Windowed;
        window = openWindow(windowMode);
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
        Input* keys = gamepads.get();
        if (menu) {
            gate = std::make_unique<KeyGate>(gamepads.get());
            keys = gate.get();
        }
        world->build(network->seat(keys), network->assembly());
        // A clock-seeded match can be replayed with --seed=N.
        if (!commandLine.seed)
            std::cerr << "Computer seed: " << world->computer().seed() << std::endl;
        network->host(commandLine, *world);
        gamepads->follow(&world->match());
        network->followPads(gamepads.get());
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
    if (menu)
        playFromMenu(window, *world, frame, *network, *gamepads, *gate, settings, *settingsFile);
    else
        playOneMatch(window, *world, frame, *network, *gamepads);
    network->close();
    world.reset();
    network.reset(); // before the pads it follows
    gate.reset();
    gamepads.reset();
    input.reset();
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}
