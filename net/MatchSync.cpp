/*
 * Moves a match between the two sides as plain, bounded numbers. captureMatch reads a live Match
 * into a MatchState, changesSince drops the tank parts a receiver already has, and applyMatch
 * writes the rest into another Match. matchChecksum hashes a whole state so that both sides can
 * compare theirs. A hull that is not finite becomes a flag with a zero matrix, and applyMatch
 * makes it not finite again, so capturing the receiving match gives the same flag and the same
 * hash.
 */
#include "net/MatchSync.h"

#include "game/Bullet.h"
#include "game/Gun.h"
#include "game/Match.h"
#include "game/Tank.h"
#include "game/Terrain.h"
#include "game/Turret.h"
#include "scene/Input.h"
#include "scene/WheelTrack.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Not a number needs its own case: std::clamp's comparisons would all be false and hand it back
// unchanged. Infinities end at the nearer bound. The 0 lies in range only while low <= 0 <= high,
// as in the calls here.
double clampTo(double value, double low, double high)
{
    return std::isnan(value) ? 0.0 : std::clamp(value, low, high);
}

bool finite(const glm::mat4& m)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r]))
                return false;
    return true;
}

glm::mat4 clamped(const glm::mat4& m)
{
    glm::mat4 out(0.0f);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            out[c][r] = float(clampTo(m[c][r], -MaxCoordinate, MaxCoordinate));
    return out;
}

// FNV-1a over the bytes of plain values.
struct Hash {
    std::uint64_t value = 14695981039346656037ull;

    // Hashes the raw bytes, so T must have no padding, and its type counts: 1.0f and 1.0 give
    // different hashes.
    template <typename T> void add(const T& plain)
    {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &plain, sizeof(T));
        for (const unsigned char b : bytes) {
            value ^= b;
            value *= 1099511628211ull;
        }
    }
    void add(const glm::mat4& m)
    {
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                add(m[c][r]);
    }
};

// Reuses a shell the match already has and calls loadShell only when there is none. launchShell is
// called for each state marked launched, not just the first.
void applyShell(const std::optional<ShellState>& state, Match& match)
{
    if (!state) {
        match.removeShell();
        return;
    }
    Bullet& shell = match.shell ? *match.shell : match.loadShell(state->model);
    shell.flight.model = state->model;
    shell.flight.start = state->start;
    shell.flight.power = state->power;
    shell.model = state->model;
    if (state->launched)
        match.launchShell();
}

} // namespace

MatchState captureMatch(const Match& match)
{
    MatchState state;
    const std::size_t count = std::min(match.tanks.size(), MaxTanks);
    state.current = static_cast<std::uint8_t>(std::min<std::size_t>(match.current, count - 1));
    state.gameOver = match.gameOver;
    state.drawn = match.drawn;
    state.timer = clampTo(match.timer, 0.0, MaxSeconds);
    for (std::size_t k = 0; k < count; ++k) {
        const Tank& tank = *match.tanks[k];
        TankState t;
        // Decided on the raw matrix, because clamping would turn not a number into 0 and the hull
        // would look like an ordinary one.
        t.offGround = !finite(tank.model);
        t.hull = t.offGround ? glm::mat4(0.0f) : clamped(tank.model);
        t.turret = clamped(tank.turret->model);
        t.gun = clamped(tank.gun->model);
        t.health = clampTo(tank.health, -MaxHealth, MaxHealth);
        state.tanks.push_back(t);
    }
    if (match.shell) {
        ShellState shell;
        shell.launched = match.shell->launched;
        shell.model = clamped(match.shell->flight.model);
        for (int k = 0; k < 4; ++k)
            shell.start[k] = float(clampTo(match.shell->flight.start[k], -MaxCoordinate, MaxCoordinate));
        shell.power = clampTo(match.shell->flight.power, 0.0, MaxSeconds);
        state.shell = shell;
    }
    return state;
}

MatchState changesSince(const MatchState& now, const MatchState& before)
{
    MatchState changes = now;
    if (now.tanks.size() != before.tanks.size())
        return changes;
    for (std::size_t k = 0; k < now.tanks.size(); ++k) {
        TankState& t = changes.tanks[k];
        const TankState& was = before.tanks[k];
        // A change of the flag alone also keeps the hull, since the encoder writes offGround only
        // together with a hull.
        if (t.hull == was.hull && t.offGround == was.offGround)
            t.hull.reset();
        if (t.turret == was.turret)
            t.turret.reset();
        if (t.gun == was.gun)
            t.gun.reset();
        if (t.health == was.health)
            t.health.reset();
    }
    return changes;
}

bool applyMatch(const MatchState& state, Match& match)
{
    if (state.tanks.size() != match.tanks.size())
        return false;
    for (std::size_t k = 0; k < state.tanks.size(); ++k) {
        Tank& tank = *match.tanks[k];
        const TankState& t = state.tanks[k];
        tank.active = false;
        if (t.turret)
            tank.turret->model = *t.turret;
        if (t.gun)
            tank.gun->model = *t.gun;
        if (t.health)
            tank.health = *t.health;
        if (!t.hull)
            continue;
        glm::mat4 hull = *t.hull;
        // Column 3 is the hull's position. Any entry that is not finite makes captureMatch report
        // offGround again.
        if (t.offGround)
            hull[3] = glm::vec4(std::nanf(""), std::nanf(""), std::numeric_limits<float>::infinity(), 1.0f);
        // Compared before the old matrix is overwritten. Not a number differs from everything, so
        // a hull coming back from off the ground counts as moved.
        const bool moved = hull[3] != tank.model[3];
        tank.model = hull;
        if (moved && !t.offGround && match.scene != nullptr)
            tank.leaveTracks();
    }
    match.current = state.current;
    match.timer = state.timer;
    match.gameOver = state.gameOver;
    match.drawn = state.drawn;
    applyShell(state.shell, match);
    return true;
}

// The shell, the computer's players and levels and the key fields are left out, so a difference
// there does not show. Missing parts hash as zeros, so the result of changesSince does not stand
// in for a whole state.
std::uint64_t matchChecksum(const MatchState& state)
{
    Hash hash;
    for (const TankState& t : state.tanks) {
        hash.add(t.hull.value_or(glm::mat4(0.0f)));
        hash.add(t.turret.value_or(glm::mat4(0.0f)));
        hash.add(t.gun.value_or(glm::mat4(0.0f)));
        hash.add(t.health.value_or(0.0));
        hash.add(t.offGround);
    }
    hash.add(state.current);
    hash.add(state.timer);
    hash.add(state.gameOver);
    hash.add(state.drawn);
    return hash.value;
}

// Bit k stands for GameKeyCodes[k]: with only entries 0 and 2 held the result is 1 + 4 = 5.
// Reordering the table changes what the bits mean to the other side.
std::uint16_t gameKeyBits(const Input& input)
{
    std::uint16_t bits = 0;
    for (std::size_t k = 0; k < std::size(GameKeyCodes); ++k)
        if (input.keyDown(GameKeyCodes[k]))
            bits = static_cast<std::uint16_t>(bits | (1u << k));
    return bits;
}

KeySet gameKeysOf(std::uint16_t bits)
{
    KeySet keys;
    for (std::size_t k = 0; k < std::size(GameKeyCodes); ++k)
        keys[GameKeyCodes[k]] = (bits >> k) & 1u;
    return keys;
}
