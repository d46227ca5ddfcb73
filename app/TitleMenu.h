#pragma once
#include "app/MenuLayout.h"
#include "app/Settings.h"

#include <cstdint>
#include <string>
#include <vector>

// A game on the local network that answered the joining side's query.
struct ListedGame {
    std::string hostName;
    std::string address;
    std::uint16_t port = Settings::DefaultPort;
    bool seatFree = true; // player 2's seat; taken: joined as a spectator
    unsigned spectators = 0;

    bool operator==(const ListedGame& other) const
    {
        return hostName == other.hostName && address == other.address && port == other.port
               && seatFree == other.seatFree && spectators == other.spectators;
    }
    bool operator!=(const ListedGame& other) const { return !(*this == other); }
};

// The keys a menu answers (the keyboard's arrows or W/S, Enter, Escape and
// Backspace, a gamepad's d-pad, A and B).
enum class MenuKey { Up, Down, Left, Right, Accept, Back, Erase };

// What the player chose; the game's flow acts on it.
struct MenuChoice {
    enum class Kind {
        None,
        TwoPlayers,   // a hot-seat match
        Computer,     // against the computer: settings' computerLevel and computerPlayer
        Host,         // host on `port`
        Join,         // join `address`:`port`
        Cancel,       // stop hosting or joining (the waiting screens)
        PlayAgain,
        ToMenu,
        Resume,
        GiveUp,       // a match given up (or, over the network, left)
        Quit,
        SettingsChanged, // `settings()` holds a new value: save it, apply it
    };
    Kind kind = Kind::None;
    std::string address;
    std::uint16_t port = 0;
};

// The title menu and every screen of the game's flow around a match: which
// screen shows, which item is selected, the text fields, and the settings
// the screens edit. No GL and no window: keys, typed characters and the
// mouse's item come in as values, the screen goes out as a HudMenu, and a
// choice comes back for the flow to act on. Moving around never prints.
//
// Screens and their items:
//   Title     Two players, Against the computer, Host a network game, Join a
//             network game, Keys, Settings, Quit
//   Computer  Level (easy, normal, hard), You play (Player 1, Player 2),
//             Start, Back
//   Host      Port (a field of digits, 1 to 65535), Host, Back
//   Hosting   the waiting line and this machine's addresses; Cancel
//   Join      the games found, Address (a field), the recent addresses,
//             Join, Back
//   Joining   the address being joined; Cancel
//   Keys      the keys card's lines and the gamepad's buttons; Back
//   Settings  Window, Volume, Sound, Player 1 name, Player 2 name, Colours,
//             Back (each change is a SettingsChanged choice)
//   Result    the winner and the score; Play again, Menu, Quit
//   Pause     Resume, Give up (Leave over the network), Quit
//   WaitingForHost  Leave
// Up and Down move the selection (wrapping), Left and Right step a value
// (level, seat, volume, ...), Accept chooses (and steps a value forward),
// Back goes to the screen before (from Title it selects Quit; from Pause it
// resumes). Typed characters and Erase edit the selected field.
class TitleMenu {
public:
    enum class Screen { Title, Computer, Host, Hosting, Join, Joining, Keys, Settings, Result, Pause, WaitingForHost };

    explicit TitleMenu(const Settings& settings = Settings());

    MenuChoice press(MenuKey key);
    MenuChoice type(char32_t character);
    // The mouse over item `item` (selects it; -1: none) and a click on it.
    void point(int item);
    MenuChoice click(int item);

    void show(Screen screen);
    Screen screen() const { return current; }
    HudMenu view() const;
    const Settings& settings() const { return chosen; }
    // Takes what changed elsewhere (the display switches of a match).
    void adopt(const Settings& settings) { chosen = settings; }

    // What the screens say beyond their items.
    void setResult(const std::string& winner, const std::string& score);
    void setHosting(std::uint16_t port, const std::vector<std::string>& addresses);
    void setJoining(const std::string& place);
    // A line under the title of the screen showing now (why a host or a
    // join failed), until another screen shows.
    void setError(const std::string& text);
    void setGames(const std::vector<ListedGame>& games);
    // The pause menu of a network match says Leave instead of Give up.
    void setNetworkPause(bool network) { networkPause = network; }

    // The name shown for player `player` (0 or 1): its name when set, else
    // "Player N".
    static std::string playerTitle(const Settings& settings, unsigned player);

private:
    enum class Row {
        TwoPlayers, Computer, Host, Join, Keys, Settings, Quit,
        Level, Seat, Start, Back,
        Port, HostNow, Cancel,
        Game, Address, Recent, JoinNow,
        WindowMode, Volume, Sound, Name1, Name2, Palette,
        PlayAgain, ToMenu, Resume, GiveUp,
    };
    struct Item {
        Row row;
        std::string label;
        int index = 0; // the game or the recent address
    };

    std::vector<Item> items() const;
    MenuChoice choose(const Item& item, int step);
    bool editable(Row row) const;
    std::string* field(Row row);
    void go(Screen screen);

    Settings chosen;
    Screen current = Screen::Title;
    int selected = 0;
    std::string portField;
    std::string addressField;
    std::vector<ListedGame> games;
    std::string error;
    std::string joiningPlace;
    std::string resultWinner;
    std::string resultScore;
    std::vector<std::string> hostLines;
    bool networkPause = false;
};
