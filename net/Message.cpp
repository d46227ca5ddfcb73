/*
 * Turns messages into packet bytes and back. encodeMessage visits the variant with Encoder, whose
 * overloads each write a type byte and then their fields; decodeMessage reads the type byte and
 * picks the matching reader. Both directions must name the same fields in the same order and
 * width, since nothing in a packet describes its layout. The readers gather range checks in a
 * `valid` flag that never turns true again, while running past the end shows in the reader's `ok`,
 * which decodeMessage tests last for all types.
 */
#include "net/Message.h"

#include "base/Finite.h"
#include "net/Wire.h"
#include "game/GameKeys.h"

#include <cmath>
#include <iterator>

namespace {

// These numbers are the first byte of each packet, so both sides must share them. Those below 16
// go from the joining side to the host, those from 16 up the other way.
enum class Type : std::uint8_t {
    Keys = 1,
    Mismatch = 2,
    Hello = 3,
    DropCharge = 4,
    Welcome = 16,
    Snapshot = 17,
    Events = 18,
    Checksum = 19,
    Trail = 20,
    Scorch = 21,
    Marks = 22
};

static_assert(std::size(GameKeyCodes) <= 16, "the game keys travel as 16 bits");
// One set bit per game key: 10 keys would give 1023. Decoding refuses a keys message with a bit
// outside this mask.
constexpr std::uint16_t KeyBits = (1u << std::size(GameKeyCodes)) - 1;
constexpr std::uint8_t TankOffGround = 1, TankHull = 2, TankTurret = 4, TankGun = 8, TankHealth = 16;
// The computer's level for the tank's player lies in the flags' top bits.
constexpr unsigned TankLevelShift = 5;
// Bits 5 and 6 (mask 96) hold the level, above the five part flags. The highest bit, 128, belongs
// to nothing and is refused when set.
constexpr std::uint8_t TankLevelMask = 3u << TankLevelShift;
constexpr std::uint8_t LastLevel = 2; // ComputerLevel::Hard
constexpr std::uint8_t MatchGameOver = 1, MatchDrawn = 2, MatchShell = 4, MatchShellLaunched = 8;
constexpr std::uint8_t EventUnderWater = 1, EventNowhere = 2;
// Decoding refuses event kinds numbered above this one, so a kind added after Decided has to move
// this bound.
constexpr int LastEventKind = static_cast<int>(MatchEvent::Kind::Decided);

// The bound itself is allowed, for either sign.
bool within(double value, double bound) { return std::isfinite(value) && std::fabs(value) <= bound; }
bool seconds(double value) { return std::isfinite(value) && value >= 0.0 && value <= MaxSeconds; }

// Column by column, 16 floats or 64 bytes, in the order getMatrix reads them.
void putMatrix(WireWriter& out, const glm::mat4& m)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            out.f32(m[c][r]);
}

// Reads a matrix; turns `valid` false for an entry beyond MaxCoordinate.
glm::mat4 getMatrix(WireReader& in, bool& valid)
{
    glm::mat4 m(0.0f);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            m[c][r] = in.f32();
            // A bad entry does not stop the reading, so the reader still ends up just behind the
            // matrix; the caller's flag stays false from here on.
            valid = valid && within(m[c][r], MaxCoordinate);
        }
    return m;
}

void putVec3(WireWriter& out, const glm::vec3& v)
{
    for (int k = 0; k < 3; ++k)
        out.f32(v[k]);
}

glm::vec3 getVec3(WireReader& in, bool& valid)
{
    glm::vec3 v(0.0f);
    for (int k = 0; k < 3; ++k) {
        v[k] = in.f32();
        valid = valid && within(v[k], MaxCoordinate);
    }
    return v;
}

void putToken(WireWriter& out, const SeatToken& token)
{
    for (const std::uint8_t b : token)
        out.u8(b);
}

SeatToken getToken(WireReader& in)
{
    SeatToken token{};
    for (std::uint8_t& b : token)
        b = in.u8();
    return token;
}

// Holds the writer by reference, so it must not outlive it. A new alternative in Message needs its
// own overload here, or std::visit does not compile.
struct Encoder {
    WireWriter& out;

    void operator()(const KeysMessage& m)
    {
        out.u8(std::uint8_t(Type::Keys));
        out.u16(m.keys);
        out.u32(m.number);
    }
    void operator()(const MismatchMessage&) { out.u8(std::uint8_t(Type::Mismatch)); }
    void operator()(const DropChargeMessage&) { out.u8(std::uint8_t(Type::DropCharge)); }
    void operator()(const HelloMessage& m)
    {
        out.u8(std::uint8_t(Type::Hello));
        // This byte tells whether a token follows: the message is 2 bytes long without one and 18
        // with one.
        out.u8(m.token ? 1 : 0);
        if (m.token)
            putToken(out, *m.token);
    }

    void operator()(const WelcomeMessage& m)
    {
        out.u8(std::uint8_t(Type::Welcome));
        out.u8(std::uint8_t(m.seat));
        // A spectator's message ends after the seat byte, whatever its token field holds.
        if (m.seat == Seat::SecondPlayer)
            putToken(out, m.token);
    }

    void operator()(const ChecksumMessage& m) { out.u8(std::uint8_t(Type::Checksum)); out.u64(m.checksum); }

    void operator()(const SnapshotMessage& m)
    {
        const MatchState& s = m.state;
        out.u8(std::uint8_t(Type::Snapshot));
        std::uint8_t flags = 0;
        if (s.gameOver) flags |= MatchGameOver;
        if (s.drawn) flags |= MatchDrawn;
        if (s.shell) flags |= MatchShell;
        if (s.shell && s.shell->launched) flags |= MatchShellLaunched;
        out.u8(flags);
        out.u8(s.current);
        out.u8(s.computers);
        out.f64(s.timer);
        out.u8(static_cast<std::uint8_t>(s.tanks.size()));
        for (const TankState& t : s.tanks) {
            // A hull and health at level 1 give 2 + 16 + 32 = 50. The off-ground bit is set only
            // beside a hull, because a state from changesSince can keep offGround after its hull
            // was dropped. Levels must stay at 0 to 2: a 4 would already spill into bit 7.
            out.u8(std::uint8_t((t.hull && t.offGround ? TankOffGround : 0) | (t.hull ? TankHull : 0) |
                                (t.turret ? TankTurret : 0) | (t.gun ? TankGun : 0) |
                                (t.health ? TankHealth : 0) | (t.level << TankLevelShift)));
            if (t.health)
                out.f64(*t.health);
            // Health comes first, then hull, turret and gun; decodeSnapshot finds each part by
            // this order and the flags alone.
            for (const std::optional<glm::mat4>* part : {&t.hull, &t.turret, &t.gun})
                if (*part)
                    putMatrix(out, **part);
        }
        if (s.shell) {
            putMatrix(out, s.shell->model);
            for (int k = 0; k < 4; ++k)
                out.f32(s.shell->start[k]);
            out.f64(s.shell->power);
        }
        out.u32(s.keysApplied);
        out.f32(s.keysSeconds);
    }

    void operator()(const TrailMessage& m)
    {
        out.u8(std::uint8_t(Type::Trail));
        out.u8(m.player);
        out.u8(m.struck ? 1 : 0);
        // Written even when nothing was struck, so the fields before the dots have a fixed size.
        putVec3(out, m.strike);
        // Two bytes, because MaxTrailDots is 256 and one byte ends at 255; the track marks need
        // the same.
        out.u16(static_cast<std::uint16_t>(m.dots.size()));
        for (const glm::vec3& dot : m.dots)
            putVec3(out, dot);
    }

    void operator()(const ScorchMessage& m)
    {
        out.u8(std::uint8_t(Type::Scorch));
        out.u8(static_cast<std::uint8_t>(m.marks.size()));
        for (const glm::vec2& mark : m.marks) {
            out.f32(mark.x);
            out.f32(mark.y);
        }
    }

    void operator()(const MarksMessage& m)
    {
        out.u8(std::uint8_t(Type::Marks));
        out.u16(static_cast<std::uint16_t>(m.marks.size()));
        for (const glm::vec3& mark : m.marks)
            putVec3(out, mark);
    }

    void operator()(const EventsMessage& m)
    {
        out.u8(std::uint8_t(Type::Events));
        out.u8(static_cast<std::uint8_t>(m.events.size()));
        for (const MatchEvent& e : m.events) {
            // One entry that is not finite makes the whole position unknown: three zeros and the
            // EventNowhere flag go out, as decoding accepts no other numbers there.
            const bool known = allFinite(e.position);
            out.u8(static_cast<std::uint8_t>(e.kind));
            out.u8(std::uint8_t((e.underWater ? EventUnderWater : 0) | (known ? 0 : EventNowhere)));
            out.u8(static_cast<std::uint8_t>(e.tank));
            for (int k = 0; k < 3; ++k)
                out.f32(known ? e.position[k] : 0.0f);
            out.f32(static_cast<float>(e.amount));
        }
    }
};

std::optional<Message> decodeSnapshot(WireReader& in)
{
    SnapshotMessage m;
    MatchState& s = m.state;
    const std::uint8_t flags = in.u8();
    s.current = in.u8();
    s.computers = in.u8();
    s.timer = in.f64();
    const std::size_t tanks = in.u8();
    // Checked before the tanks are read, so the loop below runs at most MaxTanks times whatever
    // the count byte says. A launched shell needs the shell flag too, and `computers` may only
    // name existing tanks: with 2 tanks it is 0 to 3.
    bool valid = (flags & ~(MatchGameOver | MatchDrawn | MatchShell | MatchShellLaunched)) == 0 &&
                 (flags & MatchShellLaunched ? (flags & MatchShell) != 0 : true) && seconds(s.timer) &&
                 tanks >= 1 && tanks <= MaxTanks && s.current < tanks && s.computers < (1u << tanks);
    if (!valid || !in.ok)
        return std::nullopt;
    s.gameOver = flags & MatchGameOver;
    s.drawn = flags & MatchDrawn;
    for (std::size_t k = 0; k < tanks; ++k) {
        TankState t;
        const std::uint8_t tankFlags = in.u8();
        t.level = std::uint8_t((tankFlags & TankLevelMask) >> TankLevelShift);
        // Off the ground without a hull is refused, and so is level 3, which fits in the two bits
        // but lies above LastLevel.
        valid = valid &&
                (tankFlags & ~(TankOffGround | TankHull | TankTurret | TankGun | TankHealth | TankLevelMask)) == 0 &&
                ((tankFlags & TankOffGround) == 0 || (tankFlags & TankHull) != 0) && t.level <= LastLevel;
        t.offGround = tankFlags & TankOffGround;
        if (tankFlags & TankHealth) {
            t.health = in.f64();
            valid = valid && within(*t.health, MaxHealth);
        }
        if (tankFlags & TankHull)
            t.hull = getMatrix(in, valid);
        if (tankFlags & TankTurret)
            t.turret = getMatrix(in, valid);
        if (tankFlags & TankGun)
            t.gun = getMatrix(in, valid);
        s.tanks.push_back(t);
    }
    if (flags & MatchShell) {
        ShellState shell;
        shell.launched = flags & MatchShellLaunched;
        shell.model = getMatrix(in, valid);
        for (int k = 0; k < 4; ++k) {
            shell.start[k] = in.f32();
            valid = valid && within(shell.start[k], MaxCoordinate);
        }
        shell.power = in.f64();
        valid = valid && seconds(shell.power);
        s.shell = shell;
    }
    s.keysApplied = in.u32();
    s.keysSeconds = in.f32();
    valid = valid && seconds(s.keysSeconds);
    // Reading past the end is not tested here; decodeMessage does that for the finished message.
    if (!valid)
        return std::nullopt;
    return Message(std::move(m));
}

std::optional<Message> decodeEvents(WireReader& in)
{
    EventsMessage m;
    const std::size_t count = in.u8();
    bool valid = count >= 1 && count <= MaxEvents;
    // Stops at the first bad event, and a count above MaxEvents never enters the loop.
    for (std::size_t k = 0; valid && k < count; ++k) {
        MatchEvent e;
        const std::uint8_t kind = in.u8();
        const std::uint8_t flags = in.u8();
        e.tank = in.u8();
        for (int c = 0; c < 3; ++c) {
            e.position[c] = in.f32();
            valid = valid && within(e.position[c], MaxCoordinate);
        }
        const float amount = in.f32();
        valid = valid && kind <= LastEventKind && (flags & ~(EventUnderWater | EventNowhere)) == 0 &&
                e.tank < MaxTanks && std::isfinite(amount) && amount >= 0.0f && amount <= 1.0f;
        // The cast may see a kind out of range, but `valid` is false by then and the event is
        // thrown away with the message.
        e.kind = static_cast<MatchEvent::Kind>(kind);
        e.underWater = flags & EventUnderWater;
        if (flags & EventNowhere) {
            // Comparing with zero also accepts -0, hence the sign tests.
            valid = valid && e.position == glm::vec3(0.0f) && !std::signbit(e.position.x) &&
                    !std::signbit(e.position.y) && !std::signbit(e.position.z); // its one form: +0
            e.position = glm::vec3(std::nanf(""));
        }
        e.amount = amount;
        m.events.push_back(e);
    }
    if (!valid)
        return std::nullopt;
    return Message(std::move(m));
}

std::optional<Message> decodeTrail(WireReader& in)
{
    TrailMessage m;
    m.player = in.u8();
    const std::uint8_t struck = in.u8();
    bool valid = m.player < MaxTanks && struck <= 1;
    m.struck = struck == 1;
    m.strike = getVec3(in, valid);
    const std::size_t count = in.u16();
    valid = valid && count >= 1 && count <= MaxTrailDots;
    // Also stops once the data runs out, so a large count in a short packet does not fill the
    // list.
    for (std::size_t k = 0; valid && in.ok && k < count; ++k)
        m.dots.push_back(getVec3(in, valid));
    if (!valid)
        return std::nullopt;
    return Message(std::move(m));
}

std::optional<Message> decodeScorch(WireReader& in)
{
    ScorchMessage m;
    const std::size_t count = in.u8();
    // No marks at all is a valid message, unlike for trails and track marks, which need at least
    // one entry.
    bool valid = count <= MaxScorches;
    for (std::size_t k = 0; valid && in.ok && k < count; ++k) {
        glm::vec2 mark;
        mark.x = in.f32();
        mark.y = in.f32();
        valid = valid && within(mark.x, MaxCoordinate) && within(mark.y, MaxCoordinate);
        m.marks.push_back(mark);
    }
    if (!valid)
        return std::nullopt;
    return Message(std::move(m));
}

std::optional<Message> decodeMarks(WireReader& in)
{
    MarksMessage m;
    const std::size_t count = in.u16();
    bool valid = count >= 1 && count <= MaxMarks;
    for (std::size_t k = 0; valid && in.ok && k < count; ++k)
        m.marks.push_back(getVec3(in, valid));
    if (!valid)
        return std::nullopt;
    return Message(std::move(m));
}

} // namespace

std::vector<std::uint8_t> encodeMessage(const Message& message)
{
    WireWriter out;
    std::visit(Encoder{out}, message);
    return out.bytes;
}

// An unknown type matches no case and leaves `message` empty, as does a field that fails its
// check, so both end as nothing.
std::optional<Message> decodeMessage(const std::uint8_t* data, std::size_t size)
{
    WireReader in(data, size);
    const Type type = static_cast<Type>(in.u8());
    std::optional<Message> message;
    switch (type) {
    case Type::Keys: {
        KeysMessage m;
        m.keys = in.u16();
        m.number = in.u32();
        // With a key bit outside KeyBits, `message` stays empty and the whole packet is refused,
        // rather than the bit being masked off.
        if ((m.keys & ~KeyBits) == 0)
            message = m;
        break;
    }
    case Type::Mismatch:
        message = MismatchMessage{};
        break;
    case Type::DropCharge:
        message = DropChargeMessage{};
        break;
    case Type::Hello: {
        HelloMessage m;
        const std::uint8_t held = in.u8();
        if (held == 1)
            m.token = getToken(in);
        // Only 0 and 1 are accepted as the presence byte; 2 or more leaves `message` empty.
        if (held <= 1)
            message = m;
        break;
    }
    case Type::Welcome: {
        WelcomeMessage m;
        const std::uint8_t seat = in.u8();
        // Seat has a fixed underlying type, so holding any byte in it is well defined; the test
        // below the token admits just the two real seats.
        m.seat = static_cast<Seat>(seat);
        if (m.seat == Seat::SecondPlayer)
            m.token = getToken(in);
        if (seat == std::uint8_t(Seat::SecondPlayer) || seat == std::uint8_t(Seat::Spectator))
            message = m;
        break;
    }
    case Type::Checksum:
        message = ChecksumMessage{in.u64()};
        break;
    case Type::Snapshot:
        message = decodeSnapshot(in);
        break;
    case Type::Events:
        message = decodeEvents(in);
        break;
    case Type::Trail:
        message = decodeTrail(in);
        break;
    case Type::Scorch:
        message = decodeScorch(in);
        break;
    case Type::Marks:
        message = decodeMarks(in);
        break;
    }
    // Every message is whole: a read beyond its end, or bytes left over, refuse it.
    if (!in.ok || !in.atEnd())
        return std::nullopt;
    return message;
}
