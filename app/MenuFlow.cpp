/*
 * Runs the states around a match: a demonstration behind the menu, waiting for a network partner,
 * play, pause, the hold after a victory and the result. beforeFrame gives the time the world may
 * advance; afterFrame then moves `now` on from the match, the network and the menu's events, and
 * hands menu choices to act. startDemo and startMatch each build a new match and set phase, key
 * gate and volume together. The overlay is given the addresses of `shown` and `titles`, which are
 * updated in place and withdrawn in the destructor.
 */
#include "app/MenuFlow.h"

#include "game/ComputerControl.h"
#include "app/DisplayOptions.h"
#include "app/Frame.h"
#include "app/KeyGate.h"
#include "app/KeysCard.h"
#include "app/LocalAddresses.h"
#include "app/MatchResult.h"
#include "app/NetworkMatch.h"
#include "app/Overlay.h"
#include "app/World.h"
#include "fx/GameSounds.h"
#include "game/Match.h"
#include "net/Discovery.h"
#include "net/NetLimits.h"
#include "scene/Camera.h"
#include "scene/Input.h"
#include "scene/Scene.h"
#include "scene/Keys.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <stdexcept>

namespace {

// The demonstration's camera: it swings slowly to either side of the start
// view, a little higher and looking a little down.
constexpr double DriftRadius = 10.0;     // from the field's middle, world units
constexpr double DriftHeight = 5.5;
constexpr double DriftSwing = 0.45;      // radians to either side
// One swing to both sides and back takes 2 pi / 0.15, about 42 seconds.
constexpr double DriftRate = 0.15;       // radians of the swing's phase per second
constexpr float DriftTilt = 0.28f;       // radians below the horizon
constexpr double HalfTurn = 3.14159265358979;

constexpr ComputerLevel DemoLevel = ComputerLevel::Normal;

} // namespace

MenuFlow::MenuFlow(World& world, Frame& frame, NetworkMatch& network, KeyGate& gate, const Input& keys,
                   const Settings& settings, std::ostream& out, std::function<void(const Settings&)> saveSettings,
                   std::function<void(bool)> setFullScreen, std::vector<std::string> discoveryTargets)
    : world(world)
    , frame(frame)
    , network(network)
    , gate(gate)
    , keys(keys)
    , out(out)
    , saveSettings(std::move(saveSettings))
    , setFullScreen(std::move(setFullScreen))
    , titleMenu(settings)
    , fullScreenNow(settings.fullScreen)
    , discoveryTargets(std::move(discoveryTargets))
{
    world.sounds().setMuted(settings.muted);
    world.setPalette(settings.colourBlindPalette ? HealthPalette::BlueOrange : HealthPalette::GreenRed);
    // keepDisplaySwitches compares the world's switches with the settings in each frame; without
    // this step it would take the world's own starting values for a change and save them over the
    // stored ones.
    world.displayOptions().restore(DisplaySwitches{settings.showFrameTime, settings.wireframe,
                                                   settings.nearestFilter, settings.mipmapMode,
                                                   settings.transparency});
    world.keysCard() = KeysCard(keysCardLines(EscapeKey::Pauses));
    refreshTitles();
    world.overlay().showPlayerTitles(&titles);
    startDemo();
    showMenu(TitleMenu::Screen::Title);
}

MenuFlow::~MenuFlow()
{
    browser.reset();
    // The overlay belongs to the world, which lives on after this object, so it must drop its
    // pointers to `shown` and `titles`.
    world.overlay().showMenu(nullptr);
    world.overlay().showPlayerTitles(nullptr);
}

bool MenuFlow::takeRebuilt()
{
    // Reading clears the flag, so a new match is reported once, and several built between two
    // calls count as one.
    const bool was = rebuilt;
    rebuilt = false;
    return was;
}

bool MenuFlow::typing() const { return menuShown() && titleMenu.view().caret; }

bool MenuFlow::menuShown() const { return now != Phase::Playing && now != Phase::Holding; }

void MenuFlow::showMenu(TitleMenu::Screen screen)
{
    titleMenu.show(screen);
    shown = titleMenu.view();
    world.overlay().showMenu(&shown);
}

void MenuFlow::refreshTitles()
{
    const Settings& settings = titleMenu.settings();
    titles = {settings.playerNames[0], settings.playerNames[1]};
    // The mark depends on the network's present role, so this has to run again after joining or
    // leaving; startMatch and leaveNetwork do that.
    if (network.playsSecond())
        titles[1] = TitleMenu::playerTitle(settings, 1) + " (you)";
}

void MenuFlow::applyVolume()
{
    const float volume = float(titleMenu.settings().volumePercent) / float(Settings::MaxVolumePercent);
    // Pause, the result and waiting for the host are left out: they follow a real match and keep
    // its full volume.
    const bool behindMenu = now == Phase::Menu || now == Phase::Hosting || now == Phase::Joining;
    world.sounds().setVolume(behindMenu ? volume * DemoVolume : volume);
}

void MenuFlow::startDemo()
{
    // The phase is set before applyVolume reads it, otherwise the demonstration would sound as
    // loud as the match before it. The menu screen is left to the caller.
    now = Phase::Menu;
    world.newMatch(0);
    world.computer().seat(0, DemoLevel);
    world.computer().seat(1, DemoLevel);
    hold = VictoryHold();
    // Marking the result as printed keeps the demonstration's outcome off the output and out of
    // the score.
    resultPrinted = true;
    rebuilt = true;
    gate.setOpen(false);
    applyVolume();
}

void MenuFlow::startMatch(Mode newMode, unsigned firstPlayer)
{
    mode = newMode;
    // Remembered so that a rematch can let the other player begin.
    starter = firstPlayer;
    world.newMatch(firstPlayer);
    const Settings& settings = titleMenu.settings();
    for (unsigned player = 0; player < 2; ++player) {
        // The setting counts players from 1: a value of 2 seats the computer at index 1. In every
        // other mode both seats are emptied, which also removes the demonstration's computer
        // players.
        const bool computer = mode == Mode::Computer && int(player) + 1 == settings.computerPlayer;
        world.computer().seat(player, computer ? std::optional(settings.computerLevel) : std::nullopt);
    }
    hold = VictoryHold();
    resultPrinted = false;
    rebuilt = true;
    now = Phase::Playing;
    world.overlay().showMenu(nullptr);
    gate.setOpen(true);
    refreshTitles();
    applyVolume();
}

void MenuFlow::leaveNetwork()
{
    if (network.hostingNow() || network.joiningNow())
        network.leave(world, frame);
    refreshTitles();
}

void MenuFlow::printResult()
{
    // Several paths lead here for the same match; the flag lets it be printed and counted once,
    // until startMatch clears it.
    if (resultPrinted)
        return;
    resultPrinted = true;
    const Match& match = world.match();
    if (!match.gameOver)
        return;
    out << matchResultLine(match) << std::endl;
    wins.record(match.drawn, match.current);
}

void MenuFlow::holdOver()
{
    // This comes first because it adds the win that the score text below must already contain.
    printResult();
    const Match& match = world.match();
    const Settings& settings = titleMenu.settings();
    const std::string winner
        = match.drawn ? "Draw" : TitleMenu::playerTitle(settings, match.current) + " wins";
    titleMenu.setResult(winner, wins.text(TitleMenu::playerTitle(settings, 0), TitleMenu::playerTitle(settings, 1)));
    titleMenu.setNetworkPause(mode == Mode::Host || mode == Mode::Join);
    // A joined player cannot choose a rematch and waits for the host's next match instead of
    // getting the result screen.
    now = mode == Mode::Join ? Phase::WaitingForHost : Phase::Result;
    gate.setOpen(false);
    showMenu(mode == Mode::Join ? TitleMenu::Screen::WaitingForHost : TitleMenu::Screen::Result);
}

double MenuFlow::beforeFrame(double dt)
{
    network.beforeFrame(dt, gate, world.match()); // no key of a menu goes to the host
    if (now == Phase::Menu)
        driftCamera(dt);
    // Some changes, such as an error set after showMenu, reach only titleMenu; this copy brings
    // them to the overlay.
    if (menuShown())
        shown = titleMenu.view();
    // Only a match on this machine stops while paused. In a network match the other side plays on,
    // so time keeps running.
    const bool standsStill = now == Phase::Paused && mode != Mode::Host && mode != Mode::Join;
    return standsStill ? 0.0 : dt;
}

void MenuFlow::driftCamera(double dt)
{
    // startDemo leaves this clock alone, so the swing goes on without a jump when a new
    // demonstration begins.
    driftSeconds += dt;
    const double swing = DriftSwing * std::sin(DriftRate * driftSeconds);
    Camera& camera = world.camera();
    // The camera moves on a circle: swing 0 puts it at (0, -10), swing 0.45 at about (-4.35,
    // -9.0). The heading below turns by the same angle.
    camera.position = glm::vec3(float(-DriftRadius * std::sin(swing)), float(-DriftRadius * std::cos(swing)),
                                float(DriftHeight));
    camera.horizontalAngle = float(HalfTurn + swing);
    camera.verticalAngle = Camera::StartVerticalAngle + DriftTilt;
    camera.zoom = Camera::StartZoom;
}

// F2 to F9 and M, pressed in a match, are kept like the menu's settings.
void MenuFlow::keepDisplaySwitches()
{
    const DisplaySwitches switches = world.displayOptions().switches();
    Settings settings = titleMenu.settings();
    const DisplaySwitches kept{settings.showFrameTime, settings.wireframe, settings.nearestFilter,
                               settings.mipmapMode, settings.transparency};
    // Without a difference nothing is written, so the settings are saved on a change and not in
    // every frame.
    if (switches == kept && world.sounds().muted() == settings.muted)
        return;
    settings.showFrameTime = switches.showFrameTime;
    settings.wireframe = switches.wireframe;
    settings.nearestFilter = switches.nearestFilter;
    settings.mipmapMode = switches.mipmapMode;
    settings.transparency = switches.transparency;
    settings.muted = world.sounds().muted();
    // The menu's copy must take the new values too, or the next frame would find the same
    // difference and save again.
    titleMenu.adopt(settings);
    if (saveSettings)
        saveSettings(settings);
}

void MenuFlow::afterFrame(double dt, const std::vector<MenuEvent>& events, std::optional<glm::vec2> cursor)
{
    keepDisplaySwitches();
    const Match& match = world.match();
    if (!network.afterFrame(dt, match)) { // player 2 gone for good, or the host lost
        // The result has to be printed before startDemo replaces the match and marks it as
        // printed.
        printResult();
        leaveNetwork();
        startDemo();
        showMenu(TitleMenu::Screen::Title);
        return;
    }

    switch (now) {
    case Phase::Menu: // the demonstration plays on behind the menu
        // When the hold after a decided demonstration ends, the next one starts under whatever
        // menu screen is open.
        if (!hold.goOn(dt, match.gameOver, false))
            startDemo();
        break;
    case Phase::Hosting:
        if (network.secondPlayerSeated()) {
            startMatch(Mode::Host, starter);
            return;
        }
        break;
    case Phase::Joining:
        // A failure while joining and the timeout below share one handler, which shows the reason
        // on the join screen.
        try {
            joinSeconds += dt;
            // Asked before the time limit is tested, so an answer arriving in the last frame still
            // starts the match.
            if (network.joinAnswered(world, frame)) {
                startMatch(Mode::Join, 0);
                return;
            }
            if (joinSeconds > JoinSeconds)
                throw std::runtime_error("No game found at " + joinPlace);
        } catch (const std::exception& error) {
            leaveNetwork();
            showMenu(TitleMenu::Screen::Join);
            titleMenu.setError(error.what());
        }
        break;
    case Phase::Playing:
    case Phase::Holding: {
        if (mode == Mode::Join && now == Phase::Holding && !match.gameOver) { // the host began the next match
            printResult();
            startMatch(Mode::Join, match.current);
            return;
        }
        const bool escape = keys.keyDown(GLFW_KEY_ESCAPE);
        if (!match.gameOver) {
            // Returning at once keeps the rest of this frame's events, and this same Back, from
            // the pause menu that has just opened.
            for (const MenuEvent& event : events)
                if (event.kind == MenuEvent::Kind::Key && event.key == MenuKey::Back) {
                    now = Phase::Paused;
                    titleMenu.setNetworkPause(mode == Mode::Host || mode == Mode::Join);
                    gate.setOpen(false);
                    showMenu(TitleMenu::Screen::Pause);
                    return;
                }
            break;
        }
        now = Phase::Holding;
        // Once the match is decided, Escape no longer pauses: held Escape or Enter is passed to
        // the hold as the wish to go on.
        if (!hold.goOn(dt, true, escape || keys.keyDown(GLFW_KEY_ENTER)))
            holdOver();
        return;
    }
    case Phase::WaitingForHost:
        // The host's next match shows itself by gameOver being false again, and its current player
        // is the one who begins.
        if (!match.gameOver) {
            startMatch(Mode::Join, match.current);
            return;
        }
        if (network.hostGone()) {
            out << "Connection to the host lost" << std::endl;
            leaveNetwork();
            startDemo();
            showMenu(TitleMenu::Screen::Title);
            return;
        }
        break;
    case Phase::Paused:
    case Phase::Result:
        break;
    }

    if (!menuShown())
        return;
    browseGames();
    if (cursor) {
        int width = 0;
        int height = 0;
        world.scene().input->framebufferSize(width, height);
        titleMenu.point(menuItemAt(titleMenu.view(), width, height, *cursor));
    }
    for (const MenuEvent& event : events) {
        MenuChoice choice;
        if (event.kind == MenuEvent::Kind::Key) {
            choice = titleMenu.press(event.key);
        } else if (event.kind == MenuEvent::Kind::Character) {
            choice = titleMenu.type(event.character);
        } else {
            int width = 0;
            int height = 0;
            world.scene().input->framebufferSize(width, height);
            choice = titleMenu.click(menuItemAt(titleMenu.view(), width, height, event.at));
        }
        act(choice);
        // A choice may have started a match or asked to quit; the remaining events were meant for
        // the menu and are dropped.
        if (quitting || !menuShown())
            return;
    }
    shown = titleMenu.view();
}

void MenuFlow::act(const MenuChoice& choice)
{
    using Kind = MenuChoice::Kind;
    switch (choice.kind) {
    case Kind::None:
        return;
    case Kind::TwoPlayers:
        // Choosing a kind of match on the menu starts the score at 0 : 0. PlayAgain does not clear
        // it, so rematches add up.
        wins.clear();
        startMatch(Mode::TwoPlayers, 0);
        return;
    case Kind::Computer:
        wins.clear();
        settingsChanged();
        startMatch(Mode::Computer, 0);
        return;
    case Kind::Host:
        try {
            wins.clear();
            settingsChanged();
            network.hostFromMenu(choice.port, titleMenu.settings().playerNames[0], world, frame);
            mode = Mode::Host;
            starter = 0;
            world.newMatch(0);
            // startDemo gave both seats to the computer; they are emptied for the two people.
            world.computer().seat(0, std::nullopt);
            world.computer().seat(1, std::nullopt);
            rebuilt = true;
            now = Phase::Hosting;
            titleMenu.setHosting(choice.port, localAddresses());
            showMenu(TitleMenu::Screen::Hosting);
            applyVolume();
        } catch (const std::exception& error) {
            leaveNetwork();
            titleMenu.setError(error.what());
        }
        return;
    case Kind::Join:
        try {
            wins.clear();
            settingsChanged();
            network.startJoin(choice.address, choice.port);
            mode = Mode::Join;
            now = Phase::Joining;
            joinSeconds = 0.0;
            joinPlace = choice.address + ":" + std::to_string(choice.port);
            titleMenu.setJoining(joinPlace);
            showMenu(TitleMenu::Screen::Joining);
        } catch (const std::exception& error) {
            leaveNetwork();
            titleMenu.setError(error.what());
        }
        return;
    case Kind::Cancel: {
        // Read before startDemo sets `now` back to Menu, because the phase tells which screen the
        // player came from.
        const TitleMenu::Screen back = now == Phase::Joining ? TitleMenu::Screen::Join : TitleMenu::Screen::Host;
        leaveNetwork();
        startDemo();
        showMenu(back);
        return;
    }
    case Kind::PlayAgain:
        // The beginner alternates: after starter 0 comes 1, then 0 again. The mode stays the same.
        startMatch(mode, 1 - starter);
        return;
    case Kind::ToMenu:
    case Kind::GiveUp:
        leaveNetwork();
        startDemo();
        showMenu(TitleMenu::Screen::Title);
        return;
    case Kind::Resume:
        // The paused match is taken up as it stands; nothing is rebuilt.
        now = Phase::Playing;
        world.overlay().showMenu(nullptr);
        gate.setOpen(true);
        return;
    case Kind::Quit:
        quitting = true;
        return;
    case Kind::SettingsChanged:
        settingsChanged();
        return;
    }
}

void MenuFlow::settingsChanged()
{
    const Settings& settings = titleMenu.settings();
    applyVolume();
    world.sounds().setMuted(settings.muted);
    world.setPalette(settings.colourBlindPalette ? HealthPalette::BlueOrange : HealthPalette::GreenRed);
    refreshTitles();
    // fullScreenNow holds the last state asked for, so changing some other setting does not touch
    // the window.
    if (setFullScreen && settings.fullScreen != fullScreenNow) {
        fullScreenNow = settings.fullScreen;
        setFullScreen(fullScreenNow);
    }
    if (saveSettings)
        saveSettings(settings);
}

void MenuFlow::browseGames()
{
    // The search runs only while the join screen is open in the menu phase. Opening that screen
    // again makes a new browser with the port then set.
    if (now != Phase::Menu || titleMenu.screen() != TitleMenu::Screen::Join) {
        browser.reset();
        return;
    }
    try {
        // If this throws, browser stays null and the next frame tries again.
        if (browser == nullptr)
            browser = std::make_unique<GameBrowser>(titleMenu.settings().port, discoveryTargets);
    } catch (const std::exception& error) {
        titleMenu.setError(error.what());
        return;
    }
    std::vector<ListedGame> found;
    // A negative spectator count is raised to 0 first; converted directly to unsigned, -1 would
    // become a huge number.
    for (const DiscoveredGame& game : browser->poll())
        found.push_back({game.hostName, game.address, game.port, game.seatFree, unsigned(std::max(game.spectators, 0))});
    // The menu gets the list only when it differs from the last one given.
    if (found != listed) {
        listed = found;
        titleMenu.setGames(listed);
    }
}

void MenuFlow::finish()
{
    // A match decided while its victory hold still runs has not been printed yet; an undecided one
    // ends without a result line.
    if (world.match().gameOver && (now == Phase::Playing || now == Phase::Holding))
        printResult();
    leaveNetwork();
}
