/*
 * Runs a program through posix_spawn with its standard output and error on two pipes. The parent
 * first drains both pipes in collect, then polls wait4 for the exit, and one deadline counted from
 * the spawn bounds both stages. Draining comes before waiting because a child that fills a pipe
 * nobody reads would block and never exit.
 */
#include "support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace {

constexpr double MiB = 1024.0 * 1024.0;
constexpr auto WaitStep = std::chrono::milliseconds(5);

// Reads both pipes until the child closes them or the deadline passes.
void collect(int outFd, int errFd, std::string& out, std::string& err, std::chrono::steady_clock::time_point deadline)
{
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* sinks[2] = {&out, &err};
    int open = 2;
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        // A timeout or an interrupted call goes back to the top, where the deadline is checked
        // again.
        if (poll(fds, 2, static_cast<int>(left.count())) <= 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[4096];
            // A closed write end wakes poll even though only POLLIN was asked for, and read then
            // returns 0, which ends that stream.
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                // poll skips negative descriptors, so the other stream can go on alone.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (const pollfd& fd : fds)
        if (fd.fd >= 0)
            close(fd.fd);
}

} // namespace

ChildRun runChild(const std::string& program, const std::vector<std::string>& arguments, const std::string& workingDir,
                  std::chrono::milliseconds limit)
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
    // The originals are closed only after dup2 has copied the write ends onto descriptors 1 and 2.
    for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
        posix_spawn_file_actions_addclose(&actions, fd);
    posix_spawn_file_actions_addchdir_np(&actions, workingDir.c_str());

    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const auto started = std::chrono::steady_clock::now();
    const int spawned = posix_spawn(&run.pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its copies of the write ends, or read would never report end of
    // file.
    close(outPipe[1]);
    close(errPipe[1]);
    if (spawned != 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        throw std::runtime_error("posix_spawn failed");
    }

    const auto deadline = started + limit;
    collect(outPipe[0], errPipe[0], run.out, run.err, deadline);

    int status = 0;
    rusage usage{};
    // With WNOHANG, wait4 returns 0 while the child still runs, which is possible after it has
    // closed both streams.
    while (wait4(run.pid, &status, WNOHANG, &usage) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(run.pid, SIGKILL);
            // This blocking wait reaps the killed child; the run keeps status -1, signal 0 and
            // zero seconds, along with the output read so far.
            wait4(run.pid, &status, 0, &usage);
            return run; // not finished
        }
        std::this_thread::sleep_for(WaitStep);
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    run.finished = true;
    // Linux gives ru_maxrss in kilobytes, so 51200 becomes 50 MiB.
    run.peakMiB = usage.ru_maxrss * 1024.0 / MiB;
    if (WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        run.signal = WTERMSIG(status);
    return run;
}
