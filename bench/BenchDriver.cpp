/*
 * Runs the benchmark's measurements in child processes and turns their reports into Markdown.
 * runBench gathers start-up and frame samples through mustRun, has the write functions format them
 * into one string, then prints it and optionally saves it. runComparison does the same for several
 * variants played within one child per situation. Times are held in seconds and converted to
 * milliseconds only when shown or judged. A shared failed flag passes through the measuring
 * functions and becomes the exit status, while a missed target shows only in the report.
 */
#include "bench/BenchDriver.h"

#include "bench/Spawn.h"
#include "bench/Stats.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

namespace {

// Factor from the seconds that samples are kept in to the milliseconds that reports and targets
// use.
constexpr double Ms = 1e3;
// Applied twice to turn bytes into MiB: 3145728 bytes are 3.0 MiB.
constexpr double KiBPerMiB = 1024.0;
// The limits below are compared in writeTargets, some inclusively and some strictly. The sign
// printed in each row has to agree with the comparison made there.
constexpr double IdleTargetMs = 33.0;
constexpr double BusyTargetMs = 50.0;
constexpr double OwnWorkTargetMs = 0.3; // with the strike effects and the sky
constexpr double MenuExtraTargetMs = 1.0;   // the title menu over the field, beyond the idle frame
constexpr double MenuOverlayTargetMs = 0.2; // the overlay's own work in that frame (its draws held back)
constexpr double PlayAgainTargetMs = 500.0; // from Play again to the new match's first frame
constexpr double SoundWorkTargetMs = 0.05;
constexpr double SoundLoadTargetMs = 40.0;
// Compared with the phase names a child reports. If the two differ, the sound-loading row is
// simply absent from the targets.
constexpr const char* SoundLoadStep = "sounds"; // World::build's step that reads the sounds and opens the device
constexpr double StartupRatioTarget = 1.5;
constexpr double MemoryHeadroomMiB = 64.0;
constexpr double ComputerMeanTargetMs = 0.1; // the computer's thinking, averaged over its frames
constexpr double ComputerPeakTargetMs = 0.2; // and in its busiest frame
// An environment entry handed to single children, so the other runs keep the shader cache setting
// they would have anyway.
constexpr const char* ColdCache = "MESA_SHADER_CACHE_DISABLE=true";

using Samples = std::vector<double>;

// Plain decimal text, so 12.345 with one decimal gives 12.3. snprintf cuts off whatever would not
// fit in the buffer.
std::string fixed(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// "median (min–max)" of samples in seconds, shown in milliseconds.
std::string spread(const Samples& seconds, int decimals = 1)
{
    // Without samples a dash is shown instead of a figure. Samples of 0.010, 0.012 and 0.020
    // seconds read as 12.0 (10.0–20.0).
    const Summary s = summarize(seconds);
    if (s.count == 0)
        return "–";
    return fixed(s.median * Ms, decimals) + " (" + fixed(s.min * Ms, decimals) + "–" + fixed(s.max * Ms, decimals) +
           ")";
}

// Gives a bare number, so a caller that wants to show missing samples as a dash has to test for
// them itself.
double medianMs(const Samples& seconds) { return summarize(seconds).median * Ms; }

void append(Samples& to, const Samples& from) { to.insert(to.end(), from.begin(), from.end()); }

std::string cpuModel()
{
    // Linux lists each logical processor here with its own model line; the first one is taken.
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line))
        if (line.compare(0, 10, "model name") == 0)
            return line.substr(line.find(':') + 2);
    // Reached when the file cannot be opened or has no such line.
    return "unknown";
}

// The load average over the last minute: other work on the machine
// stretches every wall-clock figure.
std::string loadAverage()
{
    // The first field is the one-minute average. If the file cannot be read, the string stays
    // empty and the text falls back to unknown.
    std::ifstream file("/proc/loadavg");
    std::string oneMinute;
    file >> oneMinute;
    return oneMinute.empty() ? "unknown" : oneMinute;
}

// The audio device the bench's children open: OpenAL Soft's driver list.
std::string audioDevice()
{
    const char* drivers = std::getenv("ALSOFT_DRIVERS");
    return std::string("(ALSOFT_DRIVERS=") + (drivers != nullptr ? drivers : "unset") + ")";
}

std::string today()
{
    // The format yields sixteen characters and a terminator, which fit here.
    char text[32];
    const std::time_t now = std::time(nullptr);
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", std::localtime(&now));
    return text;
}

// A failing child does not stop the benchmark: its arguments and status go to the error stream,
// the flag is raised, and whatever it reported is still returned. The flag is never cleared here,
// so one flag can serve a whole series of runs.
BenchRun mustRun(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                 bool& failed)
{
    BenchRun run = runBenchChild(arguments, environment);
    if (run.process.status != 0) {
        std::cerr << "bench: child";
        for (const std::string& a : arguments)
            std::cerr << ' ' << a;
        std::cerr << " exited with status " << run.process.status << std::endl;
        failed = true;
    }
    return run;
}

// Seconds from the spawning of the child to its last report under this key. The reported value
// must therefore come from the same clock as spawnedAt. A key that was not reported gives 0, which
// callers store like a measurement.
double since(const BenchRun& run, const char* key)
{
    auto found = run.values.find(key);
    return found == run.values.end() || found->second.empty() ? 0.0 : found->second.back() - run.process.spawnedAt;
}

// Collects the start-up figures of all rounds, one value per round in the plain sample lists.
// Phases are a vector because their order becomes the order of the table rows; the two maps are
// only looked up by phase name.
struct StartupResults {
    Samples gameContext, gameWorld, gameFirstFrame, gameColdFirstFrame;
    Samples bareContext, bareFirstFrame, bareColdFirstFrame;
    Samples gameRssMiB, bareRssMiB;
    Samples gameCpu, bareCpu; // CPU seconds of the whole child, all threads
    std::vector<std::pair<std::string, Samples>> phases; // in report order
    std::map<std::string, Samples> phaseMemory;          // bytes each phase added
    std::map<std::string, Samples> again;                // each phase once more in the same process
};

// Follows the phase prefix in a key, as in phase.again.world-build.
constexpr const char* AgainPrefix = "again."; // phases of the second world built in one process

// Sorts one child's reports into the results by the form of their keys. A key
// phase.again.world-build loses both prefixes and lands in the repeat map under world-build, while
// phase.world-build becomes a phase of that name and brings along memory.world-build if it was
// reported. Repeated calls append, so samples of several rounds gather under one name.
void addPhases(const BenchRun& run, StartupResults& results)
{
    // Walks the key list instead of the value map, because the list carries the order of the
    // reports.
    for (const std::string& key : run.keys) {
        if (key.compare(0, 6, "phase.") != 0)
            continue;
        const Samples& values = run.values.at(key);
        const std::string name = key.substr(6);
        // This test has to come before the phase is stored, or the repeat would appear as a table
        // row of its own.
        if (name.compare(0, std::strlen(AgainPrefix), AgainPrefix) == 0) {
            append(results.again[name.substr(std::strlen(AgainPrefix))], values);
            continue;
        }
        auto memory = run.values.find("memory." + name);
        if (memory != run.values.end())
            append(results.phaseMemory[name], memory->second);
        // A linear search keeps the vector in first-seen order; a new name goes to the end.
        auto slot = std::find_if(results.phases.begin(), results.phases.end(),
                                 [&](const auto& p) { return p.first == name; });
        if (slot == results.phases.end())
            results.phases.emplace_back(name, values);
        else
            append(slot->second, values);
    }
}

// Each round runs five children in turn: game, bare, both again with the shader cache off, and the
// phase split. Because the kinds alternate, a slow change in the machine's load falls on both
// sides of the game / bare ratios instead of on one.
StartupResults measureStartup(int runs, bool& failed)
{
    StartupResults r;
    for (int i = 0; i < runs; ++i) {
        std::cerr << "bench: start-up run " << i + 1 << " of " << runs << std::endl;
        const BenchRun game = mustRun({"startup-game"}, {}, failed);
        r.gameContext.push_back(since(game, "context"));
        // The spawn time cancels out: context at 0.20 s and world at 0.35 s leave 0.15 s for the
        // assembly.
        r.gameWorld.push_back(since(game, "world") - since(game, "context"));
        r.gameFirstFrame.push_back(since(game, "first-frame"));
        r.gameRssMiB.push_back(game.process.peakMiB);
        r.gameCpu.push_back(game.process.cpuSeconds);

        const BenchRun bare = mustRun({"startup-bare"}, {}, failed);
        r.bareContext.push_back(since(bare, "context"));
        r.bareFirstFrame.push_back(since(bare, "first-frame"));
        r.bareRssMiB.push_back(bare.process.peakMiB);
        r.bareCpu.push_back(bare.process.cpuSeconds);

        // Only the first-frame time is kept from the runs without a cache; memory and CPU time
        // come from the ordinary runs above.
        r.gameColdFirstFrame.push_back(since(mustRun({"startup-game"}, {ColdCache}, failed), "first-frame"));
        r.bareColdFirstFrame.push_back(since(mustRun({"startup-bare"}, {ColdCache}, failed), "first-frame"));

        // The phases are timed in a child of their own, so the extra finishing after each step
        // does not slow the first-frame figures.
        addPhases(mustRun({"startup-phases"}, {}, failed), r);
    }
    return r;
}

// Holds one situation's reports, pooled over its runs. A median taken from values is thus over the
// samples of all runs together, not a median of per-run medians. The memory list has one peak per
// run.
struct SituationResults {
    std::string name;
    std::map<std::string, Samples> values;
    std::map<std::string, std::string> texts;
    std::vector<std::string> keys; // in first-report order
    Samples rssMiB;
};

// Plays one situation in a fresh child per run and merges what the children report, key by key.
SituationResults measureSituation(const std::string& name, const BenchOptions& options, bool& failed)
{
    SituationResults r;
    r.name = name;
    for (int i = 0; i < options.frameRuns; ++i) {
        std::cerr << "bench: frames, " << name << ", run " << i + 1 << " of " << options.frameRuns << std::endl;
        std::vector<std::string> arguments = {"frames", name, std::to_string(options.frames)};
        // The per-object breakdown is asked for in this one situation only, even when the option
        // is on.
        if (options.perObject && name == "marks+shell")
            arguments.push_back("per-object");
        const BenchRun run = mustRun(arguments, {}, failed);
        for (const std::string& key : run.keys) {
            // Creates an empty entry on first sight. That emptiness then marks the key as new, so
            // later runs add samples without listing the key again.
            Samples& into = r.values[key];
            if (into.empty())
                r.keys.push_back(key);
            append(into, run.values.at(key));
        }
        // Inserting leaves existing entries alone, so the first run's text for a key stands.
        r.texts.insert(run.texts.begin(), run.texts.end());
        r.rssMiB.push_back(run.process.peakMiB);
    }
    return r;
}

// The first situation that has the text supplies it for the whole report. When only start-up was
// measured there are no situations, and the answer is unknown.
std::string infoText(const std::vector<SituationResults>& all, const std::string& key)
{
    for (const SituationResults& s : all) {
        auto found = s.texts.find(key);
        if (found != s.texts.end())
            return found->second;
    }
    return "unknown";
}

// Looks a key up without adding it to the map. The result is a reference, valid as long as the
// situation lives and its samples are not changed.
const Samples& valuesOf(const SituationResults& s, const std::string& key)
{
    // Static, so that the reference to it returned for a missing key outlives the call.
    static const Samples none;
    auto found = s.values.find(key);
    return found == s.values.end() ? none : found->second;
}

// Writes three tables: game against bare, the split of the first frame, and the assembly steps one
// by one. The first uses the plain start-up children, while the steps come from the phase
// children, so their figures need not add up to each other exactly. The count of runs only appears
// in the text.
void writeStartup(std::ostream& out, const StartupResults& r, int runs)
{
    out << "## Start-up\n\n"
        << "From spawning the process to its report after the first glfwSwapBuffers + glFinish; ms, median (min–max) "
           "over "
        << runs << " runs. \"bare\" only opens the window and context and presents one cleared frame. \"shader "
        << "cache off\" runs with " << ColdCache << " (a first start on a fresh machine).\n\n"
        << "| measurement | game | bare | game / bare |\n|---|---|---|---|\n"
        << "| window and context ready | " << spread(r.gameContext) << " | " << spread(r.bareContext) << " | |\n"
        << "| world assembly | " << spread(r.gameWorld) << " | | |\n"
        << "| first presented frame | " << spread(r.gameFirstFrame) << " | " << spread(r.bareFirstFrame) << " | "
        << fixed(medianMs(r.gameFirstFrame) / medianMs(r.bareFirstFrame), 2) << " |\n"
        << "| first presented frame, shader cache off | " << spread(r.gameColdFirstFrame) << " | "
        << spread(r.bareColdFirstFrame) << " | "
        << fixed(medianMs(r.gameColdFirstFrame) / medianMs(r.bareColdFirstFrame), 2) << " |\n"
        << "| CPU time of the whole process (all threads, through teardown) | " << spread(r.gameCpu) << " | "
        << spread(r.bareCpu) << " | " << fixed(medianMs(r.gameCpu) / medianMs(r.bareCpu), 2) << " |\n";
    // Medians are compared here, whereas the memory target later takes the game's highest peak.
    const Summary gameRss = summarize(r.gameRssMiB);
    const Summary bareRss = summarize(r.bareRssMiB);
    out << "| peak resident memory, MiB | " << fixed(gameRss.median, 1) << " | " << fixed(bareRss.median, 1)
        << " | +" << fixed(gameRss.median - bareRss.median, 1) << " MiB |\n\n";

    // The split of the game's own start-up time: what the world's steps and
    // its first frame take a second time in the same process is the game's
    // work; the rest is the driver's one-time work (llvmpipe starting its
    // compiler and compiling the shaders of uploads, mip-maps and draws).
    const auto phaseMedian = [&](const std::string& name, bool again) {
        // The repeat figures sit in a map and the first-time ones in the ordered vector, so each
        // needs its own lookup. Either way a missing phase counts as 0.
        if (again) {
            auto found = r.again.find(name);
            return found == r.again.end() ? 0.0 : medianMs(found->second);
        }
        for (const auto& [phase, values] : r.phases)
            if (phase == name)
                return medianMs(values);
        return 0.0;
    };
    // These names must match what the phase child reports after its prefix. An assembly of 100 ms
    // that takes 30 ms the second time is split into 30 ms of the game's work and 70 ms of
    // one-time driver work.
    const double build = phaseMedian("world-build", false);
    const double buildAgain = phaseMedian("world-build", true);
    // The first frame is split the same way, with the second frame standing for the recurring
    // cost.
    const double first = phaseMedian("first-frame", false);
    const double second = phaseMedian("second-frame", false);
    out << "Where the game's own part goes (the phases below, medians): the world assembly takes "
        << fixed(build, 1) << " ms, of which " << fixed(buildAgain, 1) << " ms is the game's work (the same "
        << "assembly again in the same process) and " << fixed(build - buildAgain, 1) << " ms the driver's "
        << "one-time work; the first frame takes " << fixed(first, 1) << " ms, of which " << fixed(second, 1)
        << " ms is what every frame costs (the second frame) and " << fixed(first - second, 1)
        << " ms llvmpipe compiling the shaders of its draws at their first use.\n\n"
        << "| part of the first presented frame | ms (median) |\n|---|---|\n"
        << "| window and context (the bare program's whole start) | " << fixed(medianMs(r.gameContext), 1)
        << " |\n"
        << "| world assembly: the game's work | " << fixed(buildAgain, 1) << " |\n"
        << "| world assembly: the driver's one-time work | " << fixed(build - buildAgain, 1) << " |\n"
        << "| first frame: drawing as in every frame | " << fixed(second, 1) << " |\n"
        << "| first frame: llvmpipe's compiles at first draw | " << fixed(first - second, 1) << " |\n\n";

    out << "### World assembly, part by part\n\n"
        << "The world's own assembly steps (World::build), each timed through its observer and finished (glFinish), "
           "in a process of its own after the context exists; \"world-build\" is the whole assembly, the steps above "
           "included; then the game's first two frames. ms, median (min–max). \"resident\" is the resident memory "
           "the part added (MiB, median). \"again\" is the same part of a second world built and shown in the "
           "same process afterwards (ms, median): what is left once the driver has started its compiler and "
           "compiled the shaders it uses for uploads and mip-maps."
           "\n\n| part | ms | again | resident |\n|---|---|---|---|\n";
    // Rows keep the order in which the phases were first reported.
    for (const auto& [name, values] : r.phases) {
        // A phase without a memory report shows 0.0, while one without a repeat shows a dash.
        auto memory = r.phaseMemory.find(name);
        const double added = memory == r.phaseMemory.end() ? 0.0 : summarize(memory->second).median;
        auto again = r.again.find(name);
        out << "| " << name << " | " << spread(values, 2) << " | "
            << (again == r.again.end() ? std::string("–") : fixed(medianMs(again->second), 2)) << " | "
            << fixed(added / (KiBPerMiB * KiBPerMiB), 1) << " |\n";
    }
    out << "\n";
}

// Writes the frame-time table, the split of a frame into parts, the per-object tables where a
// child reported them, and notes on runs that did not go as planned. Values are fetched by the key
// the child used, so a key renamed on one side only loses its column's figures.
void writeFrames(std::ostream& out, const std::vector<SituationResults>& all, const BenchOptions& options)
{
    // The baseline is found in a pass of its own because the empty situation may stand anywhere in
    // the list. It stays 0 when that situation was not measured, and the ratio column then shows
    // dashes.
    double emptyMs = 0.0;
    for (const SituationResults& s : all)
        if (s.name == "empty")
            emptyMs = medianMs(valuesOf(s, "frame"));

    out << "## Frame time\n\n"
        << "Hidden 800 x 600 window, fixed frame step 1/30 s, " << options.frames << " frames per run, "
        << options.frameRuns << " run(s) per situation. \"frame\" is the game's own frame with the rendering "
        << "finished (glFinish) before the clock is read; ms, median (min–max).\n\n"
        << "\"CPU\" is the CPU time the process spent per frame, all threads together (the driver's rasterizer "
        << "threads included): it holds steady when other work on the machine stretches the wall clock. \"faults\" "
        << "counts the pages the kernel had to map in during a frame (median): memory the allocator gave back and "
        << "took again.\n\n"
        << "| situation | frame | × empty | CPU | faults | peak RSS MiB | live marks | frames with a shell in flight |\n"
        << "|---|---|---|---|---|---|---|---|\n";
    for (const SituationResults& s : all) {
        // A frame of 24 ms over an empty one of 3 ms is shown as 8.0.
        const double frame = medianMs(valuesOf(s, "frame"));
        out << "| " << s.name << " | " << spread(valuesOf(s, "frame")) << " | "
            << (emptyMs > 0.0 ? fixed(frame / emptyMs, 1) : "–") << " | " << spread(valuesOf(s, "frame.cpu")) << " | "
            << fixed(summarize(valuesOf(s, "frame.faults")).median, 0) << " | " << fixed(summarize(s.rssMiB).max, 1)
            << " | ";
        // The last two cells are left blank for the empty situation, but the row keeps its full
        // number of columns.
        if (s.name == "empty") {
            out << " | |\n";
            continue;
        }
        // The share is a fraction averaged over the reports: 0.25 becomes 25 %.
        out << fixed(summarize(valuesOf(s, "check.live-marks")).mean, 0) << " | "
            << fixed(100.0 * summarize(valuesOf(s, "check.shell-share")).mean, 0) << " % |\n";
    }

    out << "\n### Where a frame goes\n\n"
        << "The same situations with a glFinish after each part; ms, medians. \"own\" is the game's own per-frame work: "
        << "display options, Match and Scene updates, plus the Scene's render traversal with every uniform and buffer "
        << "upload but with the draw calls, clears and mip-map generation skipped (it is contained in shadow + lit). "
        << "\"sound\" is the game's own sound work, part of the update (OpenAL mixes in a thread of its own; the "
        << "bench plays on its device " << audioDevice() << "). "
        << "\"issue\" is the time the CPU spends issuing a pass before glFinish (our traversal plus the driver's "
        << "vertex work and binning).\n\n"
        << "| situation | own | of which update | of which sound | clear | shadow pass | (issue) | lit pass | (issue) "
        << "| overlay | swap | sum |\n|---|---|---|---|---|---|---|---|---|---|---|---|\n";
    for (const SituationResults& s : all) {
        if (s.name == "empty")
            continue;
        // These three are small parts of a millisecond and get three or four decimals; with one,
        // most of their digits would be lost.
        out << "| " << s.name << " | " << fixed(medianMs(valuesOf(s, "own")), 3) << " | "
            << fixed(medianMs(valuesOf(s, "update")), 3) << " | " << fixed(medianMs(valuesOf(s, "sound")), 4);
        // The order of the keys is the order of the header's columns, ending with split under the
        // sum. A column added to one has to be added to the other.
        for (const char* key : {"clear", "shadow", "shadow.issue", "lit", "lit.issue", "overlay", "swap", "split"})
            out << " | " << fixed(medianMs(valuesOf(s, key)), 1);
        out << " |\n";
    }
    out << "\n";

    // The objects are found from the keys themselves: depth.ground yields a row for ground.
    // Situations without such keys get no table.
    for (const SituationResults& s : all) {
        std::vector<std::string> objects;
        for (const std::string& key : s.keys)
            if (key.compare(0, 6, "depth.") == 0)
                objects.push_back(key.substr(6));
        if (objects.empty())
            continue;
        out << "### Per object, \"" << s.name << "\"\n\n"
            << "Each top-level object drawn and finished on its own (a glFinish after every draw adds a little to each "
            << "row: see the camera, which draws nothing); ms, medians.\n\n"
            << "| object | shadow pass | lit pass |\n|---|---|---|\n";
        for (const std::string& name : objects) {
            // An object reported for the shadow pass alone gets a dash in the lit column.
            const Samples& lit = valuesOf(s, "lit." + name);
            out << "| " << name << " | " << fixed(medianMs(valuesOf(s, "depth." + name)), 2) << " | "
                << (lit.empty() ? "–" : fixed(medianMs(lit), 2)) << " |\n";
        }
        out << "\n";
    }

    // Makes the heading appear once, before the first situation worth a note, and not at all when
    // there is none.
    bool anomaly = false;
    for (const SituationResults& s : all) {
        if (s.name == "empty")
            continue;
        // The largest single report is shown, not a total over the runs.
        const double errors = summarize(valuesOf(s, "check.gl-errors")).max;
        const double gameOver = summarize(valuesOf(s, "check.game-over")).max;
        // The lower of both readings over the whole situation. Anything under 1 is noted, since it
        // means that a tank was hit during the measurement.
        const double health = std::min(summarize(valuesOf(s, "check.health-1")).min,
                                       summarize(valuesOf(s, "check.health-2")).min);
        if (errors > 0.0 || gameOver > 0.0 || health < 1.0) {
            if (!anomaly)
                out << "Notes on the runs:\n\n";
            anomaly = true;
            out << "- " << s.name << ": " << fixed(errors, 0) << " frames with a GL error, lowest health "
                << fixed(health, 2) << (gameOver > 0.0 ? ", the match ended" : "") << "\n";
        }
    }
    if (anomaly)
        out << "\n";
}

// Writes a row for each target whose measurement was made; startup is null when that part was not
// run. Rows for single situations are written in the order of the list, while the worst cases are
// gathered on the way and judged after the loop. The verdicts are only printed and do not reach
// the caller.
void writeTargets(std::ostream& out, const StartupResults* startup, const std::vector<SituationResults>& all)
{
    out << "## Targets\n\n| target | limit | measured | met |\n|---|---|---|---|\n";
    // The caller decides whether the target is met, because limits differ between inclusive and
    // strict. It does so on the unrounded value, so 33.04 ms prints as 33.0 and still misses a
    // limit of 33. Milliseconds below 1 get three decimals: 0.0834 prints as 0.083.
    auto row = [&](const std::string& what, const std::string& limit, double measured, bool met,
                   const std::string& unit) {
        out << "| " << what << " | " << limit << " | " << fixed(measured, unit == "ms" && measured < 1.0 ? 3 : 1)
            << " " << unit << " | " << (met ? "yes" : "**no**") << " |\n";
    };
    // Zero also means that nothing was measured, which the tests after the loop rely on.
    double worstOwn = 0.0;
    double worstSound = 0.0;
    double worstRss = 0.0;
    for (const SituationResults& s : all) {
        if (s.name == "idle")
            row("idle frame at the start view, median", "≤ " + fixed(IdleTargetMs, 0) + " ms",
                medianMs(valuesOf(s, "frame")), medianMs(valuesOf(s, "frame")) <= IdleTargetMs, "ms");
        if (s.name == "marks+shell")
            row("shell in flight and 1,000 marks, median", "≤ " + fixed(BusyTargetMs, 0) + " ms",
                medianMs(valuesOf(s, "frame")), medianMs(valuesOf(s, "frame")) <= BusyTargetMs, "ms");
        // Matches names that begin with computer, so variants are judged by the same two limits
        // and named in their rows.
        if (s.name.rfind("computer", 0) == 0) {
            const std::string level = s.name == "computer" ? "" : " (" + s.name + ")";
            // Mean and maximum come from the same samples: the mean shows the steady cost, the
            // maximum a single frame that stands out.
            const Summary thinking = summarize(valuesOf(s, "computer"));
            row("the computer's thinking per frame, mean" + level, "< " + fixed(ComputerMeanTargetMs, 1) + " ms",
                thinking.mean * Ms, thinking.mean * Ms < ComputerMeanTargetMs, "ms");
            row("the computer's thinking, longest frame" + level, "< " + fixed(ComputerPeakTargetMs, 1) + " ms",
                thinking.max * Ms, thinking.max * Ms < ComputerPeakTargetMs, "ms");
            // This row has no limit. Its time and its number of flights are separate maxima and
            // may come from different reports.
            const Summary whole = summarize(valuesOf(s, "computer.whole-search"));
            if (whole.count > 0)
                out << "| the computer's whole shot search in one late frame, longest" << level << " | – | "
                    << fixed(whole.max * Ms, 3) << " ms in " << fixed(summarize(valuesOf(s, "computer.whole-search.flights")).max, 0)
                    << " flights | – |\n";
        }
        if (s.name == "menu") {
            // Frames with and without the menu alternate in blocks in one
            // process. The overlay is the one part of the frame the menu
            // changes; the whole frames' medians carry the machine's noise
            // (about 1 ms here) and are shown beside it.
            const double more = medianMs(valuesOf(s, "overlay")) - medianMs(valuesOf(s, "overlay.without-menu"));
            row("the title menu's frame over the same idle field's frame without it: the overlay's part, medians",
                "≤ " + fixed(MenuExtraTargetMs, 0) + " ms", more, more <= MenuExtraTargetMs, "ms");
            // Shown for information only, without a verdict.
            out << "| the same, whole frames' medians | – | "
                << fixed(medianMs(valuesOf(s, "frame")) - medianMs(valuesOf(s, "frame.without-menu")), 2)
                << " ms | – |\n";
            // Unlike the difference above, this is the overlay's work alone, without drawing, and
            // its limit is strict.
            const double overlay = medianMs(valuesOf(s, "overlay.own"));
            row("the overlay's own work with the title menu (its draws held back), median",
                "< " + fixed(MenuOverlayTargetMs, 1) + " ms", overlay, overlay < MenuOverlayTargetMs, "ms");
            out << "| the overlay's part of the title menu's frame, llvmpipe's drawing included, median | – | "
                << fixed(medianMs(valuesOf(s, "overlay")), 2) << " ms | – |\n";
            // The longest restart is judged, so one slow restart is enough to miss the target.
            const double again = summarize(valuesOf(s, "play-again")).max * Ms;
            row("Play again to its first frame, longest", "≤ " + fixed(PlayAgainTargetMs, 0) + " ms", again,
                again <= PlayAgainTargetMs, "ms");
        }
        if (s.name == "blast+marks")
            row("a blast and 1,000 marks, median", "≤ " + fixed(BusyTargetMs, 0) + " ms",
                medianMs(valuesOf(s, "frame")), medianMs(valuesOf(s, "frame")) <= BusyTargetMs, "ms");
        // The empty situation is kept out of the worst cases, which describe the game's own work
        // and memory.
        if (s.name != "empty") {
            worstOwn = std::max(worstOwn, medianMs(valuesOf(s, "own")));
            worstSound = std::max(worstSound, medianMs(valuesOf(s, "sound")));
            worstRss = std::max(worstRss, summarize(s.rssMiB).max);
        }
    }
    // Without this test a run that measured no frames would report 0 ms as a target met.
    if (worstOwn > 0.0)
        row("own per-frame work, median of the busiest situation", "< " + fixed(OwnWorkTargetMs, 1) + " ms",
            worstOwn, worstOwn < OwnWorkTargetMs, "ms");
    // Tests the own work too, not the sound, so a sound median of 0 still gets its row.
    if (worstOwn > 0.0)
        row("own sound work per frame, median of the busiest situation", "< " + fixed(SoundWorkTargetMs, 2) + " ms",
            worstSound, worstSound < SoundWorkTargetMs, "ms");
    if (startup != nullptr) {
        // The step is searched by name among the phases, and no row is written if it is not there.
        for (const auto& [name, values] : startup->phases)
            if (name == SoundLoadStep)
                row("loading the sounds (world step \"" + name + "\"), median", "< " + fixed(SoundLoadTargetMs, 0) +
                    " ms", medianMs(values), medianMs(values) < SoundLoadTargetMs, "ms");
        // Uses the runs with the ordinary shader cache; the ratio without it appears only in the
        // start-up table.
        const double ratio = medianMs(startup->gameFirstFrame) / medianMs(startup->bareFirstFrame);
        row("start-up to the first presented frame, game / bare", "≤ " + fixed(StartupRatioTarget, 1) + " ×", ratio,
            ratio <= StartupRatioTarget, "×");
        const double bare = summarize(startup->bareRssMiB).median;
        // The game's highest peak from start-up or any situation but the empty one is set against
        // the bare program's median. With 150 MiB over a bare 90 the excess is 60, within the 64
        // allowed.
        const double game = std::max(summarize(startup->gameRssMiB).max, worstRss);
        row("peak resident memory above bare (" + fixed(bare, 1) + " MiB)", "≤ " + fixed(MemoryHeadroomMiB, 0) +
            " MiB", game - bare, game - bare <= MemoryHeadroomMiB, "MiB");
    }
    out << "\n";
}

} // namespace

// Measures first and writes afterwards, since the header already needs texts that the situations
// reported. Returns 1 when a child failed or the file could not be written, otherwise 0, even if
// targets were missed.
int runBench(const BenchOptions& options)
{
    bool failed = false;
    // Read before the first child starts; the second reading is taken while the header is written,
    // once the children are done. The two together show whether the load changed meanwhile.
    const std::string loadBefore = loadAverage();
    StartupResults startup;
    if (options.startup)
        startup = measureStartup(options.startupRuns, failed);
    std::vector<SituationResults> situations;
    if (options.frameTimes)
        for (const std::string& name : options.situations)
            situations.push_back(measureSituation(name, options, failed));

    // The report is composed in memory, so that the console and the file receive the same text.
    std::ostringstream out;
    const char* threads = std::getenv("LP_NUM_THREADS");
    out << "# Brimvolley benchmark\n\n"
        << "- machine: " << sysconf(_SC_NPROCESSORS_ONLN) << " cores (nproc), " << cpuModel() << "\n"
        << "- renderer: " << infoText(situations, "info.renderer") << ", OpenGL "
        << infoText(situations, "info.version") << "\n"
        << "- LP_NUM_THREADS: " << (threads != nullptr ? threads : "unset (llvmpipe uses one thread per core)")
        << "\n- audio: OpenAL Soft " << audioDevice() << "\n- measured: " << today() << "; load average (1 min) " << loadBefore << " before, " << loadAverage()
        << " after\n\n";
    if (options.startup)
        writeStartup(out, startup, options.startupRuns);
    if (options.frameTimes)
        writeFrames(out, situations, options);
    // Called whichever parts were measured; with neither, the table has a heading and no rows.
    writeTargets(out, options.startup ? &startup : nullptr, situations);

    std::cout << out.str() << std::flush;
    if (!options.markdownPath.empty()) {
        std::ofstream file(options.markdownPath);
        file << out.str();
        // A file that could not be opened ends up here as well, because writing to it leaves the
        // stream in a failed state.
        if (!file) {
            std::cerr << "bench: could not write " << options.markdownPath << std::endl;
            failed = true;
        }
    }
    return failed ? 1 : 0;
}

// Compares variants inside a single child per situation, so that they meet the same conditions on
// the machine. The child receives the folders in the order of compareRoots and labels its keys by
// position, which is how the values find their way back to a variant.
int runComparison(const BenchOptions& options)
{
    bool failed = false;
    std::vector<std::string> folders;
    for (const std::string& root : options.compareRoots)
        folders.push_back(root + "/bench");
    std::ostringstream out;
    out << "# Variants compared side by side\n\n"
        << "Each situation played by one world per folder in one process, frame by frame in turn; " << options.frames
        << " frames per world; load average " << loadAverage() << " at the start. ms, medians.\n\n"
        << "| situation | variant | frame | CPU | shadow pass | lit pass | overlay | own | ground depth / lit | "
        << "water depth / lit | shell depth / lit | shadow-map mip-maps |\n"
        << "|---|---|---|---|---|---|---|---|---|---|---|---|\n";
    for (const std::string& name : options.situations) {
        if (name == "empty")
            continue;
        // Progress goes to the error stream, so redirected output holds only the report.
        std::cerr << "bench: comparing in " << name << std::endl;
        std::vector<std::string> arguments = {"compare", name, std::to_string(options.frames)};
        arguments.insert(arguments.end(), folders.begin(), folders.end());
        const BenchRun run = mustRun(arguments, {}, failed);
        for (std::size_t k = 0; k < folders.size(); ++k) {
            // The position in the folder list is the label: the second folder's frame times are
            // under 1:frame.
            const std::string tag = std::to_string(k) + ":";
            // A value that a variant did not report becomes a dash, so its row keeps the same
            // columns as the others.
            auto ms = [&](const std::string& key, int decimals = 1) {
                auto found = run.values.find(tag + key);
                return found == run.values.end() ? std::string("–") : fixed(medianMs(found->second), decimals);
            };
            out << "| " << name << " | " << options.compareRoots[k] << " | " << ms("frame") << " | " << ms("frame.cpu")
                << " | " << ms("shadow") << " | " << ms("lit") << " | " << ms("overlay", 2) << " | " << ms("own", 3) << " | "
                << ms("depth.ground", 2) << " / " << ms("lit.ground", 2) << " | " << ms("depth.water", 2) << " / "
                << ms("lit.water", 2) << " | " << ms("depth.shell", 2) << " / " << ms("lit.shell", 2) << " | "
                << ms("depth.map-mipmaps", 2) << " |\n";
        }
    }
    std::cout << out.str() << std::flush;
    if (!options.markdownPath.empty()) {
        std::ofstream file(options.markdownPath);
        file << out.str();
    }
    return failed ? 1 : 0;
}
