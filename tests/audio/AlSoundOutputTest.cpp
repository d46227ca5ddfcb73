// The OpenAL output on OpenAL Soft's "null" device (it mixes in real time
// and plays nowhere), so that the test never depends on a sound card: the
// owners of device, buffers and sources, and what each call of the output
// sets on its source or on the listener.
#include "audio/AlBuffer.h"
#include "audio/AlDevice.h"
#include "audio/AlSoundOutput.h"
#include "audio/AlSource.h"
#include "OpenError.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// OpenAL Soft reads its driver list once, at the first call into it.
const bool NullDriverChosen = setenv("ALSOFT_DRIVERS", "null", 1) == 0;

// Sound k: 100 (k + 1) samples at 8000 + k samples per second.
std::vector<SoundSamples> tinySounds()
{
    // Each sound gets its own length and rate, so a buffer attached to the wrong voice is noticed:
    // sound 0 has 100 samples at 8000, sound 1 has 200 at 8001.
    std::vector<SoundSamples> sounds(SoundCount);
    for (std::size_t k = 0; k < SoundCount; ++k) {
        sounds[k].sampleRate = 8000 + int(k);
        sounds[k].samples.assign(100 * (k + 1), std::int16_t(1000));
    }
    return sounds;
}

// Starts at -1, which none of the tested settings can be, so a failed query does not look like a
// real value.
float sourceFloat(ALuint source, ALenum what)
{
    ALfloat value = -1.0f;
    alGetSourcef(source, what, &value);
    return value;
}

ALint sourceInt(ALuint source, ALenum what)
{
    ALint value = -1;
    alGetSourcei(source, what, &value);
    return value;
}

// Starts away from the origin, because (0, 0, 0) is what placeAtListener is expected to set.
glm::vec3 sourcePosition(ALuint source)
{
    glm::vec3 p(-1.0f);
    alGetSource3f(source, AL_POSITION, &p.x, &p.y, &p.z);
    return p;
}

class AlSoundOutputTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The variable is set during static initialization, before any test calls OpenAL. If that
        // failed, the test stops here instead of opening a real sound card.
        ASSERT_TRUE(NullDriverChosen);
        output = std::make_unique<AlSoundOutput>(tinySounds(), warnings);
        ASSERT_FALSE(output->silent()) << warnings.str();
        // Reading the error clears it, so TearDown reports only what the test itself caused.
        alGetError();
    }
    void TearDown() override
    {
        // TearDown runs even when SetUp has failed. A silent output has no voices to check, so the
        // error state is asked for only when a device opened.
        if (!output->silent()) {
            EXPECT_EQ(alGetError(), AL_NO_ERROR);
        }
    }

    std::ostringstream warnings;
    std::unique_ptr<AlSoundOutput> output;
};

} // namespace

TEST(AlOwners, HandOverTheirNamesWhenMovedAndDeleteThemWhenGone)
{
    ASSERT_TRUE(NullDriverChosen);
    AlDevice opened;
    ASSERT_NE(opened.device(), nullptr);
    AlDevice device(std::move(opened));
    // Looking at a moved-from owner is deliberate here and below: it must hold nothing, or two
    // destructors would release the same object.
    EXPECT_EQ(opened.device(), nullptr);
    EXPECT_EQ(opened.context(), nullptr);
    // The move must leave the context current, since the buffer and source calls below act on the
    // current one.
    EXPECT_EQ(alcGetCurrentContext(), device.context());

    SoundSamples sound;
    sound.sampleRate = 8000;
    sound.samples.assign(64, 0);
    // The names are kept outside the block so that they can still be queried once their owners are
    // gone.
    ALuint kept = 0;
    ALuint overwritten = 0;
    ALuint source = 0;
    {
        AlBuffer first(sound);
        kept = first.id();
        ASSERT_NE(kept, 0u);
        AlBuffer second(std::move(first));
        EXPECT_EQ(first.id(), 0u);
        EXPECT_EQ(second.id(), kept);

        AlBuffer other(sound);
        overwritten = other.id();
        // Move assignment has two duties: delete the buffer `other` already holds, which would
        // otherwise leak, and take over the name from `second`.
        other = std::move(second);
        EXPECT_EQ(other.id(), kept);
        EXPECT_EQ(alIsBuffer(overwritten), AL_FALSE) << "the buffer it held is deleted";
        EXPECT_EQ(alIsBuffer(kept), AL_TRUE);

        AlSource voice;
        source = voice.id();
        ASSERT_NE(source, 0u);
        AlSource moved(std::move(voice));
        EXPECT_EQ(voice.id(), 0u);
        EXPECT_EQ(moved.id(), source);
        EXPECT_EQ(alIsSource(source), AL_TRUE);
    }
    // The owners are gone, but `device` was declared before them and still provides the context
    // these queries need.
    EXPECT_EQ(alIsBuffer(kept), AL_FALSE);
    EXPECT_EQ(alIsSource(source), AL_FALSE);
    // Deleting a name twice would leave AL_INVALID_NAME here, so this also shows that each name
    // was deleted only once.
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(AlSoundOutputTest, EachSoundHasItsOwnVoiceWithItsOwnBuffer)
{
    EXPECT_EQ(warnings.str(), "");
    std::vector<ALuint> seen;
    for (std::size_t k = 0; k < SoundCount; ++k) {
        const ALuint source = output->source(static_cast<Sound>(k));
        ASSERT_EQ(alIsSource(source), AL_TRUE);
        // The name must not have been seen before: two sounds on one voice would cut each other
        // off.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), source), 0);
        seen.push_back(source);
        const ALuint buffer = ALuint(sourceInt(source, AL_BUFFER));
        ALint size = 0;
        ALint frequency = 0;
        alGetBufferi(buffer, AL_SIZE, &size);
        alGetBufferi(buffer, AL_FREQUENCY, &frequency);
        // AL_SIZE is in bytes and a sample is 16 bits wide: sound 2 has 300 samples, so 600 bytes.
        EXPECT_EQ(size, ALint(2 * 100 * (k + 1)));
        EXPECT_EQ(frequency, ALint(8000 + k));
        EXPECT_FLOAT_EQ(sourceFloat(source, AL_REFERENCE_DISTANCE), AlSoundOutput::ReferenceDistance);
        EXPECT_FLOAT_EQ(sourceFloat(source, AL_ROLLOFF_FACTOR), AlSoundOutput::RolloffFactor);
    }
    // The distance model belongs to the context and not to a source, so one check outside the loop
    // is enough.
    EXPECT_EQ(alGetInteger(AL_DISTANCE_MODEL), AL_INVERSE_DISTANCE_CLAMPED);
}

TEST_F(AlSoundOutputTest, EachCallSetsItsVoiceAndNothingThatIsNotANumberGetsThrough)
{
    const ALuint engine = output->source(Sound::Engine);
    const ALuint blast = output->source(Sound::Blast);
    const float nan = std::nanf("");

    output->setGain(Sound::Engine, 0.25f);
    output->setPitch(Sound::Engine, 1.5f);
    output->setPosition(Sound::Engine, {1.0f, -2.0f, 3.0f});
    // Each refused value follows a good one, so the checks below must find the good one unchanged.
    // Zero is a number but no valid pitch, and one NaN coordinate rejects the whole position.
    output->setGain(Sound::Engine, nan);
    output->setPitch(Sound::Engine, 0.0f);
    output->setPosition(Sound::Engine, {nan, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(sourceFloat(engine, AL_GAIN), 0.25f);
    EXPECT_FLOAT_EQ(sourceFloat(engine, AL_PITCH), 1.5f);
    EXPECT_EQ(sourcePosition(engine), glm::vec3(1.0f, -2.0f, 3.0f));
    EXPECT_EQ(sourceInt(engine, AL_SOURCE_RELATIVE), AL_FALSE);
    EXPECT_FLOAT_EQ(sourceFloat(blast, AL_GAIN), 1.0f) << "the other voices keep theirs";

    // Relative to the listener, position (0, 0, 0) is the listener itself, so the sound moves with
    // it. A later setPosition has to switch the voice back to world coordinates.
    output->placeAtListener(Sound::Engine);
    EXPECT_EQ(sourceInt(engine, AL_SOURCE_RELATIVE), AL_TRUE);
    EXPECT_EQ(sourcePosition(engine), glm::vec3(0.0f));
    output->setPosition(Sound::Engine, {4.0f, 5.0f, 6.0f});
    EXPECT_EQ(sourceInt(engine, AL_SOURCE_RELATIVE), AL_FALSE);

    output->setListener({1.0f, 2.0f, 3.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    output->setListener({nan, 2.0f, 3.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    glm::vec3 listener(0.0f);
    alGetListener3f(AL_POSITION, &listener.x, &listener.y, &listener.z);
    EXPECT_EQ(listener, glm::vec3(1.0f, 2.0f, 3.0f));
    // OpenAL packs two vectors into one array, first the viewing direction and then up.
    ALfloat orientation[6] = {};
    alGetListenerfv(AL_ORIENTATION, orientation);
    const ALfloat expected[6] = {0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(orientation[i], expected[i]) << i;

    ALfloat gain = -1.0f;
    // Muting is seen on the listener's gain, one value over all voices, so unmuting does not have
    // to restore each voice's own gain.
    output->setMuted(true);
    alGetListenerf(AL_GAIN, &gain);
    EXPECT_EQ(gain, 0.0f);
    output->setMuted(false);
    alGetListenerf(AL_GAIN, &gain);
    EXPECT_EQ(gain, 1.0f);
}

TEST_F(AlSoundOutputTest, LoopsPlayUntilStoppedOneShotsEndByThemselves)
{
    const ALuint engine = output->source(Sound::Engine); // 100 samples: an 80th of a second
    const ALuint chime = output->source(Sound::Chime);
    output->play(Sound::Engine, true);
    output->play(Sound::Chime, false);
    EXPECT_EQ(sourceInt(engine, AL_LOOPING), AL_TRUE);
    EXPECT_EQ(sourceInt(chime, AL_LOOPING), AL_FALSE);

    // A time limit, so that a one-shot that never ends fails the check below instead of hanging
    // the test run.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (sourceInt(chime, AL_SOURCE_STATE) == AL_PLAYING && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(sourceInt(chime, AL_SOURCE_STATE), AL_STOPPED);
    // The engine's sound is shorter than the chime's, so without looping it would have ended
    // first.
    EXPECT_EQ(sourceInt(engine, AL_SOURCE_STATE), AL_PLAYING) << "still looping";

    output->stop(Sound::Engine);
    EXPECT_EQ(sourceInt(engine, AL_SOURCE_STATE), AL_STOPPED);
}

TEST(AlSoundOutputOpen, ReadsTheCommittedSounds)
{
    std::ostringstream warnings;
    const auto output = AlSoundOutput::open(sourceDir() + "/sound/", warnings);
    ASSERT_FALSE(output->silent()) << warnings.str();
    ALint size = 0;
    alGetBufferi(ALuint(sourceInt(output->source(Sound::Engine), AL_BUFFER)), AL_SIZE, &size);
    // AL_SIZE counts bytes: 22050 samples of 2 bytes make 44100.
    EXPECT_EQ(size, 2 * 22050) << "one second of the engine's loop";
}

TEST(AlSoundOutputOpen, AMissingFileEndsTheOpeningWithTheReadersError)
{
    // Works on a copy, so that removing a file does not touch the committed sounds.
    const std::string dir = makeTempDir("brimvolley-sounds-");
    fs::copy(sourceDir() + "/sound", dir);
    fs::remove(dir + "/splash.wav");
    std::string warnings;
    const std::string message = openError(dir + "/", warnings);
    // rfind with start 0 can match only at the very beginning, so this tests the prefix. What
    // follows is left open, and openError's "<no error>" fails it.
    EXPECT_EQ(message.rfind("Could not read sound file: ", 0), 0u) << message;
    fs::remove_all(dir);
    std::ostringstream out;
    // A list that does not hold one entry per sound is a mistake by the caller, so it is reported
    // as invalid_argument and not as the runtime_error of an unreadable file.
    EXPECT_THROW(AlSoundOutput(std::vector<SoundSamples>(3), out), std::invalid_argument);
}
