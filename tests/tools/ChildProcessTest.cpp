// The child-process runner shared by the tests and the benchmark.
#include "support/TestPaths.h"
#include "tools/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <time.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

using namespace std::chrono_literals;

constexpr const char* Shell = "/bin/sh";

// Runs the script with sh -c in this process's own folder. Calls that keep the default limit of 0
// expect the script to run to its end.
ChildRun shell(const std::string& script, const std::vector<std::string>& environment = {},
               std::chrono::milliseconds limit = 0ms)
{
    return runChild({Shell, {"-c", script}, "", environment, limit});
}

// Seconds on the monotonic clock, which does not jump when the system time is set.
// ChildRun::spawnedAt is compared with it directly, so both must use the same clock.
double monotonicNow()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

TEST(ChildProcess, CollectsBothStreamsAndTheOutcome)
{
    struct Case {
        const char* script;
        std::string out;
        std::string err;
        int status;
        int signal;
    };
    // A normal exit gives its status and signal 0; death by a signal gives status -1 and that
    // signal. In the third script $$ is the shell's own pid, so it ends itself after its output.
    const Case cases[] = {
        {"printf 'two\\nlines'; printf oops >&2; exit 3", "two\nlines", "oops", 3, 0},
        {"exit 0", "", "", 0, 0},
        {"printf before; kill -TERM $$", "before", "", -1, SIGTERM},
        // More than a pipe holds: both streams must be drained while it runs.
        {"head -c 200000 /dev/zero | tr '\\0' a; head -c 200000 /dev/zero | tr '\\0' b >&2", std::string(200000, 'a'),
         std::string(200000, 'b'), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const ChildRun run = shell(c.script);
        EXPECT_TRUE(run.finished);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.signal, c.signal);
        EXPECT_GT(run.pid, 0);
    }
}

TEST(ChildProcess, ExtraEnvironmentEntriesWinOverInheritedOnes)
{
    // The 1 makes setenv replace a value that is already set, so the test does not depend on the
    // caller's environment.
    ASSERT_EQ(setenv("BRIMVOLLEY_PROBE", "inherited", 1), 0);
    EXPECT_EQ(shell("printf %s \"$BRIMVOLLEY_PROBE\"").out, "inherited");
    EXPECT_EQ(shell("printf %s \"$BRIMVOLLEY_PROBE\"", {"BRIMVOLLEY_PROBE=given"}).out, "given");
    // The variable would otherwise be inherited by the children of later tests in this process.
    unsetenv("BRIMVOLLEY_PROBE");
}

TEST(ChildProcess, RunsInTheGivenFolder)
{
    const std::string dir = makeTempDir("brimvolley-child-");
    const ChildRun run = runChild({"/bin/pwd", {"-P"}, dir, {}, 0ms});
    // pwd -P prints the path with symbolic links resolved, so the expected path has to be
    // canonical too.
    EXPECT_EQ(run.out, std::filesystem::canonical(dir).string() + "\n");
    EXPECT_EQ(shell("pwd -P").out, std::filesystem::current_path().string() + "\n") << "no folder: this process's";
    std::filesystem::remove_all(dir);
}

TEST(ChildProcess, AChildStillRunningAtTheLimitIsKilled)
{
    // exec turns the shell into sleep, so the kill hits the sleeper itself and no grandchild stays
    // behind holding the pipes open.
    const ChildRun run = shell("printf started; exec sleep 30", {}, 300ms);
    EXPECT_FALSE(run.finished);
    EXPECT_EQ(run.status, -1);
    EXPECT_EQ(run.signal, SIGKILL);
    EXPECT_EQ(run.out, "started");
    // Signal 0 sends nothing and only asks whether the pid exists. A killed child that nobody
    // waited for would still exist, so the failure shows it was reaped.
    EXPECT_NE(kill(run.pid, 0), 0) << "the child is gone (and reaped)";
}

TEST(ChildProcess, MeasuresTheChildsClockTimeCpuTimeAndMemory)
{
    const double before = monotonicNow();
    // sort holds its one line of 40 MB; the loop takes some CPU time.
    const ChildRun run = shell("head -c 40000000 /dev/zero | tr '\\0' a | sort >/dev/null; "
                               "i=0; while [ $i -lt 20000 ]; do i=$((i+1)); done");
    const double after = monotonicNow();
    ASSERT_TRUE(run.finished);
    EXPECT_GE(run.spawnedAt, before);
    // The child's whole run has to lie between the two readings taken around the call.
    EXPECT_LE(run.spawnedAt + run.seconds, after);
    EXPECT_GT(run.seconds, 0.0);
    EXPECT_GT(run.cpuSeconds, 0.0);
    // The stages of the pipeline can run at the same time, so CPU time may exceed clock time: 1
    // second of clock allows up to 2.05 seconds of CPU.
    EXPECT_LE(run.cpuSeconds, 2.0 * run.seconds + 0.05) << "two cores at the most";
    // 40,000,000 bytes are about 38 MiB, so 30 leaves some margin. The shell alone would stay far
    // below it; the figure has to come from sort.
    EXPECT_GT(run.peakMiB, 30.0) << "the largest of the child and the children it waited for";
}

// A failed start must reach the caller as an exception, not as a ChildRun that looks like a
// program with a bad exit status.
TEST(ChildProcess, AProgramThatCannotStartThrows)
{
    EXPECT_THROW(runChild({"/nonexistent/brimvolley-probe", {}, "", {}, 0ms}), std::runtime_error);
}

} // namespace
