#pragma once
#include <enet/enet.h>

#include <cstdint>
#include <string>
#include <vector>

// The one owner of an ENetHost (and so of its socket and peers). Creating the
// first one initialises the ENet library for the rest of the process.
// Not copyable; moving empties the source.
class EnetHost {
public:
    // A host bound to `address` (null: a client, bound to no fixed port) with
    // room for `peers` connections on `channels` channels; packets larger
    // than `maximumPacket` bytes are refused by ENet itself, and the peers
    // are asked to send at most `incomingBytesPerSecond` (0: no limit).
    // Throws std::runtime_error(`failure`) when ENet cannot initialise or bind.
    EnetHost(const ENetAddress* address, std::size_t peers, std::size_t channels, std::size_t maximumPacket,
             const std::string& failure, std::uint32_t incomingBytesPerSecond = 0);
    ~EnetHost();
    EnetHost(const EnetHost&) = delete;
    EnetHost& operator=(const EnetHost&) = delete;
    EnetHost(EnetHost&& other) noexcept;
    EnetHost& operator=(EnetHost&& other) noexcept;

    ENetHost* get() const { return host; }
    // The port the socket is bound to (the one the system chose for port 0).
    std::uint16_t port() const { return host != nullptr ? host->address.port : 0; }

private:
    ENetHost* host = nullptr;
};

// Initialises the ENet library once for the rest of the process; false when
// it cannot.
bool initialiseEnet();

// Sends `bytes` to `peer` as one reliable packet on channel 0.
void sendReliable(ENetPeer* peer, const std::vector<std::uint8_t>& bytes);

// The peer's IPv4 address in dotted form.
std::string peerAddress(const ENetPeer* peer);
