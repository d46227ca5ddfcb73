// Brimvolley's benchmark: start-up, frame time and memory of the real game on
// this machine's OpenGL. Run through scripts/bench.sh; see BenchDriver.h for
// what is measured and FrameBench.h for the situations.
//
//   brimvolley_bench [--root DIR] [--runs N] [--frames N] [--frame-runs N]
//                    [--only startup|frames] [--situations a,b,...]
//                    [--no-per-object] [--markdown FILE]
//   brimvolley_bench --compare DIR,DIR[,...] [--frames N] [--situations ...]
//
// --root names a folder laid out like the repository (shader/, texture/); the
// game's "../shader" and "../texture" paths are read from there (default: this
// source tree). --compare plays such folders side by side (see runComparison). The bench also runs itself as its child processes, with a
// mode as the first argument (startup-game, startup-bare, startup-phases,
// frames SITUATION COUNT [per-object]), and draws single pictures for
// comparing variants: picture OUT.ppm [--root DIR] [game|top|overview].
#include "app/HeapTuning.h"
#include "bench/BenchDriver.h"
#include "bench/FrameBench.h"
#include "bench/StartupBench.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* RunFolder = "bench"; // the working directory, one below the root

int usage()
{
    std::cerr << "usage: brimvolley_bench [--root DIR] [--runs N] [--frames N] [--frame-runs N]"
                 " [--only startup|frames] [--situations a,b,...] [--no-per-object] [--markdown FILE]\n"
                 "       brimvolley_bench --compare DIR,DIR[,...] [--frames N] [--situations a,b,...]"
                 " [--markdown FILE]\n"
                 "       brimvolley_bench picture OUT.ppm [--root DIR] [game|top|overview]\n";
    return 2;
}

bool positive(const std::string& text, int& value)
{
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || parsed <= 0 || parsed > 1000000)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

// `path` made absolute against the working directory the bench started in.
std::string absolute(const std::string& path)
{
    if (path.empty() || path[0] == '/')
        return path;
    char* here = getcwd(nullptr, 0);
    const std::string result = std::string(here != nullptr ? here : ".") + "/" + path;
    std::free(here);
    return result;
}

// Makes ROOT/bench the working directory, so that "../shader" is ROOT/shader.
bool enterRoot(const std::string& root)
{
    const std::string folder = root + "/" + RunFolder;
    mkdir(folder.c_str(), 0755); // a scratch layout may not have it yet
    if (chdir(folder.c_str()) != 0) {
        std::cerr << "bench: cannot enter " << folder << std::endl;
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    tuneHeapForSoftwareGl(); // as the game does
    // The sounds play on OpenAL Soft's null device, which mixes in real time
    // like a sound card and plays nowhere: the same work on any machine.
    // Inherited by the children; a driver set by the caller is kept.
    setenv("ALSOFT_DRIVERS", "null", 0);
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty()) {
        const std::string& mode = args[0];
        if (mode == "startup-game")
            return runStartupGame();
        if (mode == "startup-bare")
            return runStartupBare();
        if (mode == "startup-phases")
            return runStartupPhases();
        if (mode == "picture" && args.size() >= 2) {
            const std::string out = absolute(args[1]);
            std::size_t next = 2;
            std::string root = BRIMVOLLEY_SOURCE_DIR;
            if (args.size() >= 4 && args[2] == "--root") {
                root = args[3];
                next = 4;
            }
            const std::string view = next < args.size() ? args[next] : "game";
            if (next + 1 < args.size() || !isPictureView(view))
                return usage();
            if (!enterRoot(root))
                return 1;
            return runPicture(out, view);
        }
        if (mode == "compare") {
            int frames = 0;
            if (args.size() < 4 || !positive(args[2], frames))
                return usage();
            return runFrameComparison(args[1], frames, std::vector<std::string>(args.begin() + 3, args.end()));
        }
        if (mode == "frames") {
            int frames = 0;
            if (args.size() < 3 || !isSituation(args[1]) || !positive(args[2], frames))
                return usage();
            return runFrameBench(args[1], frames, args.size() > 3 && args[3] == "per-object");
        }
    }

    BenchOptions options;
    std::string root = BRIMVOLLEY_SOURCE_DIR;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--root" && hasValue) {
            root = args[++i];
        } else if (a == "--runs" && hasValue) {
            if (!positive(args[++i], options.startupRuns))
                return usage();
        } else if (a == "--frames" && hasValue) {
            if (!positive(args[++i], options.frames))
                return usage();
        } else if (a == "--frame-runs" && hasValue) {
            if (!positive(args[++i], options.frameRuns))
                return usage();
        } else if (a == "--only" && hasValue) {
            const std::string& only = args[++i];
            if (only != "startup" && only != "frames")
                return usage();
            options.startup = only == "startup";
            options.frameTimes = only == "frames";
        } else if (a == "--situations" && hasValue) {
            options.situations.clear();
            std::istringstream list(args[++i]);
            std::string name;
            while (std::getline(list, name, ','))
                if (!isSituation(name))
                    return usage();
                else
                    options.situations.push_back(name);
        } else if (a == "--compare" && hasValue) {
            std::istringstream list(args[++i]);
            std::string root;
            while (std::getline(list, root, ','))
                options.compareRoots.push_back(absolute(root));
            if (options.compareRoots.size() < 2)
                return usage();
        } else if (a == "--no-per-object") {
            options.perObject = false;
        } else if (a == "--markdown" && hasValue) {
            options.markdownPath = args[++i];
        } else {
            return usage();
        }
    }
    if (!options.markdownPath.empty())
        options.markdownPath = absolute(options.markdownPath);
    if (!options.compareRoots.empty()) {
        for (const std::string& variant : options.compareRoots)
            mkdir((variant + "/" + RunFolder).c_str(), 0755);
        return runComparison(options);
    }
    if (!enterRoot(root))
        return 1;
    return runBench(options);
}
