/*
 * Lets games be found on the local network by datagrams outside ENet's own protocol. On the
 * hosting side, DiscoveryResponder hooks the ENet host's intercept callback, so queries arrive on
 * the game's own port; answer() limits their rate and replies with the status last given to
 * announce(). On the searching side, GameBrowser::poll() is meant to be called repeatedly: it
 * sends a query at intervals, collects replies without blocking and returns the games heard of
 * recently. A mutex guards the table that leads from an ENet host to its responder.
 */
#include "net/Discovery.h"

#include "net/EnetHost.h"
#include "net/Message.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace {

// The responder answering on each ENet host: the intercept callback gets only
// the host, and ENetHost has no field of ours.
std::mutex respondersMutex;
// Callers hold respondersMutex while they use the table.
std::map<const ENetHost*, DiscoveryResponder*>& responders()
{
    static std::map<const ENetHost*, DiscoveryResponder*> table;
    return table;
}

double steadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string dotted(std::uint32_t networkOrderHost)
{
    char text[INET_ADDRSTRLEN] = {};
    in_addr address{};
    address.s_addr = networkOrderHost;
    if (inet_ntop(AF_INET, &address, text, sizeof text) == nullptr)
        return "unknown";
    return text;
}

} // namespace

// Detaches, so that ENet no longer calls in for this object. An attached host must still exist at
// this point, because attach() clears its intercept pointer.
DiscoveryResponder::~DiscoveryResponder()
{
    attach(nullptr);
}

void DiscoveryResponder::attach(ENetHost* host)
{
    std::lock_guard<std::mutex> lock(respondersMutex);
    if (attached != nullptr) {
        responders().erase(attached);
        attached->intercept = nullptr;
    }
    attached = host;
    if (host != nullptr) {
        responders()[host] = this;
        host->intercept = &DiscoveryResponder::intercept;
    }
}

void DiscoveryResponder::announce(const std::string& hostName, bool seatFree, int spectators)
{
    status.version = ProtocolVersion;
    status.hostName = hostName;
    status.seatFree = seatFree;
    // Clamped before narrowing: 300 becomes 255, where a bare cast would wrap to 44.
    status.spectators = static_cast<std::uint8_t>(std::clamp(spectators, 0, UCHAR_MAX));
}

// A token bucket whose `rate` is both its refill per second and its capacity. With a rate of 5, an
// empty bucket has one token again after 0.2 seconds. A refusal still stores the partial refill,
// so frequent asking does not delay the next success.
bool DiscoveryResponder::take(Bucket& bucket, double rate, double now, bool fresh)
{
    if (fresh) {
        bucket.tokens = rate; // a full second's worth to start with
    } else {
        const double elapsed = std::max(0.0, now - bucket.last);
        bucket.tokens = std::min(rate, bucket.tokens + elapsed * rate);
    }
    bucket.last = now;
    if (bucket.tokens < 1.0)
        return false;
    bucket.tokens -= 1.0;
    return true;
}

std::optional<std::vector<std::uint8_t>> DiscoveryResponder::answer(const std::uint8_t* data, std::size_t size,
                                                                    std::uint32_t fromHost, double nowSeconds)
{
    if (!decodeDiscoveryQuery(data, size)) {
        ++refusedCount;
        return std::nullopt;
    }
    // Forget addresses that have been quiet long enough to have a full bucket again.
    if (perAddress.size() >= MaxTrackedAddresses) {
        for (auto it = perAddress.begin(); it != perAddress.end();) {
            if (nowSeconds - it->second.last >= 1.0)
                it = perAddress.erase(it);
            else
                ++it;
        }
    }
    const auto known = perAddress.find(fromHost);
    // If the tracked addresses are all recent, a new one is turned away while known ones are still
    // served.
    if (known == perAddress.end() && perAddress.size() >= MaxTrackedAddresses) {
        ++refusedCount;
        return std::nullopt;
    }
    Bucket& bucket = perAddress[fromHost];
    // `known` was looked up before operator[] added the entry, so it still marks a new bucket as
    // fresh. The address's own bucket is tried first: an address over its limit uses up no global
    // token.
    if (!take(bucket, AnswersPerSecond, nowSeconds, known == perAddress.end())
        || !take(global, GlobalAnswersPerSecond, nowSeconds, std::exchange(globalFresh, false))) {
        ++refusedCount;
        return std::nullopt;
    }
    ++answeredCount;
    DiscoveryAnswer reply = status;
    // Set here as well, because answer() may run before any announce().
    reply.version = ProtocolVersion;
    return encodeDiscoveryAnswer(reply);
}

// ENet calls this for a received datagram before parsing it: 0 passes the datagram on to ENet, 1
// means it has been dealt with. Discovery datagrams return 1 even when refused or without a
// responder, so ENet does not try to parse them.
int DiscoveryResponder::intercept(ENetHost* host, ENetEvent*)
{
    if (!isDiscoveryDatagram(host->receivedData, host->receivedDataLength))
        return 0; // ENet's own
    DiscoveryResponder* responder = nullptr;
    {
        std::lock_guard<std::mutex> lock(respondersMutex);
        const auto found = responders().find(host);
        if (found != responders().end())
            responder = found->second;
    }
    if (responder == nullptr)
        return 1;
    const auto reply = responder->answer(host->receivedData, host->receivedDataLength,
                                         host->receivedAddress.host, steadySeconds());
    // An answer longer than its query is not sent, so a reply never outweighs its request.
    if (reply && reply->size() <= host->receivedDataLength) {
        ENetBuffer buffer;
        buffer.data = const_cast<std::uint8_t*>(reply->data());
        buffer.dataLength = reply->size();
        enet_socket_send(host->socket, &host->receivedAddress, &buffer, 1);
    }
    return 1;
}

std::string machineName()
{
    // The last byte stays zero, as gethostname need not terminate a name it cuts.
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0')
        return "Brimvolley";
    DiscoveryAnswer cut;
    cut.hostName = name;
    // The answer's own cut keeps whole characters.
    const auto bytes = encodeDiscoveryAnswer(cut);
    return std::string(bytes.begin() + DiscoveryAnswerHeaderSize, bytes.end());
}

GameBrowser::GameBrowser(std::uint16_t port, std::vector<std::string> targets)
    : gamePort(port)
    , addresses(targets.empty() ? interfaceBroadcastAddresses() : std::move(targets))
{
    if (!initialiseEnet())
        throw std::runtime_error("Could not search the local network");
    socket = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    if (socket == ENET_SOCKET_NULL)
        throw std::runtime_error("Could not search the local network");
    if (enet_socket_set_option(socket, ENET_SOCKOPT_BROADCAST, 1) != 0
        || enet_socket_set_option(socket, ENET_SOCKOPT_NONBLOCK, 1) != 0) {
        // A constructor that throws runs no destructor, so the socket is closed by hand.
        enet_socket_destroy(socket);
        throw std::runtime_error("Could not search the local network");
    }
}

GameBrowser::~GameBrowser()
{
    if (socket != ENET_SOCKET_NULL)
        enet_socket_destroy(socket);
}

std::vector<DiscoveredGame> GameBrowser::poll()
{
    const Clock::time_point now = Clock::now();
    // `lastQuery` is empty at first, so the first poll asks at once.
    if (!lastQuery || now - *lastQuery >= std::chrono::duration<double>(QueryInterval)) {
        lastQuery = now;
        auto query = encodeDiscoveryQuery(DiscoveryQuery{ProtocolVersion});
        ENetBuffer buffer;
        buffer.data = query.data();
        buffer.dataLength = query.size();
        for (const std::string& target : addresses) {
            ENetAddress to{};
            if (enet_address_set_host_ip(&to, target.c_str()) != 0)
                continue;
            to.port = gamePort;
            enet_socket_send(socket, &to, &buffer, 1);
        }
    }

    constexpr std::size_t MaxReadsPerPoll = 256; // a flood cannot hold the frame
    std::uint8_t datagram[DiscoveryQuerySize + 1];
    for (std::size_t reads = 0; reads < MaxReadsPerPoll; ++reads) {
        ENetAddress from{};
        ENetBuffer buffer;
        buffer.data = datagram;
        buffer.dataLength = sizeof datagram;
        const int received = enet_socket_receive(socket, &from, &buffer, 1);
        // Zero means nothing is waiting and a negative value an error; either ends this round.
        if (received <= 0)
            break;
        const auto reply = decodeDiscoveryAnswer(datagram, static_cast<std::size_t>(received));
        if (!reply)
            continue;
        DiscoveredGame game;
        game.hostName = reply->hostName;
        game.address = dotted(from.host);
        game.port = from.port;
        game.seatFree = reply->seatFree;
        game.spectators = reply->spectators;
        game.version = reply->version;
        const auto same = std::find_if(heard.begin(), heard.end(), [&](const Heard& h) {
            return h.game.address == game.address && h.game.port == game.port;
        });
        // A repeated answer replaces the old entry and renews its time, so a host is listed once
        // per address and port, with its latest state.
        if (same != heard.end())
            *same = Heard{game, now};
        else
            heard.push_back(Heard{game, now});
    }

    const auto listed = std::chrono::duration<double>(ListedSeconds);
    heard.erase(std::remove_if(heard.begin(), heard.end(), [&](const Heard& h) { return now - h.when > listed; }),
                heard.end());
    std::vector<DiscoveredGame> games;
    for (const Heard& h : heard)
        games.push_back(h.game);
    // Equal names fall back to address and port, so the list keeps one order between polls.
    std::sort(games.begin(), games.end(), [](const DiscoveredGame& a, const DiscoveredGame& b) {
        return std::tie(a.hostName, a.address, a.port) < std::tie(b.hostName, b.address, b.port);
    });
    return games;
}

std::vector<std::string> GameBrowser::interfaceBroadcastAddresses()
{
    std::vector<std::string> found;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return found;
    for (const ifaddrs* it = list; it != nullptr; it = it->ifa_next) {
        if (it->ifa_addr == nullptr || it->ifa_addr->sa_family != AF_INET || it->ifa_broadaddr == nullptr)
            continue;
        // ifa_broadaddr holds a broadcast address only when IFF_BROADCAST is set, so this test
        // must come before the cast below.
        if ((it->ifa_flags & IFF_UP) == 0 || (it->ifa_flags & IFF_BROADCAST) == 0
            || (it->ifa_flags & IFF_LOOPBACK) != 0)
            continue;
        const auto* broadcast = reinterpret_cast<const sockaddr_in*>(it->ifa_broadaddr);
        const std::string text = dotted(broadcast->sin_addr.s_addr);
        // Two interfaces on one subnet share a broadcast address, which would otherwise be queried
        // twice.
        if (std::find(found.begin(), found.end(), text) == found.end())
            found.push_back(text);
    }
    freeifaddrs(list);
    return found;
}
