/*
 * Builds a complete WAV file as one byte vector, appended strictly front to back. Nothing is
 * patched afterwards, so the data size is worked out from the sample count before the first byte
 * goes in. Numbers are split by shifting, which makes the result independent of the host's byte
 * order.
 */
#include "tools/assets/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace {

constexpr std::uint32_t FormatChunkSize = 16;
constexpr std::uint16_t PcmFormat = 1;
constexpr std::uint16_t Channels = 1;
constexpr std::uint16_t BytesPerSample = 2;
constexpr std::uint32_t HeaderAfterRiffSize = 36; // "WAVE", the format chunk and the data chunk's header
constexpr double FullScale = 32767.0;

// `bytes` bytes of `value`, lowest first.
void putLittleEndian(std::vector<unsigned char>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<unsigned char>((value >> (8 * i)) & 0xff));
}

// The array type admits only four-character literals; their terminating zero is not copied.
void putTag(std::vector<unsigned char>& out, const char (&tag)[5]) { out.insert(out.end(), tag, tag + 4); }

} // namespace

std::vector<unsigned char> encodeWav(int sampleRate, const std::vector<float>& samples)
{
    if (sampleRate <= 0)
        throw std::invalid_argument("WAV sample rate must be positive");
    const auto dataSize = static_cast<std::uint32_t>(samples.size() * BytesPerSample);
    std::vector<unsigned char> out;
    out.reserve(HeaderAfterRiffSize + 8 + dataSize);
    putTag(out, "RIFF");
    // This size leaves out the tag and the field itself, 8 bytes: 100 samples give 200 data bytes,
    // 236 here and a 244-byte file.
    putLittleEndian(out, HeaderAfterRiffSize + dataSize, 4);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    putLittleEndian(out, FormatChunkSize, 4);
    putLittleEndian(out, PcmFormat, 2);
    putLittleEndian(out, Channels, 2);
    putLittleEndian(out, static_cast<std::uint32_t>(sampleRate), 4);
    putLittleEndian(out, static_cast<std::uint32_t>(sampleRate) * Channels * BytesPerSample, 4); // bytes per second
    putLittleEndian(out, Channels * BytesPerSample, 2);                                          // bytes per frame
    putLittleEndian(out, 8 * BytesPerSample, 2);                                                 // bits per sample
    putTag(out, "data");
    putLittleEndian(out, dataSize, 4);
    for (const float value : samples) {
        // Not-a-number needs its own test, since clamp would pass it through and lround has no
        // defined result for it.
        const double clipped = std::isnan(value) ? 0.0 : std::clamp(double(value), -1.0, 1.0);
        // Scaling is symmetric: -1 becomes -32767, so -32768 never occurs.
        const auto sample = static_cast<std::int16_t>(std::lround(clipped * FullScale));
        putLittleEndian(out, static_cast<std::uint16_t>(sample), 2);
    }
    return out;
}
