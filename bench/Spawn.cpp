/*
 * Reruns the current executable and sorts its captured standard output, line by line, into
 * numbers, texts and echoed lines. Parsing starts once runChild has returned, so the echo comes
 * after the run, with the child's standard error last.
 */
#include "bench/Spawn.h"

#include "bench/Report.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

constexpr const char* SelfPath = "/proc/self/exe";
constexpr const char* InfoPrefix = "info.";

void parseLine(const std::string& line, BenchRun& run)
{
    const std::size_t prefix = std::strlen(ReportPrefix);
    if (line.compare(0, prefix, ReportPrefix) != 0) {
        std::fprintf(stderr, "%s\n", line.c_str());
        return;
    }
    // The key ends at the first space, so a text may hold more: "@ info.x a b" stores "a b".
    const std::size_t space = line.find(' ', prefix);
    if (space == std::string::npos)
        return;
    const std::string key = line.substr(prefix, space - prefix);
    const std::string value = line.substr(space + 1);
    if (key.compare(0, std::strlen(InfoPrefix), InfoPrefix) == 0)
        run.texts[key] = value;
    else {
        std::vector<double>& values = run.values[key];
        // An empty list marks a key's first report, so repeats add values without listing the key
        // twice.
        if (values.empty())
            run.keys.push_back(key);
        values.push_back(std::strtod(value.c_str(), nullptr));
    }
}

} // namespace

BenchRun runBenchChild(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnvironment)
{
    BenchRun run;
    run.process = runChild({SelfPath, arguments, "", extraEnvironment, {}});
    std::istringstream out(run.process.out);
    std::string line;
    while (std::getline(out, line))
        parseLine(line, run);
    std::fputs(run.process.err.c_str(), stderr);
    return run;
}
