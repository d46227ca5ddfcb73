/*
 * Holds the help text as data and lays it out as plain text. The table in usageSections is the
 * source; helpText walks it twice, first to find the widest term, then to print, and sends the
 * summary and the notes through wrapped. Nothing here reads options or keys, so a changed key,
 * port or default must be changed in the table by hand.
 */
#include "app/Usage.h"

#include <algorithm>

// The build has to define BRIMVOLLEY_VERSION as a string.
const char* gameVersion() { return BRIMVOLLEY_VERSION; }

std::string versionLine() { return std::string("brimvolley ") + gameVersion(); }

const char* usageSynopsis() { return "brimvolley [OPTION]... [window | fauto]"; }

const char* usageSummary()
{
    return "Two tanks take turns at one keyboard (or with gamepads) firing shells over a lake; "
           "the last tank alive wins.";
}

const std::vector<UsageSection>& usageSections()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<UsageSection> sections = {
        {"Window modes",
         {
             {"(no argument)", "full screen on the primary monitor at 60 Hz"},
             {"fauto", "full screen at the monitor's own refresh rate"},
             {"window", "an 800 x 600 window (any other single argument too)"},
         },
         "Arguments that begin with -- are options and do not count here."},
        {"Options",
         {
             {"--help", "print this help and exit"},
             {"--version", "print the version and exit"},
             {"--host[=PORT]", "host a network match (port 28711 by default)"},
             {"--join=ADDRESS[:PORT]", "join the network match hosted at ADDRESS"},
             {"--seed=N", "the computer players' random choices repeat exactly"},
             {"--menu", "start on the title menu, with the settings kept between starts"},
         },
         ""},
        {"Keys",
         {
             {"W S", "drive forward, backward"},
             {"A D", "turn the hull left, right"},
             {"J L", "turn the turret left, right"},
             {"I K", "raise, lower the gun"},
             {"Space", "fire: press, hold to charge, release to launch"},
             {"Enter", "end the turn (after its first second)"},
             {"arrow keys, 1 2", "camera: fly; widen, narrow the view"},
             {"mouse buttons", "camera: look (left), zoom (middle), fly (right)"},
             {"F1-F9", "display switches (frame time, wire frame, ...)"},
             {"M", "sound off, on"},
             {"C X", "player 2, player 1: person, computer (easy, normal, hard), in turn"},
             {"H", "hold: the card of the game's keys"},
             {"Escape", "end the game"},
         },
         "The players take turns; only the tank whose turn it is listens to the keys."},
        {"Gamepads",
         {
             {"left stick", "drive (forward, back), turn the hull (left, right)"},
             {"right stick", "turn the turret (left, right), raise or lower the gun"},
             {"A, right trigger", "fire, as Space"},
             {"B, Start", "end the turn, as Enter"},
             {"Back", "hold: the keys card, as H"},
             {"D-pad", "fly the camera, as the arrow keys"},
         },
         "Any gamepad plays the tank whose turn it is; with two, the first plays player 1's turns and the "
         "second player 2's. A stick's dead zone is 0.25."},
    };
    return sections;
}

namespace {

constexpr std::size_t HelpWidth = 79; // columns

// `text` broken into lines of at most HelpWidth columns at spaces, each
// ended with a line end.
std::string wrapped(const std::string& text)
{
    std::string out;
    // Index in `out` where the current line begins; out.size() - lineStart is that line's length
    // in bytes, which equals columns only for ASCII text.
    std::size_t lineStart = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t wordEnd = text.find(' ', at);
        if (wordEnd == std::string::npos)
            wordEnd = text.size();
        // The 1 is the joining space: a line of 70 columns still takes a word of 8 (70 + 1 + 8 =
        // 79), while one of 9 starts a new line. An empty line takes its word whatever the length,
        // so a word over 79 is left whole.
        if (out.size() > lineStart && out.size() - lineStart + 1 + (wordEnd - at) > HelpWidth) {
            out += '\n';
            lineStart = out.size();
        } else if (out.size() > lineStart) {
            out += ' ';
        }
        out.append(text, at, wordEnd - at);
        // Steps over the space; after the last word this is past text.size(), which ends the loop.
        at = wordEnd + 1;
    }
    return out + '\n';
}

} // namespace

std::string helpText()
{
    // One width for all sections, so their second columns line up. The longest term,
    // "--join=ADDRESS[:PORT]", has 21 characters, so "Space" is followed by 21 - 5 + 2 = 18
    // spaces.
    std::size_t width = 0;
    for (const UsageSection& section : usageSections())
        for (const UsageEntry& entry : section.entries)
            width = std::max(width, entry.term.size());

    std::string text = std::string("Usage: ") + usageSynopsis() + "\n" + wrapped(usageSummary());
    // Entries are printed on one line each; only the notes are wrapped.
    for (const UsageSection& section : usageSections()) {
        text += "\n" + section.title + ":\n";
        for (const UsageEntry& entry : section.entries)
            text += "  " + entry.term + std::string(width - entry.term.size() + 2, ' ') + entry.text + "\n";
        // wrapped turns an empty string into a bare line end, which would print a stray blank
        // line.
        if (!section.note.empty())
            text += wrapped(section.note);
    }
    return text;
}
