// The thin layer over GLFW's gamepads on a machine without any: the
// mappings file when it is missing, readable or not a file, and a frame's
// poll that finds no pad.
#include "app/GamepadInput.h"
#include "app/GlfwGamepads.h"
#include "tools/scripted/ScriptedInput.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

TEST(GlfwGamepads, MappingsFileIsOptionalButMustBeReadable)
{
    const std::string folder = makeTempDir("brimvolley-pads-");
    EXPECT_NO_THROW(loadGamepadMappings(folder + "/gamecontrollerdb.txt")); // not there: GLFW's own only

    const std::string file = folder + "/mappings.txt";
    // The stream is a temporary: it is destroyed at the end of this statement, which flushes and
    // closes the file before the loader opens it.
    std::ofstream(file) << "# a made-up pad\n"
                           "03000000ba5e0000ba5e000000000000,Made-up Pad,a:b0,b:b1,back:b6,start:b7,"
                           "leftx:a0,lefty:a1,rightx:a3,righty:a4,righttrigger:a5,platform:Linux,\n";
    EXPECT_NO_THROW(loadGamepadMappings(file));

    try {
        // The path exists, so it is not excused as a missing file. The line after it is reached
        // only when nothing was thrown.
        loadGamepadMappings(folder); // there, but no file
        ADD_FAILURE() << "a folder was taken for mappings";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Could not open file");
    }
    std::filesystem::remove_all(folder);
}

TEST(GlfwGamepads, RefusedMappingLinesAndUnreadablePlayerFilesSayOneLine)
{
    const std::string folder = makeTempDir("brimvolley-pads-");
    // GLFW wants a GUID of 32 hex digits. This line has them, while the refused ones below are too
    // short or too long.
    const std::string good = "03000000ba5e0000ba5e000000000000,Made-up Pad,a:b0,b:b1,platform:Linux,\n";
    struct Case {
        const char* what;
        std::string text;
        // Only the start of the message is given: what follows the last comma and space is left
        // open, so the test does not depend on its wording.
        std::string line; // what `errors` says after the path; empty: nothing
    };
    const Case cases[] = {
        {"all good", good, ""},
        {"one bad line", good + "0300000000000000000000000000000,Short Guid,a:b0,\n", ": 1 line refused, "},
        {"two bad lines", "03000000ba5e0000ba5e0000000000012,Long Guid,a:b0,\n" + good
                              + "0300000000000000000000000000000,Short Guid,a:b0,\n",
         ": 2 lines refused, the first: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = folder + "/mappings.txt";
        // Opening the stream truncates the file, so each case loads its own text and nothing of
        // the case before.
        std::ofstream(file) << c.text;
        std::ostringstream errors;
        EXPECT_NO_THROW(loadGamepadMappings(file, errors));
        const std::string said = errors.str();
        if (c.line.empty()) {
            EXPECT_EQ(said, "");
        } else {
            // Searching backwards from position 0 can match only at the very start, so this is a
            // starts-with check.
            EXPECT_EQ(said.rfind("Gamepad mappings in " + file + c.line, 0), 0u) << said;
            // Two refused lines still make one line of output: the second is counted, not printed.
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        }
    }

    // The player's own file: never a start-up failure, one line instead.
    std::ostringstream errors;
    // The same folder made loadGamepadMappings throw above; here the same text lands in `errors`
    // and the call returns.
    addPlayerGamepadMappings(folder, errors);
    EXPECT_EQ(errors.str(), "Gamepad mappings in " + folder + ": Could not open file\n");
    // Emptied between calls, so that each expectation sees the output of one call only.
    errors.str("");
    addPlayerGamepadMappings(folder + "/none.txt", errors);
    EXPECT_EQ(errors.str(), "") << "a missing file of its own is no problem";
    // The third argument turns a missing file from silence into a message, as the two calls on the
    // same path show.
    addPlayerGamepadMappings(folder + "/none.txt", errors, true);
    EXPECT_EQ(errors.str(), "Gamepad mappings in " + folder + "/none.txt: no such file\n");
    std::filesystem::remove_all(folder);
}

TEST(GlfwGamepads, ThePlayersMappingsFileFollowsXdgConfigHome)
{
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    // Copied before the variable is changed, because setenv and unsetenv may invalidate what
    // getenv returned. Afterwards `saved` serves only as the mark that the variable was set.
    const std::string keep = saved != nullptr ? saved : "";
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(userGamepadMappingsPath(), "/cfg/brimvolley/gamecontrollerdb.txt");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(userGamepadMappingsPath(), std::string(std::getenv("HOME")) + "/.config/brimvolley/gamecontrollerdb.txt");
    // A variable that was not set at the start stays unset, as the unsetenv above left it.
    if (saved != nullptr)
        setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
}

TEST(GlfwGamepads, PollWithoutPadsConnectsNothing)
{
    ScriptedInput keyboard;
    std::ostringstream console;
    GamepadInput pads(&keyboard, console);
    for (int frame = 0; frame < 3; ++frame)
        pollGamepads(pads);
    long found = 0;
    // GLFW_JOYSTICK_LAST is itself a valid id, hence the inclusive bound. The expected value is
    // asked of GLFW for each id.
    for (int id = GLFW_JOYSTICK_1; id <= GLFW_JOYSTICK_LAST; ++id) {
        EXPECT_EQ(pads.connected(id), glfwJoystickIsGamepad(id) == GLFW_TRUE) << id;
        found += pads.connected(id) ? 1 : 0;
    }
    // One "Gamepad connected: " line per pad found, whatever the frames: none here.
    const std::string lines = console.str();
    // The three polls must not repeat themselves: a pad announced anew in every frame would give
    // three lines against one found.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), found) << lines;
}
