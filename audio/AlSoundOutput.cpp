/*
 * Gives each Sound one OpenAL buffer and one source at construction, then steers those sources by
 * play, gain, pitch and position. If start-up fails, sources stays empty and later calls skip
 * OpenAL. Overall volume and muting act on the listener's gain, apart from the gains of single
 * sounds.
 */
#include "audio/AlSoundOutput.h"

#include "base/Finite.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <stdexcept>

AlSoundOutput::AlSoundOutput(const std::vector<SoundSamples>& sounds, std::ostream& warnings)
{
    // Thrown outside the try, so a wrong count reaches the caller instead of ending in silence.
    if (sounds.size() != SoundCount)
        throw std::invalid_argument("AlSoundOutput needs one sound per Sound");
    try {
        device.emplace();
        build(sounds);
    } catch (const std::runtime_error& error) {
        // build fills the members only once it has succeeded, so sources is empty here and
        // silent() holds from now on.
        sources.clear();
        buffers.clear();
        device.reset();
        warnings << "Sound: " << error.what() << ", playing silently" << std::endl;
    }
}

AlSoundOutput::~AlSoundOutput()
{
    sources.clear();
    buffers.clear();
}

void AlSoundOutput::build(const std::vector<SoundSamples>& sounds)
{
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    // Declared before madeSources, so if the loop throws, the sources are destroyed first and let
    // go of their buffers.
    std::vector<AlBuffer> madeBuffers;
    std::vector<AlSource> madeSources;
    madeBuffers.reserve(SoundCount);
    madeSources.reserve(SoundCount);
    for (const SoundSamples& sound : sounds) {
        madeBuffers.emplace_back(sound);
        madeSources.emplace_back();
        const ALuint source = madeSources.back().id();
        alSourcei(source, AL_BUFFER, static_cast<ALint>(madeBuffers.back().id()));
        // With these two settings a sound 24 units away is heard at 8 / (8 + 1 * (24 - 8)), a
        // third of its gain.
        alSourcef(source, AL_REFERENCE_DISTANCE, ReferenceDistance);
        alSourcef(source, AL_ROLLOFF_FACTOR, RolloffFactor);
    }
    if (alGetError() != AL_NO_ERROR) {
        madeSources.clear(); // before the buffers they hold
        throw std::runtime_error("the audio device refused the sounds");
    }
    buffers = std::move(madeBuffers);
    sources = std::move(madeSources);
}

std::unique_ptr<AlSoundOutput> AlSoundOutput::open(const std::string& folder, std::ostream& warnings)
{
    // The files are read before the device is opened, so a bad one throws even where there is no
    // audio.
    std::vector<SoundSamples> sounds;
    for (const char* name : SoundFileNames)
        sounds.push_back(readSoundFile(folder + name));
    return std::make_unique<AlSoundOutput>(sounds, warnings);
}

void AlSoundOutput::play(Sound sound, bool loop)
{
    if (silent())
        return;
    const ALuint s = source(sound);
    // A source keeps its looping flag between plays, so each play sets it.
    alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcePlay(s);
}

void AlSoundOutput::stop(Sound sound)
{
    if (!silent())
        alSourceStop(source(sound));
}

void AlSoundOutput::setGain(Sound sound, float gain)
{
    if (!silent() && std::isfinite(gain) && gain >= 0.0f)
        alSourcef(source(sound), AL_GAIN, gain);
}

void AlSoundOutput::setPitch(Sound sound, float pitch)
{
    if (!silent() && std::isfinite(pitch) && pitch > 0.0f)
        alSourcef(source(sound), AL_PITCH, pitch);
}

void AlSoundOutput::setPosition(Sound sound, const glm::vec3& position)
{
    if (silent() || !allFinite(position))
        return;
    const ALuint s = source(sound);
    alSourcei(s, AL_SOURCE_RELATIVE, AL_FALSE);
    alSource3f(s, AL_POSITION, position.x, position.y, position.z);
}

void AlSoundOutput::placeAtListener(Sound sound)
{
    if (silent())
        return;
    const ALuint s = source(sound);
    // A zero offset from the listener stays at distance 0 however the listener moves, until
    // setPosition makes the source absolute again.
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(s, AL_POSITION, 0.0f, 0.0f, 0.0f);
}

void AlSoundOutput::setListener(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up)
{
    if (silent() || !allFinite(position) || !allFinite(forward) || !allFinite(up))
        return;
    const ALfloat orientation[6] = {forward.x, forward.y, forward.z, up.x, up.y, up.z};
    alListener3f(AL_POSITION, position.x, position.y, position.z);
    alListenerfv(AL_ORIENTATION, orientation);
}

void AlSoundOutput::setMuted(bool muted)
{
    mutedNow = muted;
    if (!silent())
        alListenerf(AL_GAIN, mutedNow ? 0.0f : volumeNow);
}

void AlSoundOutput::setVolume(float volume)
{
    volumeNow = std::clamp(volume, 0.0f, 1.0f);
    if (!(volumeNow >= 0.0f)) // not a number
        volumeNow = 1.0f;
    // Goes through setMuted so that a muted output stays at gain 0: setVolume(1.5) stores 1.0,
    // heard once unmuted.
    setMuted(mutedNow);
}
