/*
 * Turns discovery queries and answers into datagram bytes and back. An encoder writes its tag,
 * then the version, then the fields that follow; the matching decoder checks size and tag before
 * it reads a field, and gives nothing at the first thing that does not fit. No state is kept
 * between calls.
 */
#include "net/DiscoveryMessage.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint8_t QueryTag[DiscoveryTagSize] = {'B', 'V', 'q', '1'};
constexpr std::uint8_t AnswerTag[DiscoveryTagSize] = {'B', 'V', 'a', '1'};
constexpr std::uint8_t SeatFreeFlag = 1;

// Low byte first whatever the machine's own order: version 0x0102 goes out as 02 01 00 00.
void putVersion(std::vector<std::uint8_t>& out, std::uint32_t version)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(version >> shift));
}

// Starts at the highest byte, at[3], and shifts each lower one in. Reads four bytes unchecked, so
// callers test the size first.
std::uint32_t readVersion(const std::uint8_t* at)
{
    std::uint32_t version = 0;
    for (int i = 3; i >= 0; --i)
        version = (version << 8) | at[i];
    return version;
}

bool tagged(const std::uint8_t* data, std::size_t size, const std::uint8_t* tag)
{
    // The size test comes first, so that memcmp never reads past a shorter datagram.
    return size >= DiscoveryTagSize && std::memcmp(data, tag, DiscoveryTagSize) == 0;
}

// The longest prefix of `name` of at most `limit` bytes that ends on a
// UTF-8 character boundary.
std::size_t cutAtCharacter(const std::string& name, std::size_t limit)
{
    if (name.size() <= limit)
        return name.size();
    std::size_t end = limit;
    // name[end] is the first byte cut off. While it is a continuation byte (10xxxxxx) the cut
    // would split a character: one in bytes 63 and 64 moves the cut from 64 to 63.
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        --end;
    return end;
}

} // namespace

std::vector<std::uint8_t> encodeDiscoveryQuery(const DiscoveryQuery& query)
{
    std::vector<std::uint8_t> out(QueryTag, QueryTag + DiscoveryTagSize);
    putVersion(out, query.version);
    // Zeros up to 11 + 64 = 75 bytes, the length of the longest answer.
    out.resize(DiscoveryQuerySize, 0);
    return out;
}

std::vector<std::uint8_t> encodeDiscoveryAnswer(const DiscoveryAnswer& answer)
{
    // Without a NUL, find gives npos and substr keeps the whole name.
    std::string name = answer.hostName.substr(0, answer.hostName.find('\0'));
    name.resize(cutAtCharacter(name, MaxHostNameBytes));
    std::vector<std::uint8_t> out(AnswerTag, AnswerTag + DiscoveryTagSize);
    putVersion(out, answer.version);
    out.push_back(answer.seatFree ? SeatFreeFlag : 0);
    out.push_back(answer.spectators);
    // Fits one byte, as the name was cut to 64 at most.
    out.push_back(static_cast<std::uint8_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
    return out;
}

bool isDiscoveryDatagram(const std::uint8_t* data, std::size_t size)
{
    return tagged(data, size, QueryTag) || tagged(data, size, AnswerTag);
}

std::optional<DiscoveryQuery> decodeDiscoveryQuery(const std::uint8_t* data, std::size_t size)
{
    if (size != DiscoveryQuerySize || !tagged(data, size, QueryTag))
        return std::nullopt;
    const std::uint8_t* padding = data + DiscoveryTagSize + 4;
    if (std::any_of(padding, data + size, [](std::uint8_t b) { return b != 0; }))
        return std::nullopt;
    return DiscoveryQuery{readVersion(data + DiscoveryTagSize)};
}

std::optional<DiscoveryAnswer> decodeDiscoveryAnswer(const std::uint8_t* data, std::size_t size)
{
    if (size < DiscoveryAnswerHeaderSize || !tagged(data, size, AnswerTag))
        return std::nullopt;
    const std::uint8_t flags = data[DiscoveryTagSize + 4];
    const std::size_t nameSize = data[DiscoveryTagSize + 6];
    // The size must match exactly: a name of 5 bytes needs 11 + 5 = 16, so trailing bytes are
    // refused too.
    if ((flags & ~SeatFreeFlag) != 0 || nameSize > MaxHostNameBytes || size != DiscoveryAnswerHeaderSize + nameSize)
        return std::nullopt;
    const char* name = reinterpret_cast<const char*>(data + DiscoveryAnswerHeaderSize);
    if (std::memchr(name, 0, nameSize) != nullptr)
        return std::nullopt;
    DiscoveryAnswer answer;
    answer.version = readVersion(data + DiscoveryTagSize);
    answer.seatFree = (flags & SeatFreeFlag) != 0;
    answer.spectators = data[DiscoveryTagSize + 5];
    answer.hostName.assign(name, nameSize);
    return answer;
}
