#pragma once
#include "net/Discovery.h"
#include "net/EnetHost.h"
#include "net/FieldHistory.h"
#include "net/Message.h"
#include "net/NetLimits.h"
#include "game/GameKeys.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

class Match;
class TurnInput;

// The host's side of a network match: it owns the listening socket, seats
// whoever joins (player 2, or up to MaxSpectators spectators), takes player
// 2's keys and sends everyone what its rules do.
//
// Each frame the game calls service() before the frame's steps and publish()
// after them. The match's rules run (matchRuns) only while player 2 is at
// the table; while player 2 has not joined yet or has left, the match stands
// still. A player 2 who leaves keeps the seat for SeatKeptSeconds; after that
// abandoned() turns true. Console lines (exactly): "Waiting for player 2 on
// port PORT" at the start, "Player 2 joined from ADDRESS", "Spectator joined
// from ADDRESS", "Player 2 left", "Player 2 left the match", "Player 2 sent
// broken messages; disconnected", "A spectator sent broken messages;
// disconnected"; a repaired difference writes one line on `errors`.
//
// Seats: a connection is seated only once its first message, a Hello, has
// arrived (within HelloSeconds). The first to say hello becomes player 2 and
// is given the seat's token in its Welcome; from then on only a Hello with
// that token takes the seat back while it is free, and everyone else joins as
// a spectator. The host takes at most PeersPerAddress connections from one
// address; refused connections are ended at once.
//
// Each peer's messages are handled within a budget (PeerMessagesPerSecond);
// one beyond it, one that fails decodeMessage, one the sender may not send (a
// spectator's keys, a host's message, a second Hello) and a Mismatch sooner
// than half a ChecksumSeconds after the last are dropped and counted; the
// peer's BrokenMessageLimit-th sends it away: it loses the seat's token, and
// its address is refused for SentAwaySeconds. Keys count only from player 2
// and act only in player 2's turns (see SeatInput); so does a dropped charge
// (DropChargeMessage: Space let go, the charging shell taken away unfired).
//
// Every snapshot a peer gets carries the changes since the state that peer
// was last brought to; the peers in step share one packet.
class HostSession {
public:
    // Binds UDP `port` on every address (`loopbackOnly`: 127.0.0.1 only; port
    // 0: a free one), taking at most `peersPerAddress` connections from one
    // address, and prints the waiting line. Throws
    // std::runtime_error("Could not host on port PORT").
    HostSession(Match& match, std::uint16_t port, std::ostream& out, std::ostream& errors,
                bool loopbackOnly = false, std::size_t peersPerAddress = PeersPerAddress);

    // From now on a newcomer also gets what earlier turns left on `field`
    // (whose parts must outlive the session).
    void showField(const FieldParts& parts) { field = parts; }

    // From now on the states say which players the computer plays in
    // `players`, and at which level (which must outlive the session).
    void showComputers(const TurnInput* players) { computers = players; }

    // Handles what arrived: joins, departures, messages; counts `dt` seconds
    // of a departed player 2's absence, of refusals and of the budgets.
    void service(double dt);
    // Sends the events of the match's last update, and every SnapshotSeconds
    // (and with every event) its state (with player 2's last key message
    // applied and for how long player 2's tank has moved with it), every
    // ChecksumSeconds its checksum.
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
        bool greeted = false;        // its Hello arrived: it holds a seat
        double connected = 0.0;      // seconds since it connected
        int broken = 0;
        double budget = PeerMessageBurst;           // messages it may send now
        double sinceMismatch = SeatKeptSeconds;     // seconds since its last Mismatch
        double sinceRepair = SeatKeptSeconds;       // seconds since its last repair
        std::optional<MatchState> base;             // set while out of step with `lastSent`
    };
    struct Barred {
        enet_uint32 address = 0;
        double left = 0.0; // seconds
    };

    void connect(ENetPeer* peer, std::uint32_t version);
    void greet(Seated& from, const HelloMessage& hello);
    void disconnect(ENetPeer* peer);
    void receive(Seated& from, const ENetPacket& packet);
    void broken(Seated& from);
    void refuse(ENetPeer* peer, Refusal why);
    void sendWhole(Seated& to);
    // The greeted peers.
    std::vector<ENetPeer*> audience() const;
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
    std::vector<Seated> seated; // every connection: player 2, the spectators, those yet to say hello
    std::vector<Barred> barred;
    std::optional<SeatToken> seatToken; // player 2's, once given
    KeySet keys;
    std::uint32_t keysNumber = 0; // the number of player 2's key message in `keys`
    double keysSeconds = 0.0;     // seconds player 2's tank has moved with them
    FieldParts field;
    const TurnInput* computers = nullptr;
    bool everJoined = false;
    double awaySeconds = 0.0;
    bool abandonedNow = false;
    MatchState lastSent; // the state the last snapshot brought the peers in step to
    double sinceSnapshot = 0.0;
    double sinceChecksum = 0.0;
};
