// The title menu's flow over the game's real World in the hidden window:
// a new match on the same world, the ways to play, the result screen with
// its score and Play again, the pause menu.
#include "app/CommandLine.h"
#include "game/ComputerControl.h"
#include "app/DisplayOptions.h"
#include "app/GamepadInput.h"
#include "app/KeyGate.h"
#include "app/KeysCard.h"
#include "app/MenuFlow.h"
#include "app/NetworkMatch.h"
#include "fx/EffectLayer.h"
#include "fx/ShotTrail.h"
#include "game/Bullet.h"
#include "game/Match.h"
#include "game/Tank.h"
#include "game/Terrain.h"
#include "net/HostSession.h"
#include "scene/Camera.h"
#include "scene/Scene.h"
#include "scene/WheelTrack.h"
#include "support/LiveWorld.h"
#include "support/MatchScript.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

namespace {

// The menu, the match and the world run together here frame by frame in simulated steps of a
// thirtieth of a second, mostly without drawing. FlowLoop repeats the order of the game's loop:
// the flow decides how much time passes, the world advances by it, and then the flow handles the
// menu events, so a key changes the time only from the next frame on. The tests press keys, force
// matches to an end and read phase, printed lines, saved settings and world. The first test uses
// the world without a menu, and the last joins it to a host session over a local connection.
constexpr double Step = 1.0 / 30.0;

// Keeps the scene's own order and not just its set of names, so comparing two lists also shows
// whether an object has moved to another place in the scene.
std::vector<std::string> sceneNames(const World& world)
{
    std::vector<std::string> names;
    for (unsigned k = 0; k < world.scene().objectCount(); ++k)
        names.push_back(world.objectName(world.scene().getObject(k).get()));
    return names;
}

TEST(NewMatchTest, BuildsAFreshFieldOnTheSameWorld)
{
    LiveWorld live;
    World& world = live.world;
    const std::vector<std::string> startNames = sceneNames(world);
    // Kept as an address to check later that the new match is the same object. References taken by
    // the sounds, the overlay and the inputs would dangle if it were replaced.
    const Match* match = &world.match();
    const glm::vec3 firstStart = world.firstTank().origin();
    const glm::vec3 secondStart = world.secondTank().origin();

    // Drive, then charge and launch a shell; a strike elsewhere has scorched the ground.
    live.frames(20, Step, {GLFW_KEY_W}, false);
    live.frames(10, Step, {GLFW_KEY_SPACE}, false);
    live.frames(3, Step, {}, false);
    ASSERT_NE(world.match().shell, nullptr);
    ASSERT_TRUE(world.match().shell->launched);
    ASSERT_EQ(sceneNames(world).back(), "shell");
    // The shell has not landed yet, so a strike event made by hand is fed to the effects. It lies
    // on the ground at that spot and leaves a mark and a scorch map for the new match to clear.
    MatchEvent strike;
    strike.kind = MatchEvent::Kind::Strike;
    strike.position = glm::vec3(-3.0f, -3.0f, world.ground().heightAt(-3.0f, -3.0f));
    world.effects().follow({strike});
    ASSERT_FALSE(world.effects().effects.scorches.marks().empty());
    ASSERT_NE(world.scene().strikeLight.scorchMap, 0u);
    ASSERT_GT(world.shotTrail().dotCount(), 0u);
    // Damage and a moved camera are set directly, so the checks after newMatch have something to
    // see put back.
    world.firstTank().health = 0.25;
    world.camera().position = glm::vec3(4.0f, 4.0f, 9.0f);

    // The argument is the index of the player who starts. Taking 1 rather than 0 shows that the
    // turn is really handed over and not just left at its default.
    world.newMatch(1);

    const Match& fresh = world.match();
    EXPECT_EQ(&fresh, match) << "the same match object: the sounds, the overlay and the inputs follow it";
    EXPECT_EQ(sceneNames(world), startNames) << "the shell taken out, the new tanks in the old ones' places";
    EXPECT_EQ(fresh.shell, nullptr);
    EXPECT_EQ(fresh.current, 1u);
    EXPECT_FALSE(fresh.gameOver);
    EXPECT_EQ(fresh.timer, 0.0);
    ASSERT_EQ(fresh.tanks.size(), 2u);
    // The world's accessors and the match must name the same new tanks. If one side kept the old
    // ones, keys would drive a tank that is not the one on the field.
    EXPECT_EQ(fresh.tanks[0].get(), &world.firstTank());
    EXPECT_EQ(fresh.tanks[1].get(), &world.secondTank());
    EXPECT_FALSE(world.firstTank().active);
    EXPECT_TRUE(world.secondTank().active);
    EXPECT_EQ(world.firstTank().health, 1.0);
    EXPECT_EQ(world.firstTank().origin(), firstStart);
    EXPECT_EQ(world.secondTank().origin(), secondStart);
    EXPECT_TRUE(world.effects().effects.scorches.marks().empty());
    EXPECT_EQ(world.shotTrail().dotCount(), 0u);
    EXPECT_EQ(world.scene().strikeLight.scorchMap, 0u) << "the lit pass needs no scorch map again";
    EXPECT_EQ(world.camera().position, Camera::StartPosition);

    // The new match plays: player 2's tank drives, player 1's does not.
    const glm::vec3 before = world.secondTank().origin();
    // The key goes to the tank whose turn it is, so only player 2's moves. The frames up to here
    // are not drawn; the one after them is, to let the GL state left by the rebuild show its
    // errors.
    live.frames(10, Step, {GLFW_KEY_W}, false);
    live.frame(Step); // drawn
    EXPECT_NE(world.secondTank().origin(), before);
    EXPECT_EQ(world.firstTank().origin(), firstStart);
    EXPECT_EQ(live.firstGlError, 0u) << "frame " << live.firstGlErrorFrame;
}

// The game's loop around a MenuFlow over a LiveWorld.
struct FlowLoop {
    // The flow is declared last because its constructor takes references to the members above it.
    // The save callback captures `this`, so a FlowLoop must stay where it was built and not be
    // copied or moved.
    LiveWorld live;
    KeyGate gate{&live.input};
    NetworkMatch network{CommandLine()};
    std::ostringstream out;
    std::vector<Settings> saved;
    MenuFlow flow;

    explicit FlowLoop(const Settings& settings = Settings())
        : flow(live.world, *live.body, network, gate, live.input, settings, out,
               [this](const Settings& s) { saved.push_back(s); })
    {
    }

    void frame(std::vector<MenuEvent> events = {}, bool draw = false)
    {
        // beforeFrame turns the wall step into the step the world gets, which is how a pause
        // stands the match still. The same value has to go to afterFrame, so that flow and world
        // agree on the time that passed.
        const double dt = flow.beforeFrame(Step);
        live.frame(dt, draw);
        flow.afterFrame(dt, events, std::nullopt);
    }
    void press(std::initializer_list<MenuKey> keys)
    {
        // One frame for each key, so a key is handled on the screen that the one before it opened.
        for (const MenuKey key : keys)
            frame({MenuEvent{MenuEvent::Kind::Key, key}});
    }
    void frames(int count)
    {
        for (int k = 0; k < count; ++k)
            frame();
    }
    // Ends the match with player `winner`'s tank the only one alive.
    void decide(unsigned winner)
    {
        // Works only through health and clock, so the match reaches its decision by its own rules
        // in the next frame. The winner's tank must still be alive at this point. With two
        // players, 1 - winner is the other index.
        Match& match = live.world.match();
        match.tanks[1 - winner]->health = -1.0;
        match.timer = Match::TurnSeconds + 1.0;
        frame();
        ASSERT_TRUE(match.gameOver);
    }
};

using Phase = MenuFlow::Phase;

TEST(MenuFlowTest, TheDemonstrationPlaysBehindTheTitleMenuWithNoKeyReachingIt)
{
    FlowLoop loop;
    EXPECT_EQ(loop.flow.phase(), Phase::Menu);
    EXPECT_EQ(loop.flow.menu().screen(), TitleMenu::Screen::Title);
    EXPECT_FALSE(loop.gate.isOpen());
    EXPECT_TRUE(loop.live.world.computer().computerPlays(0));
    EXPECT_TRUE(loop.live.world.computer().computerPlays(1));
    const glm::vec3 camera = loop.live.world.camera().position;
    // The keys go in and out of menu screens and change a choice on the way, without starting a
    // match. Two seconds of frames then give the camera time to drift.
    loop.press({MenuKey::Down, MenuKey::Accept, MenuKey::Right, MenuKey::Back, MenuKey::Down, MenuKey::Down,
                MenuKey::Accept, MenuKey::Back});
    loop.frames(60);
    EXPECT_NE(loop.live.world.camera().position, camera) << "the camera drifts";
    EXPECT_EQ(loop.out.str(), "") << "moving through the menus prints nothing";
    // Reading the flag clears it, so the second call answers false until something is rebuilt
    // again.
    EXPECT_TRUE(loop.flow.takeRebuilt()) << "the demonstration was built: the clock starts after it";
    EXPECT_FALSE(loop.flow.takeRebuilt());
}

TEST(MenuFlowTest, AHotSeatMatchEndsOnTheResultScreenAndPlayAgainLetsTheOtherStart)
{
    FlowLoop loop;
    // A reference stays valid through every Play again below, since a new match is set up in the
    // same object.
    const Match& match = loop.live.world.match();
    loop.press({MenuKey::Accept}); // Two players
    EXPECT_EQ(loop.flow.phase(), Phase::Playing);
    EXPECT_TRUE(loop.gate.isOpen());
    EXPECT_FALSE(loop.live.world.computer().computerPlays(0));
    EXPECT_FALSE(loop.live.world.computer().computerPlays(1));
    EXPECT_EQ(match.current, 0u);
    const KeysCard& card = loop.live.world.keysCard();
    EXPECT_EQ(card.lines().back().action, "pause menu") << "Escape opens the pause menu in a match from the menu";
    EXPECT_TRUE(card.visible());
    // The key is pressed in the window's input and not sent as a menu event: the card watches the
    // keys of play, and the gate lets them through while a match runs.
    loop.live.input.press(GLFW_KEY_W);
    loop.frame();
    loop.live.input.release(GLFW_KEY_W);
    ASSERT_FALSE(card.visible()) << "a key of play put it away";

    loop.decide(0);
    // Stops five frames short of the end of the hold, and the ten frames after that carry it over.
    // The result line must be printed with the result screen and not at the moment of decision.
    loop.frames(int(VictoryHold::Seconds / Step) - 5);
    EXPECT_EQ(loop.flow.phase(), Phase::Holding) << "the decided match holds its seconds";
    EXPECT_EQ(loop.out.str(), "");
    loop.frames(10);
    EXPECT_EQ(loop.flow.phase(), Phase::Result);
    EXPECT_EQ(loop.out.str(), "Winner is: 1\n");
    EXPECT_FALSE(loop.gate.isOpen());
    HudMenu result = loop.flow.menu().view();
    EXPECT_EQ(result.title, "Player 1 wins");
    EXPECT_EQ(result.lines, std::vector<std::string>{"Player 1 1 : 0 Player 2"});

    // Clears what the earlier builds left set, so the true read after Play again can only come
    // from the new match.
    loop.flow.takeRebuilt();
    loop.press({MenuKey::Accept}); // Play again
    EXPECT_TRUE(loop.flow.takeRebuilt());
    EXPECT_TRUE(card.visible()) << "the new match shows the keys card again";
    EXPECT_EQ(card.lines().back().action, "pause menu");
    EXPECT_EQ(loop.flow.phase(), Phase::Playing);
    EXPECT_FALSE(match.gameOver);
    EXPECT_EQ(match.current, 1u) << "the player who did not start the last match starts";
    EXPECT_TRUE(loop.live.world.secondTank().active);

    loop.decide(1);
    // Escape is given both ways it can arrive, first as a menu event and then as a held key one
    // frame later. The second must not open the pause menu over the result.
    loop.frame({MenuEvent{MenuEvent::Kind::Key, MenuKey::Back}}); // Escape cuts the hold short...
    loop.live.input.press(GLFW_KEY_ESCAPE);
    loop.frame();
    loop.live.input.release(GLFW_KEY_ESCAPE);
    EXPECT_EQ(loop.flow.phase(), Phase::Result) << "...and opens no pause menu over a decided match";
    EXPECT_EQ(loop.out.str(), "Winner is: 1\nWinner is: 2\n");
    EXPECT_EQ(loop.flow.menu().view().lines, std::vector<std::string>{"Player 1 1 : 1 Player 2"});

    loop.press({MenuKey::Accept});
    EXPECT_EQ(match.current, 0u) << "and back to player 1";
    // Back opens the pause menu, Down moves to Give up and Accept takes it. The next match is
    // started from the title, so its win is shown as 0 : 1 and not added to the 1 : 1 from before.
    loop.press({MenuKey::Back, MenuKey::Down, MenuKey::Accept}); // give up: the score starts again
    loop.press({MenuKey::Accept});
    loop.decide(1);
    loop.frames(int(VictoryHold::Seconds / Step) + 2);
    EXPECT_EQ(loop.flow.menu().view().lines, std::vector<std::string>{"Player 1 0 : 1 Player 2"});
}

TEST(MenuFlowTest, ThePauseMenuStandsTheTurnStillAndGivingUpPrintsNoResult)
{
    FlowLoop loop;
    const Match& match = loop.live.world.match();
    loop.press({MenuKey::Accept});
    // Thirty frames are one second of turn time. The bound of 0.9 leaves room for a frame that did
    // not count.
    loop.frames(30);
    EXPECT_GT(match.timer, 0.9);
    loop.press({MenuKey::Back});
    EXPECT_EQ(loop.flow.phase(), Phase::Paused);
    const double timer = match.timer;
    EXPECT_FALSE(loop.gate.isOpen()) << "the keys of the pause menu move no tank";
    // Three more seconds of frames. The comparison is exact, because a paused frame must add no
    // time at all, not merely very little.
    loop.frames(90);
    EXPECT_EQ(match.timer, timer) << "the turn's 60 seconds stand while paused";
    loop.press({MenuKey::Back}); // Escape resumes
    EXPECT_EQ(loop.flow.phase(), Phase::Playing);
    // The frame that carried Back had its step fixed before the event was read, so it still added
    // nothing. The 30 frames after it add exactly one second.
    loop.frames(30);
    EXPECT_NEAR(match.timer, timer + 30 * Step, 1e-9) << "the frame that resumed stood still too";

    loop.press({MenuKey::Back, MenuKey::Down, MenuKey::Accept}); // Give up
    EXPECT_EQ(loop.flow.phase(), Phase::Menu);
    EXPECT_EQ(loop.flow.menu().screen(), TitleMenu::Screen::Title);
    EXPECT_TRUE(loop.live.world.computer().computerPlays(0)) << "the demonstration again";
    // Ending the flow must not print a result for the match given up or for the demonstration now
    // running.
    loop.flow.finish();
    EXPECT_EQ(loop.out.str(), "");

    // After giving up, the title's first entry is selected again, and Up from there wraps round to
    // the one that quits.
    loop.press({MenuKey::Up, MenuKey::Accept});
    EXPECT_TRUE(loop.flow.quit());
}

TEST(MenuFlowTest, TheComputerPlaysTheSeatAndLevelChosenAndTheChoiceIsKept)
{
    Settings settings;
    settings.playerNames = {"Anna", ""};
    FlowLoop loop(settings);
    // Down and Accept open the screen for playing against the computer, Right moves the level to
    // Hard, and Down and Accept change the seat. Nothing has started yet, but each change has
    // already gone to the save callback.
    loop.press({MenuKey::Down, MenuKey::Accept, MenuKey::Right, MenuKey::Down, MenuKey::Accept});
    EXPECT_EQ(loop.flow.menu().settings().computerLevel, ComputerLevel::Hard);
    EXPECT_EQ(loop.flow.menu().settings().computerPlayer, 1);
    ASSERT_FALSE(loop.saved.empty());
    EXPECT_EQ(loop.saved.back().computerLevel, ComputerLevel::Hard) << "each change is saved";
    loop.press({MenuKey::Down, MenuKey::Accept}); // Start
    EXPECT_EQ(loop.flow.phase(), Phase::Playing);
    const ComputerControl& computer = loop.live.world.computer();
    // The settings count players from 1 and the computer control from 0, so a computerPlayer of 1
    // is seat 0 here, and seat 1 stays with a person.
    EXPECT_EQ(computer.computerLevel(0), std::optional(ComputerLevel::Hard));
    EXPECT_FALSE(computer.computerPlays(1));
    EXPECT_EQ(loop.out.str(), "") << "seating the players prints nothing";

    loop.decide(1);
    loop.frames(int(VictoryHold::Seconds / Step) + 2);
    EXPECT_EQ(loop.flow.menu().view().title, "Player 2 wins");
    EXPECT_EQ(loop.flow.menu().view().lines, std::vector<std::string>{"Anna 0 : 1 Player 2"});
    EXPECT_EQ(loop.live.world.firstTank().palette, HealthPalette::GreenRed);
    loop.press({MenuKey::Accept});
    EXPECT_EQ(loop.live.world.computer().computerLevel(0), std::optional(ComputerLevel::Hard))
        << "Play again keeps the seats";

    // The colour-blind palette, chosen in the settings, colours the tanks of
    // this match and of the next.
    loop.press({MenuKey::Back, MenuKey::Down, MenuKey::Accept}); // give up
    // Both lists wrap, so two steps up from the first entry reach Settings and, within it,
    // Colours. The tanks already on the field must change at once, without a new match.
    loop.press({MenuKey::Up, MenuKey::Up, MenuKey::Accept});     // Settings
    loop.press({MenuKey::Up, MenuKey::Up, MenuKey::Accept});     // Colours
    EXPECT_TRUE(loop.flow.menu().settings().colourBlindPalette);
    EXPECT_EQ(loop.live.world.firstTank().palette, HealthPalette::BlueOrange);
    loop.press({MenuKey::Back, MenuKey::Accept}); // Two players: a new match
    EXPECT_EQ(loop.live.world.secondTank().palette, HealthPalette::BlueOrange);
}

TEST(MenuFlowTest, TheDisplaySwitchesAndTheSoundAreKeptFromOneStartToTheNext)
{
    Settings settings;
    settings.wireframe = true;
    settings.transparency = false;
    settings.mipmapMode = 0;
    FlowLoop loop(settings);
    // Read after the flow has been built, because its constructor is what carries the saved
    // switches over to the world.
    const DisplayOptions& options = loop.live.world.displayOptions();
    EXPECT_TRUE(options.wireframe) << "restored at the start";
    EXPECT_FALSE(options.transparency);
    EXPECT_EQ(options.mipmapMode, 0);
    // The query can write two values, one for front and one for back faces, so it needs room for
    // both.
    GLint polygonMode[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    EXPECT_EQ(polygonMode[0], GL_LINE);
    EXPECT_EQ(loop.out.str(), "") << "restoring prints nothing";
    EXPECT_TRUE(loop.saved.empty()) << "nothing changed, nothing written";

    loop.press({MenuKey::Accept});
    // The display keys ignore presses during a cooldown. Cutting the quotient to a whole number
    // and adding one waits just past it, here and again between the two keys.
    loop.frames(int(DisplayOptions::KeyCooldown / Step) + 1);
    loop.live.input.press(GLFW_KEY_F3); // wire frame off, in the match
    loop.frame();
    loop.live.input.release(GLFW_KEY_F3);
    loop.frames(int(DisplayOptions::KeyCooldown / Step) + 1);
    loop.live.input.press(GLFW_KEY_M); // sound off
    loop.frame();
    loop.live.input.release(GLFW_KEY_M);
    EXPECT_FALSE(options.wireframe);
    ASSERT_FALSE(loop.saved.empty());
    EXPECT_FALSE(loop.saved.back().wireframe);
    EXPECT_TRUE(loop.saved.back().muted);
    // The saved value is the complete settings, so a switch nobody touched must come through with
    // the value it was restored with.
    EXPECT_FALSE(loop.saved.back().transparency) << "the rest as it was";
}

} // namespace

// The joining side's pads hand a dropped charge to the host while joined,
// and drop it on this side's own match again once the network match is left.
TEST(NetworkMatchTest, TheJoiningSidesPadsDropChargesAtTheHost)
{
    // The host, GL-free, in player 2's turn with player 2's shell charging.
    GameWorld hostWorld;
    flatMap(hostWorld, 0.5f, 0.4f);
    hostWorld.addTank({-3.0f, 0.0f, 0.5f}, 180.0f);
    hostWorld.addTank({3.0f, 0.0f, 0.5f});
    hostWorld.startMatch();
    Match& hostMatch = *hostWorld.match;
    // The turn is handed to player 2 by hand before the session exists, and a shell is loaded as
    // if its fire key were held. The joining side plays that seat, so it is this charge the pad's
    // loss has to drop.
    hostMatch.tanks[0]->active = false;
    hostMatch.current = 1;
    hostMatch.loadShell(hostMatch.tanks[1]->muzzleMatrix());
    std::ostringstream hostOut;
    HostSession host(hostMatch, 0, hostOut, hostOut, true);

    LiveWorld live;
    std::ostringstream console;
    GamepadInput pads(&live.input, console);
    // Remembered so that it can be put back at the end: the pads are declared after the world and
    // destroyed before it, and the scene would otherwise be left pointing at them.
    Input* const sceneInput = live.world.scene().input;
    live.world.scene().input = &pads; // the pads' fire key is the match's
    pads.follow(&live.world.match());
    NetworkMatch network{CommandLine()};
    network.seat(&live.input);
    network.followPads(&pads);
    network.startJoin("127.0.0.1", host.port());
    // Runs the host in the same thread until the condition holds or five seconds have passed on a
    // clock that cannot jump. The condition is asked once more at the end, so it must keep
    // answering true after it first does.
    const auto until = [&](const auto& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < end) {
            host.service(0.01);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    };
    ASSERT_TRUE(until([&] { return network.joinAnswered(live.world, *live.body); }));
    ASSERT_TRUE(network.playsSecond());

    // A pad holding fire over this side's charging shell is unplugged.
    Match& shown = live.world.match();
    const auto unplugWhileCharging = [&] {
        // A shell is loaded only if none is there, so both uses start from a charge in progress.
        // The pad must be connected and holding fire before it is disconnected, since it is the
        // loss of a held fire key that drops a charge.
        if (!shown.shell)
            shown.loadShell(shown.tanks[1]->muzzleMatrix());
        pads.connect(0, "Pad One", "guid-a");
        KeySet fire;
        fire.set(GLFW_KEY_SPACE);
        pads.hold(0, fire);
        pads.disconnect(0);
    };
    unplugWhileCharging();
    EXPECT_TRUE(shown.shell) << "not dropped here: the shell is the host's";
    EXPECT_TRUE(until([&] { return hostMatch.shell == nullptr; })) << "the host dropped player 2's charge";

    // Leaving has to point the pads back at the local match. The same unplugging then removes the
    // shell here at once, with no waiting for a host.
    network.leave(live.world, *live.body);
    unplugWhileCharging();
    EXPECT_FALSE(shown.shell) << "dropped on this side's match again";
    live.world.scene().input = sceneInput;
}
