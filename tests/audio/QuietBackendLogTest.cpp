// The sound libraries' own complaints while no device opens: OpenAL Soft is
// pointed at its ALSA backend with a device that does not exist, which fails
// on any machine and makes both OpenAL Soft and the ALSA library write to
// standard error unless the game quiets them. Unless the user asked for the
// log, the output's own one line is all that is left.
#include "audio/AlDevice.h"
#include "audio/AlSoundOutput.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

// A config for OpenAL Soft choosing ALSA and a device ALSA does not know.
// Set before the first call into OpenAL Soft, which reads it once.
bool chooseFailingAlsa()
{
    const std::string config = makeTempDir("brimvolley-alsa-") + "/alsoft.conf";
    std::ofstream(config) << "[general]\ndrivers=alsa\n[alsa]\ndevice=no-such-pcm\n";
    return unsetenv("ALSOFT_DRIVERS") == 0 && unsetenv("ALSOFT_LOGLEVEL") == 0 &&
           setenv("ALSOFT_CONF", config.c_str(), 1) == 0;
}

const bool FailingAlsa = chooseFailingAlsa();

} // namespace

TEST(QuietBackendLog, AFailingBackendLeavesTheOutputsOneLineOnly)
{
    ASSERT_TRUE(FailingAlsa);
    // Twice: the second device is looked for as quietly as the first.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        std::ostringstream warnings;
        testing::internal::CaptureStderr();
        {
            AlSoundOutput output(std::vector<SoundSamples>(SoundCount, SoundSamples{8000, {0, 1, 2}}), warnings);
            EXPECT_TRUE(output.silent());
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(warnings.str(), "Sound: no audio device, playing silently\n");
    }
    const char* level = std::getenv("ALSOFT_LOGLEVEL");
    ASSERT_NE(level, nullptr);
    EXPECT_STREQ(level, "0");
}

TEST(QuietBackendLog, TheDeviceStillFailsLoudlyToItsCaller)
{
    ASSERT_TRUE(FailingAlsa);
    testing::internal::CaptureStderr();
    try {
        AlDevice device;
        ADD_FAILURE() << "a device opened";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "no audio device");
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
