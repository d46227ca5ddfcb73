// What a stranger or a hostile end may try: floods, taking player 2's seat,
// holding the host's slots, a repair that leaves a peer behind, events that
// cannot follow each other.
#include "NetPair.h"

#include "net/EnetHost.h"
#include "net/MatchSync.h"
#include "net/Message.h"
#include "net/NetLimits.h"
#include "net/SeatTokenFile.h"
#include "support/TestPaths.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <sys/stat.h>

namespace {

// A number of frames, not a time: it is passed to net.frames() and used as the limit of
// net.until().
constexpr int Second = NetPair::Second;
constexpr std::uint16_t ForwardBit = 1; // W, the first of the game keys

// Searches everything the host has printed since the start, so an earlier line counts too. A text
// without its line end also matches a longer line.
bool printed(const NetPair& net, const std::string& line) { return net.hostOut.str().find(line) != std::string::npos; }

// Hands the turn to player 2 (player 1 passes with Enter).
void passToPlayerTwo(NetPair& net)
{
    net.frames(Second + 5);
    // Enter stays down for several frames. Callers check match->current afterwards, as nothing
    // here confirms that the turn passed.
    net.frames(Second / 5, {GLFW_KEY_ENTER});
}

} // namespace

TEST(NetAttack, AFloodingSpectatorNeitherDelaysPlayerTwoNorStays)
{
    NetPair net;
    // The order of greeting decides the seats: the first peer becomes player 2 and the next one a
    // spectator.
    RawPeer second(net);
    ASSERT_TRUE(second.greet(net));
    ASSERT_EQ(second.seat, Seat::SecondPlayer);
    RawPeer flooder(net);
    ASSERT_TRUE(flooder.greet(net));
    ASSERT_EQ(flooder.seat, Seat::Spectator);

    // 10,000 messages a second, in bursts of 1,000 every fifth frame, while
    // player 2 changes its keys every third frame.
    const std::vector<std::uint8_t> mismatch = encodeMessage(MismatchMessage{});
    int worstDelay = 0;
    for (int f = 0; f < Second; f += 3) {
        // Sends the bursts that fall into this round ahead of its frames: the round with f = 3
        // covers 3, 4 and 5 and sends one burst at 5, the round with f = 6 sends none.
        for (int k = f; k < f + 3; ++k)
            if (k % 5 == 0)
                flooder.flood(mismatch, 1000);
        // Each round asks for the opposite of the round before, so keys left over at the host
        // cannot pass for the new ones.
        const std::uint16_t bits = (f / 3) % 2 == 0 ? ForwardBit : 0;
        second.send(encodeMessage(KeysMessage{bits}));
        // Seen at the host's next service: no delay; one frame later at most.
        int delay = 0;
        // Seen after the first frame gives 0. Keys not seen in three frames leave delay at 3,
        // which fails the check on worstDelay.
        for (; delay < 3; ++delay) {
            net.frame();
            second.pump();
            flooder.pump();
            if (net.session->secondPlayerKeys() == gameKeysOf(bits))
                break;
        }
        worstDelay = std::max(worstDelay, delay);
    }
    EXPECT_LE(worstDelay, 1) << "frames player 2's key waited at the host beyond the next";
    EXPECT_TRUE(printed(net, "A spectator sent broken messages; disconnected\n"));
    EXPECT_EQ(net.session->spectatorCount(), 0u);
    EXPECT_TRUE(net.session->matchRuns());
    EXPECT_EQ(net.hostErrors.str(), "A spectator disagreed with the host's match state; sent the whole state again\n")
        << "one repair, the rest of the flood counted";
}

TEST(NetAttack, ASpectatorsKeysAndDropsAreRefusedByTheHostItself)
{
    NetPair net;
    net.join();
    passToPlayerTwo(net);
    // Player 2's tank has to be the one whose turn it is; otherwise it would stand still whatever
    // the spectator's keys did.
    ASSERT_EQ(net.host.match->current, 1u);
    RawPeer watcher(net);
    ASSERT_TRUE(watcher.greet(net));
    ASSERT_EQ(watcher.seat, Seat::Spectator);
    const glm::vec3 second = net.host.tanks[1]->origin();
    // Keys and dropped charges, one after the other: neither is a spectator's to send.
    for (int k = 0; k < BrokenMessageLimit - 1; ++k) {
        watcher.send(k % 2 == 0 ? encodeMessage(KeysMessage{ForwardBit}) : encodeMessage(DropChargeMessage{}));
        net.frame();
        watcher.pump();
    }
    EXPECT_FALSE(net.session->secondPlayerKeys()[GLFW_KEY_W]);
    EXPECT_EQ(net.host.tanks[1]->origin(), second) << "player 2's tank stood";
    EXPECT_FALSE(printed(net, "A spectator sent broken messages")) << "49 are only counted";
    // The message that reaches BrokenMessageLimit; now the host has to end the connection.
    watcher.send(encodeMessage(KeysMessage{ForwardBit}));
    ASSERT_TRUE(net.until([&] { return printed(net, "A spectator sent broken messages; disconnected\n"); }, Second));
}

TEST(NetAttack, OnlyTheTokensHolderTakesPlayerTwosSeatBack)
{
    const std::string state = makeTempDir("brimvolley-seat");
    NetPair net;
    const SeatTokenFile tokens(state + "/brimvolley", "127.0.0.1", net.session->port());
    Joiner& first = net.join(tokens);
    ASSERT_EQ(first.session->seat(), Seat::SecondPlayer);
    ASSERT_TRUE(first.session->seatToken());
    EXPECT_EQ(tokens.load(), first.session->seatToken()) << "kept on disk for a restart";
    struct stat info {};
    ASSERT_EQ(::stat(tokens.path().c_str(), &info), 0);
    // The mask removes the file type bits from st_mode and leaves the permissions, 0600 being read
    // and write for the owner.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "readable by its user only";

    first.session->close();
    first.session.reset();
    // The host needs some frames to notice the departure. The strangers below must arrive while
    // the seat is held, not before.
    ASSERT_TRUE(net.until([&] { return !net.session->matchRuns(); }, 5 * Second));

    // In the hold, a newcomer without the token, or with another, watches.
    SeatToken wrong = *tokens.load();
    // Changes a single bit of one byte, so a comparison that looked at only part of the token
    // could let it through.
    wrong[7] ^= 0x10;
    for (const std::optional<SeatToken>& token : {std::optional<SeatToken>(), std::optional<SeatToken>(wrong)}) {
        RawPeer stranger(net);
        ASSERT_TRUE(stranger.greet(net, token));
        EXPECT_EQ(stranger.seat, Seat::Spectator);
        // A spectator's arrival must not end the hold either; the match goes on when the holder is
        // back.
        EXPECT_FALSE(net.session->matchRuns());
    }

    // The game started again on the same machine takes the seat back.
    Joiner& again = net.join(tokens);
    EXPECT_EQ(again.session->seat(), Seat::SecondPlayer);
    EXPECT_TRUE(net.session->matchRuns());
    again.session->forgetSeat();
    EXPECT_FALSE(std::filesystem::exists(tokens.path())) << "removed when the match is over";
    std::filesystem::remove_all(state);
}

TEST(NetAttack, APlayerSentAwayLosesItsSeatAndIsRefusedAMinute)
{
    NetPair net;
    RawPeer second(net);
    ASSERT_TRUE(second.greet(net));
    ASSERT_EQ(second.seat, Seat::SecondPlayer);
    // The welcome has to be the first message received; std::get throws on another kind. The token
    // is kept to try it again once the ban is over.
    const SeatToken token = std::get<WelcomeMessage>(second.received.front()).token;
    for (int k = 0; k < BrokenMessageLimit; ++k)
        second.send({0x7f});
    ASSERT_TRUE(net.until([&] { return printed(net, "Player 2 sent broken messages; disconnected\n"); }, Second));
    EXPECT_EQ(second.await(net, ENET_EVENT_TYPE_DISCONNECT), std::uint32_t(Refusal::SentAway));

    RawPeer back(net);
    // The refusal comes without a hello from this peer, and its reason travels as the number in
    // the disconnect event.
    EXPECT_EQ(back.await(net, ENET_EVENT_TYPE_DISCONNECT), std::uint32_t(Refusal::SentAway));
    std::ostringstream out;
    ClientSession joining("127.0.0.1", net.session->port(), out);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::string error;
    try {
        // Both ends run in this one thread, so the host must be served between the client's tries.
        // It is served with 0.0 seconds, which keeps the ban from running out. The loop is meant
        // to end by the exception; if none comes, error stays empty and the comparison fails.
        while (!joining.welcomed(5) && std::chrono::steady_clock::now() < end)
            net.session->service(0.0);
    } catch (const std::runtime_error& e) {
        error = e.what();
    }
    EXPECT_EQ(error, "The host at 127.0.0.1:" + std::to_string(net.session->port()) + " sent this side away for a while");

    // Hands the host the whole waiting time in one step, so the test need not sit through it.
    net.session->service(SentAwaySeconds);
    RawPeer later(net);
    ASSERT_TRUE(later.greet(net, token));
    EXPECT_EQ(later.seat, Seat::Spectator) << "the token went with the peer";
    EXPECT_FALSE(net.session->matchRuns());
}

TEST(NetAttack, StrangersCannotHoldTheHostsSlots)
{
    NetPair net;
    // Connections that never say hello: no more than PeersPerAddress from one
    // address, and ended once HelloSeconds have passed.
    std::vector<std::unique_ptr<RawPeer>> silent;
    for (std::size_t k = 0; k < PeersPerAddress; ++k) {
        silent.push_back(std::make_unique<RawPeer>(net));
        ASSERT_TRUE(silent.back()->await(net, ENET_EVENT_TYPE_CONNECT));
    }
    {
        RawPeer beyond(net);
        // Half a second without a connect event counts as no connection. The inner scope then
        // removes this peer before the hello time runs out for the others.
        EXPECT_FALSE(beyond.await(net, ENET_EVENT_TYPE_CONNECT, std::chrono::milliseconds(500)));
    }
    EXPECT_FALSE(net.session->matchRuns());
    for (int k = 0; k < 20; ++k) { // their acknowledgements reach the host, which now holds them
        for (const auto& peer : silent)
            peer->pump();
        net.session->service(0.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    net.session->service(HelloSeconds);
    for (const auto& peer : silent)
        EXPECT_TRUE(peer->await(net, ENET_EVENT_TYPE_DISCONNECT));

    // Refused joins are ended at once: they hold no slot either.
    for (std::size_t k = 0; k < PeersPerAddress; ++k) {
        RawPeer other(net, ProtocolVersion + 1);
        EXPECT_EQ(other.await(net, ENET_EVENT_TYPE_DISCONNECT), std::uint32_t(Refusal::Version));
    }
    Joiner& p2 = net.join();
    EXPECT_EQ(p2.session->seat(), Seat::SecondPlayer);
}

TEST(NetAttack, NoKeyActsWhileTheMatchStands)
{
    NetPair net;
    // The computer plays player 1 and holds W; the host's own keys too.
    net.turn.setComputer(0, true);
    net.turn.hold(0, gameKeysOf(ForwardBit));
    net.frames(Second, {GLFW_KEY_W, GLFW_KEY_J});
    // Exact equality, because a tank that no key moves must keep its starting place to the last
    // bit.
    EXPECT_EQ(net.host.tanks[0]->origin(), glm::vec3(-3.0f, 0.0f, 0.5f)) << "before player 2 joins";
    EXPECT_EQ(net.host.match->timer, 0.0);

    Joiner& p2 = net.join();
    net.frames(Second / 2);
    const glm::vec3 driven = net.host.tanks[0]->origin();
    // The counterpart to the checks for standing still: the same held key does move the tank while
    // the match runs, so those checks are not passed by a key without effect.
    EXPECT_GT(driven.x, -3.0f + 0.2f) << "the computer drives while the match runs";
    p2.session->close();
    p2.session.reset();
    ASSERT_TRUE(net.until([&] { return !net.session->matchRuns(); }, 5 * Second));
    // Taken after the match has stopped, as the tank may go on driving until the host notices that
    // player 2 left.
    const glm::vec3 held = net.host.tanks[0]->origin();
    net.frames(Second);
    EXPECT_EQ(net.host.tanks[0]->origin(), held) << "in the hold";
}

TEST(NetAttack, ARepairedPeersNextSnapshotIsAgainstWhatItWasSent)
{
    NetPair net;
    net.join();
    RawPeer watcher(net);
    ASSERT_TRUE(watcher.greet(net));
    GameWorld seen;
    duelMap(seen);
    net.frames(5);

    // Frames that skip their snapshot: the turret turns and, between two
    // snapshots, turns exactly back; the repair went out in between.
    glm::mat4& turret = net.host.tanks[1]->turret->model;
    const glm::mat4 before = turret;
    const glm::mat4 turned = glm::rotate(before, 0.5f, glm::vec3(0.0f, 1.0f, 0.0f));
    net.session->publish(1.0);
    turret = turned;
    net.session->publish(0.0); // no snapshot: too soon
    // Claims a mismatch so that the host sends this peer the whole state, with the turret as it is
    // now, turned.
    watcher.send(encodeMessage(MismatchMessage{}));
    for (int k = 0; k < 500 && net.hostErrors.str().empty(); ++k) {
        net.session->service(0.0); // the frames' service alone: nothing is published
        watcher.pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_NE(net.hostErrors.str(), "") << "the repair went out";
    turret = before;
    // The turret now equals the last regular snapshot but not the repair. Compared with that
    // snapshot nothing has changed and the turn back would be left out; the peer would keep the
    // turned turret. The difference has to be taken against the repair.
    net.session->publish(1.0);

    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < end)
        watcher.await(net, ENET_EVENT_TYPE_NONE, std::chrono::milliseconds(20));
    // Applied in the order of arrival, since a snapshot may carry just the changed parts and
    // builds on those before it.
    for (const Message& m : watcher.received) {
        if (const auto* snapshot = std::get_if<SnapshotMessage>(&m)) {
            ASSERT_TRUE(applyMatch(snapshot->state, *seen.match));
        }
    }
    EXPECT_EQ(seen.tanks[1]->turret->model, before) << "the repaired peer agrees at once";
}

TEST(NetAttack, TheJoiningSideTakesOnlyEventsThatCanFollow)
{
    // A hostile host: it seats the joining side, then sends strikes without
    // a launch, then a launch and two strikes.
    ENetAddress at{};
    enet_address_set_host_ip(&at, "127.0.0.1");
    // Port 0 lets the system choose a free one; hostile.port() tells the client which.
    at.port = 0;
    EnetHost hostile(&at, 2, NetChannels, MaxPacketBytes, "no socket");
    GameWorld joined;
    duelMap(joined);
    std::ostringstream out;
    ClientSession joining("127.0.0.1", hostile.port(), out);

    auto strike = [](unsigned tank, MatchEvent::Kind kind) {
        MatchEvent e;
        e.kind = kind;
        e.tank = tank;
        e.position = {1.0f, 0.0f, 0.5f};
        return e;
    };
    EventsMessage strikes;
    // A full packet within the limit, so it decodes, and each event in it is refused for its order
    // alone: no shell has been launched.
    strikes.events.assign(MaxEvents, strike(0, MatchEvent::Kind::Strike));
    EventsMessage shot;
    // The launch allows one strike. The first uses it up, the second has no shell left to belong
    // to.
    shot.events = {strike(1, MatchEvent::Kind::Launch), strike(1, MatchEvent::Kind::Strike),
                   strike(1, MatchEvent::Kind::Strike)};
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!joining.welcomed(5) && std::chrono::steady_clock::now() < end) {
        ENetEvent event;
        while (enet_host_service(hostile.get(), &event, 0) > 0) {
            if (event.type != ENET_EVENT_TYPE_RECEIVE)
                continue;
            // With ENet the receiver owns a delivered packet and has to destroy it.
            enet_packet_destroy(event.packet); // the hello
            // Sent reliably in this order: the seat first, then a whole state, then the events
            // that are to be judged.
            for (const Message& m : {Message(WelcomeMessage{Seat::Spectator}),
                                     Message(SnapshotMessage{captureMatch(*joined.match)}), Message(strikes),
                                     Message(shot)})
                sendReliable(event.peer, encodeMessage(m));
            enet_host_flush(hostile.get());
        }
    }
    ASSERT_TRUE(joining.welcomed(0));
    std::vector<MatchEvent::Kind> kinds;
    for (int k = 0; k < 200 && kinds.size() < 2; ++k) {
        // Served without an event to fill in, so that the host's side of the connection keeps
        // working while the client reads.
        enet_host_service(hostile.get(), nullptr, 0);
        joining.service();
        joining.applyTo(*joined.match);
        for (const MatchEvent& e : joined.match->events)
            kinds.push_back(e.kind);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(kinds, (std::vector<MatchEvent::Kind>{MatchEvent::Kind::Launch, MatchEvent::Kind::Strike}));
    // All the strikes of the first packet and the second strike of the shot are counted one by
    // one, while the launch and its own strike are not.
    EXPECT_EQ(joining.brokenMessages(), int(MaxEvents) + 1);
}

TEST(NetAttack, TheJoiningSideShowsTheComputersLevel)
{
    NetPair net;
    Joiner& p2 = net.join();
    // Both levels differ from Normal, which the other tank keeps, so the client can show them only
    // by having received the change.
    for (const ComputerLevel level : {ComputerLevel::Easy, ComputerLevel::Hard}) {
        net.turn.setComputer(0, true);
        net.turn.setComputerLevel(0, level);
        net.frames(3);
        EXPECT_TRUE(p2.session->computerPlays(0));
        EXPECT_EQ(p2.session->computerLevel(0), level) << levelName(level);
        // The second tank's level must stay as it was; this catches a level stored for the wrong
        // tank.
        EXPECT_EQ(p2.session->computerLevel(1), ComputerLevel::Normal);
    }
}
