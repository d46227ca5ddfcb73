// What goes wrong on the way: refused joins, broken messages, stray datagrams.
#include "NetPair.h"

#include "net/EnetHost.h"
#include "net/Message.h"
#include "net/NetLimits.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <stdexcept>

namespace {

// Runs the work and turns a thrown std::runtime_error into its text, so a test can compare the
// exact message. Exceptions of other types pass through and fail the test, and "no error" stands
// for a normal return.
std::string errorOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "no error";
}

} // namespace

TEST(NetFailure, StartUpRefusals)
{
    NetPair net;
    std::ostringstream out;
    const std::string port = std::to_string(net.session->port());
    // The pair's own session still holds this port, so binding it a second time has to throw.
    EXPECT_EQ(errorOf([&] { HostSession(*net.host.match, net.session->port(), out, out, true); }),
              "Could not host on port " + port);

    // A free port: one that was just bound and let go.
    std::uint16_t freePort = 0;
    {
        ENetAddress any{};
        enet_address_set_host_ip(&any, "127.0.0.1");
        any.port = 0;
        // The temporary host dies at the end of this statement and frees the port; only the number
        // is kept.
        freePort = EnetHost(&any, 1, 1, 64, "no socket").port();
    }
    EXPECT_EQ(errorOf([&] { ClientSession("127.0.0.1", freePort, out).waitForWelcome(1.0); }),
              "No game found at 127.0.0.1:" + std::to_string(freePort));

    // RawPeer passes the version as ENet's connect data, so a wrong one shows before any message
    // is sent.
    RawPeer other(net, ProtocolVersion + 1);
    // The disconnect's data carries the reason. A timeout gives an empty optional, which equals no
    // refusal, so it fails here too.
    EXPECT_EQ(other.await(net, ENET_EVENT_TYPE_DISCONNECT), std::uint32_t(Refusal::Version));
    EXPECT_EQ(net.session->matchRuns(), false) << "another version takes no seat";
    EXPECT_EQ(net.hostOut.str(), "Waiting for player 2 on port " + port + "\n") << "refusals print nothing on the host";
    EXPECT_EQ(out.str(), "") << "nor on the joining side";
}

TEST(NetFailure, TheJoiningSideSaysWhyItWasRefused)
{
    struct Case {
        Refusal refusal;
        std::string message; // after the address
    };
    // PORT is a placeholder: the refuser gets its port from the system in each round, so the text
    // can only be completed then. The Version message has none and stays as it is.
    for (const Case& c : {Case{Refusal::Version, "The host runs another version of the game"},
                          Case{Refusal::Full, "The match at 127.0.0.1:PORT has no free seat"},
                          Case{Refusal::None, "No game found at 127.0.0.1:PORT"}}) {
        SCOPED_TRACE(c.message);
        // A bare host on 127.0.0.1 that turns every join away with `refusal`.
        ENetAddress at{};
        enet_address_set_host_ip(&at, "127.0.0.1");
        at.port = 0;
        EnetHost refuser(&at, 2, NetChannels, MaxPacketBytes, "no socket");
        std::string expected = c.message;
        const std::string port = std::to_string(refuser.port());
        if (const std::size_t p = expected.find("PORT"); p != std::string::npos)
            expected.replace(p, 4, port);
        std::ostringstream out;
        ClientSession joining("127.0.0.1", refuser.port(), out);
        // Both ends run on this one thread, so the loop serves them in turn. The refusal ends it
        // by throwing out of welcomed; without one, ten seconds pass and "no error" fails the
        // comparison.
        EXPECT_EQ(errorOf([&] {
                      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                      while (!joining.welcomed(5) && std::chrono::steady_clock::now() < end) {
                          ENetEvent event;
                          // After the connect event the loop calls the service once more, which
                          // sends the queued disconnect.
                          while (enet_host_service(refuser.get(), &event, 0) > 0)
                              if (event.type == ENET_EVENT_TYPE_CONNECT)
                                  enet_peer_disconnect(event.peer, std::uint32_t(c.refusal));
                      }
                  }),
                  expected);
        EXPECT_EQ(out.str(), "") << "no joined line";
    }
}

TEST(NetFailure, ASeatFullOfSpectatorsRefusesTheNext)
{
    // Player 2, MaxSpectators watchers and the late peer make 2 + MaxSpectators connections from
    // one address, so the late one meets the lack of a seat and not the limit per address.
    NetPair net(2 + MaxSpectators); // all from 127.0.0.1 here
    net.join();
    std::vector<std::unique_ptr<RawPeer>> watchers;
    for (std::size_t k = 0; k < MaxSpectators; ++k) {
        watchers.push_back(std::make_unique<RawPeer>(net, ProtocolVersion));
        ASSERT_TRUE(watchers.back()->greet(net));
    }
    // The host's frames do not serve the raw peers, so the condition pumps them each time it is
    // checked.
    ASSERT_TRUE(net.until(
        [&] {
            for (const auto& w : watchers)
                w->pump();
            return net.session->spectatorCount() == MaxSpectators;
        },
        250));
    RawPeer late(net, ProtocolVersion);
    EXPECT_FALSE(late.greet(net));
    // Holds wherever in greet the refusal arrived, since await notes a disconnect whatever event
    // it waits for.
    EXPECT_EQ(late.ended, std::uint32_t(Refusal::Full));
}

TEST(NetFailure, FiftyBrokenMessagesSendAPeerAway)
{
    struct Case {
        bool spectator;
        std::string line;
    };
    for (const Case& c : {Case{false, "Player 2 sent broken messages; disconnected\n"},
                          Case{true, "A spectator sent broken messages; disconnected\n"}}) {
        SCOPED_TRACE(c.line);
        NetPair net;
        // The first to be seated becomes player 2, so a joiner ahead of the sender makes the
        // sender a spectator.
        if (c.spectator)
            net.join();
        RawPeer sender(net, ProtocolVersion);
        ASSERT_TRUE(sender.greet(net));
        net.frames(5);
        const std::vector<std::uint8_t> unknown = {0x7f, 1, 2, 3};
        // Well formed, but a kind that only the host may send; it has to count as broken just as
        // the unknown bytes do.
        const std::vector<std::uint8_t> hostsOnly = encodeMessage(ChecksumMessage{1});
        // With a limit of 50 this sends 49, 25 unknown and 24 of the host's kind, so the limit is
        // reached below only if both kinds count.
        for (int k = 0; k < BrokenMessageLimit - 1; ++k)
            sender.send(k % 2 == 0 ? unknown : hostsOnly);
        net.frames(NetPair::Second / 2);
        EXPECT_EQ(net.hostOut.str().find(c.line), std::string::npos) << "49 are only counted";
        sender.send(unknown);
        ASSERT_TRUE(net.until([&] { return net.hostOut.str().find(c.line) != std::string::npos; }, 250));
        EXPECT_TRUE(sender.await(net, ENET_EVENT_TYPE_DISCONNECT));
        // Without player 2 the match stands, while losing a spectator leaves it running.
        EXPECT_EQ(net.session->matchRuns(), c.spectator) << "a player 2 sent away leaves its seat";
    }
}

TEST(NetFailure, StrayDatagramsLeaveTheMatchGoing)
{
    NetPair net;
    Joiner& p2 = net.join();
    ENetSocket socket = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    ASSERT_NE(socket, ENET_SOCKET_NULL);
    ENetAddress to{};
    enet_address_set_host_ip(&to, "127.0.0.1");
    to.port = net.session->port();
    // A fixed seed, so each run sends the same datagrams.
    std::mt19937 random(23);
    std::vector<std::uint8_t> datagram;
    for (int k = 0; k < 2000; ++k) {
        // Lengths run from 0 to 1499, the empty datagram included.
        datagram.resize(random() % 1500);
        for (std::uint8_t& b : datagram)
            b = std::uint8_t(random());
        ENetBuffer buffer;
        buffer.data = datagram.data();
        buffer.dataLength = datagram.size();
        enet_socket_send(socket, &to, &buffer, 1);
        // Twenty of these frames run during the sending, so the host reads the strays while the
        // match is going.
        if (k % 100 == 0)
            net.frame({GLFW_KEY_W});
    }
    enet_socket_destroy(socket);
    net.frames(NetPair::Second / 2, {GLFW_KEY_W});
    EXPECT_TRUE(net.session->matchRuns());
    // 20 frames above and 25 here are 0.9 s of driving at about one unit a second; half a unit is
    // asked for.
    EXPECT_GT(net.host.tanks[0]->origin().x, -3.0f + 0.5f) << "player 1 drove on";
    EXPECT_FALSE(p2.session->hostLost());
    // Two frames without keys let the joining side catch up with the tank at rest, so the places
    // can be compared exactly.
    net.frames(2);
    EXPECT_EQ(p2.world.match->tanks[0]->origin(), net.host.tanks[0]->origin());
}
