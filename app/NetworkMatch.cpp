/*
 * Ties a host or client session to the game's loop. attach() replaces the frame's match step, with
 * the host's rules on one side and the host's received match on the other, and points the overlay
 * at objects owned here; leave() takes these away again. Both the command line and the menu go
 * through attach(), and seat() must have run before it. Each frame, beforeFrame() handles what
 * arrived and afterFrame() sends and decides whether the match goes on.
 */
#include "app/NetworkMatch.h"

#include "app/CommandLine.h"
#include "app/Frame.h"
#include "app/GamepadInput.h"
#include "app/Overlay.h"
#include "app/World.h"
#include "fx/EffectLayer.h"
#include "game/Match.h"
#include "net/NetLimits.h"
#include "scene/Scene.h"

#include <iostream>

NetworkMatch::NetworkMatch(const CommandLine& commandLine)
{
    if (!commandLine.join)
        return;
    const auto& [address, port] = *commandLine.join;
    joined = std::make_unique<ClientSession>(address, port, std::cout,
                                             SeatTokenFile(SeatTokenFile::defaultFolder(), address, port));
    joined->waitForWelcome(JoinSeconds);
}

// The pads may live on, so the callback that captures this object is removed from them first.
NetworkMatch::~NetworkMatch() { followPads(nullptr); }

void NetworkMatch::followPads(GamepadInput* gamepads)
{
    if (pads != nullptr)
        pads->dropChargesWith({});
    pads = gamepads;
    // hostsComputers exists only after attach(), so while a join from the menu is unanswered the
    // pads get no callback; attach() calls this again to install it.
    if (pads != nullptr && joined && hostsComputers)
        pads->dropChargesWith([this] { joined->dropCharge(); });
}

Input* NetworkMatch::seat(Input* window)
{
    seated = std::make_unique<SeatInput>(window);
    if (joined)
        seated->joining();
    return seated.get();
}

void NetworkMatch::afterStep(const char*)
{
    if (joined)
        joined->service();
}

void NetworkMatch::host(const CommandLine& commandLine, World& world)
{
    const FieldParts field{&world.shotTrail(), &world.effects().effects, &world.wheelTrack()};
    if (joined)
        joined->showField(field);
    if (!commandLine.host)
        return;
    // When the session cannot be created the exception leaves here, before the seats are changed.
    hosting = std::make_unique<HostSession>(world.match(), *commandLine.host, std::cout, std::cerr);
    seated->host(&world.match(), &hosting->secondPlayerKeys(), hosting->matchRunsFlag());
    hosting->showField(field);
    hosting->showComputers(&world.turnInput());
}

void NetworkMatch::attach(World& world, Frame& frame)
{
    Match& match = world.match();
    if (hosting) {
        frame.replaceMatchStep([this](double dt) { hosting->runRules(dt); });
        standing = std::make_unique<StandingGate>(world.scene().input, hosting->matchRunsFlag());
        world.scene().input = standing.get();
        world.overlay().showNotice(&notice);
    }
    if (joined) {
        frame.replaceMatchStep([this, &match](double dt) { joined->applyTo(match, dt); });
        // Its existence also tells beforeFrame() and followPads() that the joining side is
        // attached.
        hostsComputers = std::make_unique<TurnInput>(seated.get());
        hostsComputers->follow(&match);
        world.overlay().showComputerPlayers(hostsComputers.get());
        followPads(pads);
    }
}

void NetworkMatch::beforeFrame(double dt, const Input& window, const Match& match)
{
    if (hosting) {
        hosting->service(dt);
        // The overlay keeps the address of this string, so the text is replaced in place.
        notice = hosting->notice();
    }
    if (joined && hostsComputers) { // seated and attached (the menu's join waits in joinAnswered before that)
        joined->service();
        joined->sendKeys(window, match);
        for (unsigned player = 0; player < match.tanks.size(); ++player) {
            if (hostsComputers->computerPlays(player) != joined->computerPlays(player))
                hostsComputers->setComputer(player, joined->computerPlays(player));
            hostsComputers->setComputerLevel(player, joined->computerLevel(player));
        }
    }
}

bool NetworkMatch::afterFrame(double dt, const Match& match)
{
    if (hosting) {
        hosting->publish(dt);
        if (hosting->abandoned())
            return false;
    }
    if (joined && (match.gameOver || joined->hostLost()))
        joined->forgetSeat(); // the match is over for this side: no seat to take back
    // A host lost after the match was decided is no failure: the result can still be shown, and
    // the answer stays true.
    if (joined && joined->hostLost() && !match.gameOver) {
        std::cout << "Connection to the host lost" << std::endl;
        return false;
    }
    return true;
}

void NetworkMatch::hostFromMenu(std::uint16_t port, const std::string& hostName, World& world, Frame& frame)
{
    // Only the port is set, so host() takes the same path as for --host.
    CommandLine line;
    line.host = port;
    host(line, world);
    if (!hostName.empty())
        hosting->announceAs(hostName);
    attach(world, frame);
}

void NetworkMatch::startJoin(const std::string& address, std::uint16_t port)
{
    joined = std::make_unique<ClientSession>(address, port, std::cout);
}

bool NetworkMatch::joinAnswered(World& world, Frame& frame)
{
    // Until the host answers nothing is changed, so this can be asked again each frame; after a
    // true answer, another call would attach a second time.
    if (joined == nullptr || !joined->welcomed(0))
        return false;
    seated->joining();
    joined->showField(FieldParts{&world.shotTrail(), &world.effects().effects, &world.wheelTrack()});
    attach(world, frame);
    return true;
}

void NetworkMatch::leave(World& world, Frame& frame)
{
    // The sessions must still exist to disconnect, so closing comes before the resets.
    close();
    hosting.reset();
    joined.reset();
    hostsComputers.reset();
    notice.clear();
    followPads(pads); // the pads drop charges on this side's match again
    if (seated != nullptr)
        seated->local();
    // The replaced step used the sessions just destroyed, so it must be gone before the next frame
    // runs.
    frame.replaceMatchStep({});
    world.overlay().showNotice(nullptr);
    // The overlay pointed at hostsComputers, which no longer exists, and gets the world's own turn
    // input instead.
    world.overlay().showComputerPlayers(&world.turnInput());
}

void NetworkMatch::close()
{
    // Closing keeps the session objects, so the frame's step and the overlay's pointers stay valid
    // until leave().
    if (hosting)
        hosting->close();
    if (joined)
        joined->close();
}
