/*
 * Wraps pixels in a PNG container without compressing them. encodePng puts a filter byte before
 * each row, storedZlib frames those bytes as a zlib stream, and putChunk adds length, type and
 * checksum. Two checksums are involved: Adler-32 covers the row data inside the stream, CRC-32
 * covers each chunk's type and data.
 */
#include "tools/assets/PngWriter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace {

constexpr int MaxSide = 4096;
// The block's length field has 16 bits, so longer data has to be split.
constexpr std::size_t StoredBlockLimit = 65535; // bytes in one stored deflate block

std::uint32_t crc32(const unsigned char* bytes, std::size_t count)
{
    // Built once, on the first call. Entry n is the remainder of the single byte n, with bits
    // taken lowest first, which lets the loop below work a byte at a time.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // Starting from all ones makes leading zero bytes change the result; PNG also wants the final
    // inversion.
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < count; ++i)
        c = table[(c ^ bytes[i]) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::uint32_t adler32(const std::vector<unsigned char>& bytes)
{
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const unsigned char byte : bytes) {
        // Reducing at every byte keeps both sums below 65521, so each fits its 16-bit half of the
        // result.
        a = (a + byte) % 65521u;
        b = (b + a) % 65521u;
    }
    return (b << 16) | a;
}

void putBigEndian(std::vector<unsigned char>& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(value >> shift));
}

void putChunk(std::vector<unsigned char>& out, const std::string& type, const std::vector<unsigned char>& data)
{
    putBigEndian(out, static_cast<std::uint32_t>(data.size()));
    // Taken after the length is written: the checksum covers type and data but not the length.
    const std::size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    putBigEndian(out, crc32(out.data() + start, out.size() - start));
}

std::vector<unsigned char> storedZlib(const std::vector<unsigned char>& raw)
{
    std::vector<unsigned char> out = {0x78, 0x01}; // deflate, 32 KiB window, no dictionary
    std::size_t at = 0;
    // The body runs at least once, so empty input still gets a final block, as the stream needs
    // one.
    do {
        const std::size_t count = std::min(StoredBlockLimit, raw.size() - at);
        const bool last = at + count == raw.size();
        // The lowest bit marks the last block; the zero bits above it mean "stored".
        out.push_back(last ? 1 : 0);
        // Length and its complement go low byte first, unlike the big-endian Adler-32 at the end.
        out.push_back(static_cast<unsigned char>(count & 0xFFu));
        out.push_back(static_cast<unsigned char>(count >> 8));
        out.push_back(static_cast<unsigned char>(~count & 0xFFu));
        out.push_back(static_cast<unsigned char>((~count >> 8) & 0xFFu));
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                   raw.begin() + static_cast<std::ptrdiff_t>(at + count));
        at += count;
    } while (at < raw.size());
    putBigEndian(out, adler32(raw));
    return out;
}

} // namespace

std::vector<unsigned char> encodePng(int width, int height, const std::vector<unsigned char>& rgba)
{
    // At the largest size the raw data is 4096 rows of 16385 bytes, about 67 million, well within
    // a chunk's 32-bit length.
    if (width < 1 || height < 1 || width > MaxSide || height > MaxSide)
        throw std::invalid_argument("PNG size out of range");
    const std::size_t rowBytes = std::size_t(width) * 4;
    if (rgba.size() != rowBytes * std::size_t(height))
        throw std::invalid_argument("PNG pixel count does not match its size");

    std::vector<unsigned char> raw;
    raw.reserve((rowBytes + 1) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0); // filter: none
        const auto row = rgba.begin() + static_cast<std::ptrdiff_t>(rowBytes * std::size_t(y));
        raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(rowBytes));
    }

    std::vector<unsigned char> header;
    putBigEndian(header, static_cast<std::uint32_t>(width));
    putBigEndian(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits, RGBA, deflate, adaptive filters, no interlace

    // The fixed PNG signature; its line-end bytes reveal a file altered by a text-mode copy.
    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", storedZlib(raw));
    putChunk(png, "IEND", {});
    return png;
}
