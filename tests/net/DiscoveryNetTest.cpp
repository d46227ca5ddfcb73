// Discovery for real, on 127.0.0.1: a hosting session answers on its own game
// port while ENet's joins go on, and a browser in another process finds it
// by broadcast (inside a private network namespace).
#include "NetPair.h"

#include "net/Discovery.h"
#include "net/Message.h"
#include "tools/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <string>

#ifndef DISCOVERY_PROBE
#error "DISCOVERY_PROBE must name the probe's executable"
#endif

namespace {

// Polls `browser` while serving the host until `done` holds for its list or
// 3 s pass; returns the last list.
template <typename Done> std::vector<DiscoveredGame> browse(NetPair& net, GameBrowser& browser, Done done)
{
    std::vector<DiscoveredGame> games;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < end) {
        net.frame();
        games = browser.poll();
        if (done(games))
            break;
        usleep(5000);
    }
    return games;
}

// A plain UDP socket on 127.0.0.1 that sends datagrams of its own making.
struct RawSocket {
    RawSocket()
        : fd(socket(AF_INET, SOCK_DGRAM, 0))
    {
        timeval wait{0, 20000};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    }
    ~RawSocket() { close(fd); }
    void send(const std::vector<std::uint8_t>& bytes, std::uint16_t port) const
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
    // Every datagram that arrives while the host is served for `frames` frames.
    std::vector<std::vector<std::uint8_t>> receive(NetPair& net, int frames) const
    {
        std::vector<std::vector<std::uint8_t>> got;
        for (int k = 0; k < frames; ++k) {
            net.frame();
            std::uint8_t buffer[2048];
            const ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n >= 0)
                got.emplace_back(buffer, buffer + n);
        }
        return got;
    }
    int fd;
};

} // namespace

TEST(Discovery, TheHostAnswersOnItsGamePortAndFollowsItsSeats)
{
    NetPair net;
    net.session->announceAs("Ada");
    GameBrowser browser(net.session->port(), {"127.0.0.1"});
    auto games = browse(net, browser, [](const auto& g) { return !g.empty(); });
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].hostName, "Ada");
    EXPECT_EQ(games[0].address, "127.0.0.1");
    EXPECT_EQ(games[0].port, net.session->port());
    EXPECT_TRUE(games[0].seatFree);
    EXPECT_EQ(games[0].spectators, 0);
    EXPECT_EQ(games[0].version, ProtocolVersion);

    // ENet's joins still arrive on the same port; the answers follow the seats.
    net.join();
    net.join();
    ASSERT_TRUE(net.session->matchRuns());
    games = browse(net, browser, [](const auto& g) { return g.size() == 1 && !g[0].seatFree && g[0].spectators == 1; });
    ASSERT_EQ(games.size(), 1u);
    EXPECT_FALSE(games[0].seatFree);
    EXPECT_EQ(games[0].spectators, 1);

    // A host that closes drops out of the list within a second or so.
    net.joiners.clear();
    net.session.reset();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!games.empty() && std::chrono::steady_clock::now() < end) {
        games = browser.poll();
        usleep(20000);
    }
    EXPECT_TRUE(games.empty());
}

TEST(Discovery, OnlyWellFormedQueriesAreAnsweredAndNoAnswerOutgrowsItsQuery)
{
    NetPair net;
    net.session->announceAs(std::string(200, 'x')); // cut to MaxHostNameBytes
    RawSocket raw;
    const auto query = encodeDiscoveryQuery(DiscoveryQuery{ProtocolVersion});

    auto broken = query;
    broken.back() = 7;
    raw.send(broken, net.session->port());
    raw.send({'B', 'V', 'q', '1'}, net.session->port());
    EXPECT_TRUE(raw.receive(net, 20).empty()) << "malformed queries get nothing";

    for (int k = 0; k < 20; ++k)
        raw.send(query, net.session->port());
    const auto answers = raw.receive(net, 30);
    EXPECT_EQ(answers.size(), std::size_t(DiscoveryResponder::AnswersPerSecond)) << "a burst gets a second's allowance";
    for (const auto& a : answers) {
        EXPECT_LE(a.size(), query.size());
        const auto decoded = decodeDiscoveryAnswer(a.data(), a.size());
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->hostName, std::string(MaxHostNameBytes, 'x'));
    }
    // The sessions' own traffic is untouched: a join still takes the seat.
    net.join();
    EXPECT_TRUE(net.session->matchRuns());
    EXPECT_EQ(net.hostOut.str().find("broken"), std::string::npos) << net.hostOut.str();
}

// Broadcasts reach only sockets bound to every address (0.0.0.0), and a
// broadcast may leave through the machine's real interfaces: this case runs
// only inside a private network namespace (`unshare --net`) with nothing but
// its own loopback and a veth pair (tests/net/private_network.sh,
// net_discovery_broadcast_test); its 10.9.0.x addresses exist only there.
TEST(DiscoveryInPrivateNetwork, ABrowserInAnotherProcessFindsTheHostByBroadcast)
{
    if (std::getenv("BRIMVOLLEY_PRIVATE_NETWORK") == nullptr)
        GTEST_SKIP() << "runs inside a private network namespace, as net_discovery_broadcast_test";
    ifaddrs* list = nullptr;
    ASSERT_EQ(getifaddrs(&list), 0);
    std::set<std::string> interfaces;
    for (const ifaddrs* it = list; it != nullptr; it = it->ifa_next)
        interfaces.insert(it->ifa_name);
    freeifaddrs(list);
    ASSERT_EQ(interfaces, (std::set<std::string>{"lo", "bv0", "bv1"})) << "not the private network: nothing is sent";
    EXPECT_EQ(GameBrowser::interfaceBroadcastAddresses(), std::vector<std::string>{"10.9.0.255"});

    GameWorld world;
    duelMap(world);
    std::ostringstream out;
    HostSession session(*world.match, 0, out, out); // every address: only this namespace's
    session.announceAs("Grace");
    const std::string port = std::to_string(session.port());
    struct Case {
        const char* target; // "interfaces": the browser's own choice
        const char* answeredFrom;
    };
    for (const Case& c : {Case{"127.255.255.255", "127.0.0.1"}, Case{"interfaces", "10.9.0.1"},
                          Case{"255.255.255.255", "10.9.0.1"}}) {
        SCOPED_TRACE(c.target);
        ChildCommand probe;
        probe.program = DISCOVERY_PROBE;
        probe.arguments = {port, c.target, "5"};
        probe.limit = std::chrono::seconds(10);
        auto run = std::async(std::launch::async, [&] { return runChild(probe); });
        // Serve the host while the probe searches (bounded by the probe's limit).
        while (run.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
            session.service(0.005);
        const ChildRun result = run.get();
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, "game Grace|" + std::string(c.answeredFrom) + "|" + port + "|free|0|"
                                  + std::to_string(ProtocolVersion) + "\n");
    }
}
