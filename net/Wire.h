#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Little-endian byte packing for the network messages. The writer appends;
// the reader takes values in order and turns `ok` false for good at the first
// read beyond the end (every later read then gives 0), so a decoder reads a
// whole message and checks `ok` and `atEnd()` once.
class WireWriter {
public:
    void u8(std::uint8_t value) { bytes.push_back(value); }
    void u16(std::uint16_t value);
    void u32(std::uint32_t value);
    void u64(std::uint64_t value);
    void f32(float value);
    void f64(double value);

    std::vector<std::uint8_t> bytes;
};

class WireReader {
public:
    WireReader(const std::uint8_t* data, std::size_t size)
        : data(data)
        , size(size)
    {
    }

    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u32();
    std::uint64_t u64();
    float f32();
    double f64();

    bool ok = true;
    bool atEnd() const { return at == size; }

private:
    // The next `count` bytes, or null (and `ok` false) when fewer are left.
    const std::uint8_t* take(std::size_t count);

    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
};
