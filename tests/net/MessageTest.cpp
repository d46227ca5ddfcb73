// Every message survives its byte form; broken packets are refused.
#include "net/Message.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

namespace {

// Sixteen entries that all differ, so a transposed, shifted or dropped value shows. sample(1.0f)
// runs from 1 + 0 - 2 = -1 at m[0][0] to 1 + 3.75 - 2 = 2.75 at m[3][3]. The seeds used here are
// whole numbers and the steps quarters, so each entry is exact in a float and may be compared with
// EXPECT_EQ.
glm::mat4 sample(float seed)
{
    glm::mat4 m(0.0f);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            m[c][r] = seed + 0.25f * float(4 * c + r) - 2.0f;
    return m;
}

// One tank sends every optional part and the other only its turret, so the bytes must also carry
// which parts are present. The tests below lean on this shape: the first tank's health and hull
// fix the byte offsets, and with two tanks the turn 1 is the last legal one.
MatchState twoTanks()
{
    MatchState s;
    s.current = 1;
    s.timer = 12.5;
    // A set of bits, bit k for tank k: 2 marks the second tank. The broken table writes 4, the bit
    // of a third tank that is not there.
    s.computers = 2;
    TankState whole;
    whole.hull = sample(1.0f);
    whole.turret = sample(2.0f);
    whole.gun = sample(3.0f);
    whole.health = 0.42;
    TankState delta;
    delta.turret = sample(-4.0f);
    s.tanks = {whole, delta};
    return s;
}

// A shell travels both while it is charging and while it flies, so callers try both values of
// launched on otherwise equal states.
MatchState withShell(bool launched)
{
    MatchState s = twoTanks();
    ShellState shell;
    shell.launched = launched;
    shell.model = sample(7.0f);
    shell.start = {1.0f, -2.0f, 0.5f, 1.0f};
    shell.power = 0.48;
    s.shell = shell;
    return s;
}

// The upper edge of a legal snapshot: eight tanks, the turn at the last index 7 and all eight
// computer bits set. Nine tanks are refused further down.
MatchState eightTanksDecided()
{
    MatchState s;
    s.current = 7;
    s.gameOver = s.drawn = true;
    s.computers = 0xff;
    for (int k = 0; k < 8; ++k) {
        TankState t;
        t.hull = glm::mat4(0.0f);
        // Just one tank is marked, so a mark that lands on a neighbour changes the bytes. It is
        // legal because this tank also sends its hull; the mark without a hull is among the
        // refused packets.
        t.offGround = k == 3;
        // Health below zero is a legal value; the refused ones are infinite or far out of range,
        // such as 2.0e4.
        t.health = -1.0;
        s.tanks.push_back(t);
    }
    return s;
}

EventsMessage strikeEvents()
{
    EventsMessage m;
    MatchEvent strike;
    strike.kind = MatchEvent::Kind::Strike;
    strike.position = {1.0f, 2.0f, 0.3f};
    strike.underWater = true;
    MatchEvent damage;
    damage.kind = MatchEvent::Kind::Damage;
    damage.tank = 1;
    damage.amount = 0.75;
    damage.position = {-3.0f, 0.0f, 0.5f};
    MatchEvent lost;
    lost.kind = MatchEvent::Kind::Strike;
    // Not-a-number stands for a place nobody knows. In the packet the event's flag value 2
    // announces it: not-a-number without that flag is refused, and so is the flag together with a
    // real place.
    lost.position = glm::vec3(std::nanf(""));
    m.events = {strike, damage, lost};
    return m;
}

// A finished flight with its place of impact. Its packet has 17 bytes before the dots and 12 for
// each dot, so 17 + 3 * 12 = 53 bytes.
TrailMessage struckPath()
{
    TrailMessage m;
    m.player = 1;
    m.dots = {{3.0f, 0.0f, 1.0f}, {2.5f, 0.0f, 1.4f}, {2.0f, 0.1f, 1.5f}};
    m.struck = true;
    m.strike = {-2.0f, 0.2f, 0.5f};
    return m;
}

struct RoundTrip {
    // A label in the round trip table, but the expected bytes as hex text in the table of fixed
    // forms, so there the trace prints the form that failed.
    std::string name;
    Message message;
};

std::vector<std::uint8_t> bytesOf(const Message& m) { return encodeMessage(m); }

} // namespace

// Encodes, decodes and encodes again, then compares the two byte strings. Comparing bytes works
// for the unknown place too, whose not-a-number would never equal itself as a float. The two large
// kinds are then checked by field, since bytes alone would not show a value that both directions
// misplace in the same way.
TEST(NetMessage, EveryKindRoundTrips)
{
    // Several rows sit on a limit. 0x3ff sets the ten lowest key bits, the highest legal value, as
    // 0x0400 is refused below; the last row fills the longest list of marks.
    const RoundTrip table[] = {
        {"keys", KeysMessage{0x3ff, 77}},
        {"no keys", KeysMessage{0}},
        {"mismatch", MismatchMessage{}},
        {"dropped charge", DropChargeMessage{}},
        {"welcome player 2", WelcomeMessage{Seat::SecondPlayer}},
        {"welcome spectator", WelcomeMessage{Seat::Spectator}},
        {"snapshot", SnapshotMessage{twoTanks()}},
        {"snapshot charging", SnapshotMessage{withShell(false)}},
        {"snapshot flying", SnapshotMessage{withShell(true)}},
        {"snapshot eight tanks", SnapshotMessage{eightTanksDecided()}},
        {"events", strikeEvents()},
        {"checksum", ChecksumMessage{0xfedcba9876543210ull}},
        {"trail", struckPath()},
        {"trail in flight", TrailMessage{0, {{1.0f, 2.0f, 3.0f}}, false, {}}},
        {"scorch marks", ScorchMessage{{{1.0f, 2.0f}, {-3.5f, 0.25f}}}},
        {"no scorch marks", ScorchMessage{}},
        {"track marks", MarksMessage{{{1.0f, 2.0f, 0.5f}, {1.1f, 2.0f, 0.5f}}}},
        {"most track marks", MarksMessage{std::vector<glm::vec3>(MaxMarks, glm::vec3(0.5f))}},
    };
    for (const RoundTrip& c : table) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> bytes = encodeMessage(c.message);
        const std::optional<Message> back = decodeMessage(bytes.data(), bytes.size());
        // The next lines dereference the result, so an empty one has to end the test here.
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->index(), c.message.index());
        EXPECT_EQ(encodeMessage(*back), bytes) << "the decoded message encodes to the same bytes";
    }

    // Field by field for the two large kinds.
    const std::vector<std::uint8_t> snapshot = bytesOf(SnapshotMessage{withShell(true)});
    // The decoded message is a temporary, so its state is copied out within this statement; a
    // reference into it would dangle on the next line.
    const MatchState s = std::get<SnapshotMessage>(*decodeMessage(snapshot.data(), snapshot.size())).state;
    EXPECT_EQ(s.current, 1u);
    EXPECT_EQ(s.timer, 12.5);
    ASSERT_EQ(s.tanks.size(), 2u);
    EXPECT_EQ(*s.tanks[0].hull, sample(1.0f));
    // 0.42 has no exact binary form, yet it compares equal because the health travels as all eight
    // bytes of the double.
    EXPECT_EQ(*s.tanks[0].health, 0.42);
    // A part that was not sent has to come back empty, not as some default matrix, so that the
    // receiver can tell "not sent" from a value.
    EXPECT_FALSE(s.tanks[1].hull.has_value());
    EXPECT_EQ(*s.tanks[1].turret, sample(-4.0f));
    ASSERT_TRUE(s.shell.has_value());
    EXPECT_TRUE(s.shell->launched);
    EXPECT_EQ(s.shell->start, glm::vec4(1.0f, -2.0f, 0.5f, 1.0f));
    EXPECT_EQ(s.shell->power, 0.48);

    const std::vector<std::uint8_t> events = bytesOf(strikeEvents());
    const EventsMessage e = std::get<EventsMessage>(*decodeMessage(events.data(), events.size()));
    ASSERT_EQ(e.events.size(), 3u);
    EXPECT_TRUE(e.events[0].underWater);
    EXPECT_EQ(e.events[0].position, glm::vec3(1.0f, 2.0f, 0.3f));
    EXPECT_EQ(e.events[1].kind, MatchEvent::Kind::Damage);
    EXPECT_EQ(e.events[1].tank, 1u);
    // The amount travels as a four-byte float. 0.75 is exact there, so equality holds; a value
    // like 0.1 would not equal its double literal after the trip.
    EXPECT_EQ(e.events[1].amount, 0.75);
    EXPECT_TRUE(std::isnan(e.events[2].position.x)) << "a lost shell's strike keeps its unknown place";
}

namespace {

// High half of each byte first, so the text reads in packet order: 0x3f gives digits[3] and
// digits[15], "3f".
std::string hexOf(const std::vector<std::uint8_t>& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

std::vector<std::uint8_t> bytesOfHex(const std::string& text)
{
    std::vector<std::uint8_t> bytes;
    // Written as k + 1 < size() so that an empty text gives no bytes; size() - 1 would wrap round
    // to a huge number. A last digit without a partner is left out.
    for (std::size_t k = 0; k + 1 < text.size(); k += 2)
        bytes.push_back(std::uint8_t(std::stoi(text.substr(k, 2), nullptr, 16)));
    return bytes;
}

// Each byte equals its own index, so a token that is shifted, reversed or cut no longer matches
// the text in Token.
SeatToken countingToken()
{
    SeatToken token{};
    for (std::size_t k = 0; k < token.size(); ++k)
        token[k] = std::uint8_t(k);
    return token;
}

// The byte form of ProtocolVersion FormVersion: a change of any of these
// bytes is a change of format, and needs a new ProtocolVersion (and this
// table written again for it).
constexpr std::uint32_t FormVersion = 3;
const std::string Token = "000102030405060708090a0b0c0d0e0f";
// Floats and doubles as their IEEE bits, lowest byte first: 1.0f is 0x3f800000 and reads 0000803f,
// and the double 0.5 is 0x3fe0000000000000.
const std::string One = "0000803f", Zero = "00000000", Half64 = "000000000000e03f";

// The tank's flag byte becomes 0x50: 0x10 says that a health follows, and level 2 sits in bits 5
// and 6 as 0x40. With no matrix set, the health comes straight after it and the whole packet is 30
// bytes.
MatchState oneTankHealth()
{
    MatchState s;
    s.computers = 1;
    s.timer = 1.0;
    TankState t;
    t.health = 0.5;
    t.level = 2;
    s.tanks = {t};
    s.keysApplied = 5;
    s.keysSeconds = 0.5f;
    return s;
}

// The snapshot's flag byte becomes 0x0c, 4 for a shell and 8 for launched. The tank sends no part
// at all, just its flag byte 0x20, which is the default level 1 in bits 5 and 6.
MatchState oneTankShellFlying()
{
    MatchState s;
    s.tanks = {TankState{}};
    ShellState shell;
    shell.launched = true;
    shell.power = 0.5;
    s.shell = shell;
    return s;
}

} // namespace

// Holds both directions against bytes written out by hand. A round trip alone would still pass if
// the encoder and the decoder changed together, while older programs could no longer read the
// result.
TEST(NetMessage, EachMessageHasItsFixedByteForm)
{
    MatchEvent damage;
    damage.kind = MatchEvent::Kind::Damage;
    damage.tank = 1;
    damage.position = {1.0f, 2.0f, 3.0f};
    damage.amount = 0.5;
    // Sixteen floats with a one at places 0, 5, 10 and 15, which reads the same by rows as by
    // columns. The order of entries is therefore not pinned down here.
    const std::string identity = One + Zero + Zero + Zero + Zero + One + Zero + Zero + Zero + Zero + One + Zero + Zero +
                                 Zero + Zero + One;
    // The numbers are chosen to show the byte order: 0x0201 has to appear as 01 02, and the
    // two-byte count of a single dot as 01 00.
    const RoundTrip forms[] = {
        {"010102" "01020304", KeysMessage{0x0201, 0x04030201}},
        {"02", MismatchMessage{}},
        {"04", DropChargeMessage{}},
        {"0300", HelloMessage{}},
        {"0301" + Token, HelloMessage{countingToken()}},
        {"1001" + Token, WelcomeMessage{Seat::SecondPlayer, countingToken()}},
        {"1002", WelcomeMessage{Seat::Spectator}},
        {"11" "00" "00" "01" "000000000000f03f" "01" "50" + Half64 + "05000000" "0000003f",
         SnapshotMessage{oneTankHealth()}},
        {"11" "0c" "00" "00" "0000000000000000" "01" "20" + identity + Zero + Zero + Zero + One + Half64 + Zero + Zero,
         SnapshotMessage{oneTankShellFlying()}},
        {"12" "01" "02" "00" "01" + One + "00000040" "00004040" "0000003f", EventsMessage{{damage}}},
        {"13" "0807060504030201", ChecksumMessage{0x0102030405060708ull}},
        {"14" "01" "01" + Zero + Zero + Zero + "0100" + One + Zero + Zero,
         TrailMessage{1, {{1.0f, 0.0f, 0.0f}}, true, {}}},
        {"15" "01" + One + "000080bf", ScorchMessage{{{1.0f, -1.0f}}}},
        {"16" "0100" + Zero + Zero + One, MarksMessage{{{0.0f, 0.0f, 1.0f}}}},
    };
    // Comes before the loop so that a raised version gives this one message instead of a failure
    // for every changed row.
    ASSERT_EQ(ProtocolVersion, FormVersion) << "a new version: write this table again for it";
    for (const RoundTrip& form : forms) {
        SCOPED_TRACE(form.name);
        EXPECT_EQ(hexOf(encodeMessage(form.message)), form.name);
        const std::vector<std::uint8_t> bytes = bytesOfHex(form.name);
        const std::optional<Message> back = decodeMessage(bytes.data(), bytes.size());
        ASSERT_TRUE(back.has_value());
        // On the way back the kind alone is compared; contents are the round trip test's business.
        EXPECT_EQ(back->index(), form.message.index());
    }
}

namespace {

// Overwrites four bytes in place and never grows the packet, so at + 4 must not pass its end.
// Shifting writes the lowest byte first on any machine: 1.5f is 0x3fc00000 and becomes 00 00 c0
// 3f.
void putF32(std::vector<std::uint8_t>& bytes, std::size_t at, float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    for (int k = 0; k < 4; ++k)
        bytes[at + k] = std::uint8_t(bits >> (8 * k));
}

// For the fields that travel as doubles: timer, health and shell power. putF32 there would replace
// just the low half and leave the old upper bytes standing.
void putF64(std::vector<std::uint8_t>& bytes, std::size_t at, double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, 8);
    for (int k = 0; k < 8; ++k)
        bytes[at + k] = std::uint8_t(bits >> (8 * k));
}

// Snapshot bytes: type, flags, current, computers, timer (4..11), tank count
// (12), then the first tank: flags (13), health (14..21), hull (22..85).
constexpr std::size_t SnapFlags = 1, SnapCurrent = 2, SnapComputers = 3, SnapTimer = 4, SnapTanks = 12,
                      TankFlags = 13, TankHealthAt = 14, TankHullAt = 22;
// Events bytes: type, count, then the first event: kind (2), flags (3),
// tank (4), position (5..16), amount (17..20).
// Trail bytes: type, player (1), struck (2), strike (3..14), dot count
// (15, 16), dots from 17. Scorch: type, count (1), marks from 2. Marks: type,
// count (1, 2), marks from 3.
constexpr std::size_t TrailPlayer = 1, TrailStruck = 2, TrailStrike = 3, TrailCount = 15, TrailDots = 17,
                      ScorchCount = 1, MarksCount = 1, MarksAt = 3;
// An event takes 1 + 1 + 1 + 12 + 4 = 19 bytes, so a second one starts at 21. These offsets reach
// the first event.
constexpr std::size_t EventCount = 1, EventKind = 2, EventFlags = 3, EventTank = 4, EventX = 5, EventAmount = 17;

// A legal message and the one change that has to make its bytes unacceptable.
struct Broken {
    std::string name;
    Message base;
    // Edits the encoded bytes in place and may also shorten or lengthen them. The common function
    // type lets lambdas of different types share one table.
    std::function<void(std::vector<std::uint8_t>&)> spoil;
};

const float Inf = std::numeric_limits<float>::infinity();

} // namespace

TEST(NetMessage, BrokenPacketsAreRefused)
{
    // TankHealthAt and TankHullAt fit this message because its first tank sends both parts: flags
    // at 13, eight bytes of health from 14, the hull from 22. A tank without health would have its
    // hull at 14.
    const Message snapshot = SnapshotMessage{twoTanks()};
    const Message events = strikeEvents();
    // Its last bytes: the shell's model (96 from the end), start (32), power
    // (16), then the keys applied (8) and their seconds (4).
    const Message shellFlying = SnapshotMessage{withShell(true)};
    // Counts of two bytes are low byte first, so 1 and 1 in a trail's or marks' count read as 257.
    // Level bits 0x60 read as level 3, one above the highest. Offset 20 into the shell's model is
    // float number 5, m[1][1], and TrailDots + 16 is the second dot's y. Rows that set a count to
    // zero also cut the packet after the count, so that left-over bytes are not the reason for the
    // refusal.
    const Broken table[] = {
        {"empty", KeysMessage{}, [](auto& b) { b.clear(); }},
        {"unknown type", MismatchMessage{}, [](auto& b) { b[0] = 99; }},
        {"type zero", MismatchMessage{}, [](auto& b) { b[0] = 0; }},
        {"keys truncated", KeysMessage{1}, [](auto& b) { b.pop_back(); }},
        {"keys oversized", KeysMessage{1}, [](auto& b) { b.push_back(0); }},
        {"keys beyond the game keys", KeysMessage{}, [](auto& b) { b[2] = 0x04; }},
        {"mismatch oversized", MismatchMessage{}, [](auto& b) { b.push_back(1); }},
        {"dropped charge oversized", DropChargeMessage{}, [](auto& b) { b.push_back(0); }},
        {"welcome of no seat", WelcomeMessage{}, [](auto& b) { b[1] = 3; }},
        {"checksum truncated", ChecksumMessage{7}, [](auto& b) { b.resize(5); }},
        {"snapshot truncated", snapshot, [](auto& b) { b.pop_back(); }},
        {"snapshot cut after the tanks' count", snapshot, [](auto& b) { b.resize(SnapTanks + 1); }},
        {"snapshot oversized", snapshot, [](auto& b) { b.push_back(0); }},
        {"snapshot unknown flag", snapshot, [](auto& b) { b[SnapFlags] |= 0x80; }},
        {"snapshot launched without shell", snapshot, [](auto& b) { b[SnapFlags] = 8; }},
        {"snapshot turn beyond the tanks", snapshot, [](auto& b) { b[SnapCurrent] = 2; }},
        {"snapshot computer beyond the tanks", snapshot, [](auto& b) { b[SnapComputers] = 4; }},
        {"snapshot no tanks", snapshot, [](auto& b) { b[SnapTanks] = 0; }},
        {"snapshot nine tanks", snapshot, [](auto& b) { b[SnapTanks] = 9; }},
        {"snapshot timer not a number", snapshot, [](auto& b) { putF64(b, SnapTimer, std::nan("")); }},
        {"snapshot timer negative", snapshot, [](auto& b) { putF64(b, SnapTimer, -1.0); }},
        {"snapshot timer infinite", snapshot, [](auto& b) { putF64(b, SnapTimer, HUGE_VAL); }},
        {"tank unknown flag", snapshot, [](auto& b) { b[TankFlags] |= 0x80; }},
        {"tank level beyond hard", snapshot, [](auto& b) { b[TankFlags] |= 0x60; }},
        {"tank off the ground without hull", snapshot, [](auto& b) { b[TankFlags] = 1 | 4 | 8 | 16; }},
        {"tank health infinite", snapshot, [](auto& b) { putF64(b, TankHealthAt, -HUGE_VAL); }},
        {"tank health out of range", snapshot, [](auto& b) { putF64(b, TankHealthAt, 2.0e4); }},
        {"hull not a number", snapshot, [](auto& b) { putF32(b, TankHullAt + 8, std::nanf("")); }},
        {"hull infinite", snapshot, [](auto& b) { putF32(b, TankHullAt + 60, Inf); }},
        {"hull out of range", snapshot, [](auto& b) { putF32(b, TankHullAt, 2.0e4f); }},
        {"shell model not a number", shellFlying, [](auto& b) { putF32(b, b.size() - 96 + 20, std::nanf("")); }},
        {"shell model out of range", shellFlying, [](auto& b) { putF32(b, b.size() - 96, 2.0e4f); }},
        {"shell start out of range", shellFlying, [](auto& b) { putF32(b, b.size() - 32 + 4, -2.0e4f); }},
        {"shell start infinite", shellFlying, [](auto& b) { putF32(b, b.size() - 32 + 12, Inf); }},
        {"shell power negative", shellFlying, [](auto& b) { putF64(b, b.size() - 16, -0.5); }},
        {"shell power not a number", shellFlying, [](auto& b) { putF64(b, b.size() - 16, std::nan("")); }},
        {"shell cut short", shellFlying, [](auto& b) { b.resize(b.size() - 16); }},
        {"keys' seconds negative", shellFlying, [](auto& b) { putF32(b, b.size() - 4, -1.0f); }},
        {"keys' seconds not a number", snapshot, [](auto& b) { putF32(b, b.size() - 4, std::nanf("")); }},
        {"hello of no kind", HelloMessage{}, [](auto& b) { b[1] = 2; }},
        {"hello token cut short", HelloMessage{SeatToken{}}, [](auto& b) { b.pop_back(); }},
        {"hello without token oversized", HelloMessage{}, [](auto& b) { b.push_back(0); }},
        {"welcome player 2 without its token", WelcomeMessage{}, [](auto& b) { b.resize(2); }},
        {"welcome spectator with a token", WelcomeMessage{Seat::Spectator}, [](auto& b) { b.push_back(0); }},
        {"events none", events, [](auto& b) { b.resize(2); b[EventCount] = 0; }},
        {"events more than the limit", events, [](auto& b) { b[EventCount] = 65; }},
        {"events truncated", events, [](auto& b) { b.pop_back(); }},
        {"events oversized", events, [](auto& b) { b.push_back(0); }},
        {"event of no kind", events, [](auto& b) { b[EventKind] = 6; }},
        {"event unknown flag", events, [](auto& b) { b[EventFlags] = 4; }},
        {"event tank beyond the limit", events, [](auto& b) { b[EventTank] = 8; }},
        {"event position not a number", events, [](auto& b) { putF32(b, EventX, std::nanf("")); }},
        {"event position infinite", events, [](auto& b) { putF32(b, EventX + 4, -Inf); }},
        {"event nowhere with a place", events, [](auto& b) { b[EventFlags] = 2; }},
        {"event amount above 1", events, [](auto& b) { putF32(b, EventAmount, 1.5f); }},
        {"event amount negative", events, [](auto& b) { putF32(b, EventAmount, -0.1f); }},
        {"trail player beyond the limit", struckPath(), [](auto& b) { b[TrailPlayer] = 8; }},
        {"trail struck neither yes nor no", struckPath(), [](auto& b) { b[TrailStruck] = 2; }},
        {"trail strike not a number", struckPath(), [](auto& b) { putF32(b, TrailStrike, std::nanf("")); }},
        {"trail without dots", struckPath(), [](auto& b) { b.resize(TrailDots); b[TrailCount] = 0; }},
        {"trail more dots than the limit", struckPath(), [](auto& b) { b[TrailCount] = 1; b[TrailCount + 1] = 1; }},
        {"trail dot infinite", struckPath(), [](auto& b) { putF32(b, TrailDots + 16, Inf); }},
        {"trail truncated", struckPath(), [](auto& b) { b.pop_back(); }},
        {"scorch more than the limit", ScorchMessage{}, [](auto& b) { b[ScorchCount] = 65; }},
        {"scorch mark out of range", ScorchMessage{{{1.0f, 2.0f}}}, [](auto& b) { putF32(b, 2, -3.0e4f); }},
        {"scorch oversized", ScorchMessage{{{1.0f, 2.0f}}}, [](auto& b) { b.push_back(0); }},
        {"marks none", MarksMessage{{{1.0f, 2.0f, 0.5f}}}, [](auto& b) { b.resize(MarksAt); b[MarksCount] = 0; }},
        {"marks more than the limit", MarksMessage{{{1.0f, 2.0f, 0.5f}}},
         [](auto& b) { b[MarksCount] = 1; b[MarksCount + 1] = 1; }},
        {"mark not a number", MarksMessage{{{1.0f, 2.0f, 0.5f}}}, [](auto& b) { putF32(b, MarksAt + 8, std::nanf("")); }},
    };
    for (const Broken& c : table) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes = encodeMessage(c.base);
        // If the base itself were refused, the check after spoiling would pass without proving
        // anything.
        ASSERT_TRUE(decodeMessage(bytes.data(), bytes.size()).has_value()) << "the unspoilt message passes";
        c.spoil(bytes);
        // After the "empty" row data() may be null with size 0, and the decoder has to refuse that
        // as well.
        EXPECT_FALSE(decodeMessage(bytes.data(), bytes.size()).has_value());
    }
}

// Cuts each packet at every length from 0 to one byte short. Some cuts fall between two whole
// elements: the first 21 bytes of the events hold one complete event, and just the count of three
// tells that more should follow.
TEST(NetMessage, EveryShorterPrefixIsRefused)
{
    // Each entry is wrapped in Message because a braced list needs a single element type. The list
    // lives until the loop ends, so m stays valid.
    for (const Message& m : {Message(SnapshotMessage{withShell(true)}), Message(strikeEvents()), Message(struckPath()),
                             Message(MarksMessage{{{1.0f, 2.0f, 0.5f}}})}) {
        const std::vector<std::uint8_t> bytes = encodeMessage(m);
        for (std::size_t size = 0; size < bytes.size(); ++size)
            EXPECT_FALSE(decodeMessage(bytes.data(), size).has_value()) << size << " of " << bytes.size();
    }
}
