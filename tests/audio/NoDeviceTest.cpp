// No audio device at all (a server, a CI machine, a broken sound system):
// OpenAL Soft is pointed at a driver that does not exist. The output plays
// silently and says so in one line, and a missing file still ends the start.
// (The game's sounds over such an output: tests/fx.)
#include "OpenError.h"
#include "audio/AlSoundOutput.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>

namespace {

// OpenAL Soft reads its driver list once, at the first call into it.
const bool NoDriver = setenv("ALSOFT_DRIVERS", "no-such-backend", 1) == 0;

const char* const SilentLine = "Sound: no audio device, playing silently\n";

} // namespace

TEST(NoAudioDevice, TheOutputIsSilentSaysSoOnceAndIgnoresEveryCall)
{
    ASSERT_TRUE(NoDriver);
    std::ostringstream warnings;
    AlSoundOutput output(std::vector<SoundSamples>(SoundCount, SoundSamples{8000, {0, 1, 2}}), warnings);
    EXPECT_TRUE(output.silent());
    EXPECT_EQ(warnings.str(), SilentLine);
    for (std::size_t k = 0; k < SoundCount; ++k) {
        const Sound sound = static_cast<Sound>(k);
        EXPECT_EQ(output.source(sound), 0u);
        output.setGain(sound, 0.5f);
        output.setPitch(sound, 2.0f);
        output.setPosition(sound, {1.0f, 2.0f, 3.0f});
        output.placeAtListener(sound);
        output.play(sound, k % 2 == 0);
        output.stop(sound);
    }
    output.setListener({0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    output.setMuted(true);
    EXPECT_EQ(warnings.str(), SilentLine) << "one line only";
}

TEST(NoAudioDevice, AMissingSoundFileStillEndsTheStart)
{
    ASSERT_TRUE(NoDriver);
    const std::string dir = makeTempDir("brimvolley-nodevice-");
    std::string warnings;
    const std::string message = openError(dir + "/", warnings);
    EXPECT_EQ(message.rfind("Could not read sound file: ", 0), 0u) << message;
    EXPECT_EQ(warnings, "") << "the files are read before the device is looked for";
    std::filesystem::remove_all(dir);
}
