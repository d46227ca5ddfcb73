#pragma once
#include <cstddef>
#include <cstdint>

// What both ends of a network match agree on beyond the messages.
constexpr std::size_t NetChannels = 1;              // one reliable, ordered channel
constexpr std::size_t MaxPacketBytes = 4096;        // larger packets are refused by ENet
// The host asks every peer to send it at most this much (ENet throttles the
// peer's side to it); a joining side sends a few hundred bytes a second.
constexpr std::uint32_t HostIncomingBytesPerSecond = 32 * 1024;
constexpr std::size_t MaxSpectators = 8;
constexpr int BrokenMessageLimit = 50;              // broken messages before a peer is sent away
constexpr double SentAwaySeconds = 60.0;            // how long the host refuses the address of a peer it sent away
constexpr std::size_t PeersPerAddress = 4;          // connections the host takes from one address at once
// The host handles at most PeerMessagesPerSecond messages a second of each
// peer (PeerMessageBurst at once after a quiet spell); each one beyond counts
// as broken, unread. A joining side sends one when its keys change.
constexpr double PeerMessagesPerSecond = 240.0;
constexpr double PeerMessageBurst = 240.0;
constexpr double HelloSeconds = 5.0;                // how long a new connection may take to say hello
constexpr double SeatKeptSeconds = 60.0;            // how long the host keeps a departed player 2's seat
constexpr double JoinSeconds = 10.0;                // how long a join looks for its host
constexpr double SnapshotSeconds = 1.0 / 60.0;      // the host's state goes out at most this often
constexpr double ChecksumSeconds = 1.0;             // and its checksum this often
// ENet drops a peer that acknowledges nothing for this long (milliseconds).
constexpr std::uint32_t PeerTimeoutMinimum = 2000;
constexpr std::uint32_t PeerTimeoutMaximum = 6000;

// Why a host turns a connection away (the disconnect's data).
enum class Refusal : std::uint32_t { None = 0, Version = 1, Full = 2, SentAway = 3 };
