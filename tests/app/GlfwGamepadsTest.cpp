// The thin layer over GLFW's gamepads on a machine without any: the
// mappings file when it is missing, readable or not a file, and a frame's
// poll that finds no pad.
#include "app/GamepadInput.h"
#include "app/GlfwGamepads.h"
#include "tools/scripted/ScriptedInput.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

TEST(GlfwGamepads, MappingsFileIsOptionalButMustBeReadable)
{
    const std::string folder = makeTempDir("brimvolley-pads-");
    EXPECT_NO_THROW(loadGamepadMappings(folder + "/gamecontrollerdb.txt")); // not there: GLFW's own only

    const std::string file = folder + "/mappings.txt";
    std::ofstream(file) << "# a made-up pad\n"
                           "03000000ba5e0000ba5e000000000000,Made-up Pad,a:b0,b:b1,back:b6,start:b7,"
                           "leftx:a0,lefty:a1,rightx:a3,righty:a4,righttrigger:a5,platform:Linux,\n";
    EXPECT_NO_THROW(loadGamepadMappings(file));

    try {
        loadGamepadMappings(folder); // there, but no file
        ADD_FAILURE() << "a folder was taken for mappings";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Could not open file");
    }
    std::filesystem::remove_all(folder);
}

TEST(GlfwGamepads, PollWithoutPadsConnectsNothing)
{
    ScriptedInput keyboard;
    std::ostringstream console;
    GamepadInput pads(&keyboard, console);
    for (int frame = 0; frame < 3; ++frame)
        pollGamepads(pads);
    long found = 0;
    for (int id = GLFW_JOYSTICK_1; id <= GLFW_JOYSTICK_LAST; ++id) {
        EXPECT_EQ(pads.connected(id), glfwJoystickIsGamepad(id) == GLFW_TRUE) << id;
        found += pads.connected(id) ? 1 : 0;
    }
    // One "Gamepad connected: " line per pad found, whatever the frames: none here.
    const std::string lines = console.str();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), found) << lines;
}
