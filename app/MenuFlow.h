#pragma once
#include "app/MatchScore.h"
#include "app/MenuInput.h"
#include "app/TitleMenu.h"
#include "app/VictoryHold.h"

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Frame;
class GameBrowser;
class Input;
class KeyGate;
class NetworkMatch;
class World;

// The game started with --menu: the title menu over a live field, every way
// to play from it, and what comes after a match. One World serves the whole
// run; each match is a World::newMatch, never a new window or program.
//
// Phases:
// - Menu: the title menu and its screens over a demonstration (the computer
//   plays both tanks at the normal level; the camera drifts slowly round the
//   field; the sounds at DemoVolume of the player's volume). A decided
//   demonstration holds VictoryHold::Seconds, then the next one begins.
// - Hosting, Joining: the waiting screens of a network match.
// - Playing: the match with the keys open; Escape opens the pause menu.
// - Holding: the decided match stands for VictoryHold::Seconds (Enter or
//   Escape cut it short), then its console line is printed ("Winner is: N"
//   or "Draw: no tank survived") and the result screen shows, or, on the
//   joining side, "Waiting for the host".
// - Result: the winner and the score since the title menu was left; Play
//   again (same way to play and seats, the other player starts), Menu, Quit.
// - Paused: Resume, Give up (no result line; back to the menu), Quit; a
//   hot-seat or computer match stands still meanwhile (its frames step by 0),
//   a network match does not (Leave ends this side's part).
// - WaitingForHost: the joining side after a match, until the host starts
//   the next one (then it plays on) or Escape leaves.
// While a menu shows, the world sees no key and no mouse button (KeyGate).
// Moving through the menus prints nothing; the match's own keys (function
// keys, M, C, X) print as always.
class MenuFlow {
public:
    static constexpr float DemoVolume = 0.3f; // of the player's volume, behind the menu

    enum class Phase { Menu, Hosting, Joining, Playing, Holding, Result, Paused, WaitingForHost };

    // Everything must outlive the flow. `keys` is the window's input with the
    // pads (for the hold's skip keys); `saveSettings` is called with the
    // settings after every change (null: not kept); `setFullScreen` switches
    // the window (null: never). While the join screen shows, a GameBrowser
    // on the settings' port lists the games that answer; it queries
    // `discoveryTargets` (IPv4 addresses), or with none every interface's
    // broadcast address. Shows the title menu over a new demonstration.
    MenuFlow(World& world, Frame& frame, NetworkMatch& network, KeyGate& gate, const Input& keys,
             const Settings& settings, std::ostream& out,
             std::function<void(const Settings&)> saveSettings = nullptr,
             std::function<void(bool)> setFullScreen = nullptr, std::vector<std::string> discoveryTargets = {});
    ~MenuFlow();

    // Before the frame, with the clock's step: what the network brought, the
    // camera's drift. Returns the step the frame runs with.
    double beforeFrame(double dt);
    // After the frame was presented and the events polled: the network's
    // sending, the menus' events, the hold.
    void afterFrame(double dt, const std::vector<MenuEvent>& events, std::optional<glm::vec2> cursor);

    bool quit() const { return quitting; }
    // True once after each new match was built: the game's clock starts again
    // (the build is no frame's step).
    bool takeRebuilt();
    // A text field is selected: W, S, A and D type.
    bool typing() const;
    Phase phase() const { return now; }
    const TitleMenu& menu() const { return titleMenu; }
    const MatchScore& score() const { return wins; }
    // At the end of the run: a decided match whose line was not printed yet
    // prints it; the network match is left.
    void finish();

private:
    enum class Mode { TwoPlayers, Computer, Host, Join };

    void showMenu(TitleMenu::Screen screen);
    void startDemo();
    void startMatch(Mode mode, unsigned firstPlayer);
    void act(const MenuChoice& choice);
    void settingsChanged();
    void applyVolume();
    void holdOver();
    void printResult();
    void leaveNetwork();
    void refreshTitles();
    void driftCamera(double dt);
    void keepDisplaySwitches();
    void browseGames();
    bool menuShown() const;

    World& world;
    Frame& frame;
    NetworkMatch& network;
    KeyGate& gate;
    const Input& keys;
    std::ostream& out;
    std::function<void(const Settings&)> saveSettings;
    std::function<void(bool)> setFullScreen;

    TitleMenu titleMenu;
    HudMenu shown;                   // what the overlay draws, refreshed every frame a menu shows
    std::vector<std::string> titles; // the players' titles on screen
    Phase now = Phase::Menu;
    Mode mode = Mode::TwoPlayers;
    unsigned starter = 0;            // who started the match being played
    MatchScore wins;
    VictoryHold hold;
    bool resultPrinted = true;       // the decided match's line is out (or there is none)
    bool rebuilt = false;
    bool quitting = false;
    double driftSeconds = 0.0;
    double joinSeconds = 0.0;        // spent waiting for the host's answer
    std::string joinPlace;           // ADDRESS:PORT being joined
    bool fullScreenNow = true;       // as the window was last switched
    std::vector<std::string> discoveryTargets;
    std::unique_ptr<GameBrowser> browser; // while the join screen shows
    std::vector<ListedGame> listed;
};
