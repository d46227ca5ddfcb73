#pragma once
#include "game/MatchEvent.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

// The messages between a host and those who join it, and their byte form.
//
// Each message is one ENet packet: a type byte, then the fields in order,
// little-endian, floats as IEEE 754 bits. decodeMessage refuses (returns
// nothing for) a packet of an unknown type, shorter or longer than its type's
// fields, or with a field outside its range: counts and indices beyond the
// limits below, flags with unknown bits, and numbers that are not finite or
// beyond their bound. A decoded message is safe to apply as it stands.

// Bumped whenever a message changes; a host refuses a join of another version.
constexpr std::uint32_t ProtocolVersion = 3;

constexpr std::size_t MaxTanks = 8;
constexpr std::size_t MaxEvents = 64;      // per Events message
constexpr std::size_t MaxTrailDots = 256;  // per Trail message
constexpr std::size_t MaxScorches = 64;
constexpr std::size_t MaxMarks = 256;      // per Marks message
constexpr float MaxCoordinate = 1.0e4f;    // bound of every matrix entry and position component
constexpr double MaxHealth = 1.0e4;        // |health|
constexpr double MaxSeconds = 1.0e5;       // timer and charge, never negative

// Joining side to host: the game keys held now, one bit per GameKeyCodes
// entry in that order (bits beyond them are refused), and the message's
// number (1, 2, ... in the order sent).
struct KeysMessage {
    std::uint16_t keys = 0;
    std::uint32_t number = 0;
};

// Joining side to host: the checksum it was sent differs from its own state.
struct MismatchMessage {
};

// Joining side to host: the pad that held player 2's fire key was unplugged
// while a shell was being charged, and nothing else holds fire. The host
// takes the fire key as let go and drops the charge, not fires it
// (Match::dropCharge). Sent before the keys message that lets go of fire.
struct DropChargeMessage {
};

// Player 2's seat token: 128 random bits the host gives the player it seats
// as player 2, so that only that player takes the seat back.
using SeatToken = std::array<std::uint8_t, 16>;

// Joining side to host, its first message: the seat token it holds, if any.
// The host seats a peer only once this has arrived.
struct HelloMessage {
    std::optional<SeatToken> token;
};

// Host to a newcomer: the seat it got, and for player 2 the seat's token.
enum class Seat : std::uint8_t { SecondPlayer = 1, Spectator = 2 };
struct WelcomeMessage {
    Seat seat = Seat::SecondPlayer;
    SeatToken token{}; // sent with Seat::SecondPlayer only
};

// One tank as the host's rules left it: the hull's, turret's and gun's model
// matrices and the health; in a snapshot against an earlier one, only what
// changed is present. A hull that left the ground (its matrix not finite) is
// sent as `offGround` with a zero matrix.
struct TankState {
    std::optional<glm::mat4> hull;
    std::optional<glm::mat4> turret;
    std::optional<glm::mat4> gun;
    std::optional<double> health;
    bool offGround = false; // with `hull` only
    std::uint8_t level = 1; // the computer's level for this player (ComputerLevel), always sent
};

// The shell being charged or flying.
struct ShellState {
    bool launched = false;
    glm::mat4 model{1.0f}; // ShellFlight::model
    glm::vec4 start{0.0f, 0.0f, 0.0f, 1.0f};
    double power = 0.0;
};

// Everything of the match the joining side shows.
struct MatchState {
    std::uint8_t current = 0; // below tanks.size()
    bool gameOver = false;
    bool drawn = false;
    double timer = 0.0;
    std::uint8_t computers = 0; // bit k: the computer plays player k + 1
    std::vector<TankState> tanks; // 1 to MaxTanks
    std::optional<ShellState> shell;
    // Player 2's last key message the host's rules have applied, and for how
    // many seconds of player 2's tank moving they have applied it so far.
    std::uint32_t keysApplied = 0;
    float keysSeconds = 0.0f; // 0 to MaxSeconds
};

// Host to joining sides: the match as it stands after a frame of the rules
// (the tanks' parts that changed since the last snapshot, or all of them).
struct SnapshotMessage {
    MatchState state;
};

// Host to joining sides: what one frame of the rules reported, in order
// (1 to MaxEvents; a frame with more sends several). A position that is not
// finite travels as a flag and comes back as not a number.
struct EventsMessage {
    std::vector<MatchEvent> events;
};

// Host to joining sides: matchChecksum of the state last sent.
struct ChecksumMessage {
    std::uint64_t checksum = 0;
};

// Host to a newcomer, after the whole state: what earlier turns left on the
// field. One player's last shot path (its dots from the launch on, and where
// it struck, once it has),
struct TrailMessage {
    std::uint8_t player = 0; // below MaxTanks
    std::vector<glm::vec3> dots; // 1 to MaxTrailDots
    bool struck = false;
    glm::vec3 strike{0.0f};
};
// the scorch marks, oldest first (up to MaxScorches; (x, y) on the ground),
struct ScorchMessage {
    std::vector<glm::vec2> marks;
};
// and the track marks still showing (1 to MaxMarks per message).
struct MarksMessage {
    std::vector<glm::vec3> marks;
};

using Message = std::variant<KeysMessage, MismatchMessage, DropChargeMessage, HelloMessage, WelcomeMessage,
                             SnapshotMessage, EventsMessage, ChecksumMessage, TrailMessage, ScorchMessage, MarksMessage>;

// The packet bytes of a message; the caller keeps it within the limits above.
std::vector<std::uint8_t> encodeMessage(const Message& message);
// The message in `size` bytes at `data`, or nothing when it fails a check.
std::optional<Message> decodeMessage(const std::uint8_t* data, std::size_t size);
