// libFuzzer target: any bytes at all, handed to the discovery decoders as a
// datagram from the network, and to the host's answering. The decoders may
// refuse them but must never read outside them; a query or answer they
// accept must encode to exactly the bytes it came from, and the host never
// answers with more bytes than it was sent.
#include "net/Discovery.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (const auto query = decodeDiscoveryQuery(data, size)) {
        const auto again = encodeDiscoveryQuery(*query);
        if (again.size() != size || !std::equal(again.begin(), again.end(), data))
            std::abort();
    }
    if (const auto answer = decodeDiscoveryAnswer(data, size)) {
        const auto again = encodeDiscoveryAnswer(*answer);
        if (again.size() != size || !std::equal(again.begin(), again.end(), data) || size > DiscoveryQuerySize)
            std::abort();
    }
    static DiscoveryResponder responder;
    static double now = 0.0;
    responder.announce(std::string(MaxHostNameBytes + 8, 'n'), true, 300);
    now += 0.01;
    if (const auto reply = responder.answer(data, size, 0x0100007f, now); reply && reply->size() > size)
        std::abort();
    return 0;
}
