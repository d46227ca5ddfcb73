/*
 * Runs a program, captures its two output streams and measures its time and memory, optionally
 * under a time limit. runChild() connects the child to two pipes, collect() drains them, and wait4
 * then reaps the child and delivers its usage figures. Draining comes before waiting, since a
 * child blocked on a full pipe would never exit. One deadline, fixed before the start, covers both
 * stages.
 */
#include "tools/support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <csignal>
#include <set>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr double MiB = 1024.0 * 1024.0;
// Under a limit the exit is noticed only at the next check, so the measured seconds can run over
// by about this much.
constexpr auto WaitStep = std::chrono::milliseconds(5);

// Not affected by changes to the system time. The starting point is unspecified, so only
// differences between readings mean anything.
double monotonicNow()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec); }

// Milliseconds left until `deadline` for poll (-1: no deadline, wait as long as it takes).
int pollTimeout(bool limited, Clock::time_point deadline)
{
    if (!limited)
        return -1;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Never negative, which poll would take as no timeout. The cast drops fractions, so 0.9 ms
    // left counts as 0 and collect() stops.
    return left > 0 ? static_cast<int>(left) : 0;
}

// Reads both pipes until the child closes them or the deadline passes.
void collect(int outFd, int errFd, std::string& out, std::string& err, bool limited, Clock::time_point deadline)
{
    // Both pipes are watched together: reading one to its end first could hang, with the child
    // blocked on writing to the other.
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* sinks[2] = {&out, &err};
    int open = 2;
    while (open > 0) {
        const int timeout = pollTimeout(limited, deadline);
        if (limited && timeout == 0)
            break;
        // Covers a timeout and an interrupted call alike; the loop then works out the remaining
        // time afresh.
        if (poll(fds, 2, timeout) <= 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            // poll skips negative descriptors and sets their revents to 0. A hang-up is reported
            // without being asked for, and leads to the read that returns 0.
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[4096];
            // At most one buffer per round; if more is waiting, the next poll returns at once.
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                // Reached at end of file or on a read error. End of file needs every holder of the
                // write end to close it, including processes the child itself started.
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    // After the deadline a pipe may still be open; those closed above are marked -1.
    for (const pollfd& fd : fds)
        if (fd.fd >= 0)
            close(fd.fd);
}

// "PATH=/bin" gives "PATH"; an entry without "=" is returned whole, as substr accepts npos.
std::string nameOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }

// This process's entries but those the command sets, then the command's own:
// one entry per name, whichever of several a program would pick.
std::vector<std::string> environmentOf(const ChildCommand& command)
{
    std::set<std::string> replaced;
    for (const std::string& entry : command.environment)
        replaced.insert(nameOf(entry));
    std::vector<std::string> entries;
    for (char** e = environ; *e != nullptr; ++e)
        if (replaced.count(nameOf(*e)) == 0)
            entries.push_back(*e);
    entries.insert(entries.end(), command.environment.begin(), command.environment.end());
    return entries;
}

// The result points into `texts`, which must outlive it and stay unchanged until the spawn. The
// null at the end is how the child's argv and environment are terminated.
std::vector<char*> pointers(std::vector<std::string>& texts)
{
    std::vector<char*> result;
    for (std::string& text : texts)
        result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

} // namespace

ChildRun runChild(const ChildCommand& command)
{
    ChildRun run;
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0)
        throw std::runtime_error("pipe failed");
    if (pipe(errPipe) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        throw std::runtime_error("pipe failed");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    // The actions run in the order added, so the originals are closed after dup2 has copied the
    // write ends. A leftover write end in the child would hold back end of file after it closes
    // its output.
    for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
        posix_spawn_file_actions_addclose(&actions, fd);
    if (!command.workingDir.empty())
        posix_spawn_file_actions_addchdir_np(&actions, command.workingDir.c_str());

    // By convention argv[0] is the program itself.
    std::vector<std::string> argumentTexts{command.program};
    argumentTexts.insert(argumentTexts.end(), command.arguments.begin(), command.arguments.end());
    std::vector<std::string> environmentTexts = environmentOf(command);
    const std::vector<char*> argv = pointers(argumentTexts);
    const std::vector<char*> envp = pointers(environmentTexts);

    // A limit of zero or less means none; the deadline then goes unused, as wait4 below blocks
    // until the child ends.
    const bool limited = command.limit.count() > 0;
    const auto deadline = Clock::now() + command.limit;
    run.spawnedAt = monotonicNow();
    // posix_spawn does not search PATH, so the program must be given as a path. It returns an
    // error number instead of setting errno.
    const int spawned = posix_spawn(&run.pid, command.program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copies of the write ends must go before collect(), or the pipes would never
    // reach end of file.
    close(outPipe[1]);
    close(errPipe[1]);
    if (spawned != 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        throw std::runtime_error("could not start " + command.program);
    }

    collect(outPipe[0], errPipe[0], run.out, run.err, limited, deadline);

    int status = 0;
    rusage usage{};
    // A child can close its outputs and run on, so the wait has its own deadline check. With
    // WNOHANG, wait4 returns 0 while the child is still running.
    while (wait4(run.pid, &status, limited ? WNOHANG : 0, &usage) == 0) {
        if (Clock::now() >= deadline) {
            kill(run.pid, SIGKILL);
            // Blocks until the killed child is reaped, so that no zombie remains. The output read
            // so far stays in the result, while the time and memory fields are left unset.
            wait4(run.pid, &status, 0, &usage);
            run.signal = SIGKILL;
            return run; // not finished
        }
        std::this_thread::sleep_for(WaitStep);
    }
    run.seconds = monotonicNow() - run.spawnedAt;
    run.finished = true;
    // Linux reports ru_maxrss in KiB: 2048 becomes 2 MiB.
    run.peakMiB = static_cast<double>(usage.ru_maxrss) * 1024.0 / MiB;
    run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    // A child ended by a signal still counts as finished; its signal is set instead of an exit
    // status.
    if (WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        run.signal = WTERMSIG(status);
    return run;
}
