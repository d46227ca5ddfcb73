/*
 * Wraps ENet's C calls so that the library starts once, each host has one owner that destroys it,
 * and a packet that could not be sent is freed.
 */
#include "net/EnetHost.h"

#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <utility>

bool initialiseEnet()
{
    static std::once_flag once;
    static bool ready = false;
    // Concurrent callers wait here for the first. A failure is kept as well: later calls return
    // false without another try.
    std::call_once(once, [] {
        ready = enet_initialize() == 0;
        if (ready)
            std::atexit(enet_deinitialize);
    });
    return ready;
}

EnetHost::EnetHost(const ENetAddress* address, std::size_t peers, std::size_t channels, std::size_t maximumPacket,
                   const std::string& failure, std::uint32_t incomingBytesPerSecond)
{
    if (!initialiseEnet())
        throw std::runtime_error(failure);
    host = enet_host_create(address, peers, channels, incomingBytesPerSecond, 0);
    if (host == nullptr)
        throw std::runtime_error(failure);
    host->maximumPacketSize = maximumPacket;
    // Bounds what a peer may have waiting undelivered to 64 packets of the largest size.
    host->maximumWaitingData = 64 * maximumPacket;
}

EnetHost::~EnetHost()
{
    if (host != nullptr)
        enet_host_destroy(host);
}

// The source is left null, so that only one destructor destroys the host.
EnetHost::EnetHost(EnetHost&& other) noexcept
    : host(std::exchange(other.host, nullptr))
{
}

EnetHost& EnetHost::operator=(EnetHost&& other) noexcept
{
    // Without this test a self-move would destroy the host and then keep the pointer to it.
    if (this != &other) {
        if (host != nullptr)
            enet_host_destroy(host);
        host = std::exchange(other.host, nullptr);
    }
    return *this;
}

void sendReliable(ENetPeer* peer, const std::vector<std::uint8_t>& bytes)
{
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    // ENet takes over the packet only when the send succeeds; otherwise it is still ours to free.
    if (packet != nullptr && enet_peer_send(peer, 0, packet) != 0)
        enet_packet_destroy(packet);
}

std::string peerAddress(const ENetPeer* peer)
{
    char text[64] = {};
    if (enet_address_get_host_ip(&peer->address, text, sizeof text) != 0)
        return "unknown";
    return text;
}
