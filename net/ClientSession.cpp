/*
 * Runs the joining side of a match over one ENet connection. The constructor only starts
 * connecting; welcomed() or waitForWelcome() then says hello and learns the seat. After that
 * service() queues decoded messages in `arrived` and applyTo() drains them into the match, so they
 * take effect in arrival order at one point of the frame. The host's last pose of player 2's tank
 * is kept apart from the match, which holds the predicted pose while prediction runs. A null
 * `peer` marks the connection as over and turns sendKeys(), dropCharge() and close() into no-ops.
 */
#include "net/ClientSession.h"

#include "game/Match.h"
#include "game/Gun.h"
#include "game/Tank.h"
#include "game/Turret.h"
#include "net/MatchSync.h"
#include "net/NetLimits.h"

#include <chrono>
#include <ostream>
#include <stdexcept>

namespace {
constexpr enet_uint32 WaitStepMs = 50;
constexpr unsigned SecondPlayer = 1;
// Space's bit among the game keys.
const std::uint16_t FireBit = [] {
    for (std::size_t k = 0; k < std::size(GameKeyCodes); ++k)
        if (GameKeyCodes[k] == GLFW_KEY_SPACE)
            return std::uint16_t(1u << k);
    return std::uint16_t(0);
}();
}

// The parameter `tokens` has been moved from by the time `token` is initialised, so the token is
// loaded through this->tokens; that relies on `tokens` being declared before `token` in the class.
ClientSession::ClientSession(const std::string& address, std::uint16_t port, std::ostream& out,
                             SeatTokenFile tokens)
    : host(nullptr, 1, NetChannels, MaxPacketBytes, "Could not open a network socket")
    , out(out)
    , place(address + ":" + std::to_string(port))
    , port(port)
    , tokens(std::move(tokens))
    , token(this->tokens.load())
{
    levels.fill(std::uint8_t(ComputerLevel::Normal));
    ENetAddress to{};
    to.port = port;
    if (enet_address_set_host(&to, address.c_str()) != 0)
        throw std::runtime_error(notFound());
    // The protocol version travels as the connect data, ahead of any message. A non-null peer only
    // means that the attempt has begun; its outcome arrives as an event in welcomed().
    peer = enet_host_connect(host.get(), &to, NetChannels, ProtocolVersion);
    if (peer == nullptr)
        throw std::runtime_error(notFound());
    enet_peer_timeout(peer, 0, PeerTimeoutMinimum, PeerTimeoutMaximum);
}

std::string ClientSession::notFound() const { return "No game found at " + place; }

bool ClientSession::welcomed(std::uint32_t waitMs)
{
    ENetEvent event;
    // Stops at the welcome, leaving later events for service(). Only the first event is waited
    // for: waitMs then drops to 0 and the rest are just drained.
    while (!joined && peer != nullptr && enet_host_service(host.get(), &event, waitMs) > 0) {
        waitMs = 0;
        // The disconnect data carries the host's reason for refusing; any other value is reported
        // as no game found. `peer` is cleared before the throw, so later calls leave the dead
        // connection alone.
        if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
            peer = nullptr;
            if (event.data == std::uint32_t(Refusal::Version))
                throw std::runtime_error("The host runs another version of the game");
            if (event.data == std::uint32_t(Refusal::Full))
                throw std::runtime_error("The match at " + place + " has no free seat");
            if (event.data == std::uint32_t(Refusal::SentAway))
                throw std::runtime_error("The host at " + place + " sent this side away for a while");
            throw std::runtime_error(notFound());
        }
        if (event.type == ENET_EVENT_TYPE_CONNECT)
            sayHello();
        if (event.type != ENET_EVENT_TYPE_RECEIVE)
            continue;
        std::optional<Message> message = decodeMessage(event.packet->data, event.packet->dataLength);
        enet_packet_destroy(event.packet);
        if (message && std::holds_alternative<WelcomeMessage>(*message)) {
            const WelcomeMessage& welcome = std::get<WelcomeMessage>(*message);
            seatNow = welcome.seat;
            joined = true;
            if (seatNow == Seat::SecondPlayer) {
                token = welcome.token;
                tokens.store(welcome.token);
            }
            out << "Joined " << peerAddress(peer) << ":" << port << " as "
                << (seatNow == Seat::SecondPlayer ? "player 2" : "a spectator") << std::endl;
        } else if (message) {
            // Messages that come before the welcome are kept for applyTo().
            arrived.push_back(std::move(*message));
        }
    }
    return joined;
}

void ClientSession::waitForWelcome(double seconds)
{
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (!welcomed(WaitStepMs))
        if (Clock::now() >= end) {
            // A reset drops the peer at once, without telling the host.
            enet_peer_reset(peer);
            peer = nullptr;
            throw std::runtime_error(notFound());
        }
}

void ClientSession::sayHello()
{
    sendReliable(peer, encodeMessage(HelloMessage{token}));
    enet_host_flush(host.get());
}

void ClientSession::forgetSeat()
{
    if (!token)
        return;
    token.reset();
    tokens.remove();
}

// Tracks shells in flight as a bit mask. A Launch by tank 1 sets `flying` to 2, replacing any
// other bit; its Strike finds that bit and clears it, and a second Strike is refused. The caller
// must first check event.tank against the number of tanks, as it is used as a shift count.
bool ClientSession::follows(const MatchEvent& event)
{
    const unsigned bit = 1u << event.tank;
    switch (event.kind) {
    case MatchEvent::Kind::Launch:
        flying = bit;
        return true;
    case MatchEvent::Kind::Strike:
        if ((flying & bit) == 0)
            return false;
        flying &= ~bit;
        return true;
    default:
        return true;
    }
}

std::uint64_t ClientSession::bytesSent() const { return host.get()->totalSentData; }

void ClientSession::service()
{
    if (peer == nullptr)
        return;
    ENetEvent event;
    while (peer != nullptr && enet_host_service(host.get(), &event, 0) > 0) {
        if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
            peer = nullptr;
            lost = true;
        } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            std::optional<Message> message = decodeMessage(event.packet->data, event.packet->dataLength);
            enet_packet_destroy(event.packet);
            if (message)
                arrived.push_back(std::move(*message));
            else
                ++broken;
        }
    }
}

void ClientSession::sendKeys(const Input& window, const Match& match)
{
    if (peer == nullptr || seatNow != Seat::SecondPlayer)
        return;
    // When the turn ends `keys` becomes 0 even with keys still down, so one last message releases
    // them on the host.
    const bool ours = match.current == 1 && !match.gameOver;
    const std::uint16_t keys = ours ? gameKeyBits(window) : 0;
    // Kept before the early return, since predict() also needs the held keys in frames that send
    // nothing.
    keysHeld = keys;
    if (keys == keysSent)
        return;
    keysSent = keys;
    sendReliable(peer, encodeMessage(KeysMessage{keys, ++keysNumber}));
    enet_host_flush(host.get());
}

void ClientSession::dropCharge()
{
    if (peer == nullptr || seatNow != Seat::SecondPlayer)
        return;
    sendReliable(peer, encodeMessage(DropChargeMessage{}));
    enet_host_flush(host.get());
}

void ClientSession::applyTo(Match& match, double dt)
{
    match.events.clear();
    const bool ownTank = match.tanks.size() > SecondPlayer;
    // Taken before a snapshot can overwrite the tank: this is the pose left by the previous frame,
    // which reconcile() gets beside the host's.
    const TankPrediction::Pose shown =
        ownTank ? TankPrediction::poseOf(*match.tanks[SecondPlayer]) : TankPrediction::Pose{};
    bool snapshotArrived = false;
    for (; !arrived.empty(); arrived.pop_front()) {
        const Message& message = arrived.front();
        if (const auto* snapshot = std::get_if<SnapshotMessage>(&message)) {
            if (!applyMatch(snapshot->state, match)) {
                ++broken;
                continue;
            }
            computerBits = snapshot->state.computers;
            snapshotArrived = true;
            keysAppliedNumber = snapshot->state.keysApplied;
            keysSeconds = snapshot->state.keysSeconds;
            // A snapshot may carry only some parts, so the last known ones are gathered here.
            // Prediction waits until hull, turret and gun have each come once, because hostPose()
            // dereferences all three.
            if (ownTank) {
                const TankState& t = snapshot->state.tanks[SecondPlayer];
                if (t.hull) {
                    hostSecond.hull = t.hull;
                    hostSecond.offGround = t.offGround;
                }
                if (t.turret)
                    hostSecond.turret = t.turret;
                if (t.gun)
                    hostSecond.gun = t.gun;
                hostSecondKnown = hostSecond.hull && hostSecond.turret && hostSecond.gun;
            }
            for (std::size_t k = 0; k < snapshot->state.tanks.size(); ++k)
                levels[k] = snapshot->state.tanks[k].level;
            // With current = 1 this sets flying to 2, so the coming Strike passes follows()
            // although its Launch was not received.
            if (snapshot->state.shell && snapshot->state.shell->launched && flying == 0)
                flying = 1u << snapshot->state.current; // joined while it flies
            // Runs for the first state only, as `stateSeen` is set after the loop; the negated
            // test also counts a NaN health as destroyed.
            for (unsigned k = 0; !stateSeen && k < match.tanks.size(); ++k)
                if (!(match.tanks[k]->health > 0.0)) {
                    MatchEvent wreck;
                    wreck.kind = MatchEvent::Kind::Destroyed;
                    wreck.tank = k;
                    wreck.position = match.tanks[k]->origin();
                    match.events.push_back(wreck);
                }
            stateSeen = true;
        } else if (const auto* events = std::get_if<EventsMessage>(&message)) {
            for (const MatchEvent& event : events->events) {
                if (event.tank < match.tanks.size() && follows(event))
                    match.events.push_back(event);
                else
                    ++broken;
            }
        } else if (const auto* check = std::get_if<ChecksumMessage>(&message)) {
            MatchState mine = captureMatch(match);
            if (predicting.running()) { // the host's pose of the predicted tank
                TankState& t = mine.tanks[SecondPlayer];
                t.hull = hostSecond.hull;
                t.offGround = hostSecond.offGround;
                t.turret = hostSecond.turret;
                t.gun = hostSecond.gun;
            }
            if (check->checksum != matchChecksum(mine) && peer != nullptr) {
                ++repairs;
                sendReliable(peer, encodeMessage(MismatchMessage{}));
            }
        } else if (!applyFieldHistory(message, field)) {
            ++broken;
        }
    }
    predict(match, dt, snapshotArrived, shown);
    if (peer != nullptr)
        enet_host_flush(host.get());
}

TankPrediction::Pose ClientSession::hostPose() const
{
    return TankPrediction::Pose{*hostSecond.hull, *hostSecond.turret, *hostSecond.gun};
}

// Carries the prediction through one turn: it starts from the host's pose, then each frame
// corrects it if a snapshot came, advances it by the held keys and shows it. A tank that is off
// the ground or played by the computer is not predicted.
void ClientSession::predict(Match& match, double dt, bool snapshotArrived, const TankPrediction::Pose& shown)
{
    const bool ours = seatNow == Seat::SecondPlayer && match.tanks.size() > SecondPlayer &&
                      match.current == SecondPlayer && !match.gameOver && hostSecondKnown &&
                      !hostSecond.offGround && !computerPlays(SecondPlayer);
    if (!ours) {
        if (predicting.running()) { // the turn is over: the host's pose as it stands
            predicting.stop();
            Tank& tank = *match.tanks[SecondPlayer];
            const TankPrediction::Pose pose = hostPose();
            tank.model = pose.hull;
            tank.turret->model = pose.turret;
            tank.gun->model = pose.gun;
        }
        fired = false;
        return;
    }
    Tank& tank = *match.tanks[SecondPlayer];
    if (!predicting.running())
        predicting.start(hostPose());
    else if (snapshotArrived)
        predicting.reconcile(tank, hostPose(), keysAppliedNumber, keysSeconds, shown);
    // Latches: once Space has been held, letting go does not clear it until the turn ends, so
    // step() gets false as its last argument for the rest of the turn.
    fired = fired || (keysHeld & FireBit) != 0;
    predicting.step(tank, keysNumber, keysHeld, dt, !fired && !match.shell);
    predicting.show(tank, dt);
}

void ClientSession::close()
{
    if (peer == nullptr)
        return;
    // The disconnect request is only queued until the flush sends it; no acknowledgement is
    // awaited, and `lost` stays as it was.
    enet_peer_disconnect(peer, 0);
    enet_host_flush(host.get());
    peer = nullptr;
}
