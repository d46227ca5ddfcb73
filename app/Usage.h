#pragma once
#include <string>
#include <vector>

// How to start the game and play it, said once: `brimvolley --help` prints
// it (helpText) and the manual page is made from the same sections
// (tools/manual), so the two cannot drift apart.

struct UsageEntry {
    std::string term; // what to type or press, e.g. "--seed=N", "W S", "left stick"
    std::string text; // what it does
};

struct UsageSection {
    std::string title;               // e.g. "Options"
    std::vector<UsageEntry> entries; // in the order they are printed
    std::string note;                // a closing sentence, or empty
};

// The project's version (CMake's project VERSION), e.g. "1.0.0".
const char* gameVersion();
// "brimvolley VERSION", what --version prints.
std::string versionLine();

// "brimvolley [OPTION]... [window | fauto]"
const char* usageSynopsis();
// One sentence on what the game is.
const char* usageSummary();
// The window modes, the options, the keys and the gamepads, in that order.
const std::vector<UsageSection>& usageSections();

// What --help prints: "Usage: " and the synopsis, the summary, then each
// section with its entries in two columns; ends with a line end.
std::string helpText();
