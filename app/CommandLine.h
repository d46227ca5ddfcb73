#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The game's command line: options that begin with "--", and the rest, which
// chooses the window (chooseWindowMode) exactly as it did before there were
// options. Every argument that begins with "--" is taken out first, wherever
// it stands, so "brimvolley window --host" opens the same window as
// "brimvolley window".
//
// The options:
//   --help               how to start the game, then exit 0
//   --version            "brimvolley VERSION", then exit 0
//   --host[=PORT]        host a network match (port DefaultPort by default)
//   --join=ADDRESS[:PORT] join the match hosted at ADDRESS
//   --seed=N             the computer players' random choices repeat exactly
//   --menu               start on the title menu (with the settings file);
//                        the window words still choose the window, and
//                        without one the settings do (full screen at first)
// A later option of the same name replaces an earlier one.
struct CommandLine {
    static constexpr std::uint16_t DefaultPort = 28711;

    struct Join {
        std::string address;                  // as given: a host name or a dotted IPv4 address
        std::uint16_t port = DefaultPort;
    };

    std::vector<std::string> windowArguments; // every argument that does not begin with "--", in order
    bool help = false;
    bool version = false;
    bool menu = false;
    std::optional<std::uint16_t> host;        // the port to host on
    std::optional<Join> join;
    std::optional<std::uint64_t> seed;
};

// `arguments` are the program's arguments without the program name. Throws
// std::runtime_error with the text start-up prints after "Error on init: ":
//   "Unknown option --NAME"              a "--" argument that is none of the above
//                                        (NAME is what stands before any "=")
//   "Option --NAME takes no value"       --help=... or --version=...
//   "Option --NAME needs a value"        --join or --seed without "=..."
//   "Bad value for option --NAME: TEXT"  a port outside 1..65535, an empty
//                                        address, a seed that is no whole
//                                        number below 2^64
//   "Options --host and --join exclude each other"
//   "Option --menu excludes --host and --join" (the menu hosts and joins)
CommandLine parseCommandLine(const std::vector<std::string>& arguments);
