// The real game binary, started from a copy of the asset folders with one
// shader broken or missing: it must report the failure on standard output,
// exit with -1 and leave no window behind.
#include "support/TestPaths.h"
#include "tools/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int StartupFailedStatus = 255; // -1 as the shell sees it
constexpr auto RunTimeout = std::chrono::seconds(60);

// Runs a shell command line; true when it exits with status 0.
bool succeeds(const std::string& commandLine)
{
    return runChild({"/bin/sh", {"-c", commandLine}, "", {}, RunTimeout}).status == 0;
}

bool haveXdotool() { return succeeds("command -v xdotool"); }

// Windows of process `pid` on the display; the X server may need a moment to
// drop them after the client went away.
bool windowsRemain(pid_t pid)
{
    const std::string command = "xdotool search --pid " + std::to_string(pid);
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (!succeeds(command))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

class StartupFailureTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under scripts/with-display.sh";
        root = makeTempDir("brimvolley-e2e-");
        const fs::path source(sourceDir());
        for (const char* folder : {"shader", "texture", "sound"})
            if (fs::exists(source / folder))
                fs::copy(source / folder, fs::path(root) / folder, fs::copy_options::recursive);
        fs::create_directories(fs::path(root) / "run");
    }
    void TearDown() override { fs::remove_all(root); }

    std::string shader(const std::string& name) const { return root + "/shader/" + name; }

    ChildRun runGame(const std::vector<std::string>& arguments) const
    {
        return runChild({BRIMVOLLEY_GAME, arguments, root + "/run", {}, RunTimeout});
    }

    std::string root;
};

TEST_F(StartupFailureTest, AMissingShaderFileEndsTheStart)
{
    struct Case {
        const char* file;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {"shadow.vert", {"window"}}, // the very first file the game reads
        {"generic.frag", {"window"}},
        {"particle.vert", {}}, // full screen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        fs::path saved = shader(c.file) + ".away";
        fs::rename(shader(c.file), saved);
        const ChildRun run = runGame(c.arguments);
        fs::rename(saved, shader(c.file));

        ASSERT_TRUE(run.finished) << "the game hung; output so far:\n" << run.out;
        EXPECT_EQ(run.out, "Error on init: Could not open file\n") << "stderr:\n" << run.err;
        EXPECT_EQ(run.status, StartupFailedStatus);
        if (haveXdotool()) {
            EXPECT_FALSE(windowsRemain(run.pid));
        }
    }
}

TEST_F(StartupFailureTest, AShaderThatDoesNotCompileEndsTheStartWithTheCompilerLog)
{
    std::ofstream(shader("generic.frag"), std::ios::binary | std::ios::trunc)
        << "#version 330 core\nvoid main() { this is not a shader }\n";
    const ChildRun run = runGame({"window"});

    ASSERT_TRUE(run.finished) << "the game hung; output so far:\n" << run.out;
    const std::string prefix = "Error on init: Shader not compiled.\n";
    ASSERT_EQ(run.out.compare(0, prefix.size(), prefix), 0) << run.out;
    EXPECT_GT(run.out.size(), prefix.size() + 1) << "the compiler's log follows";
    EXPECT_EQ(run.out.back(), '\n');
    EXPECT_EQ(run.out.find("Winner is: "), std::string::npos);
    EXPECT_EQ(run.status, StartupFailedStatus);
    if (haveXdotool()) {
        EXPECT_FALSE(windowsRemain(run.pid));
    }
}

} // namespace
