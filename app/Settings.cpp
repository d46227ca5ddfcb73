/*
 * Reads the game's settings from a TOML file and writes them back. Loading parses the text into a
 * table, which fromTable copies key by key over default settings while the small readers gather
 * whatever is wrong in one Problems list, so a bad value costs only its own key. Saving goes the
 * other way through toTable, into a temporary file that is synced and then renamed over the real
 * one. The address list keeps its order and its limit through rememberAddress in both loading and
 * later use. Key names are spelled out in both directions and have to agree.
 */
#include "app/Settings.h"

#include <toml++/toml.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ostream>
#include <sstream>

namespace {

constexpr std::size_t MaxAddressBytes = 255;
// Indexed by Settings::mipmapMode, so the order is part of the meaning: "nearest" in the file
// becomes 1, and 1 is written back as "nearest".
constexpr const char* MipmapNames[] = {"off", "nearest", "linear"};
constexpr ComputerLevel Levels[] = {ComputerLevel::Easy, ComputerLevel::Normal, ComputerLevel::Hard};

// The problems found while reading one file, in the order met.
class Problems {
public:
    void add(const std::string& key, const std::string& what) { list.push_back(key + ": " + what); }
    bool empty() const { return list.empty(); }
    // Gives "key: what; key: what". load() looks for the semicolon to tell one problem from
    // several, so no message passed to add() may contain one.
    std::string joined() const
    {
        std::string text;
        for (const std::string& p : list)
            text += (text.empty() ? "" : "; ") + p;
        return text;
    }

private:
    std::vector<std::string> list;
};

// Each reader leaves `target` as it is (its default) when the key is missing
// or broken, and records what is broken.
void readBool(const toml::table& table, const std::string& prefix, const char* key, bool& target, Problems& problems)
{
    const toml::node* node = table.get(key);
    if (node == nullptr)
        return;
    if (const auto value = node->value_exact<bool>())
        target = *value;
    else
        problems.add(prefix + key, "expected true or false");
}

// Both bounds are allowed values. A number outside them is refused, not clamped: a port of 70000
// against 1 to 65535 is recorded and leaves `target` alone. value_exact takes only a TOML integer,
// so 5.0 or "5" is refused too.
void readInteger(const toml::table& table, const std::string& prefix, const char* key, std::int64_t low,
                 std::int64_t high, std::int64_t& target, Problems& problems)
{
    const toml::node* node = table.get(key);
    if (node == nullptr)
        return;
    const auto value = node->value_exact<std::int64_t>();
    if (!value || *value < low || *value > high) {
        problems.add(prefix + key, "expected a whole number from " + std::to_string(low) + " to " + std::to_string(high));
        return;
    }
    target = *value;
}

// `choices` names each value of the index `target`.
template <std::size_t N>
void readChoice(const toml::table& table, const std::string& prefix, const char* key, const char* const (&choices)[N],
                std::size_t& target, Problems& problems)
{
    const toml::node* node = table.get(key);
    if (node == nullptr)
        return;
    // A value that is no string and a string that matches no choice both fall through to the same
    // message below. The comparison is exact, so "Off" does not match "off".
    if (const auto value = node->value_exact<std::string>()) {
        for (std::size_t i = 0; i < N; ++i) {
            if (*value == choices[i]) {
                target = i;
                return;
            }
        }
    }
    std::string allowed;
    // Joins the choices as a sentence: with three of them, i = 1 gets ", " and i = 2 gets " or ",
    // giving "off", "nearest" or "linear".
    for (std::size_t i = 0; i < N; ++i)
        allowed += std::string(i == 0 ? "" : (i + 1 == N ? " or " : ", ")) + "\"" + choices[i] + "\"";
    problems.add(prefix + key, "expected " + allowed);
}

void readString(const toml::table& table, const std::string& prefix, const char* key, std::string& target,
                Problems& problems)
{
    const toml::node* node = table.get(key);
    if (node == nullptr)
        return;
    if (const auto value = node->value_exact<std::string>())
        target = *value;
    else
        problems.add(prefix + key, "expected a string");
}

// Null means there is nothing to read, either because the key is missing (silent) or because it
// holds something else (recorded). The pointer refers into `root` and lives no longer than it.
const toml::table* subTable(const toml::table& root, const char* key, Problems& problems)
{
    const toml::node* node = root.get(key);
    if (node == nullptr)
        return nullptr;
    if (!node->is_table()) {
        problems.add(key, "expected a table");
        return nullptr;
    }
    return node->as_table();
}

// All or nothing: one element that is no string, is empty or is too long rejects the whole list,
// and `settings` is touched only after every element has passed.
void readAddresses(const toml::table& root, Settings& settings, Problems& problems)
{
    const toml::node* node = root.get("recent_addresses");
    if (node == nullptr)
        return;
    const toml::array* array = node->as_array();
    std::vector<std::string> addresses;
    bool good = array != nullptr && array->size() <= Settings::MaxRecentAddresses;
    if (good) {
        for (const toml::node& element : *array) {
            const auto text = element.value_exact<std::string>();
            if (!text || text->empty() || text->size() > MaxAddressBytes) {
                good = false;
                break;
            }
            addresses.push_back(*text);
        }
    }
    if (!good) {
        problems.add("recent_addresses", "expected a list of at most " + std::to_string(Settings::MaxRecentAddresses)
                                             + " addresses (strings)");
        return;
    }
    // rememberAddress puts each address at the front, so going backwards restores the file's
    // order: a, b, c is inserted as c, b, a and ends as a, b, c. A repeated address stays at its
    // first place: a, b, a ends as a, b.
    for (auto it = addresses.rbegin(); it != addresses.rend(); ++it)
        rememberAddress(settings, *it);
}

Settings fromTable(const toml::table& root, Problems& problems)
{
    Settings s;
    readBool(root, "", "full_screen", s.fullScreen, problems);
    // The reader works on 64 bits, so the value goes through a wide local. Narrowing it again
    // loses nothing, because only a number that passed the range check replaces the one already
    // there.
    std::int64_t volume = s.volumePercent;
    readInteger(root, "", "volume_percent", 0, Settings::MaxVolumePercent, volume, problems);
    s.volumePercent = static_cast<int>(volume);
    readBool(root, "", "muted", s.muted, problems);
    std::int64_t port = s.port;
    readInteger(root, "", "port", 1, 65535, port, problems);
    s.port = static_cast<std::uint16_t>(port);
    readAddresses(root, s, problems);
    readString(root, "", "gamepad_mappings_file", s.gamepadMappingsFile, problems);
    readBool(root, "", "colour_blind_palette", s.colourBlindPalette, problems);

    if (const toml::table* display = subTable(root, "display", problems)) {
        readBool(*display, "display.", "frame_time", s.showFrameTime, problems);
        readBool(*display, "display.", "wireframe", s.wireframe, problems);
        readBool(*display, "display.", "nearest_filter", s.nearestFilter, problems);
        std::size_t mipmaps = static_cast<std::size_t>(s.mipmapMode);
        readChoice(*display, "display.", "mipmaps", MipmapNames, mipmaps, problems);
        s.mipmapMode = static_cast<int>(mipmaps);
        readBool(*display, "display.", "transparency", s.transparency, problems);
    }
    if (const toml::table* players = subTable(root, "players", problems)) {
        const char* keys[] = {"player1_name", "player2_name"};
        for (std::size_t i = 0; i < 2; ++i) {
            // Read into a local first, so that a name reaches the settings only after
            // validPlayerName accepts it. With the key missing the name stays empty, which counts
            // as valid.
            std::string name;
            readString(*players, "players.", keys[i], name, problems);
            if (validPlayerName(name))
                s.playerNames[i] = name;
            else
                problems.add(std::string("players.") + keys[i],
                             "expected at most " + std::to_string(Settings::MaxNameCharacters)
                                 + " characters (UTF-8, no control characters)");
        }
    }
    if (const toml::table* computer = subTable(root, "computer", problems)) {
        // Built in the order of Levels, so that the index readChoice returns can be used directly
        // on Levels below.
        const char* levelNames[] = {levelName(Levels[0]), levelName(Levels[1]), levelName(Levels[2])};
        std::size_t level = 1;
        for (std::size_t i = 0; i < 3; ++i)
            if (Levels[i] == s.computerLevel)
                level = i;
        readChoice(*computer, "computer.", "level", levelNames, level, problems);
        s.computerLevel = Levels[level];
        std::int64_t player = s.computerPlayer;
        readInteger(*computer, "computer.", "player", 1, 2, player, problems);
        s.computerPlayer = static_cast<int>(player);
    }
    return s;
}

// The counterpart of fromTable: a key renamed or added in one must be changed in the other, or the
// value is lost on the next load. The mipmap mode is clamped to 0 to 2 so that an odd value cannot
// index outside MipmapNames.
toml::table toTable(const Settings& s)
{
    toml::array addresses;
    for (const std::string& address : s.recentAddresses)
        addresses.push_back(address);
    toml::table root{
        {"full_screen", s.fullScreen},
        {"volume_percent", s.volumePercent},
        {"muted", s.muted},
        {"port", static_cast<std::int64_t>(s.port)},
        {"recent_addresses", addresses},
        {"gamepad_mappings_file", s.gamepadMappingsFile},
        {"colour_blind_palette", s.colourBlindPalette},
        {"display",
         toml::table{{"frame_time", s.showFrameTime},
                     {"wireframe", s.wireframe},
                     {"nearest_filter", s.nearestFilter},
                     {"mipmaps", MipmapNames[std::clamp(s.mipmapMode, 0, 2)]},
                     {"transparency", s.transparency}}},
        {"players", toml::table{{"player1_name", s.playerNames[0]}, {"player2_name", s.playerNames[1]}}},
        {"computer", toml::table{{"level", levelName(s.computerLevel)},
                                 {"player", static_cast<std::int64_t>(s.computerPlayer)}}},
    };
    return root;
}

std::string systemError(int error)
{
    return std::strerror(error);
}

// Writes all of `text` to `fd`; false with errno set when it cannot.
bool writeAll(int fd, const std::string& text)
{
    // write() may take fewer bytes than asked: if it takes 100 of 300, the next call starts at
    // byte 100 with 200 left. An interrupted call is repeated, and a result of 0 ends the loop
    // instead of spinning.
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// Removes the temporary files that writers killed in the middle of a save
// left beside the settings file ("." NAME ".tmp-PID-N" of a process that is
// gone).
void removeStaleTemporaries(const std::filesystem::path& folder, const std::string& name)
{
    const std::string prefix = "." + name + ".tmp-";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string found = entry.path().filename().string();
        if (found.rfind(prefix, 0) != 0)
            continue;
        // strtol stops at the dash after the process number, so ".settings.toml.tmp-1234-0" gives
        // 1234. A name without a number gives 0 and is left alone.
        const long pid = std::strtol(found.c_str() + prefix.size(), nullptr, 10);
        // Signal 0 sends nothing and only asks whether the process exists. Only ESRCH proves it
        // gone; a refusal for lack of permission means it is running, and its file may still be in
        // use.
        if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            std::filesystem::remove(entry.path(), error);
    }
}

} // namespace

// A new setting has to be added here as well, or two settings that differ only in it compare
// equal.
bool Settings::operator==(const Settings& o) const
{
    return fullScreen == o.fullScreen && volumePercent == o.volumePercent && muted == o.muted
        && showFrameTime == o.showFrameTime && wireframe == o.wireframe && nearestFilter == o.nearestFilter
        && mipmapMode == o.mipmapMode && transparency == o.transparency && playerNames == o.playerNames
        && computerLevel == o.computerLevel && computerPlayer == o.computerPlayer && port == o.port
        && recentAddresses == o.recentAddresses && gamepadMappingsFile == o.gamepadMappingsFile
        && colourBlindPalette == o.colourBlindPalette;
}

// Moves the address to the front, newest first, and drops the last one when the list grows past
// its limit. `address` must not refer to an element of this same list, since erasing shifts the
// elements before the insertion reads it.
void rememberAddress(Settings& settings, const std::string& address)
{
    if (address.empty())
        return;
    auto& list = settings.recentAddresses;
    list.erase(std::remove(list.begin(), list.end(), address), list.end());
    list.insert(list.begin(), address);
    if (list.size() > Settings::MaxRecentAddresses)
        list.resize(Settings::MaxRecentAddresses);
}

// Decodes the name as UTF-8 and counts code points, not bytes. The bytes C3 A9 give lead bits 3
// and then (3 << 6) | 0x29 = 0xE9, one character from two bytes. An empty name is valid.
bool validPlayerName(const std::string& name)
{
    std::size_t characters = 0;
    for (std::size_t i = 0; i < name.size();) {
        const auto lead = static_cast<unsigned char>(name[i]);
        std::size_t length = 0;
        std::uint32_t code = 0;
        if (lead < 0x80) {
            length = 1;
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            code = lead & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the name is refused before the loop below could read
        // past it.
        if (i + length > name.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(name[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // The smallest code that needs each length, indexed by that length. C0 AF decodes to 0x2F,
        // below the 0x80 that two bytes require, so it is refused.
        constexpr std::uint32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < Smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false; // overlong, beyond Unicode, or a surrogate
        if (code < 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0))
            return false; // control characters
        i += length;
        if (++characters > Settings::MaxNameCharacters)
            return false;
    }
    return true;
}

SettingsFile::SettingsFile(std::filesystem::path path)
    : file(std::move(path))
{
}

std::filesystem::path SettingsFile::defaultPath()
{
    const std::filesystem::path tail = std::filesystem::path("brimvolley") / "settings.toml";
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative or empty XDG_CONFIG_HOME is passed over in favour of HOME. With neither usable
    // the path comes back empty, which load() and save() report.
    if (config != nullptr && config[0] == '/')
        return std::filesystem::path(config) / tail;
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0')
        return std::filesystem::path(home) / ".config" / tail;
    return {};
}

// Always hands back usable settings. A file that cannot be read or parsed gives the defaults as a
// whole, while a wrong value inside a valid file costs only that key.
Settings SettingsFile::load(std::ostream& errors) const
{
    const auto report = [&](const std::string& problem) {
        errors << "Settings file " << file.string() << ": " << problem << std::endl;
    };
    if (file.empty()) {
        report("no folder for settings (neither XDG_CONFIG_HOME nor HOME is set); using the defaults");
        return {};
    }
    std::error_code error;
    const auto kind = std::filesystem::status(file, error).type();
    // Tested before `error`, which may also be set for a missing file. Having no settings file yet
    // is normal and gives the defaults without a message.
    if (kind == std::filesystem::file_type::not_found)
        return {};
    if (error) {
        report("cannot be read (" + error.message() + "); using the defaults");
        return {};
    }
    if (kind == std::filesystem::file_type::directory) {
        report("is a folder, not a file; using the defaults");
        return {};
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    if (!in || !(text << in.rdbuf())) {
        report("cannot be read (" + systemError(errno) + "); using the defaults");
        return {};
    }
    toml::table root;
    try {
        root = toml::parse(text.str(), file.string());
    } catch (const toml::parse_error& failure) {
        std::ostringstream where;
        where << "is not TOML (line " << failure.source().begin.line << ": " << failure.description()
              << "); using the defaults";
        report(where.str());
        return {};
    }
    Problems problems;
    Settings settings = fromTable(root, problems);
    if (!problems.empty())
        report(problems.joined() + "; using the default for " + (problems.joined().find(';') != std::string::npos ? "these" : "it"));
    return settings;
}

// Until the rename succeeds the old settings file is untouched, so a failure on the way loses
// nothing already saved.
bool SettingsFile::save(const Settings& settings, std::ostream& errors) const
{
    const auto fail = [&](const std::string& problem) {
        errors << "Settings file " << file.string() << ": could not be written (" << problem << ")" << std::endl;
        return false;
    };
    if (file.empty())
        return fail("neither XDG_CONFIG_HOME nor HOME is set");
    // A bare file name has no parent path, and the later calls need a real folder to work on.
    const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return fail(error.message());

    std::ostringstream text;
    text << "# Brimvolley's settings, written by the game's menu.\n" << toTable(settings) << "\n";

    // The process number keeps two running games apart and the counter keeps saves within one
    // process apart, also from different threads. The temporary lies in the target's own folder
    // because rename() cannot move a file across file systems.
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path temporary =
        folder / ("." + file.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-"
                  + std::to_string(counter++));
    // O_EXCL makes the call fail rather than write into a file that already has this name.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return fail(systemError(errno));
    // The data must reach the disk before the rename; otherwise a crash could leave the real name
    // on an incomplete file.
    const bool written = writeAll(fd, text.str()) && ::fsync(fd) == 0;
    // Kept now, because close() and unlink() may overwrite errno before the message is made.
    const int writeError = errno;
    if (::close(fd) != 0 || !written) {
        ::unlink(temporary.c_str());
        return fail(systemError(written ? errno : writeError));
    }
    // Replaces the old file in one step, so a reader finds either the old settings or the new
    // ones, never a mixture.
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        const int renameError = errno;
        ::unlink(temporary.c_str());
        return fail(systemError(renameError));
    }
    removeStaleTemporaries(folder, file.filename().string());
    // Make the rename itself durable.
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failing to open or sync the folder is not reported: the new file is already in place under
    // its name, so the save counts as done.
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}
