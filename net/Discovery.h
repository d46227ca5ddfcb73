#pragma once
#include "net/DiscoveryMessage.h"

#include <enet/enet.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A game on the local network as its host described it.
struct DiscoveredGame {
    std::string hostName;      // player 1's name, else the host machine's name
    std::string address;       // the host's IPv4 address, dotted
    std::uint16_t port = 0;    // its game port
    bool seatFree = false;     // player 2's seat is free (else a join watches)
    int spectators = 0;
    std::uint32_t version = 0; // its message version; a join needs ours (ProtocolVersion)
};

// The host's side: answers discovery queries that arrive on the game's own
// port, through ENet's intercept callback, so no second port is needed.
//
// Answers only well-formed queries, at most AnswersPerSecond a second to one
// address (and GlobalAnswersPerSecond to all together), and each answer is
// no longer than the query it answers. Every other datagram goes on to ENet.
class DiscoveryResponder {
public:
    static constexpr double AnswersPerSecond = 4.0;
    static constexpr double GlobalAnswersPerSecond = 32.0;
    static constexpr std::size_t MaxTrackedAddresses = 64;

    DiscoveryResponder() = default;
    ~DiscoveryResponder();
    DiscoveryResponder(const DiscoveryResponder&) = delete;
    DiscoveryResponder& operator=(const DiscoveryResponder&) = delete;

    // Starts answering on `host` (replacing its intercept callback); null
    // stops. `host` must outlive this or be detached first.
    void attach(ENetHost* host);

    // What the next answers say.
    void announce(const std::string& hostName, bool seatFree, int spectators);

    // The answer to the datagram `data`/`size` from IPv4 `fromHost` (network
    // order) at `nowSeconds` (any steady clock), or nothing: not a
    // well-formed query, or over the rate. Counts an answer given.
    std::optional<std::vector<std::uint8_t>> answer(const std::uint8_t* data, std::size_t size,
                                                    std::uint32_t fromHost, double nowSeconds);

    // Queries answered and refused so far (well-formed or not).
    std::size_t answered() const { return answeredCount; }
    std::size_t refused() const { return refusedCount; }

private:
    struct Bucket {
        double tokens = 0.0;
        double last = 0.0;
    };
    static int intercept(ENetHost* host, ENetEvent* event);
    bool take(Bucket& bucket, double rate, double now, bool fresh);

    ENetHost* attached = nullptr;
    DiscoveryAnswer status;
    std::map<std::uint32_t, Bucket> perAddress;
    Bucket global;
    bool globalFresh = true;
    std::size_t answeredCount = 0;
    std::size_t refusedCount = 0;
};

// This machine's name as the system gives it (gethostname), cut to
// MaxHostNameBytes; "Brimvolley" when it has none.
std::string machineName();

// The joining side's search: sends a query to each target's `port` every
// QueryInterval and lists the games that answered within the last
// ListedSeconds. Owns one UDP socket with broadcast allowed.
class GameBrowser {
public:
    static constexpr double QueryInterval = 0.5; // seconds
    static constexpr double ListedSeconds = 1.0;

    // Queries `targets` (IPv4 addresses, dotted) on `port`; with no targets,
    // the broadcast address of every IPv4 interface that has one.
    // Throws std::runtime_error("Could not search the local network") when
    // no socket can be opened.
    explicit GameBrowser(std::uint16_t port, std::vector<std::string> targets = {});
    ~GameBrowser();
    GameBrowser(const GameBrowser&) = delete;
    GameBrowser& operator=(const GameBrowser&) = delete;

    // Sends the query when due, reads every answer that arrived and returns
    // the games that answered within the last ListedSeconds, sorted by name
    // then address. Never blocks.
    std::vector<DiscoveredGame> poll();

    const std::vector<std::string>& targets() const { return addresses; }

    // The broadcast addresses of this machine's IPv4 interfaces that are up
    // (not the loopback's), dotted.
    static std::vector<std::string> interfaceBroadcastAddresses();

private:
    using Clock = std::chrono::steady_clock;
    struct Heard {
        DiscoveredGame game;
        Clock::time_point when;
    };
    std::uint16_t gamePort;
    std::vector<std::string> addresses;
    ENetSocket socket = ENET_SOCKET_NULL;
    std::optional<Clock::time_point> lastQuery;
    std::vector<Heard> heard;
};
