/*
 * Runs the menu as a small state machine: `current` names the screen, `selected` is a position in
 * the list that items() builds for it, and `chosen` holds the settings being edited. Keys and
 * clicks reach press(), which passes the selected item to choose(); typed characters go through
 * type() into the string that field() finds. Each either changes this state or returns a
 * MenuChoice for the caller to carry out. view() turns the same state into a HudMenu without
 * changing it. Because the item list is rebuilt on each call, whatever alters its length or order
 * has to keep `selected` in step.
 */
#include "app/TitleMenu.h"

#include "app/KeysCard.h"

#include <algorithm>
#include <optional>

namespace {

constexpr int VolumeStep = 10; // percent per Left or Right
// 65535, the highest port, has five digits.
constexpr std::size_t MaxPortDigits = 5;
// Compared with size(), so it counts bytes: a character that takes two bytes in UTF-8 uses two of
// the 64.
constexpr std::size_t MaxAddressCharacters = 64;

// The gamepad's buttons, as the keys screen lists them after the keys.
const std::pair<const char*, const char*> GamepadLines[] = {
    {"Pad: left stick", "drive, turn the hull"},
    {"Pad: right stick", "turn the turret, raise or lower the gun"},
    {"Pad: A, right trigger", "fire, as Space"},
    {"Pad: B, Start", "end the turn, as Enter"},
    {"Pad: Back", "hold: the keys card"},
    {"Pad: d-pad", "fly the camera; in the menu, choose"},
};

ComputerLevel stepLevel(ComputerLevel level, int step)
{
    // Adding 3 keeps the left side of % from going negative: from 0 a step of -1 gives (0 - 1 + 3)
    // % 3 = 2, so the levels wrap both ways. This needs the enumerators to be numbered 0, 1 and 2.
    const int next = (static_cast<int>(level) + step + 3) % 3;
    return static_cast<ComputerLevel>(next);
}

// A port: 1 to 65535 in decimal digits and nothing else.
std::optional<std::uint16_t> parsePort(const std::string& digits)
{
    // These checks come before std::stoul, which would throw on an empty string or a number too
    // large, and would accept leading spaces or a sign. At most 99999 gets past them, which the
    // range test below then refuses.
    if (digits.empty() || digits.size() > MaxPortDigits
        || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const unsigned long value = std::stoul(digits);
    if (value == 0 || value > 65535)
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

// ADDRESS or ADDRESS:PORT as typed: the port after the colon when there is
// exactly one (an IPv6 address has several and keeps `defaultPort`).
bool splitPlace(const std::string& text, std::uint16_t defaultPort, std::string& address, std::uint16_t& port)
{
    // Both results are written before the text is checked, so they mean something only when the
    // function returns true. "host:4000" gives "host" and 4000, and "host" alone keeps
    // `defaultPort`. "host:" fails because the port is empty, ":4000" because the address is.
    address = text;
    port = defaultPort;
    const std::size_t colon = text.rfind(':');
    // The last colon is also the first only when there is exactly one; with more, the whole text
    // stays the address.
    if (colon != std::string::npos && text.find(':') == colon) {
        const std::optional<std::uint16_t> given = parsePort(text.substr(colon + 1));
        if (!given)
            return false;
        address = text.substr(0, colon);
        port = *given;
    }
    return !address.empty();
}

bool fieldAccepts(char32_t c, bool digitsOnly)
{
    // The port field takes ASCII digits only; the other fields refuse the control characters below
    // the space and DEL. Length and name rules are applied later, in type().
    if (digitsOnly)
        return c >= U'0' && c <= U'9';
    return c >= U' ' && c != 0x7F;
}

void appendUtf8(std::string& text, char32_t c)
{
    // The first byte tells the length of the sequence, and each further byte carries six bits
    // behind the marker 10. U+00E9 takes the second branch: 0xC0 | 3 = 0xC3, then 0x80 | 0x29 =
    // 0xA9.
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Drops the last UTF-8 character.
void eraseLast(std::string& text)
{
    while (!text.empty()) {
        const unsigned char last = static_cast<unsigned char>(text.back());
        text.pop_back();
        // Continuation bytes have the form 10xxxxxx, so the loop goes on until it has also removed
        // the byte that began the character. For C3 A9 it pops A9, carries on, pops C3 and stops,
        // which leaves no half character behind.
        if ((last & 0xC0) != 0x80)
            return;
    }
}

} // namespace

// The port lives twice: as text in `portField` while it is edited, and as a number in
// `chosen.port`. The number follows the text only when hosting is accepted, and until then joining
// uses the old number as its default port.
TitleMenu::TitleMenu(const Settings& settings)
    : chosen(settings)
    , portField(std::to_string(settings.port))
{
}

std::string TitleMenu::playerTitle(const Settings& settings, unsigned player)
{
    // `player` counts from 0 while the shown number counts from 1. An index beyond the two names
    // skips the lookup and gets the numbered title.
    if (player < settings.playerNames.size() && !settings.playerNames[player].empty())
        return settings.playerNames[player];
    return "Player " + std::to_string(player + 1);
}

// Resets the selection and the error even when the screen stays the same. Anything that sets
// either one for the new screen must therefore do so after this call: setError() after show(), and
// the Join case in choose() after go(). The result, hosting and joining texts are not touched and
// may be set before or after.
void TitleMenu::go(Screen screen)
{
    current = screen;
    selected = 0;
    error.clear();
}

void TitleMenu::show(Screen screen) { go(screen); }

void TitleMenu::setResult(const std::string& winner, const std::string& score)
{
    resultWinner = winner;
    resultScore = score;
}

void TitleMenu::setHosting(std::uint16_t port, const std::vector<std::string>& addresses)
{
    // The assignment drops the lines of an earlier call, so calling again does not pile up
    // addresses.
    hostLines = {"Waiting for player 2 on port " + std::to_string(port)};
    if (addresses.empty())
        hostLines.push_back("This machine has no network address");
    for (const std::string& address : addresses)
        hostLines.push_back("This machine: " + address);
}

void TitleMenu::setJoining(const std::string& place) { joiningPlace = place; }

void TitleMenu::setError(const std::string& text) { error = text; }

void TitleMenu::setGames(const std::vector<ListedGame>& found)
{
    // The selection stays on the item it was on when the list above it changes.
    const std::vector<Item> before = items();
    // Has to be read before `games` is replaced, since items() builds the Join list from it.
    const Row was = current == Screen::Join && selected < int(before.size()) ? before[selected].row : Row::Address;
    const bool wasGame = was == Row::Game;
    games = found;
    if (current == Screen::Join && !wasGame) {
        // Finds the same row in the new list. With one game the address field is item 1; when
        // three are found it becomes item 3 and `selected` follows. The index is compared too
        // because the recent addresses share one Row value.
        const std::vector<Item> after = items();
        for (std::size_t k = 0; k < after.size(); ++k)
            if (after[k].row == was && after[k].index == before[selected].index)
                selected = int(k);
    }
    // A shorter list may end before the old position: with five games and the last one selected
    // (4), an empty result leaves three items when there are no recent addresses, so the selection
    // becomes 2.
    selected = std::min(selected, int(items().size()) - 1);
}

// The order here gives `selected` its meaning, and view(), press(), point() and click() depend on
// it alike. Some code relies on positions: the game rows come first in Join, and Quit comes last
// in Title.
std::vector<TitleMenu::Item> TitleMenu::items() const
{
    switch (current) {
    case Screen::Title:
        return {{Row::TwoPlayers, "Two players"},
                {Row::Computer, "Against the computer"},
                {Row::Host, "Host a network game"},
                {Row::Join, "Join a network game"},
                {Row::Keys, "Keys"},
                {Row::Settings, "Settings"},
                {Row::Quit, "Quit"}};
    case Screen::Computer: {
        // The two seats are 1 and 2, so 3 minus one of them is the other: a computer in seat 2
        // leaves the player seat 1.
        const int you = 3 - chosen.computerPlayer;
        return {{Row::Level, std::string("Level: ") + levelName(chosen.computerLevel)},
                {Row::Seat, "You play: Player " + std::to_string(you) + (you == 1 ? " (starts)" : "")},
                {Row::Start, "Start"},
                {Row::Back, "Back"}};
    }
    case Screen::Host:
        return {{Row::Port, "Port: " + portField}, {Row::HostNow, "Host"}, {Row::Back, "Back"}};
    case Screen::Hosting:
    case Screen::Joining:
        return {{Row::Cancel, "Cancel"}};
    case Screen::Join: {
        std::vector<Item> list;
        for (std::size_t k = 0; k < games.size(); ++k) {
            const ListedGame& g = games[k];
            std::string label = g.hostName + "  " + g.address + ":" + std::to_string(g.port);
            label += g.seatFree ? "  seat free" : "  watch";
            if (g.spectators > 0)
                label += "  (" + std::to_string(g.spectators) + " watching)";
            // `index` leads choose() back to the entry in `games`; the label is only for show.
            list.push_back({Row::Game, label, int(k)});
        }
        list.push_back({Row::Address, "Address: " + addressField});
        for (std::size_t k = 0; k < chosen.recentAddresses.size(); ++k)
            list.push_back({Row::Recent, chosen.recentAddresses[k], int(k)});
        list.push_back({Row::JoinNow, "Join"});
        list.push_back({Row::Back, "Back"});
        return list;
    }
    case Screen::Keys:
        return {{Row::Back, "Back"}};
    case Screen::Settings:
        return {{Row::WindowMode, std::string("Window: ") + (chosen.fullScreen ? "full screen" : "800 x 600")},
                {Row::Volume, "Volume: " + std::to_string(chosen.volumePercent) + " %"},
                {Row::Sound, std::string("Sound: ") + (chosen.muted ? "off" : "on")},
                {Row::Name1, "Player 1 name: " + chosen.playerNames[0]},
                {Row::Name2, "Player 2 name: " + chosen.playerNames[1]},
                {Row::Palette, std::string("Colours: ") + (chosen.colourBlindPalette ? "blue to orange" : "green to red")},
                {Row::Back, "Back"}};
    case Screen::Result:
        return {{Row::PlayAgain, "Play again"}, {Row::ToMenu, "Menu"}, {Row::Quit, "Quit"}};
    case Screen::Pause:
        return {{Row::Resume, "Resume"}, {Row::GiveUp, networkPause ? "Leave" : "Give up"}, {Row::Quit, "Quit"}};
    case Screen::WaitingForHost:
        return {{Row::GiveUp, "Leave"}};
    }
    return {};
}

HudMenu TitleMenu::view() const
{
    HudMenu menu;
    switch (current) {
    case Screen::Title:
        menu.title = "Brimvolley";
        break;
    case Screen::Computer:
        menu.title = "Against the computer";
        break;
    case Screen::Host:
        menu.title = "Host a network game";
        break;
    case Screen::Hosting:
        menu.title = "Host a network game";
        menu.lines = hostLines;
        break;
    case Screen::Join:
        menu.title = "Join a network game";
        menu.lines.push_back(games.empty() ? "No game found on this network yet" : "Games on this network:");
        break;
    case Screen::Joining:
        menu.title = "Join a network game";
        menu.lines.push_back("Joining " + joiningPlace);
        break;
    case Screen::Keys:
        menu.title = "Keys";
        for (const KeyLine& line : keysCardLines(EscapeKey::Pauses))
            menu.lines.push_back(line.keys + ":  " + line.action);
        for (const auto& [keys, action] : GamepadLines)
            menu.lines.push_back(std::string(keys) + ":  " + action);
        break;
    case Screen::Settings:
        menu.title = "Settings";
        break;
    case Screen::Result:
        menu.title = resultWinner;
        menu.lines.push_back(resultScore);
        break;
    case Screen::Pause:
        menu.title = "Paused";
        break;
    case Screen::WaitingForHost:
        menu.title = "Waiting for the host";
        break;
    }
    // The error goes below the screen's own lines, whichever screen shows.
    if (!error.empty())
        menu.lines.push_back(error);
    const std::vector<Item> list = items();
    for (const Item& item : list)
        menu.items.push_back(item.label);
    menu.selected = selected;
    menu.caret = selected < int(list.size()) && editable(list[selected].row);
    return menu;
}

// Has to name the same rows as field(): this decides where the caret shows, field() where typing
// lands.
bool TitleMenu::editable(Row row) const
{
    return row == Row::Port || row == Row::Address || row == Row::Name1 || row == Row::Name2;
}

// Null means the row holds no text, and type() and Erase then ignore the key. The name rows point
// straight into `chosen`, so each edit is a settings change at once, while the port and address
// stay plain text until accepted.
std::string* TitleMenu::field(Row row)
{
    switch (row) {
    case Row::Port:
        return &portField;
    case Row::Address:
        return &addressField;
    case Row::Name1:
        return &chosen.playerNames[0];
    case Row::Name2:
        return &chosen.playerNames[1];
    default:
        return nullptr;
    }
}

void TitleMenu::point(int item)
{
    // An item outside the list, such as -1 for no item, leaves the selection where it was, so the
    // keys carry on from there.
    if (item >= 0 && item < int(items().size()))
        selected = item;
}

MenuChoice TitleMenu::click(int item)
{
    if (item < 0 || item >= int(items().size()))
        return {};
    // Accept acts on `selected`, so it must be set first. A click thus does what Enter does: on
    // Volume at 100 it goes to 0.
    selected = item;
    return press(MenuKey::Accept);
}

MenuChoice TitleMenu::type(char32_t character)
{
    const std::vector<Item> list = items();
    if (selected >= int(list.size()))
        return {};
    const Row row = list[selected].row;
    std::string* text = field(row);
    if (text == nullptr || !fieldAccepts(character, row == Row::Port))
        return {};
    // The limits are tested on a copy, so a refused character leaves the field exactly as it was.
    std::string longer = *text;
    appendUtf8(longer, character);
    if (row == Row::Port && longer.size() > MaxPortDigits)
        return {};
    if (row == Row::Address && longer.size() > MaxAddressCharacters)
        return {};
    const bool name = row == Row::Name1 || row == Row::Name2;
    if (name && !validPlayerName(longer))
        return {};
    *text = longer;
    // A name is a setting, so each accepted character is reported; the port and address fields
    // report nothing while being edited.
    return name ? MenuChoice{MenuChoice::Kind::SettingsChanged} : MenuChoice{};
}

MenuChoice TitleMenu::press(MenuKey key)
{
    const std::vector<Item> list = items();
    const int count = int(list.size());
    // Keeps the % below from dividing by zero and list[selected] from reading an empty list.
    if (count == 0)
        return {};
    switch (key) {
    case MenuKey::Up:
        // Adding count - 1 steps back by one without going negative: with seven items, 0 becomes 6
        // and 6 becomes 5.
        selected = (selected + count - 1) % count;
        return {};
    case MenuKey::Down:
        selected = (selected + 1) % count;
        return {};
    case MenuKey::Left:
        return choose(list[selected], -1);
    case MenuKey::Right:
        return choose(list[selected], +1);
    case MenuKey::Accept:
        return choose(list[selected], 0);
    case MenuKey::Erase: {
        std::string* text = field(list[selected].row);
        // Erasing in an empty field returns None, so no settings change is reported when nothing
        // changed.
        if (text == nullptr || text->empty())
            return {};
        eraseLast(*text);
        const bool name = list[selected].row == Row::Name1 || list[selected].row == Row::Name2;
        return name ? MenuChoice{MenuChoice::Kind::SettingsChanged} : MenuChoice{};
    }
    case MenuKey::Back:
        break;
    }
    // Only Back gets here. The waiting, result and pause screens hand the decision to the caller
    // and stay on screen until it calls show(); the screens in the default case return to the
    // title by themselves.
    switch (current) {
    case Screen::Title:
        selected = count - 1; // Quit
        return {};
    case Screen::Hosting:
    case Screen::Joining:
        return {MenuChoice::Kind::Cancel};
    case Screen::Result:
        return {MenuChoice::Kind::ToMenu};
    case Screen::Pause:
        return {MenuChoice::Kind::Resume};
    case Screen::WaitingForHost:
        return {MenuChoice::Kind::GiveUp};
    default:
        go(Screen::Title);
        return {};
    }
}

// `step` is -1 (Left), +1 (Right) or 0 (Accept, which steps a value forward
// and chooses an action). Left and Right on an action do nothing.
MenuChoice TitleMenu::choose(const Item& item, int step)
{
    const int forward = step == 0 ? 1 : step;
    const MenuChoice changed{MenuChoice::Kind::SettingsChanged};
    // Rows that hold a value are dealt with first, for all three steps. Rows that fall through are
    // actions, which go on only with Accept.
    switch (item.row) {
    case Row::Level:
        chosen.computerLevel = stepLevel(chosen.computerLevel, forward);
        return changed;
    case Row::Seat:
        chosen.computerPlayer = 3 - chosen.computerPlayer;
        return changed;
    case Row::WindowMode:
        chosen.fullScreen = !chosen.fullScreen;
        return changed;
    case Row::Volume: // Left and Right stop at the ends, Accept goes round
        // From 100, Accept gives 0 while Right stays at 100. The clamp also covers values that are
        // no multiple of ten: 95 goes up to 100, and 5 goes down to 0.
        if (step == 0 && chosen.volumePercent >= Settings::MaxVolumePercent)
            chosen.volumePercent = 0;
        else
            chosen.volumePercent = std::clamp(chosen.volumePercent + forward * VolumeStep, 0, Settings::MaxVolumePercent);
        return changed;
    case Row::Sound:
        chosen.muted = !chosen.muted;
        return changed;
    case Row::Palette:
        chosen.colourBlindPalette = !chosen.colourBlindPalette;
        return changed;
    default:
        break;
    }
    if (step != 0)
        return {};
    switch (item.row) {
    case Row::TwoPlayers:
        return {MenuChoice::Kind::TwoPlayers};
    case Row::Computer:
        go(Screen::Computer);
        return {};
    case Row::Host:
        go(Screen::Host);
        return {};
    case Row::Join:
        go(Screen::Join);
        // go() has just selected item 0, which is a game when there are any. The games fill
        // positions 0 to size - 1, so their count is the position of the address field.
        selected = int(games.size()); // the address field
        return {};
    case Row::Keys:
        go(Screen::Keys);
        return {};
    case Row::Settings:
        go(Screen::Settings);
        return {};
    case Row::Quit:
        return {MenuChoice::Kind::Quit};
    case Row::Start:
        return {MenuChoice::Kind::Computer};
    case Row::Back:
        go(Screen::Title);
        return {};
    case Row::Port:
    // Accept on the port field hosts just as the Host item does. `chosen.port` changes only when
    // the text is a valid port, and the choice returned is Host, not SettingsChanged, although a
    // setting may be new.
    case Row::HostNow: {
        const std::optional<std::uint16_t> port = parsePort(portField);
        if (!port)
            return {};
        chosen.port = *port;
        return {MenuChoice::Kind::Host, "", chosen.port};
    }
    case Row::Cancel:
        return {MenuChoice::Kind::Cancel};
    case Row::Game: {
        const ListedGame& game = games[std::size_t(item.index)];
        return {MenuChoice::Kind::Join, game.address, game.port};
    }
    case Row::Recent:
    case Row::Address:
    case Row::JoinNow: {
        // Taken as a copy because rememberAddress() rearranges `recentAddresses`, which would
        // disturb a reference to one of its entries.
        const std::string text = item.row == Row::Recent ? chosen.recentAddresses[std::size_t(item.index)] : addressField;
        MenuChoice join{MenuChoice::Kind::Join};
        // On failure the half-filled `join` is dropped and the Join screen stays, with the typed
        // text still there to correct.
        if (!splitPlace(text, chosen.port, join.address, join.port)) {
            error = text.empty() ? "Type the host's address" : "Not an address: " + text;
            return {};
        }
        // Stores the text as typed, port included, so choosing it later splits it again. It is
        // remembered before the outcome of the join is known.
        rememberAddress(chosen, text);
        return join;
    }
    case Row::PlayAgain:
        return {MenuChoice::Kind::PlayAgain};
    case Row::ToMenu:
        return {MenuChoice::Kind::ToMenu};
    case Row::Resume:
        return {MenuChoice::Kind::Resume};
    case Row::GiveUp:
        return {MenuChoice::Kind::GiveUp};
    default:
        return {};
    }
}
