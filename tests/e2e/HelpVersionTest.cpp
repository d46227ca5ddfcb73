// The real game binary asked for --help or --version: it answers on standard
// output and exits 0 before any window (it runs with no display here, so
// opening one would fail), and the option parser's errors still end it.
#include "app/Usage.h"
#include "tools/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string out;
};

} // namespace

TEST(HelpVersion, AnswerAndExitBeforeAnyWindow)
{
    const std::string help = helpText();
    const std::string version = versionLine() + "\n";
    const Case cases[] = {
        {{"--help"}, 0, help},
        {{"window", "--help"}, 0, help},
        {{"--version"}, 0, version},
        {{"--version", "--help"}, 0, help},
        {{"--seed=1", "--version", "fauto"}, 0, version},
        {{"--help=1"}, 255, "Error on init: Option --help takes no value\n"},
        {{"--nosuch", "--help"}, 255, "Error on init: Unknown option --nosuch\n"},
        {{"window"}, 255, "Error on init: Error on glfwInit\n"}, // no display: the window was tried
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const ChildRun run = runChild({BRIMVOLLEY_GAME, c.arguments, "", {"DISPLAY=", "WAYLAND_DISPLAY="},
                                       std::chrono::seconds(60)});
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, c.out);
    }
}

TEST(HelpVersion, VersionIsTheProjectsAndHelpNamesEveryOption)
{
    EXPECT_EQ(versionLine(), std::string("brimvolley ") + BRIMVOLLEY_PROJECT_VERSION);
    const std::string help = helpText();
    for (const char* option : {"--help", "--version", "--host[=PORT]", "--join=ADDRESS[:PORT]", "--seed=N"})
        EXPECT_NE(help.find(std::string("\n  ") + option + " "), std::string::npos) << option;
    for (const char* section : {"\nWindow modes:\n", "\nOptions:\n", "\nKeys:\n", "\nGamepads:\n"})
        EXPECT_NE(help.find(section), std::string::npos) << section;
}
