/*
 * Decodes a sound file into one channel of 16-bit samples at the file's own rate. The header is
 * checked first, then frames are read as floats in pieces, and each piece is mixed down, rounded
 * and appended before the next is read. Failures leave by exception, and the owning handle closes
 * the file on that path too.
 */
#include "audio/SoundFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

constexpr std::size_t ChunkValues = 16384; // read at a time, over all channels
constexpr double FullScale = 32768.0; // libsndfile's float of 1 for a 16-bit sample
constexpr double Lowest = std::numeric_limits<std::int16_t>::min();
constexpr double Highest = std::numeric_limits<std::int16_t>::max();

struct CloseSoundFile {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SoundFileHandle = std::unique_ptr<SNDFILE, CloseSoundFile>;

} // namespace

SoundSamples readSoundFile(const std::string& path)
{
    // libsndfile expects the format field to be zero when a file is opened for reading.
    SF_INFO info{};
    SoundFileHandle file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file)
        throw std::runtime_error(std::string("Could not read sound file: ") + sf_strerror(nullptr));
    if (info.channels < 1 || info.samplerate < 1)
        throw std::runtime_error("Sound file holds no samples");

    SoundSamples sound;
    sound.sampleRate = info.samplerate;
    const double maxFrames = MaxSoundSeconds * info.samplerate;
    const std::size_t channels = static_cast<std::size_t>(info.channels);
    // libsndfile hands every format over as floats in [-1, 1].
    const std::size_t chunkFrames = std::max<std::size_t>(1, ChunkValues / channels);
    std::vector<float> chunk(chunkFrames * channels);
    // With two channels the scale is 16384, so a frame of 0.5 and 0.25 becomes 12288.
    const double scale = FullScale / double(channels); // the channels' sum to one 16-bit sample
    for (;;) {
        const sf_count_t frames = sf_readf_float(file.get(), chunk.data(), static_cast<sf_count_t>(chunkFrames));
        if (frames <= 0)
            break;
        const std::size_t first = sound.samples.size();
        sound.samples.resize(first + static_cast<std::size_t>(frames));
        for (std::size_t f = 0; f < static_cast<std::size_t>(frames); ++f) {
            float sum = 0.0f;
            for (std::size_t c = 0; c < channels; ++c)
                sum += chunk[f * channels + c];
            // A mono sample of 1.0 scales to 32768, one above the 16-bit range, so it is clamped
            // to 32767. NaN and infinity become silence.
            const double mono = std::isfinite(sum) ? std::clamp(sum * scale, Lowest, Highest) : 0.0;
            // The cast cuts toward zero, so half is added away from zero first: -2.7 becomes -3.2,
            // then -3.
            sound.samples[first + f] = static_cast<std::int16_t>(mono < 0.0 ? mono - 0.5 : mono + 0.5);
        }
        if (double(sound.samples.size()) > maxFrames)
            throw std::runtime_error("Sound file is longer than " + std::to_string(int(MaxSoundSeconds)) + " seconds");
    }
    // A read of no frames may mean the end or an error; only the handle's state tells which.
    if (sf_error(file.get()) != SF_ERR_NO_ERROR)
        throw std::runtime_error(std::string("Could not read sound file: ") + sf_strerror(file.get()));
    if (sound.samples.empty())
        throw std::runtime_error("Sound file holds no samples");
    return sound;
}
