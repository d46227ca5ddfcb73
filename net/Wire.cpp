/*
 * Packs integers with shifts, so the layout does not depend on the machine's byte order; floats
 * travel as the bits of an integer of the same width. Reads go through take(), which alone moves
 * `at` and clears `ok`, and get() turns its null into 0.
 */
#include "net/Wire.h"

#include <cstring>

namespace {
template <typename T> void put(std::vector<std::uint8_t>& bytes, T value)
{
    // Lowest byte first: the 16-bit value 0x1234 goes out as 0x34, 0x12.
    for (std::size_t k = 0; k < sizeof(T); ++k)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
}

template <typename T> T get(const std::uint8_t* at)
{
    T value = 0;
    if (at == nullptr)
        return value;
    for (std::size_t k = 0; k < sizeof(T); ++k)
        value = static_cast<T>(value | (static_cast<T>(at[k]) << (8 * k)));
    return value;
}
}

void WireWriter::u16(std::uint16_t value) { put(bytes, value); }
void WireWriter::u32(std::uint32_t value) { put(bytes, value); }
void WireWriter::u64(std::uint64_t value) { put(bytes, value); }

void WireWriter::f32(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    u32(bits);
}

void WireWriter::f64(double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    u64(bits);
}

const std::uint8_t* WireReader::take(std::size_t count)
{
    // `at` never passes `size`, so the subtraction cannot wrap, while `at + count` could. A failed
    // read leaves `at` in place: u32() with 3 bytes left gives 0 and consumes none.
    if (!ok || size - at < count) {
        ok = false;
        return nullptr;
    }
    const std::uint8_t* here = data + at;
    at += count;
    return here;
}

std::uint8_t WireReader::u8() { return get<std::uint8_t>(take(1)); }
std::uint16_t WireReader::u16() { return get<std::uint16_t>(take(2)); }
std::uint32_t WireReader::u32() { return get<std::uint32_t>(take(4)); }
std::uint64_t WireReader::u64() { return get<std::uint64_t>(take(8)); }

float WireReader::f32()
{
    const std::uint32_t bits = u32();
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double WireReader::f64()
{
    const std::uint64_t bits = u64();
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
