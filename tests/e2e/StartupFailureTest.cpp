// The real game binary, started from a copy of the asset folders with one
// shader broken or missing: it must report the failure on standard output,
// exit with -1 and leave no window behind.
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int StartupFailedStatus = 255; // -1 as the shell sees it
constexpr auto RunTimeout = std::chrono::seconds(60);

struct GameRun {
    bool finished = false; // false: killed at the timeout
    int exitStatus = -1;   // valid when finished and exited normally
    pid_t pid = 0;
    std::string out;
    std::string err;
};

// Starts `program` with `arguments` in `workingDir` and collects its output,
// killing it if it has not ended within RunTimeout.
GameRun runProgram(const std::string& program, const std::vector<std::string>& arguments, const std::string& workingDir)
{
    GameRun run;
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0)
        throw std::runtime_error("pipe failed");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
        posix_spawn_file_actions_addclose(&actions, fd);
    posix_spawn_file_actions_addchdir_np(&actions, workingDir.c_str());

    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const int spawned = posix_spawn(&run.pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(outPipe[1]);
    close(errPipe[1]);
    if (spawned != 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        throw std::runtime_error("posix_spawn failed");
    }

    const auto deadline = std::chrono::steady_clock::now() + RunTimeout;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    int open = 2;
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        if (poll(fds, 2, static_cast<int>(left.count())) <= 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (const pollfd& fd : fds)
        if (fd.fd >= 0)
            close(fd.fd);

    int status = 0;
    while (waitpid(run.pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(run.pid, SIGKILL);
            waitpid(run.pid, &status, 0);
            return run; // not finished
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    run.finished = true;
    if (WIFEXITED(status))
        run.exitStatus = WEXITSTATUS(status);
    return run;
}

bool haveXdotool() { return std::system("command -v xdotool >/dev/null 2>&1") == 0; }

// Windows of process `pid` on the display; the X server may need a moment to
// drop them after the client went away.
bool windowsRemain(pid_t pid)
{
    const std::string command = "xdotool search --pid " + std::to_string(pid) + " >/dev/null 2>&1";
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (std::system(command.c_str()) != 0)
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
        for (const char* folder : {"shader", "texture"})
            if (fs::exists(source / folder))
                fs::copy(source / folder, fs::path(root) / folder, fs::copy_options::recursive);
        fs::create_directories(fs::path(root) / "run");
    }
    void TearDown() override { fs::remove_all(root); }

    std::string shader(const std::string& name) const { return root + "/shader/" + name; }

    GameRun runGame(const std::vector<std::string>& arguments) const
    {
        return runProgram(BRIMVOLLEY_GAME, arguments, root + "/run");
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
        const GameRun run = runGame(c.arguments);
        fs::rename(saved, shader(c.file));

        ASSERT_TRUE(run.finished) << "the game hung; output so far:\n" << run.out;
        EXPECT_EQ(run.out, "Error on init: Could not open file\n") << "stderr:\n" << run.err;
        EXPECT_EQ(run.exitStatus, StartupFailedStatus);
        if (haveXdotool()) {
            EXPECT_FALSE(windowsRemain(run.pid));
        }
    }
}

TEST_F(StartupFailureTest, AShaderThatDoesNotCompileEndsTheStartWithTheCompilerLog)
{
    std::ofstream(shader("generic.frag"), std::ios::binary | std::ios::trunc)
        << "#version 330 core\nvoid main() { this is not a shader }\n";
    const GameRun run = runGame({"window"});

    ASSERT_TRUE(run.finished) << "the game hung; output so far:\n" << run.out;
    const std::string prefix = "Error on init: Shader not compiled.\n";
    ASSERT_EQ(run.out.compare(0, prefix.size(), prefix), 0) << run.out;
    EXPECT_GT(run.out.size(), prefix.size() + 1) << "the compiler's log follows";
    EXPECT_EQ(run.out.back(), '\n');
    EXPECT_EQ(run.out.find("Winner is: "), std::string::npos);
    EXPECT_EQ(run.exitStatus, StartupFailedStatus);
    if (haveXdotool()) {
        EXPECT_FALSE(windowsRemain(run.pid));
    }
}

} // namespace
