#include "bench/Spawn.h"

#include "bench/Clock.h"
#include "bench/Report.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace {

constexpr const char* SelfPath = "/proc/self/exe";
constexpr const char* InfoPrefix = "info.";

void parseLine(const std::string& line, ChildRun& run)
{
    const std::size_t prefix = std::strlen(ReportPrefix);
    if (line.compare(0, prefix, ReportPrefix) != 0) {
        std::fprintf(stderr, "%s\n", line.c_str());
        return;
    }
    const std::size_t space = line.find(' ', prefix);
    if (space == std::string::npos)
        return;
    const std::string key = line.substr(prefix, space - prefix);
    const std::string value = line.substr(space + 1);
    if (key.compare(0, std::strlen(InfoPrefix), InfoPrefix) == 0)
        run.texts[key] = value;
    else {
        std::vector<double>& values = run.values[key];
        if (values.empty())
            run.keys.push_back(key);
        values.push_back(std::strtod(value.c_str(), nullptr));
    }
}

} // namespace

ChildRun runChild(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnvironment)
{
    std::vector<std::string> argStore;
    argStore.push_back(SelfPath);
    argStore.insert(argStore.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : argStore)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);

    std::vector<std::string> envStore(extraEnvironment);
    for (char** e = environ; *e != nullptr; ++e)
        envStore.push_back(*e); // later duplicates lose: the extra entries come first
    std::vector<char*> envp;
    for (std::string& e : envStore)
        envp.push_back(&e[0]);
    envp.push_back(nullptr);

    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        throw std::runtime_error("bench: pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);

    ChildRun run;
    pid_t pid = 0;
    run.spawnedAt = monotonicSeconds();
    const int spawned = posix_spawn(&pid, SelfPath, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        throw std::runtime_error("bench: could not start " + std::string(SelfPath));
    }

    FILE* output = fdopen(pipeFds[0], "r");
    char* line = nullptr;
    std::size_t capacity = 0;
    ssize_t length = 0;
    while ((length = getline(&line, &capacity, output)) >= 0) {
        std::string text(line, static_cast<std::size_t>(length));
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        parseLine(text, run);
    }
    std::free(line);
    std::fclose(output);

    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) == pid) {
        run.peakRssKiB = usage.ru_maxrss;
        run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                         1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
        if (WIFEXITED(status))
            run.exitStatus = WEXITSTATUS(status);
    }
    return run;
}
