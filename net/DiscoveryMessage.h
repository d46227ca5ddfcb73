#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The two datagrams that find games on the local network. They travel
// outside ENet, as raw UDP to and from the host's game port, and begin with a
// four-byte tag of their own that no ENet packet of ours starts with.
//
// A query is always QuerySize bytes: the tag "BVq1", the sender's message
// version (little-endian), zeros to the end. An answer is the tag "BVa1", the
// host's message version, a flags byte (bit 0: player 2's seat is free), the
// number of spectators, the name's length in bytes and the name (UTF-8, at
// most MaxHostNameBytes). An answer is never longer than a query, so an
// answer to a forged sender never carries more bytes than the query did.
struct DiscoveryQuery {
    std::uint32_t version = 0;
};

struct DiscoveryAnswer {
    std::uint32_t version = 0;
    bool seatFree = false;
    std::uint8_t spectators = 0;
    std::string hostName; // at most MaxHostNameBytes bytes, no NUL
};

constexpr std::size_t DiscoveryTagSize = 4;
constexpr std::size_t MaxHostNameBytes = 64;
constexpr std::size_t DiscoveryAnswerHeaderSize = DiscoveryTagSize + 4 + 1 + 1 + 1;
constexpr std::size_t DiscoveryQuerySize = DiscoveryAnswerHeaderSize + MaxHostNameBytes;

std::vector<std::uint8_t> encodeDiscoveryQuery(const DiscoveryQuery& query);
// Cuts a longer name to MaxHostNameBytes at a character boundary.
std::vector<std::uint8_t> encodeDiscoveryAnswer(const DiscoveryAnswer& answer);

// Whether the datagram begins with either discovery tag (so it is not ENet's).
bool isDiscoveryDatagram(const std::uint8_t* data, std::size_t size);
// The query or answer in `size` bytes at `data`, or nothing when it is not
// exactly one: wrong tag or size, padding that is not zero, a name longer
// than its limit or than the datagram, a NUL in the name, flags with unknown bits.
std::optional<DiscoveryQuery> decodeDiscoveryQuery(const std::uint8_t* data, std::size_t size);
std::optional<DiscoveryAnswer> decodeDiscoveryAnswer(const std::uint8_t* data, std::size_t size);
