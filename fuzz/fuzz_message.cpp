// libFuzzer target: any bytes at all, handed to the network message decoder
// as a packet from a peer. The decoder may refuse them but must never read
// outside them; a message it accepts must hold only values in the messages'
// ranges and encode to exactly the bytes it came from (one byte form per
// message, so nothing unchecked can hide in a packet).
#include "net/Message.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
bool inRange(const glm::mat4& m)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r]) || std::fabs(m[c][r]) > MaxCoordinate)
                return false;
    return true;
}

bool valid(const MatchState& s)
{
    if (s.tanks.empty() || s.tanks.size() > MaxTanks || s.current >= s.tanks.size() || !std::isfinite(s.timer))
        return false;
    for (const TankState& t : s.tanks) {
        for (const auto* part : {&t.hull, &t.turret, &t.gun})
            if (*part && !inRange(**part))
                return false;
        if ((t.health && !std::isfinite(*t.health)) || t.level > 2)
            return false;
    }
    if (!s.shell)
        return true;
    for (int k = 0; k < 4; ++k)
        if (!std::isfinite(s.shell->start[k]) || std::fabs(s.shell->start[k]) > MaxCoordinate)
            return false;
    return inRange(s.shell->model) && std::isfinite(s.shell->power) && s.shell->power >= 0.0;
}
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::optional<Message> message = decodeMessage(data, size);
    if (!message)
        return 0;
    if (const auto* snapshot = std::get_if<SnapshotMessage>(&*message); snapshot != nullptr && !valid(snapshot->state))
        std::abort();
    const std::vector<std::uint8_t> again = encodeMessage(*message);
    if (again.size() != size || !std::equal(again.begin(), again.end(), data))
        std::abort();
    return 0;
}
