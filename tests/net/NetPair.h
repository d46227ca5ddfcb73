#pragma once
// A host and those who join it, each with a GL-free world of its own, in one
// process over 127.0.0.1, stepped frame by frame the way the game's loop
// steps them.
#include "support/GameWorld.h"

#include "DelayRelay.h"

#include "net/ClientSession.h"
#include "net/HostSession.h"
#include "net/SeatInput.h"
#include "net/StandingGate.h"
#include "game/TurnInput.h"
#include "fx/StrikeEffects.h"
#include "fx/ShotTrail.h"

#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

// A GL-free world on the flat synthetic map, ground 0.5 and water 0.4, with
// the first tank at (-3, 0) facing +x and the second at (3, 0) facing -x.
void duelMap(GameWorld& world);

// What a side shows of the field beyond the match, GL-free: the shot trails
// and the scorch marks, following its match's events each frame.
struct Field {
    explicit Field(GameWorld& world);
    void follow(const Match& match);
    FieldParts parts() { return {&trail, &effects, nullptr}; }

    ShotTrail trail;
    StrikeEffects effects;
};

struct Joiner {
    GameWorld world;
    std::unique_ptr<Field> field;
    std::ostringstream out;
    std::unique_ptr<ClientSession> session;
    std::set<int> keys; // held at this side's window
    std::vector<MatchEvent> seen; // every event its match listed, in order
};

struct NetPair {
    static constexpr double Dt = 0.02;
    static constexpr int Second = 50; // frames

    // `peersPerAddress`: as HostSession takes it (every peer here comes from 127.0.0.1).
    explicit NetPair(std::size_t peersPerAddress = PeersPerAddress);
    ~NetPair();

    // From now on joining sides reach the host through a DelayRelay (each
    // datagram held `delayMs`, dropped with probability `drop`, losses from
    // `seed`), and every frame takes Dt of real time.
    void throughRelay(int delayMs, double drop, unsigned seed);
    // A new joining side, served until the host has seated it (at most 10 s),
    // keeping its seat token in `tokens`.
    Joiner& join(const SeatTokenFile& tokens = {});
    // One frame everywhere: the host's service, rules (with `hostKeys` at its
    // window) and publishing, then every joining side's service, keys and
    // applying.
    void frame(const std::set<int>& hostKeys = {});
    void frames(int count, const std::set<int>& hostKeys = {});
    // Frames until `done` is true or `limit` frames have run; true when done.
    template <typename Done> bool until(Done done, int limit)
    {
        for (int k = 0; k < limit; ++k) {
            if (done())
                return true;
            frame();
        }
        return done();
    }

    GameWorld host;
    std::unique_ptr<Field> hostField;
    // The host's input as the game stacks it: the window, the seat (player
    // 2's keys), the computer's turns, the gate that stands while the match does.
    SeatInput seat;
    TurnInput turn;
    std::unique_ptr<StandingGate> gate;
    std::ostringstream hostOut;
    std::ostringstream hostErrors;
    std::vector<MatchEvent> hostSeen;
    std::unique_ptr<HostSession> session;
    std::vector<std::unique_ptr<Joiner>> joiners;
    std::unique_ptr<DelayRelay> relay;
    std::chrono::steady_clock::time_point nextFrame;
};

// Both sides hold the same match: places within 0.01, the same turret and
// gun, health, turn and result.
void expectSameMatch(const Match& host, const Match& joined);
// Player 1's shot from where it stands: fire, charge `chargeFrames`, let it strike.
void shoot(NetPair& net, int chargeFrames);

// A bare ENet peer on 127.0.0.1 that says what it likes to the pair's host.
struct RawPeer {
    RawPeer(NetPair& net, std::uint32_t version = ProtocolVersion);

    // Serves both ends until this peer sees an event of `type` (or `limit`
    // passes); returns its data. Messages that arrive go to `received`.
    std::optional<std::uint32_t> await(NetPair& net, ENetEventType type,
                                       std::chrono::milliseconds limit = std::chrono::seconds(5));
    // Connects and says hello (with `token`); true once the host's Welcome
    // came back, whose seat is then `seat`.
    bool greet(NetPair& net, std::optional<SeatToken> token = std::nullopt);
    // Takes what arrived (into `received`), sends what is due.
    void pump();
    void send(const std::vector<std::uint8_t>& bytes);
    // `count` copies of `bytes` as unsequenced packets, flushed at once: a
    // flood that no reliable window holds back.
    void flood(const std::vector<std::uint8_t>& bytes, int count);

    EnetHost host;
    ENetPeer* peer = nullptr;
    std::vector<Message> received;
    std::optional<Seat> seat;
    std::optional<std::uint32_t> ended; // the data of the disconnect seen, if any
};
