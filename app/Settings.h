#pragma once
#include "game/ComputerLevel.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

// What the player chose in the menu and keeps from one start to the next.
// Every field holds its default until a settings file says otherwise; only
// `brimvolley --menu` reads and writes them (the plain command line uses the
// defaults built into each part of the game).
struct Settings {
    static constexpr int MaxVolumePercent = 100;
    static constexpr std::size_t MaxNameCharacters = 16; // UTF-8 code points
    static constexpr std::size_t MaxRecentAddresses = 5;
    static constexpr std::uint16_t DefaultPort = 28711;

    bool fullScreen = true;
    int volumePercent = MaxVolumePercent; // 0 to 100
    bool muted = false;

    // The display options (F2, F3, F4, F5, F9); F1 and F8 only print a notice.
    bool showFrameTime = false;
    bool wireframe = false;
    bool nearestFilter = false;
    int mipmapMode = 2; // 0 off, 1 nearest, 2 linear
    bool transparency = true;

    // Player 1's and player 2's names: at most MaxNameCharacters, valid UTF-8
    // without control characters; empty means "Player N".
    std::array<std::string, 2> playerNames;

    // The last match against the computer: its level and the player (1 or 2)
    // it played.
    ComputerLevel computerLevel = ComputerLevel::Normal;
    int computerPlayer = 2;

    std::uint16_t port = DefaultPort; // hosting and joining, 1 to 65535
    // Addresses typed into the join field (ADDRESS or ADDRESS:PORT), newest
    // first, at most MaxRecentAddresses, no two alike.
    std::vector<std::string> recentAddresses;
    // An extra file of gamepad mappings in SDL's format; empty: none.
    std::string gamepadMappingsFile;
    // Health tint and bars from blue (intact) to orange (destroyed) instead of
    // green to red.
    bool colourBlindPalette = false;

    bool operator==(const Settings& other) const;
    bool operator!=(const Settings& other) const { return !(*this == other); }
};

// Puts `address` first in `settings.recentAddresses`, dropping an equal older
// entry and the oldest beyond MaxRecentAddresses. An empty address changes nothing.
void rememberAddress(Settings& settings, const std::string& address);

// Whether `name` may be a player's name: valid UTF-8, at most
// MaxNameCharacters code points, no control characters.
bool validPlayerName(const std::string& name);

// The settings file, in TOML. Reading never throws and never writes; writing
// replaces the whole file at once.
class SettingsFile {
public:
    explicit SettingsFile(std::filesystem::path path);

    // "$XDG_CONFIG_HOME/brimvolley/settings.toml"; when XDG_CONFIG_HOME is
    // unset, empty or not absolute, "$HOME/.config/brimvolley/settings.toml";
    // empty when HOME is unset too.
    static std::filesystem::path defaultPath();

    const std::filesystem::path& path() const { return file; }

    // The settings in the file. A missing file gives the defaults silently.
    // Whatever is broken (not TOML, a key of the wrong type, a value out of
    // range, a folder or an unreadable file in the file's place) gives the
    // default for what is broken, and one line on `errors` naming the file
    // and the problems. Unknown keys are ignored.
    Settings load(std::ostream& errors) const;

    // Writes `settings` to a temporary file beside the settings file, flushes
    // it to the disk and renames it over the old one, creating the folder
    // when missing: a crash or a full disk leaves the old file whole. On
    // failure writes one line naming the file and the problem on `errors`,
    // leaves the old file as it was and returns false.
    bool save(const Settings& settings, std::ostream& errors) const;

private:
    std::filesystem::path file;
};
