/*
 * Builds a host and its joining sides in one process and steps them in a fixed order. In each
 * frame the host takes in the network, runs its rules and publishes; then every joining side
 * receives, sends its keys and applies the host's state in place of its own match step. No threads
 * are used, so whoever waits for one end has to serve the other as well, as join and await do. The
 * raw peer goes around the client session and speaks ENet directly, for messages a real client
 * would not send.
 */
#include "NetPair.h"

#include "support/MatchScript.h"

#include "game/Bullet.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

void duelMap(GameWorld& world)
{
    flatMap(world, 0.5f, 0.4f);
    world.addTank({-3.0f, 0.0f, 0.5f}, 180.0f);
    world.addTank({3.0f, 0.0f, 0.5f});
    world.startMatch();
}

// Uses the world's scene, ground and water, so the map must be built before the field, and the
// world has to outlive it.
Field::Field(GameWorld& world)
    : trail(2, &world.scene, nullptr, world.ground.get(), world.water.get())
    , effects(*world.ground, *world.water)
{
}

void Field::follow(const Match& match)
{
    // A shell that is still charging has no flight to draw, so the trail gets a null position
    // until the launch.
    const bool flying = match.shell && match.shell->launched;
    const glm::vec3 shellAt = flying ? glm::vec3(match.shell->position()) : glm::vec3(0.0f);
    trail.follow(match.events, flying ? &shellAt : nullptr);
    effects.follow(match.events);
}

NetPair::NetPair(std::size_t peersPerAddress)
    : seat(&host.input)
    , turn(&seat)
{
    // Has to come first: the field dereferences the ground and water, and the session the match.
    duelMap(host);
    hostField = std::make_unique<Field>(host);
    // Port 0 lets the system pick a free one, so pairs do not collide; joiners ask the session for
    // it.
    session = std::make_unique<HostSession>(*host.match, 0, hostOut, hostErrors, true, peersPerAddress);
    session->showField(hostField->parts());
    seat.host(host.match.get(), &session->secondPlayerKeys(), session->matchRunsFlag());
    turn.follow(host.match.get());
    session->showComputers(&turn);
    gate = std::make_unique<StandingGate>(&turn, session->matchRunsFlag());
    // The scene reads its keys through the whole chain: gate, turn, seat, then the window's input.
    host.scene.input = gate.get();
    // The session decides whether the rules run, which is how the match stands without player 2.
    // The step needs a live session; frame leaves the host's world alone once that is gone.
    host.rules->replaceMatchStep([this](double dt) { session->runRules(dt); });
}

NetPair::~NetPair() = default;

void NetPair::throughRelay(int delayMs, double drop, unsigned seed)
{
    relay = std::make_unique<DelayRelay>(0, session->port(), delayMs, drop, seed);
    // The schedule of real time starts now, so the first frame has nothing to catch up on.
    nextFrame = std::chrono::steady_clock::now();
}

Joiner& NetPair::join(const SeatTokenFile& tokens)
{
    auto joiner = std::make_unique<Joiner>();
    duelMap(joiner->world);
    joiner->field = std::make_unique<Field>(joiner->world);
    joiner->session = std::make_unique<ClientSession>("127.0.0.1", relay ? relay->port() : session->port(),
                                                      joiner->out, tokens);
    joiner->session->showField(joiner->field->parts());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Serves both ends, and the relay between them, on this thread. The host is given 0 seconds,
    // so joining costs the match no time.
    while (!joiner->session->welcomed(5) && std::chrono::steady_clock::now() < end) {
        if (relay)
            relay->pump();
        session->service(0.0);
    }
    // Without this, the time spent on seating would count as lateness, and the next frames would
    // rush past the relay's delays.
    nextFrame = std::chrono::steady_clock::now();
    if (!joiner->session->welcomed(0))
        throw std::runtime_error("the host did not seat the joining side");
    // Plain pointers, because the unique_ptr is moved below; the objects they point to stay where
    // they are.
    ClientSession* client = joiner->session.get();
    Match* match = joiner->world.match.get();
    joiner->world.rules->replaceMatchStep([client, match](double dt) { client->applyTo(*match, dt); });
    joiners.push_back(std::move(joiner));
    // The list holds pointers, so this reference stays valid when more sides join.
    return *joiners.back();
}

void NetPair::frame(const std::set<int>& hostKeys)
{
    if (relay) { // real time: the relay's delays are the clock's
        // Pumps at least once, even when the frame is already late.
        do
            relay->pump(1);
        while (std::chrono::steady_clock::now() < nextFrame);
        // Steps on from the planned time and not from now, so a slow frame is made up for by the
        // following ones.
        nextFrame += std::chrono::microseconds(int(Dt * 1e6));
    }
    if (session) {
        // Before the rules, so keys that have arrived already count in this frame.
        session->service(Dt);
        host.frames(1, Dt, hostKeys);
        hostSeen.insert(hostSeen.end(), host.match->events.begin(), host.match->events.end());
        hostField->follow(*host.match);
        // After the rules, so that what goes out is this frame's result.
        session->publish(Dt);
        if (relay)
            relay->pump();
    }
    for (const auto& j : joiners) {
        if (!j->session)
            continue;
        j->session->service();
        j->world.input.keys = j->keys;
        // Keys sent here reach the host at its next frame's service at the earliest.
        j->session->sendKeys(j->world.input, *j->world.match);
        j->world.frames(1, Dt, j->keys);
        j->seen.insert(j->seen.end(), j->world.match->events.begin(), j->world.match->events.end());
        j->field->follow(*j->world.match);
    }
}

void NetPair::frames(int count, const std::set<int>& hostKeys)
{
    for (int k = 0; k < count; ++k)
        frame(hostKeys);
}

void expectSameMatch(const Match& host, const Match& joined)
{
    // Ends this helper before the loop would index a tank that one side lacks.
    ASSERT_EQ(host.tanks.size(), joined.tanks.size());
    for (std::size_t k = 0; k < host.tanks.size(); ++k) {
        SCOPED_TRACE("tank " + std::to_string(k));
        EXPECT_LT(glm::length(host.tanks[k]->origin() - joined.tanks[k]->origin()), 0.01f);
        EXPECT_EQ(host.tanks[k]->turret->model, joined.tanks[k]->turret->model);
        EXPECT_EQ(host.tanks[k]->gun->model, joined.tanks[k]->gun->model);
        EXPECT_EQ(host.tanks[k]->health, joined.tanks[k]->health);
    }
    EXPECT_EQ(host.current, joined.current);
    EXPECT_EQ(host.gameOver, joined.gameOver);
    EXPECT_EQ(host.drawn, joined.drawn);
}

void shoot(NetPair& net, int chargeFrames)
{
    // The first frame's press makes the shell and the others charge it. The frames in until hold
    // no keys, and that release fires.
    net.frames(1 + chargeFrames, {GLFW_KEY_SPACE});
    ASSERT_TRUE(net.until([&] { return !net.host.match->shell; }, 30 * NetPair::Second));
}

RawPeer::RawPeer(NetPair& net, std::uint32_t version)
    : host(nullptr, 1, NetChannels, MaxPacketBytes, "no socket")
{
    ENetAddress to{};
    enet_address_set_host_ip(&to, "127.0.0.1");
    to.port = net.session->port();
    // Only begins to connect; await or greet has to serve both ends before the connection stands.
    peer = enet_host_connect(host.get(), &to, NetChannels, version);
}

std::optional<std::uint32_t> RawPeer::await(NetPair& net, ENetEventType type, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        net.session->service(0.0);
        ENetEvent event;
        // Waits up to 5 ms; no event and an error are both passed over until the time is up.
        if (enet_host_service(host.get(), &event, 5) <= 0)
            continue;
        if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            if (std::optional<Message> m = decodeMessage(event.packet->data, event.packet->dataLength)) {
                // The seat is read before the message is moved into the list.
                if (const auto* welcome = std::get_if<WelcomeMessage>(&*m))
                    seat = welcome->seat;
                received.push_back(std::move(*m));
            }
            enet_packet_destroy(event.packet);
        }
        // Noted whatever event is being waited for, so greet can stop early and a test can read
        // the reason later.
        if (event.type == ENET_EVENT_TYPE_DISCONNECT)
            ended = event.data;
        // Data of 0 still gives a filled optional, so a caller can tell an event from a timeout.
        if (event.type == type)
            return event.data;
    }
    return std::nullopt;
}

bool RawPeer::greet(NetPair& net, std::optional<SeatToken> token)
{
    if (!await(net, ENET_EVENT_TYPE_CONNECT))
        return false;
    send(encodeMessage(HelloMessage{token}));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Other messages may arrive before the Welcome, so it waits in short steps and checks the seat
    // after each.
    while (!seat && !ended && std::chrono::steady_clock::now() < end)
        await(net, ENET_EVENT_TYPE_RECEIVE, std::chrono::milliseconds(50));
    return seat.has_value();
}

void RawPeer::pump()
{
    ENetEvent event;
    // Serves only this end and never waits; unlike await it leaves seat and ended as they are.
    while (enet_host_service(host.get(), &event, 0) > 0)
        if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            if (std::optional<Message> m = decodeMessage(event.packet->data, event.packet->dataLength))
                received.push_back(std::move(*m));
            enet_packet_destroy(event.packet);
        }
}

void RawPeer::send(const std::vector<std::uint8_t>& bytes)
{
    sendReliable(peer, bytes);
    // Sends at once, without waiting for the next service call.
    enet_host_flush(host.get());
}

void RawPeer::flood(const std::vector<std::uint8_t>& bytes, int count)
{
    for (int k = 0; k < count; ++k) {
        // A new packet for each send, since ENet owns a packet once it is queued.
        ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_UNSEQUENCED);
        if (packet != nullptr && enet_peer_send(peer, 0, packet) != 0) // refused (the host sent this peer away): still ours
            enet_packet_destroy(packet);
    }
    enet_host_flush(host.get());
}
