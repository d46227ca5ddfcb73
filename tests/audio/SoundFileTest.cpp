// Sound files read with libsndfile: every format it knows under any name,
// several channels made one, and each fault a clear error.
#include "audio/SoundFile.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Writes interleaved float frames in [-1, 1] with libsndfile.
void writeSound(const std::string& path, int format, int channels, int rate, const std::vector<float>& interleaved)
{
    // Starts zeroed, then gets the rate, channel count and format, which libsndfile needs before
    // it can open a file for writing.
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    // A failed ASSERT here returns from this helper but not from the test that called it, so the
    // test goes on and its read of the file is likely to fail as well.
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    // The count is in frames, not floats: six floats in three channels are 2 frames. An empty
    // vector gives 0 frames, which leaves a file with a header and no samples.
    EXPECT_EQ(sf_writef_float(file, interleaved.data(), sf_count_t(interleaved.size() / std::size_t(channels))),
              sf_count_t(interleaved.size() / std::size_t(channels)));
    // Closing completes the header and flushes the data. The tests read the file back straight
    // after this call, so it can't be left open.
    sf_close(file);
}

// A saw-tooth of exact 16-bit values: sample i is ((i * 37) % 2000 - 1000) / 32768.
std::vector<float> sawTooth(int frames)
{
    // Sample 0 is -1000, sample 54 is 998 and sample 55 wraps to -965. Dividing by 32768, a power
    // of two, loses nothing in a float, so the tests may compare for equality.
    std::vector<float> out;
    for (int i = 0; i < frames; ++i)
        out.push_back(float((i * 37) % 2000 - 1000) / 32768.0f);
    return out;
}

// The same formula as sawTooth without the scaling: the 16-bit value the reader must give back for
// sample i. The two have to change together.
std::int16_t sawToothSample(int i) { return std::int16_t((i * 37) % 2000 - 1000); }

void writeBytes(const std::string& path, const std::vector<char>& bytes)
{
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // a test opens the file.
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

std::vector<char> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Catches std::runtime_error alone; an exception of another type leaves the helper and fails the
// test. When nothing is thrown, the returned text matches none of the expected messages, so the
// comparison fails and shows it.
std::string errorOf(const std::string& path)
{
    try {
        readSoundFile(path);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "<no error>";
}

class SoundFileTest : public testing::Test {
protected:
    // googletest builds a new fixture for each test, so every test gets a folder of its own and
    // names such as x.wav can't clash between tests.
    void SetUp() override { dir = makeTempDir("brimvolley-sound-"); }
    void TearDown() override { fs::remove_all(dir); }
    std::string path(const std::string& name) const { return dir + "/" + name; }

    std::string dir;
};

} // namespace

// Every file is named like a game sound, "x.wav": the content decides.
TEST_F(SoundFileTest, LosslessFormatsReadBackExactly)
{
    struct Case {
        const char* name;
        int format;
        int rate;
    };
    const Case cases[] = {
        {"16-bit WAV", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050},
        {"float WAV", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100},
        {"24-bit WAV", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 48000},
        {"FLAC", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 16000},
    };
    constexpr int Frames = 5000; // more than one piece of the reader
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opening for writing truncates, so each case replaces the x.wav of the case before it.
        // All four formats can hold a 16-bit value without rounding.
        writeSound(path("x.wav"), c.format, 1, c.rate, sawTooth(Frames));
        const SoundSamples sound = readSoundFile(path("x.wav"));
        EXPECT_EQ(sound.sampleRate, c.rate);
        ASSERT_EQ(sound.samples.size(), std::size_t(Frames));
        for (int i = 0; i < Frames; ++i)
            ASSERT_EQ(sound.samples[std::size_t(i)], sawToothSample(i)) << "sample " << i;
    }
}

TEST_F(SoundFileTest, OggVorbisReadsBackCloseToWhatWasWritten)
{
    constexpr int Rate = 22050;
    std::vector<float> tone;
    // One second of a 440 Hz tone at half of full scale, so it peaks near 16384 and leaves room
    // for the codec to overshoot without clipping.
    for (int i = 0; i < Rate; ++i)
        tone.push_back(0.5f * std::sin(2.0f * 3.14159265f * 440.0f * float(i) / Rate));
    writeSound(path("x.wav"), SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, Rate, tone);
    const SoundSamples sound = readSoundFile(path("x.wav"));
    EXPECT_EQ(sound.sampleRate, Rate);
    ASSERT_EQ(sound.samples.size(), tone.size());
    // The root of error over power is the size of the difference relative to the tone. One sample
    // of delay shifts 440 Hz at this rate by about 0.125 radians, an error of about 0.125, so the
    // limit of 0.05 catches a shifted start too.
    double error = 0.0;
    double power = 0.0;
    for (std::size_t i = 0; i < tone.size(); ++i) {
        const double written = tone[i] * 32768.0;
        error += (sound.samples[i] - written) * (sound.samples[i] - written);
        power += written * written;
    }
    EXPECT_LT(std::sqrt(error / power), 0.05) << "the decoded tone is the written one";
}

TEST_F(SoundFileTest, ChannelsAreAveragedIntoOne)
{
    // Left +1000, right -400 (in 16-bit steps), then the other way round.
    std::vector<float> stereo;
    // Both orders average to (1000 - 400) / 2 = 300. Taking one channel would alternate between
    // 1000 and -400, and adding without dividing would give 600.
    for (int i = 0; i < 100; ++i) {
        const float a = (i % 2 == 0 ? 1000.0f : -400.0f) / 32768.0f;
        const float b = (i % 2 == 0 ? -400.0f : 1000.0f) / 32768.0f;
        stereo.push_back(a);
        stereo.push_back(b);
    }
    writeSound(path("x.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 22050, stereo);
    const SoundSamples sound = readSoundFile(path("x.wav"));
    ASSERT_EQ(sound.samples.size(), 100u);
    for (const std::int16_t s : sound.samples)
        EXPECT_EQ(s, 300);

    // Three channels at full scale in one direction stay at full scale.
    writeSound(path("y.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 3, 8000, {1.0f, 1.0f, 1.0f, -1.0f, -1.0f, -1.0f});
    const SoundSamples loud = readSoundFile(path("y.wav"));
    ASSERT_EQ(loud.samples.size(), 2u);
    // Full scale upwards would be 32768, one more than a 16-bit sample can hold, so it must be
    // clamped and not wrap to -32768. Full scale downwards fits exactly.
    EXPECT_EQ(loud.samples[0], 32767);
    EXPECT_EQ(loud.samples[1], -32768);
}

TEST_F(SoundFileTest, FilesThatCannotBeReadThrowAClearError)
{
    const std::string cannotRead = "Could not read sound file: ";
    // Searching backwards from position 0 can match at the start alone, so a result of 0 means
    // that the message begins with the prefix.
    EXPECT_EQ(errorOf(path("missing.wav")).rfind(cannotRead, 0), 0u) << errorOf(path("missing.wav"));
    EXPECT_NE(errorOf(path("missing.wav")).find("No such file"), std::string::npos);

    // Four ways to be unreadable: a directory, a file of no bytes, bytes with no known header, and
    // a RIFF tag followed by plain text.
    fs::create_directory(path("folder.wav"));
    writeBytes(path("empty.wav"), {});
    writeBytes(path("garbage.wav"), std::vector<char>(4096, 'x'));
    writeBytes(path("text.wav"), {'R', 'I', 'F', 'F', 'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', 'e'});
    for (const char* name : {"folder.wav", "empty.wav", "garbage.wav", "text.wav"}) {
        const std::string message = errorOf(path(name));
        EXPECT_EQ(message.rfind(cannotRead, 0), 0u) << name << ": " << message;
        EXPECT_GT(message.size(), cannotRead.size()) << name << ": libsndfile's reason follows";
    }

    // The header is valid, so the file opens and the fault is found afterwards. That is why this
    // message is compared whole, without the prefix used above.
    writeSound(path("nothing.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, {});
    EXPECT_EQ(errorOf(path("nothing.wav")), "Sound file holds no samples");
}

TEST_F(SoundFileTest, SixtySecondsAreTheMost)
{
    // The limit is one of time, so a low rate keeps the files small: 60000 samples are exactly 60
    // s and still allowed, and one more makes 60.001 s.
    constexpr int Rate = 1000;
    writeSound(path("minute.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, Rate, std::vector<float>(60 * Rate, 0.25f));
    EXPECT_EQ(readSoundFile(path("minute.wav")).samples.size(), std::size_t(60 * Rate));
    writeSound(path("longer.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, Rate, std::vector<float>(60 * Rate + 1, 0.25f));
    EXPECT_EQ(errorOf(path("longer.wav")), "Sound file is longer than 60 seconds");
}

// A header that claims more samples than the file holds: what is there is
// read, and the claim costs no memory.
TEST_F(SoundFileTest, AFileCutShortGivesWhatItHolds)
{
    writeSound(path("whole.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, sawTooth(1000));
    std::vector<char> bytes = readBytes(path("whole.wav"));
    // 1000 mono samples of 16 bits take 2000 bytes, and whatever comes before them is header. This
    // relies on the samples being the last thing in the file.
    const std::size_t header = bytes.size() - 2000;
    bytes.resize(header + 1200); // 600 of the 1000 samples
    writeBytes(path("cut.wav"), bytes);
    const SoundSamples cut = readSoundFile(path("cut.wav"));
    ASSERT_EQ(cut.samples.size(), 600u);
    // The last sample kept is -837 (599 * 37 = 22163, which leaves 163, less 1000). Checking it
    // shows that the end is real data and not padding.
    EXPECT_EQ(cut.samples[599], sawToothSample(599));

    // The data chunk's size field (the last 4 header bytes) says 2 GB.
    bytes[header - 4] = bytes[header - 3] = bytes[header - 2] = '\xff';
    // The field is little-endian, so this last byte is the highest one and the size reads
    // 0x7fffffff, or 2147483647 bytes.
    bytes[header - 1] = '\x7f';
    writeBytes(path("lying.wav"), bytes);
    EXPECT_EQ(readSoundFile(path("lying.wav")).samples.size(), 600u);
}
