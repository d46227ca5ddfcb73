#pragma once
#include "app/AssemblyObserver.h"
#include "game/TurnInput.h"
#include "net/ClientSession.h"
#include "net/HostSession.h"
#include "net/SeatInput.h"
#include "net/StandingGate.h"

#include <memory>
#include <string>

struct CommandLine;
class Frame;
class GamepadInput;
class Input;
class Match;
class World;

// A network match as the game's loop runs it: this side hosts it (--host),
// has joined it (--join), or neither, and then every call leaves the
// hot-seat game exactly as it is.
//
// Start-up: the constructor joins (before the window opens), seat() gives the
// input the world reads, assembly() watches the world's assembly, host() binds
// once the world is built, attach() wires the frame. Each frame:
// beforeFrame(), the frame, then afterFrame(). The start-up calls throw
// std::runtime_error with the messages start-up prints after "Error on init: "
// (see ClientSession and HostSession). Console lines go to standard output,
// the host's repairs to standard error.
class NetworkMatch : public AssemblyObserver {
public:
    // Joins the match of `commandLine.join` when given (waits up to
    // JoinSeconds for the host's welcome).
    explicit NetworkMatch(const CommandLine& commandLine);
    ~NetworkMatch() override;
    NetworkMatch(const NetworkMatch&) = delete;
    NetworkMatch& operator=(const NetworkMatch&) = delete;

    // The input to build the world on: the window's, seated for the match.
    // `window` must outlive this object.
    Input* seat(Input* window);
    // Keeps a join's connection answered while the world is assembled (a
    // slow start-up must not look like a vanished player 2 to the host).
    AssemblyObserver* assembly() { return this; }
    void beforeStep(const char*) override {}
    void afterStep(const char*) override;
    // After the world is built: hosts on `commandLine.host` when given, and
    // shows the match's field to newcomers (host) or from the host (joined).
    void host(const CommandLine& commandLine, World& world);
    // The frame's match step, the host's "Waiting for player 2" notice and
    // the joining side's turn line over `world`, which must outlive this.
    void attach(World& world, Frame& frame);

    // Before the frame: what arrived, player 2's keys from `window`.
    void beforeFrame(double dt, const Input& window, const Match& match);
    // After the frame: what the host sends. False when the match ends here
    // without a result: player 2 gone for good, or the host lost before the
    // match was decided ("Connection to the host lost").
    bool afterFrame(double dt, const Match& match);
    // Leaves the match (disconnects everyone, or from the host).
    void close();

    // The pads whose unplugging drops a charge (which must outlive this
    // object, or see it destroyed first): on the joining side the drop goes
    // to the host, whose rules hold the shell.
    void followPads(GamepadInput* pads);

    // The title menu's network matches, on a world already built over
    // seat(): hosting and joining start and end while the game runs.
    //
    // Hosts on `port` over `world`'s match, as host() and attach() do for
    // --host; the answers to the local network's search name the game
    // `hostName` (empty: this machine's name). Throws "Could not host on
    // port PORT".
    void hostFromMenu(std::uint16_t port, const std::string& hostName, World& world, Frame& frame);
    // Starts to join ADDRESS:PORT without waiting; throws "No game found at
    // ADDRESS:PORT" for an address that cannot be resolved.
    void startJoin(const std::string& address, std::uint16_t port);
    // Whether the host has seated this side yet (then the frame applies the
    // host's match, as attach() does for --join). Throws the refusals of
    // ClientSession::welcomed.
    bool joinAnswered(World& world, Frame& frame);
    // Leaves whatever network match runs and puts the world back to the
    // window's keys and its own rules.
    void leave(World& world, Frame& frame);

    bool hostingNow() const { return hosting != nullptr; }
    bool joiningNow() const { return joined != nullptr; }
    // The host has player 2 at the table.
    bool secondPlayerSeated() const { return hosting != nullptr && hosting->matchRuns(); }
    // This side joined as player 2 (not as a spectator).
    bool playsSecond() const { return joined != nullptr && joined->seat() == Seat::SecondPlayer; }
    // The joined host closed the connection or stopped answering.
    bool hostGone() const { return joined != nullptr && joined->hostLost(); }

private:
    std::unique_ptr<SeatInput> seated;
    std::unique_ptr<HostSession> hosting;
    std::unique_ptr<ClientSession> joined;
    std::unique_ptr<StandingGate> standing;    // over the host's rules' input
    std::unique_ptr<TurnInput> hostsComputers; // the joining side's turn line
    std::string notice;                        // on the host's screen
    GamepadInput* pads = nullptr;              // sends its dropped charges to the host while joined
};
