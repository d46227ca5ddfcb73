#include "net/HostSession.h"

#include "game/Bullet.h"
#include "game/Match.h"
#include "game/TurnInput.h"
#include "net/MatchSync.h"
#include "net/NetLimits.h"

#include <algorithm>
#include <ostream>
#include <stdexcept>

namespace {
// More than the seats, so that a refused join still gets its answer.
constexpr std::size_t PeerSlots = 1 + MaxSpectators + 4;
// Events handled per service() call at most: a flood cannot stall a frame.
constexpr int MaxEventsPerService = 256;

ENetAddress bindAddress(std::uint16_t port, bool loopbackOnly)
{
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = port;
    if (loopbackOnly)
        enet_address_set_host_ip(&address, "127.0.0.1");
    return address;
}

std::string hostFailure(std::uint16_t port) { return "Could not host on port " + std::to_string(port); }
}

HostSession::HostSession(Match& match, std::uint16_t port, std::ostream& out, std::ostream& errors,
                         bool loopbackOnly)
    : match(match)
    , out(out)
    , errors(errors)
    , host([&] {
        const ENetAddress address = bindAddress(port, loopbackOnly);
        return EnetHost(&address, PeerSlots, NetChannels, MaxPacketBytes, hostFailure(port),
                        HostIncomingBytesPerSecond);
    }())
    , announcedName(machineName())
{
    discovery.attach(host.get());
    announceAs(announcedName);
    out << "Waiting for player 2 on port " << host.port() << std::endl;
}

void HostSession::announceAs(const std::string& hostName)
{
    announcedName = hostName;
    discovery.announce(announcedName, secondPeer == nullptr && !abandonedNow, int(spectatorCount()));
}

std::size_t HostSession::spectatorCount() const { return seated.size() - (secondPeer != nullptr ? 1 : 0); }

std::string HostSession::notice() const
{
    if (secondPeer != nullptr || abandonedNow)
        return {};
    return everJoined ? "Player 2 left - waiting 60 s" : "Waiting for player 2";
}

std::uint64_t HostSession::bytesSent() const { return host.get()->totalSentData; }

HostSession::Seated* HostSession::find(ENetPeer* peer)
{
    for (Seated& s : seated)
        if (s.peer == peer)
            return &s;
    return nullptr;
}

void HostSession::service(double dt)
{
    ENetEvent event;
    for (int k = 0; k < MaxEventsPerService && enet_host_service(host.get(), &event, 0) > 0; ++k) {
        switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
            connect(event.peer, event.data);
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            disconnect(event.peer);
            break;
        case ENET_EVENT_TYPE_RECEIVE:
            if (Seated* from = find(event.peer))
                receive(*from, *event.packet);
            enet_packet_destroy(event.packet);
            break;
        case ENET_EVENT_TYPE_NONE:
            break;
        }
    }
    announceAs(announcedName);
    for (Seated& s : seated)
        s.sinceRepair += dt;
    if (everJoined && secondPeer == nullptr && !abandonedNow) {
        awaySeconds += dt;
        if (awaySeconds >= SeatKeptSeconds) {
            abandonedNow = true;
            out << "Player 2 left the match" << std::endl;
        }
    }
}

void HostSession::connect(ENetPeer* peer, std::uint32_t version)
{
    if (version != ProtocolVersion) {
        enet_peer_disconnect_later(peer, std::uint32_t(Refusal::Version));
        return;
    }
    const bool second = secondPeer == nullptr && !abandonedNow;
    if (!second && spectatorCount() >= MaxSpectators) {
        enet_peer_disconnect_later(peer, std::uint32_t(Refusal::Full));
        return;
    }
    enet_peer_timeout(peer, 0, PeerTimeoutMinimum, PeerTimeoutMaximum);
    seated.push_back(Seated{peer});
    if (second) {
        secondPeer = peer;
        playing = true;
        everJoined = true;
        awaySeconds = 0.0;
        keys.reset();
        out << "Player 2 joined from " << peerAddress(peer) << std::endl;
    } else {
        out << "Spectator joined from " << peerAddress(peer) << std::endl;
    }
    sendReliable(peer, encodeMessage(WelcomeMessage{second ? Seat::SecondPlayer : Seat::Spectator}));
    sendWhole(peer);
    for (const Message& part : fieldHistory(field))
        sendReliable(peer, encodeMessage(part));
    wholeNext = true;
}

void HostSession::unseat(ENetPeer* peer)
{
    seated.erase(std::remove_if(seated.begin(), seated.end(), [&](const Seated& s) { return s.peer == peer; }),
                 seated.end());
    if (peer == secondPeer) {
        secondPeer = nullptr;
        playing = false;
        keys.reset();
        awaySeconds = 0.0;
    }
}

void HostSession::disconnect(ENetPeer* peer)
{
    if (peer == secondPeer)
        out << "Player 2 left" << std::endl;
    unseat(peer);
}

void HostSession::broken(Seated& from)
{
    if (++from.broken < BrokenMessageLimit)
        return;
    ENetPeer* peer = from.peer;
    out << (peer == secondPeer ? "Player 2" : "A spectator") << " sent broken messages; disconnected" << std::endl;
    unseat(peer);
    enet_peer_disconnect_now(peer, 0);
}

void HostSession::receive(Seated& from, const ENetPacket& packet)
{
    const std::optional<Message> message = decodeMessage(packet.data, packet.dataLength);
    if (!message) {
        broken(from);
        return;
    }
    if (const auto* pressed = std::get_if<KeysMessage>(&*message); pressed != nullptr && from.peer == secondPeer) {
        keys = gameKeysOf(pressed->keys);
    } else if (std::holds_alternative<MismatchMessage>(*message)) {
        // A repair a second at most per peer: a peer cannot make the host send without end.
        if (from.sinceRepair < ChecksumSeconds)
            return;
        from.sinceRepair = 0.0;
        errors << (from.peer == secondPeer ? "Player 2" : "A spectator")
               << " disagreed with the host's match state; sent the whole state again" << std::endl;
        sendWhole(from.peer);
    } else {
        broken(from);
    }
}

MatchState HostSession::capture() const
{
    MatchState state = captureMatch(match);
    for (unsigned k = 0; computers != nullptr && k < state.tanks.size(); ++k)
        if (computers->computerPlays(k))
            state.computers = static_cast<std::uint8_t>(state.computers | (1u << k));
    return state;
}

void HostSession::sendWhole(ENetPeer* to)
{
    const MatchState state = capture();
    sendReliable(to, encodeMessage(SnapshotMessage{state}));
    sendReliable(to, encodeMessage(ChecksumMessage{matchChecksum(state)}));
}

void HostSession::toAll(const std::vector<std::uint8_t>& bytes)
{
    for (const Seated& s : seated)
        sendReliable(s.peer, bytes);
}

void HostSession::runRules(double dt)
{
    if (matchRuns() || (match.shell && match.shell->launched))
        match.update(dt);
    else
        match.events.clear();
}

void HostSession::publish(double dt)
{
    sinceSnapshot += dt;
    sinceChecksum += dt;
    if (seated.empty()) {
        enet_host_flush(host.get());
        return;
    }
    const std::vector<MatchEvent>& events = match.events;
    for (std::size_t first = 0; first < events.size(); first += MaxEvents) {
        EventsMessage message;
        message.events.assign(events.begin() + first, events.begin() + std::min(events.size(), first + MaxEvents));
        toAll(encodeMessage(message));
    }
    if (!events.empty() || sinceSnapshot >= SnapshotSeconds) {
        sinceSnapshot = 0.0;
        const MatchState state = capture();
        toAll(encodeMessage(SnapshotMessage{wholeNext ? state : changesSince(state, lastSent)}));
        lastSent = state;
        wholeNext = false;
        if (sinceChecksum >= ChecksumSeconds) {
            sinceChecksum = 0.0;
            toAll(encodeMessage(ChecksumMessage{matchChecksum(state)}));
        }
    }
    enet_host_flush(host.get());
}

void HostSession::close()
{
    for (const Seated& s : seated)
        enet_peer_disconnect(s.peer, 0);
    seated.clear();
    secondPeer = nullptr;
    playing = false;
    enet_host_flush(host.get());
}
