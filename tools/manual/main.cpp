// make_manual <output-file> <assets-folder>: writes the manual page
// brimvolley(6) in roff, from the sections --help prints (app/Usage.h) and
// the installed game's files below <assets-folder>.
#include "app/Usage.h"

#include <cctype>
#include <fstream>
#include <iostream>
#include <string>

namespace {

// Text as roff prints it: backslashes and minus signs escaped, and no line
// that roff would take for a request.
std::string roff(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        // An unescaped minus may print as a typographic hyphen, which a shell does not accept when
        // pasted: "--menu" becomes "\-\-menu".
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    // The prefix \& prints nothing but takes the first column, so ".bmp" becomes "\&.bmp" and
    // stays text.
    if (!out.empty() && (out[0] == '.' || out[0] == '\''))
        out = "\\&" + out;
    return out;
}

std::string upper(std::string text)
{
    // toupper is undefined for negative values other than EOF, and a plain char can be negative
    // for bytes above 127, hence the cast first.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// One tagged paragraph: .TP takes the next line as the tag and the one after as its indented body.
// Both texts are escaped here, so callers pass them plain; text escaped beforehand would show its
// backslashes.
void item(std::ostream& out, const std::string& term, const std::string& text)
{
    out << ".TP\n.B " << roff(term) << "\n" << roff(text) << "\n";
}

void writeManual(std::ostream& out, const std::string& assets)
{
    out << ".TH BRIMVOLLEY 6 \"\" \"" << roff(versionLine()) << "\" \"Games\"\n.nh\n";
    // This line does not pass through roff(), so its minus is escaped by hand.
    out << ".SH NAME\nbrimvolley \\- tank artillery game for two players taking turns\n";
    out << ".SH SYNOPSIS\n" << roff(usageSynopsis()) << "\n";
    out << ".SH DESCRIPTION\n" << roff(usageSummary()) << "\n";
    for (const UsageSection& section : usageSections()) {
        out << ".SH " << upper(section.title) << "\n";
        for (const UsageEntry& entry : section.entries)
            item(out, entry.term, entry.text);
        // .PP ends the indentation of the last .TP item, so the note stands at the section's own
        // margin.
        if (!section.note.empty())
            out << ".PP\n" << roff(section.note) << "\n";
    }
    out << ".SH FILES\n";
    // The folder is only printed, not opened or checked. "/opt/game" gives "/opt/game/shader/"; a
    // trailing slash in the argument would appear doubled.
    item(out, assets + "/shader/", "the shaders; the brimvolley command starts the game in this folder");
    item(out, assets + "/texture/", "the images, the tank models and the font");
    item(out, assets + "/sound/", "the sounds");
    item(out, assets + "/gamecontrollerdb.txt",
         "more gamepad mappings in SDL's format, added to GLFW's own when the file is there");
    item(out, "$XDG_CONFIG_HOME/brimvolley/gamecontrollerdb.txt",
         "the player's own gamepad mappings, added after those above (~/.config/brimvolley/ when "
         "XDG_CONFIG_HOME is not set)");
    item(out, "$XDG_CONFIG_HOME/brimvolley/settings.toml",
         "the settings the title menu keeps (brimvolley --menu); the game without --menu reads none");
    out << ".PP\nThe game reads its assets as ../shader/, ../texture/ and ../sound/ from the folder it runs in.\n";
    out << ".SH EXIT STATUS\n";
    item(out, "0", "the game ended (a winner, a draw, Escape or the window closed), or --help or --version "
                   "printed");
    item(out, "255", "start-up failed, an unknown option or a missing asset for instance: standard output "
                     "says why in one line that begins with \"Error on init: \"");
}

} // namespace

int main(int argc, char** argv)
{
    // argc counts the program name too. Status 2 means wrong usage, 1 a failed write.
    if (argc != 3) {
        std::cerr << "usage: make_manual <output-file> <assets-folder>" << std::endl;
        return 2;
    }
    std::ofstream file(argv[1], std::ios::binary);
    writeManual(file, argv[2]);
    file.close();
    // Tested after close(), which flushes the buffer and so can still fail on a full disk. A
    // failed open also leaves the stream in a failed state, in which the writes do nothing, so
    // this one test covers both.
    if (!file) {
        std::cerr << "make_manual: cannot write " << argv[1] << std::endl;
        return 1;
    }
    return 0;
}
