#pragma once
#include "net/Discovery.h"
#include "net/EnetHost.h"
#include "net/FieldHistory.h"
#include "net/Message.h"
#include "net/NetLimits.h"
#include "game/GameKeys.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class Match;
class TurnInput;

// The host's side of a network match: it owns the listening socket, seats
// whoever joins (the first as player 2, up to MaxSpectators after that), takes
// player 2's keys and sends everyone what its rules do.
//
// Each frame the game calls service() before the frame's steps and publish()
// after them. The match's rules run (matchRuns) only while player 2 is at
// the table; while player 2 has not joined yet or has left, the match stands
// still. A player 2 who leaves keeps the seat for SeatKeptSeconds: a join
// meanwhile takes it back and the match goes on; after that abandoned() turns
// true. Console lines (exactly): "Waiting for player 2 on port PORT" at the
// start, "Player 2 joined from ADDRESS", "Spectator joined from ADDRESS",
// "Player 2 left", "Player 2 left the match", "Player 2 sent broken messages;
// disconnected", "A spectator sent broken messages; disconnected"; a repaired
// difference writes one line on `errors`.
//
// A message that fails decodeMessage, or that the sender may not send (a
// spectator's keys, a host's message), is dropped and counted; the peer's
// BrokenMessageLimit-th sends it away. Keys count only from player 2 and act
// only in player 2's turns (see SeatInput).
class HostSession {
public:
    // Binds UDP `port` on every address (`loopbackOnly`: 127.0.0.1 only; port
    // 0: a free one) and prints the waiting line. Throws
    // std::runtime_error("Could not host on port PORT").
    HostSession(Match& match, std::uint16_t port, std::ostream& out, std::ostream& errors,
                bool loopbackOnly = false);

    // From now on a newcomer also gets what earlier turns left on `field`
    // (whose parts must outlive the session).
    void showField(const FieldParts& parts) { field = parts; }

    // From now on the states say which players the computer plays in
    // `players` (which must outlive the session).
    void showComputers(const TurnInput* players) { computers = players; }

    // Handles what arrived: joins, departures, messages; counts `dt` seconds
    // of a departed player 2's absence.
    void service(double dt);
    // Sends the events of the match's last update, and every SnapshotSeconds
    // (and with every event) its state, every ChecksumSeconds its checksum.
    void publish(double dt);
    // The frame's match step on the host: the rules while matchRuns(), and
    // while a launched shell flies (it comes down, the turn then waits);
    // else the match stands as it is and reports nothing.
    void runRules(double dt);
    // Disconnects everyone and sends what is still queued.
    void close();
    // The name the session's answers to discovery queries carry (see
    // DiscoveryResponder; this machine's name until set). Each service()
    // brings their seat and spectator figures up to date.
    void announceAs(const std::string& hostName);

    bool matchRuns() const { return playing; }
    // Follows matchRuns(); valid as long as the session.
    const bool* matchRunsFlag() const { return &playing; }
    bool abandoned() const { return abandonedNow; }
    // What the host's screen says about the seat: "Waiting for player 2",
    // "Player 2 left - waiting 60 s", or nothing.
    std::string notice() const;
    // Player 2's game keys as last sent (none while away).
    const KeySet& secondPlayerKeys() const { return keys; }
    std::uint16_t port() const { return host.port(); }
    std::size_t spectatorCount() const;
    // Bytes ENet sent to the peers so far, all together.
    std::uint64_t bytesSent() const;

private:
    struct Seated {
        ENetPeer* peer = nullptr;
        int broken = 0;
        double sinceRepair = SeatKeptSeconds; // seconds since its last repair
    };

    void connect(ENetPeer* peer, std::uint32_t version);
    void disconnect(ENetPeer* peer);
    void receive(Seated& from, const ENetPacket& packet);
    void broken(Seated& from);
    void sendWhole(ENetPeer* to);
    void toAll(const std::vector<std::uint8_t>& bytes);
    // The match's state with the computer's players.
    MatchState capture() const;
    Seated* find(ENetPeer* peer);
    // Forgets a departed or sent-away peer; player 2's seat starts waiting.
    void unseat(ENetPeer* peer);

    Match& match;
    std::ostream& out;
    std::ostream& errors;
    EnetHost host;
    DiscoveryResponder discovery; // after `host`: it lets go of the host's intercept first
    std::string announcedName;
    ENetPeer* secondPeer = nullptr;
    bool playing = false; // secondPeer is set
    std::vector<Seated> seated; // player 2 (when present) and the spectators
    KeySet keys;
    FieldParts field;
    const TurnInput* computers = nullptr;
    bool everJoined = false;
    double awaySeconds = 0.0;
    bool abandonedNow = false;
    MatchState lastSent;          // the state the last snapshot brought everyone to
    bool wholeNext = true;        // the next snapshot carries every part (someone joined)
    double sinceSnapshot = 0.0;
    double sinceChecksum = 0.0;
};
