/*
 * Runs the host's end of a network match: seats player 2 and the spectators, takes player 2's keys
 * and sends out the match. In service a peer passes from connect to greet, once its hello arrives,
 * and then through receive; unseat takes it out again. runRules advances the match and leaves the
 * events that publish sends, so it belongs before publish. All share the list of seated peers, and
 * secondPeer, when set, is one of its greeted entries.
 */
#include "net/HostSession.h"

#include "game/Bullet.h"
#include "game/Match.h"
#include "game/Tank.h"
#include "game/TurnInput.h"
#include "net/MatchSync.h"
#include "net/NetLimits.h"
#include "net/SeatTokenFile.h"

#include <algorithm>
#include <ostream>
#include <stdexcept>

namespace {
// More than the seats, so that a refused join still gets its answer.
constexpr std::size_t PeerSlots = 1 + MaxSpectators + 4;
// Events handled per service() call at most, all peers together: far more
// than the budgets let through, so that it only bounds a frame's work.
constexpr int MaxEventsPerService = 4096;
// A joining side sends a Mismatch for a checksum it was sent, and checksums
// come ChecksumSeconds apart: one sooner than this after the last is a flood.
constexpr double MismatchSeconds = ChecksumSeconds / 2.0;
constexpr unsigned SecondPlayer = 1;

ENetAddress bindAddress(std::uint16_t port, bool loopbackOnly)
{
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = port;
    // Replaces only the host part; the port set above stays.
    if (loopbackOnly)
        enet_address_set_host_ip(&address, "127.0.0.1");
    return address;
}

std::string hostFailure(std::uint16_t port) { return "Could not host on port " + std::to_string(port); }
}

HostSession::HostSession(Match& match, std::uint16_t port, std::ostream& out, std::ostream& errors,
                         bool loopbackOnly, std::size_t peersPerAddress)
    : match(match)
    , out(out)
    , errors(errors)
    , host([&] {
        // The address needs a variable of its own because ENet takes a pointer to it, hence the
        // lambda in the initialiser.
        const ENetAddress address = bindAddress(port, loopbackOnly);
        return EnetHost(&address, PeerSlots, NetChannels, MaxPacketBytes, hostFailure(port),
                        HostIncomingBytesPerSecond);
    }())
    , announcedName(machineName())
{
    // ENet itself then turns away further connections from an address that already has this many.
    host.get()->duplicatePeers = peersPerAddress;
    discovery.attach(host.get());
    announceAs(announcedName);
    out << "Waiting for player 2 on port " << host.port() << std::endl;
}

void HostSession::announceAs(const std::string& hostName)
{
    announcedName = hostName;
    discovery.announce(announcedName, secondPeer == nullptr && !abandonedNow, int(spectatorCount()));
}

std::size_t HostSession::spectatorCount() const
{
    const std::size_t greeted = std::size_t(std::count_if(seated.begin(), seated.end(),
                                                          [](const Seated& s) { return s.greeted; }));
    // Cannot go below zero: greet marks a peer greeted before making it secondPeer, and unseat
    // removes both. With three greeted peers, player 2 among them, this gives 2.
    return greeted - (secondPeer != nullptr ? 1 : 0);
}

std::string HostSession::notice() const
{
    if (secondPeer != nullptr || abandonedNow)
        return {};
    return everJoined ? "Player 2 left - waiting 60 s" : "Waiting for player 2";
}

std::uint64_t HostSession::bytesSent() const { return host.get()->totalSentData; }

// The pointer lasts only until seated changes: connect may move the entries and unseat erases one.
HostSession::Seated* HostSession::find(ENetPeer* peer)
{
    for (Seated& s : seated)
        if (s.peer == peer)
            return &s;
    return nullptr;
}

void HostSession::service(double dt)
{
    for (Seated& s : seated) {
        // Refills with time up to the burst: half a second adds half of PeerMessagesPerSecond, and
        // a long quiet spell saves up no more than PeerMessageBurst.
        s.budget = std::min(PeerMessageBurst, s.budget + dt * PeerMessagesPerSecond);
        s.connected += dt;
        s.sinceMismatch += dt;
        s.sinceRepair += dt;
    }
    for (Barred& b : barred)
        b.left -= dt;
    // Done before the events are read, so an address whose time has just run out can connect in
    // this same call.
    barred.erase(std::remove_if(barred.begin(), barred.end(), [](const Barred& b) { return b.left <= 0.0; }),
                 barred.end());

    ENetEvent event;
    // A timeout of 0 means no waiting; the loop ends on an empty queue (0) and on an error
    // (negative) alike.
    for (int k = 0; k < MaxEventsPerService && enet_host_service(host.get(), &event, 0) > 0; ++k) {
        switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
            connect(event.peer, event.data);
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            disconnect(event.peer);
            break;
        case ENET_EVENT_TYPE_RECEIVE:
            // A packet from a peer no longer seated is skipped, but still destroyed below.
            if (Seated* from = find(event.peer)) {
                // Within its budget a message is read; beyond it, only counted.
                if (from->budget >= 1.0) {
                    from->budget -= 1.0;
                    // This call, like broken below, may unseat the peer, so `from` must not be
                    // used after it.
                    receive(*from, *event.packet);
                } else {
                    broken(*from);
                }
            }
            enet_packet_destroy(event.packet);
            break;
        case ENET_EVENT_TYPE_NONE:
            break;
        }
    }

    // Collected first, because unseat erases from the list being walked.
    std::vector<ENetPeer*> silent;
    for (const Seated& s : seated)
        if (!s.greeted && s.connected >= HelloSeconds)
            silent.push_back(s.peer);
    for (ENetPeer* peer : silent) {
        unseat(peer);
        refuse(peer, Refusal::None);
    }
    // After the events and the dropped peers, so that discovery answers give the seat and the
    // spectators as they now stand.
    announceAs(announcedName);

    // The time away counts only once someone has held the seat; before that the host waits without
    // limit. While abandonedNow is set, greet seats newcomers as spectators only.
    if (everJoined && secondPeer == nullptr && !abandonedNow) {
        awaySeconds += dt;
        if (awaySeconds >= SeatKeptSeconds) {
            abandonedNow = true;
            out << "Player 2 left the match" << std::endl;
        }
    }
}

void HostSession::refuse(ENetPeer* peer, Refusal why)
{
    // ENet raises no disconnect event on this side for this call, so a seated peer must be
    // unseated by the caller. The reason travels as the disconnect's data.
    enet_peer_disconnect_now(peer, std::uint32_t(why));
}

void HostSession::connect(ENetPeer* peer, std::uint32_t version)
{
    // The joining side passes its message version as the connect data, so a mismatch ends here
    // before any message is decoded.
    if (version != ProtocolVersion) {
        refuse(peer, Refusal::Version);
        return;
    }
    // Compares the address without its port, so a new connection from another port is barred too.
    for (const Barred& b : barred)
        if (b.address == peer->address.host) {
            refuse(peer, Refusal::SentAway);
            return;
        }
    // The 0 keeps ENet's default timeout limit; only the minimum and maximum times are ours.
    enet_peer_timeout(peer, 0, PeerTimeoutMinimum, PeerTimeoutMaximum);
    Seated newcomer;
    newcomer.peer = peer;
    seated.push_back(newcomer);
}

void HostSession::greet(Seated& from, const HelloMessage& hello)
{
    const bool seatFree = secondPeer == nullptr && !abandonedNow;
    // The first to join needs no token. After that only the token handed out then opens the seat;
    // anyone else becomes a spectator, even while it is free.
    const bool holder = !everJoined || (seatToken && hello.token && *hello.token == *seatToken);
    const bool second = seatFree && holder;
    ENetPeer* peer = from.peer;
    // The limit is for spectators alone: player 2 gets in when all their places are taken. `from`
    // is gone after unseat, hence the copied peer.
    if (!second && spectatorCount() >= MaxSpectators) {
        unseat(peer);
        refuse(peer, Refusal::Full);
        return;
    }
    from.greeted = true;
    WelcomeMessage welcome{second ? Seat::SecondPlayer : Seat::Spectator};
    if (second) {
        // Made once and kept, so that the same token still works after a second or third return.
        if (!seatToken)
            seatToken = randomSeatToken();
        welcome.token = *seatToken;
        secondPeer = peer;
        playing = true;
        everJoined = true;
        awaySeconds = 0.0;
        // Keys held when the last connection ended must not drive the tank of the new one.
        keys.reset();
        keysNumber = 0; // a new session numbers its key messages afresh
        keysSeconds = 0.0;
        out << "Player 2 joined from " << peerAddress(peer) << std::endl;
    } else {
        out << "Spectator joined from " << peerAddress(peer) << std::endl;
    }
    // All reliable on one channel, so they arrive in this order: the seat, the whole match state,
    // then the marks on the field.
    sendReliable(peer, encodeMessage(welcome));
    sendWhole(from);
    for (const Message& part : fieldHistory(field))
        sendReliable(peer, encodeMessage(part));
}

void HostSession::unseat(ENetPeer* peer)
{
    seated.erase(std::remove_if(seated.begin(), seated.end(), [&](const Seated& s) { return s.peer == peer; }),
                 seated.end());
    // Starts the wait for player 2's return from zero and lets go of the keys, which would
    // otherwise stay pressed.
    if (peer == secondPeer) {
        secondPeer = nullptr;
        playing = false;
        keys.reset();
        awaySeconds = 0.0;
    }
}

void HostSession::disconnect(ENetPeer* peer)
{
    // Asked before unseat, which clears secondPeer.
    if (peer == secondPeer)
        out << "Player 2 left" << std::endl;
    unseat(peer);
}

void HostSession::broken(Seated& from)
{
    // Counts broken messages and those beyond the budget together; below the limit the peer stays.
    if (++from.broken < BrokenMessageLimit)
        return;
    // Both are taken now, since unseat erases `from` and clears secondPeer.
    ENetPeer* peer = from.peer;
    const bool second = peer == secondPeer;
    if (from.greeted)
        out << (second ? "Player 2" : "A spectator") << " sent broken messages; disconnected" << std::endl;
    if (second)
        seatToken.reset(); // nobody takes the seat back with it
    barred.push_back(Barred{peer->address.host, SentAwaySeconds});
    unseat(peer);
    refuse(peer, Refusal::SentAway);
}

void HostSession::receive(Seated& from, const ENetPacket& packet)
{
    const std::optional<Message> message = decodeMessage(packet.data, packet.dataLength);
    if (!message) {
        broken(from);
        return;
    }
    // The order of the cases sets who may send what. Before the hello anything else counts as
    // broken; after it so do a second hello, and keys or a dropped charge from a spectator.
    if (const auto* hello = std::get_if<HelloMessage>(&*message); hello != nullptr && !from.greeted) {
        greet(from, *hello);
    } else if (!from.greeted) {
        broken(from);
    } else if (const auto* pressed = std::get_if<KeysMessage>(&*message);
               pressed != nullptr && from.peer == secondPeer) {
        keys = gameKeysOf(pressed->keys);
        // A repeat of the same number does not restart the clock, so keysSeconds stays the time
        // played with that message.
        if (pressed->number != keysNumber) {
            keysNumber = pressed->number;
            keysSeconds = 0.0;
        }
    } else if (std::holds_alternative<DropChargeMessage>(*message) && from.peer == secondPeer) {
        keys.reset(GLFW_KEY_SPACE); // let go, but not fired
        // Out of turn the charge is not player 2's to drop.
        if (match.current == SecondPlayer)
            match.dropCharge();
    } else if (std::holds_alternative<MismatchMessage>(*message)) {
        if (from.sinceMismatch < MismatchSeconds) {
            broken(from);
            return;
        }
        // Reset even when no repair follows. With a repair at 0 and mismatches 0.6 and 1.2
        // ChecksumSeconds later, the first is accepted without a repair and the second gets one.
        from.sinceMismatch = 0.0;
        // A repair a second at most per peer: a peer cannot make the host send without end.
        if (from.sinceRepair < ChecksumSeconds)
            return;
        from.sinceRepair = 0.0;
        errors << (from.peer == secondPeer ? "Player 2" : "A spectator")
               << " disagreed with the host's match state; sent the whole state again" << std::endl;
        sendWhole(from);
    } else {
        broken(from);
    }
}

MatchState HostSession::capture() const
{
    MatchState state = captureMatch(match);
    // Without computers the loop does not run. Otherwise bit k stands for player k: computers on 0
    // and 2 give 1 | 4 = 5.
    for (unsigned k = 0; computers != nullptr && k < state.tanks.size(); ++k) {
        if (computers->computerPlays(k))
            state.computers = static_cast<std::uint8_t>(state.computers | (1u << k));
        state.tanks[k].level = static_cast<std::uint8_t>(computers->computerLevel(k));
    }
    // Tells player 2 which key message this state includes and for how long it has been played.
    state.keysApplied = keysNumber;
    state.keysSeconds = float(std::min(keysSeconds, MaxSeconds));
    return state;
}

void HostSession::sendWhole(Seated& to)
{
    const MatchState state = capture();
    sendReliable(to.peer, encodeMessage(SnapshotMessage{state}));
    // Taken from the same state, so the receiver can check its copy at once.
    sendReliable(to.peer, encodeMessage(ChecksumMessage{matchChecksum(state)}));
    to.base = state; // its next snapshot: the changes since this one
}

std::vector<ENetPeer*> HostSession::audience() const
{
    std::vector<ENetPeer*> peers;
    for (const Seated& s : seated)
        if (s.greeted)
            peers.push_back(s.peer);
    return peers;
}

void HostSession::runRules(double dt)
{
    // A shell already launched flies on even when the match does not run. Otherwise the events are
    // cleared, or publish would send the last ones again.
    if (matchRuns() || (match.shell && match.shell->launched))
        match.update(dt);
    else
        match.events.clear();
    // Player 2's tank moves in this frame's scene step with the keys of message keysNumber.
    if (matchRuns() && match.current == SecondPlayer && match.tanks.size() > SecondPlayer &&
        match.tanks[SecondPlayer]->active && !match.gameOver)
        keysSeconds += dt;
}

void HostSession::publish(double dt)
{
    sinceSnapshot += dt;
    sinceChecksum += dt;
    const std::vector<ENetPeer*> everyone = audience();
    // The timers keep growing without an audience, so the first peer to arrive does not wait for a
    // snapshot.
    if (everyone.empty()) {
        enet_host_flush(host.get());
        return;
    }
    const std::vector<MatchEvent>& events = match.events;
    // Split to fit the message limit: MaxEvents + 1 events go out as two messages, the second with
    // one.
    for (std::size_t first = 0; first < events.size(); first += MaxEvents) {
        EventsMessage message;
        message.events.assign(events.begin() + first, events.begin() + std::min(events.size(), first + MaxEvents));
        sendReliable(everyone, encodeMessage(message));
    }
    // Events bring a snapshot at once, so their results do not wait for the next interval.
    if (!events.empty() || sinceSnapshot >= SnapshotSeconds) {
        sinceSnapshot = 0.0;
        const MatchState state = capture();
        std::vector<ENetPeer*> inStep;
        for (Seated& s : seated) {
            if (!s.greeted)
                continue;
            // A peer sent the whole state since the last snapshot gets the changes from that
            // state; the others share one message with the changes from lastSent.
            if (s.base)
                sendReliable(s.peer, encodeMessage(SnapshotMessage{changesSince(state, *s.base)}));
            else
                inStep.push_back(s.peer);
            // From here on it has the same state as the rest, so lastSent serves for it too.
            s.base.reset();
        }
        if (!inStep.empty())
            sendReliable(inStep, encodeMessage(SnapshotMessage{changesSince(state, lastSent)}));
        // Set only after the sends above, which compare with the old value.
        lastSent = state;
        // Sent only along with a snapshot and from the same state, so it describes what the peers
        // have just received. When due between snapshots it waits for the next.
        if (sinceChecksum >= ChecksumSeconds) {
            sinceChecksum = 0.0;
            sendReliable(everyone, encodeMessage(ChecksumMessage{matchChecksum(state)}));
        }
    }
    enet_host_flush(host.get());
}

void HostSession::close()
{
    // Queues a disconnect for each peer; the flush below sends them without waiting for replies,
    // as service may not run again.
    for (const Seated& s : seated)
        enet_peer_disconnect(s.peer, 0);
    seated.clear();
    secondPeer = nullptr;
    playing = false;
    enet_host_flush(host.get());
}
